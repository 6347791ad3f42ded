// The dialog box at the bottom of a conversation: one line of marked-up text revealed letter by letter, its timed
// events raised as the reveal reaches them, its voice clip, the interrogation tabs and arrows and its evidence
// selector. The markup is read once into the final text, the events and the colour runs; every run of the line works
// on fresh copies of the events.
//
// Letter positions count the characters of the final text: wrapped, tags removed, punctuation replacements in place,
// the line breaks inserted by wrapping included. An event at position p is raised once p letters are revealed.
// Threads: main thread only.
#pragma once

#include "foundation/Color.h"
#include "foundation/EventListeners.h"
#include "foundation/Rectangle.h"

#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class Arrow;
class ConversationState;
class EvidenceSelector;
class Font;
class Partner;
class Tab;

class Dialog final : public EvidenceSelectorEventListener
{
public:
    class DialogEvent;
    class PauseEvent;
    class AudioPauseEvent;
    class SpeedChangeEvent;
    class MouthChangeEvent;
    class SpeakerEmotionChangeEvent;
    class OtherEmotionChangeEvent;
    class PlaySoundEvent;
    class ShakeEvent;
    class ScreenShakeEvent;
    class NextFrameEvent;
    class PlayerDamagedEvent;
    class OpponentDamagedEvent;
    class PlayBgmEvent;
    class StopBgmEvent;
    class ZoomEvent;
    class EndZoomEvent;
    class BeginBreakdownEvent;
    class EndBreakdownEvent;

    // Text styles of the colour runs.
    enum Style
    {
        NormalStyle = 0,
        AsideStyle = 1,
        EmphasisStyle = 2,
    };

    // The letters from start up to (not including) end drawn in the colour of the style.
    struct ColorRange
    {
        int style;
        int start;
        int end;
        bool operator==(const ColorRange&) const = default;
    };

    static constexpr int DefaultMsPerLetter = 33;
    static constexpr const char* LetterBlipSoundId = "LetterBlip";

    // Once at start-up, before any dialog exists.
    static void Initialize(int x, int y, int width, int height, double padding, Font* font);
    // At shut-down: forgets the font (the text area stays); dialogs then have no lines.
    static void Release() { dialogFont = nullptr; }
    static const Rectangle& GetTextArea() { return textArea; }
    static double GetTextPadding() { return textPadding; }
    static Font* GetDialogFont() { return dialogFont; }

    // Wraps and parses the marked-up text, adds the end pause of a line that continues by itself and preloads the
    // voice clip. Throws QuillmereException "Unknown event." for an unknown tag or a malformed one.
    static std::unique_ptr<Dialog> CreateFromText(const std::string& text, const std::string& voiceFilePath,
                                                  int voiceLeadInTimeMs, int delayBeforeContinuingMs,
                                                  bool isInterrogation, bool hideInterrogationTabs,
                                                  bool isInConfrontation, bool canNavigateBack,
                                                  bool canNavigateForward, bool mustPresentEvidence,
                                                  bool canCancelEvidenceSelection);
    // A line shown whole at once that takes no clicks; its tags are parsed all the same.
    static std::unique_ptr<Dialog> CreateFromPlainText(const std::string& text);
    // The piece with its tags replaced; events and colour runs are appended to the dialog. carry becomes
    // "{Mouth:On}" when a tag that reopens the mouth ends the piece, else empty.
    static std::string ParseEvents(Dialog& dialog, int basePosition, std::string piece, std::string& carry);
    // Throws as CreateFromText would for the text's markup, without building a dialog (any thread).
    static void CheckMarkup(const std::string& text);
    // The text as shown, for measuring: tags removed, punctuation tags replaced. Never fails.
    static std::string StripEvents(const std::string& text);
    static void StripEventsInPlace(std::string& text);

