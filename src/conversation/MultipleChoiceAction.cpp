// Reading and running the multiple choice.
#include "conversation/MultipleChoiceAction.h"

#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "conversation/ConversationState.h"
#include "conversation/Dialog.h"
#include "foundation/Color.h"
#include "foundation/EasingFunction.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/Vector2.h"
#include "foundation/XmlReader.h"
#include "ui/ButtonArray.h"

namespace
{

// The same stagger the button array gives its buttons' show animations.
constexpr int DarkeningMsPerOption = 125;

}

// Texts and indexes come as two separate lists that belong together by position: entry 0 of one
// goes with entry 0 of the other. The checks after reading protect that pairing for the click
// handler.
Conversation::BeginMultipleChoiceAction::BeginMultipleChoiceAction(XmlReader& reader)
{
    reader.StartElement("BeginMultipleChoiceAction");
    reader.StartElement("OptionTexts");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        optionTexts.push_back(reader.ReadTextElement("Text"));
    }
    reader.EndElement();
    reader.StartElement("OptionIndexes");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        optionIndexes.push_back(reader.ReadIntElement("Index"));
    }
    reader.EndElement();
    reader.EndElement();
    // A button's id is used directly as a position in optionIndexes, so with unequal lengths some
    // button would have no target or some target no button.
    if (optionTexts.size() != optionIndexes.size())
    {
        throw QuillmereException("optionTexts and optionIndexes must be the same size.");
    }
    // Its only button would be the disabled placeholder, and the conversation could never go on.
    if (optionTexts.empty())
    {
        throw QuillmereException("A multiple choice must have at least one option.");
    }

    const int optionCount = static_cast<int>(optionTexts.size());
    buttonArray = std::make_unique<ButtonArray>(static_cast<unsigned>(optionCount), 0, 0, 960, 360, 30);
    darkeningImage = CommonCaseResources::GetInstance()->GetSpriteManager()->GetImageFromSpriteSheetId(
        "MultipleChoiceDarkening");
    // Both fades last longer the more buttons there are: three options give 3 * 125 = 375 ms each
    // way.
    darkeningFadeInEase = std::make_unique<LinearEase>(0, 1, DarkeningMsPerOption * optionCount);
    darkeningFadeOutEase = std::make_unique<LinearEase>(1, 0, DarkeningMsPerOption * optionCount);
}

Conversation::BeginMultipleChoiceAction::~BeginMultipleChoiceAction()
{
    // The case may go on another thread; a reset action is off the list already and leaves it alone.
    StopListening();
}

void Conversation::BeginMultipleChoiceAction::StopListening()
{
    // The flag makes repeated calls harmless, so both Reset and the destructor can call this
    // without knowing which came first.
    if (isListening)
    {
        EventProviders::RemoveListener(EventProviders::ButtonArrayEventListeners, this);
        isListening = false;
    }
}

void Conversation::BeginMultipleChoiceAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    state->canFastForwardCurrentDialog = false;
    std::vector<ButtonArrayLoadParameters> options;
    // The options keep the order of optionTexts, which is what lets a clicked button's id select
    // the matching entry of optionIndexes.
    for (const std::string& text : optionTexts)
    {
        ButtonArrayLoadParameters option;
        option.text = text;
        options.push_back(option);
    }
    // Taken off before being added, so that a second Begin without a Reset in between does not
    // leave the action in the list twice.
    EventProviders::RemoveListener(EventProviders::ButtonArrayEventListeners, this);
    EventProviders::AddListener(EventProviders::ButtonArrayEventListeners, this);
    isListening = true;
    buttonArray->Load(options);
    buttonArray->Show();
    // The question's line is built anew from the text kept in the state, because Reset throws the
    // previous dialog away.
    dialog = Dialog::CreateFromPlainText(state->lastDialogText);
    dialog->Begin(state);
    // The fades are rewound here and not in Reset. Without this, a choice that is reached again
    // would find them finished from its last run and would not darken.
    darkeningFadeInEase->Reset();
    darkeningFadeOutEase->Reset();
    darkeningFadeInEase->Begin();
    state->speakerName = state->lastSpeakerName;
}

void Conversation::BeginMultipleChoiceAction::Update(int msDelta)
{
    // The button array stays closed after the choice, so without this guard a further update would
    // set the next action index again.
    if (GetIsFinished())
    {
        return;
    }
    // At most one fade advances per update. Between the end of the fade-in and the start of the
    // fade-out, darkeningAlpha keeps its last value.
    if (!darkeningFadeInEase->GetIsFinished())
    {
        darkeningFadeInEase->Update(msDelta);
        darkeningAlpha = darkeningFadeInEase->GetCurrentValue();
    }
    else if (darkeningFadeOutEase->GetIsStarted() && !darkeningFadeOutEase->GetIsFinished())
    {
        darkeningFadeOutEase->Update(msDelta);
        darkeningAlpha = darkeningFadeOutEase->GetCurrentValue();
    }
    buttonArray->Update(msDelta);
    if (dialog)
    {
        dialog->Update(msDelta);
    }
    // The click handler only raises this flag; the closing starts here, once per choice because
    // the flag is cleared first.
    if (isOptionChosen)
    {
        isOptionChosen = false;
        buttonArray->Close();
        if (darkeningFadeInEase->GetIsFinished())
        {
            darkeningFadeOutEase->Begin();
        }
    }
    // The jump waits until the array reports itself closed, so the action goes on updating and
    // drawing after the click while the buttons leave.
    if (buttonArray->IsClosed())
    {
        state->SetNextActionIndex(chosenActionIndex);
        SetIsFinished(true);
    }
}

void Conversation::BeginMultipleChoiceAction::Draw(double xOffset, double yOffset)
{
    buttonArray->Draw(xOffset, yOffset);
    if (dialog)
    {
        dialog->Draw(xOffset, yOffset);
    }
}

void Conversation::BeginMultipleChoiceAction::DrawBackground(double, double)
{
    // The offsets are ignored and the picture is drawn at the origin. Only the alpha of the tint
    // varies; the colour parts stay at 1.
    if (darkeningImage != nullptr)
    {
        darkeningImage->DrawTinted(Vector2(0, 0), Color(darkeningAlpha, 1, 1, 1));
    }
}

void Conversation::BeginMultipleChoiceAction::Reset()
{
    // Makes the action ready for another Begin. chosenActionIndex may keep its old value, since a
    // new click overwrites it before it is used.
    SetIsFinished(false);
    buttonArray->Reset();
    isOptionChosen = false;
    StopListening();
    if (dialog)
    {
        dialog->Reset();
        dialog.reset();
    }
}

void Conversation::BeginMultipleChoiceAction::OnButtonArrayButtonClicked(ButtonArray* sender, int id)
{
    // The listeners' list is shared, so clicks of other button arrays can arrive here too. The
    // range test protects the vector access below.
    if (sender != buttonArray.get() || id < 0 || id >= static_cast<int>(optionIndexes.size()))
    {
        return;
    }
    chosenActionIndex = optionIndexes[id];
    buttonArray->OrderHideAnimations(id);
    isOptionChosen = true;
}
