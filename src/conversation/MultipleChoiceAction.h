// The multiple choice: the screen darkens, the question's last line stays up, one button per option slides in, and
// the chosen option's action index is where the conversation goes on.
// Threads: read on the case-loading thread; run on the main thread only.
#pragma once

#include "conversation/Conversation.h"
#include "foundation/EventListeners.h"

#include <memory>
#include <string>
#include <vector>

class ButtonArray;
class Dialog;
class EasingFunction;
class Image;
class XmlReader;

class Conversation::BeginMultipleChoiceAction : public Conversation::ContinuousAction,
                                                public ButtonArrayEventListener
{
public:
    // Throws QuillmereException when the two lists differ in length or hold no option: a choice without an option
    // could never be made.
    explicit BeginMultipleChoiceAction(XmlReader& reader);
    ~BeginMultipleChoiceAction() override;
    BeginMultipleChoiceAction(const BeginMultipleChoiceAction&) = delete;
    BeginMultipleChoiceAction& operator=(const BeginMultipleChoiceAction&) = delete;

    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    // The buttons, then the question's line over them.
    void Draw(double xOffset, double yOffset) override;
    // The darkening, drawn over the characters and under the dialog box.
    void DrawBackground(double xOffset, double yOffset) override;
    void Reset() override;
    std::vector<int> GetActionIndexes() const override { return optionIndexes; }

    void OnButtonArrayButtonClicked(ButtonArray* sender, int id) override;
    void OnButtonArrayCanceled(ButtonArray*) override {}

    const std::vector<std::string>& GetOptionTexts() const { return optionTexts; }
    const std::vector<int>& GetOptionIndexes() const { return optionIndexes; }
    ButtonArray& GetButtonArray() const { return *buttonArray; }
    Dialog* GetDialog() const { return dialog.get(); }
    double GetDarkeningAlpha() const { return darkeningAlpha; }
    const EasingFunction& GetDarkeningFadeInEase() const { return *darkeningFadeInEase; }
    const EasingFunction& GetDarkeningFadeOutEase() const { return *darkeningFadeOutEase; }

private:
    void StopListening();

    std::vector<std::string> optionTexts;
    std::vector<int> optionIndexes;
    std::unique_ptr<ButtonArray> buttonArray;
    bool isOptionChosen = false;
    std::unique_ptr<Dialog> dialog;
    // Not owned; null without the shared picture, which is then not drawn.
    Image* darkeningImage = nullptr;
    double darkeningAlpha = 0;
    std::unique_ptr<EasingFunction> darkeningFadeInEase;
    std::unique_ptr<EasingFunction> darkeningFadeOutEase;
    int chosenActionIndex = -1;
    // In the button-array listeners' list, from Begin until Reset.
    bool isListening = false;
};