    Dialog(const std::string& voiceFilePath, int voiceLeadInTimeMs, int delayBeforeContinuingMs, bool isInterrogation,
           bool hideInterrogationTabs, bool isInConfrontation, bool canNavigateBack, bool canNavigateForward,
           bool mustPresentEvidence, bool canCancelEvidenceSelection);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Prepares a run on the state, which the owner keeps; may be called again for a new run.
    void Begin(ConversationState* state);
    void Update(int msDelta);
    // Called in a frame with a click, before Update: true when the dialog used the click, false when the click asks
    // to continue.
    bool HandleClick();
    // Completes the text at once, raising only the events that must still take effect.
    void FinishRevealing(bool playSoundEvents);
    // Every letter revealed, every event raised, no pause pending and the voice clip not playing.
    bool IsReadyToContinue() const;
    std::string GetVisibleText() const;
    void Draw(double xOffset, double yOffset);
    // The interrogation's evidence selector, which stands behind the characters.
    void DrawBackground(double xOffset, double yOffset);
    // Ends a run; the text, events and colour runs stay.
    void Reset();

    void OnEvidenceSelectorEvidencePresented(EvidenceSelector* sender, std::string evidenceId) override;
    void OnEvidenceSelectorClosed(EvidenceSelector* sender) override;

    // Read by the owners and the tests.
    const std::string& GetText() const { return text; }
    const std::vector<std::unique_ptr<DialogEvent>>& GetEvents() const { return events; }
    const std::vector<std::unique_ptr<DialogEvent>>& GetPlaybackEvents() const { return playbackEvents; }
    const std::vector<ColorRange>& GetColorRanges() const { return colorRanges; }
    const std::string& GetVoiceFilePath() const { return voiceFilePath; }
    int GetRevealedLetterCount() const { return revealedLetterCount; }
    double GetMsPerLetter() const { return msPerLetter; }
    double GetPauseRemainingMs() const { return pauseRemainingMs; }
    double GetAudioPauseRemainingMs() const { return audioPauseRemainingMs; }
    int GetDelayBeforeContinuingMs() const { return delayBeforeContinuingMs; }
    double GetVoiceStartTimeMs() const { return voiceStartTimeMs; }
    bool GetIsFinished() const { return isFinished; }
    bool GetIsNonInteractive() const { return isNonInteractive; }
    bool GetEvidencePresented() const { return evidencePresented; }
    bool IsEvidenceSelectorShowing() const;
    ConversationState* GetState() const { return state; }
    // Null for a line that can present no evidence (neither must-present nor an interrogation statement).
    EvidenceSelector* GetEvidenceSelector() { return evidenceSelector.get(); }
    Tab& GetPressForInfoTab() { return *pressForInfoTab; }
    Tab& GetPresentEvidenceTab() { return *presentEvidenceTab; }
    Tab& GetUsePartnerTab() { return *usePartnerTab; }
    Tab& GetEndInterrogationTab() { return *endInterrogationTab; }
    Arrow& GetNavigateBackArrow() { return *navigateBackArrow; }
    Arrow& GetNavigateForwardArrow() { return *navigateForwardArrow; }
    Arrow& GetContinueArrow() { return *continueArrow; }

    // How many live dialogs hold the voice clip of the path; the clip is unloaded when the last one goes. Any thread.
    static int GetVoiceClipUserCount(const std::string& voiceFilePath);

private:
    // The voice clip is loaded by the first live dialog of its path and unloaded when the last one goes.
    void AcquireVoiceClip();
    void ReleaseVoiceClip();
    // Where the parser puts what it reads: a dialog's own lists, or scratch lists when only checking.
    struct ParseTarget
    {
        Dialog* owner;
        std::vector<std::unique_ptr<DialogEvent>>& events;
        std::vector<ColorRange>& colorRanges;
        std::deque<int>& styleStack;
        int& styleStartPosition;
    };
    // Replaces the piece's tags in place.
    static void ParseInto(ParseTarget& target, int basePosition, std::string& piece, std::string& carry);
    void StartEventPlayback();
    DialogEvent* CurrentEvent() const;
    // Moves an emotion event earlier by the character's lead-in, in letters at the current speed and in pauses.
    void MoveEventEarlier(std::size_t index, int leadMs, double speed);
    void AdjustPausesForVoiceVolume();
    bool UsesPartnerTab() const;
    bool ShowsEndTab() const;
    void UpdateInterrogationTabStates();
    void StopVoice();
    void RaiseListeners(void (*raise)(DialogEventListener&, Dialog*));
    void DrawText(double xOffset, double yOffset) const;

