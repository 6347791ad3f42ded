// The callback interfaces through which widgets, dialogs, locations and the case loader announce events. Every
// registered listener of an interface hears every event of it and ignores senders it does not care about.
// Senders are plain pointers the listener does not own; texts are passed by value, a copy for each listener.
// The lists do not own their listeners either, so the interfaces cannot be deleted through.
#pragma once

#include <string>

class Button;
class ButtonArray;
class Dialog;
class EvidenceSelector;
class ImageButton;
class Location;
class PromptOverlay;
class Selector;
class SelectorItem;

class ButtonEventListener
{
public:
    virtual void OnButtonClicked(Button* sender, int id) = 0;

protected:
    ~ButtonEventListener() = default;
};

class ButtonArrayEventListener
{
public:
    virtual void OnButtonArrayButtonClicked(ButtonArray* sender, int id) = 0;
    virtual void OnButtonArrayCanceled(ButtonArray* sender) = 0;

protected:
    ~ButtonArrayEventListener() = default;
};

// Raised on the case-loading thread.
class CaseParsingEventListener
{
public:
    virtual void OnCaseParsingComplete(std::string fileName) = 0;

protected:
    ~CaseParsingEventListener() = default;
};

class DialogEventListener
{
public:
    virtual void OnDialogSpeakerEmotionChanged(Dialog* sender, std::string emotionId) = 0;
    virtual void OnDialogOtherEmotionChanged(Dialog* sender, std::string emotionId) = 0;
    virtual void OnDialogNextFrame(Dialog* sender) = 0;
    virtual void OnDialogPlayerDamaged(Dialog* sender) = 0;
    virtual void OnDialogOpponentDamaged(Dialog* sender) = 0;
    virtual void OnDialogShake(Dialog* sender) = 0;
    // Intensity 0 to 100.
    virtual void OnDialogScreenShake(Dialog* sender, double shakeIntensity) = 0;
    virtual void OnDialogMouthChange(Dialog* sender, bool isTalking) = 0;
    virtual void OnDialogZoom(Dialog* sender) = 0;
    virtual void OnDialogEndZoom(Dialog* sender) = 0;
    virtual void OnDialogBeginBreakdown(Dialog* sender) = 0;
    virtual void OnDialogEndBreakdown(Dialog* sender) = 0;
    // Direction 1 back, 2 forward.
    virtual void OnDialogDirectlyNavigated(Dialog* sender, int direction) = 0;
    virtual void OnDialogPressForInfoClicked(Dialog* sender) = 0;
    virtual void OnDialogUsePartner(Dialog* sender) = 0;
    virtual void OnDialogEvidencePresented(Dialog* sender, std::string evidenceId) = 0;
    virtual void OnDialogEndRequested(Dialog* sender) = 0;

protected:
    ~DialogEventListener() = default;
};

class EvidenceSelectorEventListener
{
public:
    virtual void OnEvidenceSelectorEvidencePresented(EvidenceSelector* sender, std::string evidenceId) = 0;
    virtual void OnEvidenceSelectorClosed(EvidenceSelector* sender) = 0;

protected:
    ~EvidenceSelectorEventListener() = default;
};

class ImageButtonEventListener
{
public:
    virtual void OnImageButtonClicked(ImageButton* sender) = 0;

protected:
    ~ImageButtonEventListener() = default;
};

class LocationEventListener
{
public:
    virtual void OnLocationChanged(Location* sender, Location* newLocation, std::string transitionId) = 0;

protected:
    ~LocationEventListener() = default;
};

class PromptOverlayEventListener
{
public:
    virtual void OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value) = 0;

protected:
    ~PromptOverlayEventListener() = default;
};

class SelectorEventListener
{
public:
    virtual void OnSelectorSelectionChanged(Selector* sender, SelectorItem* selectedItem) = 0;

protected:
    ~SelectorEventListener() = default;
};