    static Rectangle textArea;
    static double textPadding;
    static Font* dialogFont;
    static Color normalTextColor;
    static const Color asideTextColor;
    static const Color emphasisTextColor;

    std::unique_ptr<Arrow> navigateBackArrow;
    std::unique_ptr<Arrow> navigateForwardArrow;
    int revealedLetterCount = 0;
    double msPerLetter = 0;
    double letterTimerMs = 0;
    double pauseRemainingMs = 0;
    double audioPauseRemainingMs = 0;
    int pausedAtLetter = -1;
    std::vector<std::unique_ptr<DialogEvent>> events;
    std::vector<std::unique_ptr<DialogEvent>> playbackEvents;
    // Index in playbackEvents of the next event to raise; its size once all are raised.
    std::size_t currentEventIndex = 0;
    bool isEventPlaybackStarted = false;
    std::deque<int> styleStack{NormalStyle};
    int styleStartPosition = 0;
    std::vector<ColorRange> colorRanges;
    double msSinceLetterBlip = std::numeric_limits<double>::max();
    std::string voiceFilePath;
    int voiceLeadInTimeMs;
    int delayBeforeContinuingMs;
    bool isInterrogation;
    bool hideInterrogationTabs;
    bool isInConfrontation;
    bool isNonInteractive = false;
    std::unique_ptr<Tab> pressForInfoTab;
    std::unique_ptr<Tab> presentEvidenceTab;
    Partner* currentPartner = nullptr;  // not owned
    std::unique_ptr<Tab> usePartnerTab;
    std::unique_ptr<Tab> endInterrogationTab;
    ConversationState* state = nullptr;  // not owned
    std::unique_ptr<Arrow> continueArrow;
    bool canNavigateBack;
    bool canNavigateForward;
    std::unique_ptr<EvidenceSelector> evidenceSelector;
    bool mustPresentEvidence;
    bool evidencePresented = false;
    bool isFinished = false;
    bool evidenceSelectorShown = false;
    std::string text;
    double voiceStartTimeMs = 0;
    double elapsedMs = 0;
    // The voice clip was loaded for this dialog and is given back when it goes.
    bool holdsVoiceClip = false;
    bool isListeningToSelector = false;
};

// A timed event at a letter position of the owning dialog's final text.
class Dialog::DialogEvent
{
public:
    DialogEvent(int position, Dialog* dialog) : dialog(dialog), position(position) {}
    virtual ~DialogEvent() = default;
    // Whether the event still takes effect when the text is completed at once before the reveal reached it.
    virtual bool RaiseOnFinishEarly() const { return false; }
    virtual bool IsSoundEvent() const { return false; }
    virtual void Raise() = 0;
    virtual std::unique_ptr<DialogEvent> Clone() const = 0;

    Dialog* dialog;  // not owned
    int position;
};

class Dialog::PauseEvent : public Dialog::DialogEvent
{
public:
    PauseEvent(int position, Dialog* dialog, double ms) : DialogEvent(position, dialog), ms(ms) {}
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<PauseEvent>(*this); }
    double ms;
};

// A pause during which the speaker's mouth stays shut.
class Dialog::AudioPauseEvent : public Dialog::DialogEvent
{
public:
    AudioPauseEvent(int position, Dialog* dialog, double ms) : DialogEvent(position, dialog), ms(ms) {}
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<AudioPauseEvent>(*this); }
    double ms;
};

class Dialog::SpeedChangeEvent : public Dialog::DialogEvent
{
public:
    SpeedChangeEvent(int position, Dialog* dialog, double msPerLetter)
        : DialogEvent(position, dialog), msPerLetter(msPerLetter)
    {
    }
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<SpeedChangeEvent>(*this); }
    double msPerLetter;
};

class Dialog::MouthChangeEvent : public Dialog::DialogEvent
{
public:
    MouthChangeEvent(int position, Dialog* dialog, bool isMouthOpen)
        : DialogEvent(position, dialog), isMouthOpen(isMouthOpen)
    {
    }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<MouthChangeEvent>(*this); }
    bool isMouthOpen;
};

class Dialog::SpeakerEmotionChangeEvent : public Dialog::DialogEvent
{
public:
    SpeakerEmotionChangeEvent(int position, Dialog* dialog, const std::string& emotionId)
        : DialogEvent(position, dialog), emotionId(emotionId)
    {
    }
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<SpeakerEmotionChangeEvent>(*this); }
    std::string emotionId;
};

class Dialog::OtherEmotionChangeEvent : public Dialog::DialogEvent
{
public:
    OtherEmotionChangeEvent(int position, Dialog* dialog, const std::string& emotionId)
        : DialogEvent(position, dialog), emotionId(emotionId)
    {
    }
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<OtherEmotionChangeEvent>(*this); }
    std::string emotionId;
};

class Dialog::PlaySoundEvent : public Dialog::DialogEvent
{
public:
    PlaySoundEvent(int position, Dialog* dialog, const std::string& soundId)
        : DialogEvent(position, dialog), soundId(soundId)
    {
    }
    bool RaiseOnFinishEarly() const override { return true; }
    bool IsSoundEvent() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<PlaySoundEvent>(*this); }
    std::string soundId;
};

class Dialog::ShakeEvent : public Dialog::DialogEvent
{
public:
    ShakeEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<ShakeEvent>(*this); }
};

class Dialog::ScreenShakeEvent : public Dialog::DialogEvent
{
public:
    // Intensity 0 to 100.
    ScreenShakeEvent(int position, Dialog* dialog, double intensity) : DialogEvent(position, dialog), intensity(intensity)
    {
    }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<ScreenShakeEvent>(*this); }
    double intensity;
};

class Dialog::NextFrameEvent : public Dialog::DialogEvent
{
public:
    NextFrameEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<NextFrameEvent>(*this); }
};

class Dialog::PlayerDamagedEvent : public Dialog::DialogEvent
{
public:
    PlayerDamagedEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<PlayerDamagedEvent>(*this); }
};

class Dialog::OpponentDamagedEvent : public Dialog::DialogEvent
{
public:
    OpponentDamagedEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<OpponentDamagedEvent>(*this); }
};

class Dialog::PlayBgmEvent : public Dialog::DialogEvent
{
public:
    PlayBgmEvent(int position, Dialog* dialog, const std::string& bgmId, bool isPermanent)
        : DialogEvent(position, dialog), bgmId(bgmId), isPermanent(isPermanent)
    {
    }
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<PlayBgmEvent>(*this); }
    std::string bgmId;
    bool isPermanent;
};

class Dialog::StopBgmEvent : public Dialog::DialogEvent
{
public:
    StopBgmEvent(int position, Dialog* dialog, bool isInstant, bool isPermanent)
        : DialogEvent(position, dialog), isInstant(isInstant), isPermanent(isPermanent)
    {
    }
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<StopBgmEvent>(*this); }
    bool isInstant;
    bool isPermanent;
};

class Dialog::ZoomEvent : public Dialog::DialogEvent
{
public:
    ZoomEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<ZoomEvent>(*this); }
};

class Dialog::EndZoomEvent : public Dialog::DialogEvent
{
public:
    EndZoomEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<EndZoomEvent>(*this); }
};

class Dialog::BeginBreakdownEvent : public Dialog::DialogEvent
{
public:
    BeginBreakdownEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<BeginBreakdownEvent>(*this); }
};

class Dialog::EndBreakdownEvent : public Dialog::DialogEvent
{
public:
    EndBreakdownEvent(int position, Dialog* dialog) : DialogEvent(position, dialog) {}
    bool RaiseOnFinishEarly() const override { return true; }
    void Raise() override;
    std::unique_ptr<DialogEvent> Clone() const override { return std::make_unique<EndBreakdownEvent>(*this); }
};
