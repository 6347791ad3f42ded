// The sample case's encounters end to end, read from the built case archive and drawn with the common pictures and
// fonts: the witness's topics, a conversation, presenting the key and her line of dialog, the exit, her testimony
// pressed and contradicted, the confrontation lost once and won to the case's end, and the partner's one-shot
// encounter. With QUILLMERE_ENCOUNTER_SCREENSHOT naming a file, the frame with her whole line is
// written there.
#include "conversation/Encounter.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/CaseDataServices.h"
#include "case/CommonCaseResources.h"
#include "case/ContentManager.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "case/DialogCutsceneManager.h"
#include "case/EvidenceManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "conversation/Confrontation.h"
#include "conversation/ContentRegistration.h"
#include "conversation/Dialog.h"
#include "conversation/DialogActions.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"
#include "ui/Arrow.h"
#include "ui/ButtonArray.h"
#include "ui/EvidenceDescription.h"
#include "ui/EvidenceSelector.h"
#include "ui/Tab.h"

#include "CaseContentFakes.h"
#include "HeadlessDisplay.h"
#include "ScriptedMouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Only a build that makes the content has the sample case.
#ifdef QUILLMERE_SAMPLE_CASES_DIR

namespace
{

class EncounterSampleCaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Case::DeleteInstance();
        CaseDataServices::Register();
        RegisterConversationContent();
        // The sample's locations and area belong to the field: stand-ins read them here.
        CaseLocation::SetReader(&casefakes::FakeLocation::Read);
        CaseArea::SetReader(&casefakes::FakeArea::Read);
        EventProviders::Initialize();
        display.Clear();
        // The pictures and fonts that start-up hands the widget classes.
        Arrow::Initialize(Load("image/ArrowHorizontal.png"), Load("image/ArrowVertical.png"));
        Tab::Initialize(325, 502, Load("image/Tab.png"), Load("image/TabTop.png"), display.GetFont("TabFont"));
        ButtonArray::Initialize(display.GetFont("DialogFont"), Load("image/CheckMark.png"));
        Button::Initialize(display.GetFont("DialogFont"));
        EvidenceSelector::Initialize(Load("image/EvidenceSelectorItem.png"),
                                     Load("image/EvidenceSelectorItemSelection.png"));
        EvidenceDescription::Initialize(Load("image/EvidenceSelectorDescription.png"),
                                        display.GetFont("EvidenceSelectorNameFont"),
                                        display.GetFont("EvidenceSelectorDescriptionFont"));
        Dialog::Initialize(3, 370, 954, 167, 30, display.GetFont("DialogFont"));
        Encounter::Initialize(Load("image/DialogBackground.png"), Load("image/EncounterDarkBackground.png"));

        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(QUILLMERE_SAMPLE_CASES_DIR "SampleCase.qmrcase"));
        Case* sample = Case::GetInstance();
        XmlReader reader("case.xml");
        reader.StartElement("Case");
        sample->GetAnimationManager()->LoadFromXml(reader);
        sample->GetContentManager()->LoadFromXml(reader);
        sample->GetDialogCharacterManager()->LoadFromXml(reader);
        sample->GetDialogCutsceneManager()->LoadFromXml(reader);
        sample->GetEvidenceManager()->LoadFromXml(reader);
        sample->GetFlagManager()->LoadFromXml(reader);
        sample->GetPartnerManager()->LoadFromXml(reader);
        sample->GetSpriteManager()->LoadFromXml(reader);
        reader.EndElement();
        sample->GetPartnerManager()->SetCurrentPartner("Wren");
        for (const char* sheet : {"SampleInspectorSheet", "SampleWitnessSheet", "SampleEvidenceSheet"})
        {
            sample->GetSpriteManager()->LoadImageFromFilePath(sheet);
        }
        display.FinishTextures();
    }

    void TearDown() override
    {
        // The pictures go with the fixture.
        Encounter::Initialize(nullptr, nullptr);
        Dialog::Initialize(3, 370, 954, 167, 30, nullptr);
        EvidenceDescription::Initialize(nullptr, nullptr, nullptr);
        EvidenceSelector::Initialize(nullptr, nullptr);
        Button::Initialize(nullptr);
        ButtonArray::Initialize(nullptr, nullptr);
        Tab::Initialize(325, 502, nullptr, nullptr, nullptr);
        Arrow::Initialize(nullptr, nullptr);
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        // As the case data's tests leave them: the shared pictures the option buttons made go before the loader.
        CommonCaseResources::DeleteInstance();
        ResourceLoader::GetInstance()->UnloadCase();
        CaseDataServices::Unregister();
        CaseLocation::SetReader(nullptr);
        CaseArea::SetReader(nullptr);
    }

    Image* Load(const std::string& path)
    {
        pictures.push_back(ResourceLoader::GetInstance()->LoadImage(path));
        EXPECT_NE(pictures.back(), nullptr) << path;
        display.FinishTextures();
        return pictures.back().get();
    }

    void Frame(Encounter& encounter)
    {
        encounter.Update(25);
        display.Clear();
        encounter.Draw();
        mouse.EndFrame();
        mouse.Advance(25);
    }

    void Run(Encounter& encounter, int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 25)
        {
            Frame(encounter);
        }
    }

    void Click(Encounter& encounter, const Rectangle& r)
    {
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(r.x + r.width / 2, r.y + r.height / 2));
        Frame(encounter);
    }

    // Frames until the condition holds, clicking the text box every fourth frame while a line may wait for it;
    // false when it never holds within the time.
    bool RunUntil(Encounter& encounter, const std::function<bool()>& condition, bool clickLines, int ms = 20000)
    {
        for (int t = 0, frame = 0; t < ms; t += 25, ++frame)
        {
            if (condition())
            {
                return true;
            }
            if (clickLines && frame % 4 == 3)
            {
                // On the text box, away from the tabs, the arrows and the topic buttons.
                mouse.WaitOutDoubleClick();
                mouse.Click(Vector2(100, 450));
            }
            Frame(encounter);
        }
        return condition();
    }

    // The option of the list with the text once it is shown and takes clicks, or null.
    static Button* Option(const ButtonArray& options, const std::string& text)
    {
        for (unsigned slot = 0; options.AreButtonsReady() && slot < options.GetVisibleButtonCount(); ++slot)
        {
            Button* button = options.GetVisibleButton(slot);
            if (button != nullptr && button->text == text)
            {
                return button;
            }
        }
        return nullptr;
    }

    // Frames until the option is shown, scrolling the list down (its arrow) while it is not; false when it never is.
    bool ShowOption(Encounter& encounter, const ButtonArray& options, const std::string& text)
    {
        for (int frame = 0; frame < 400; ++frame)
        {
            if (Option(options, text) != nullptr)
            {
                return true;
            }
            if (options.AreButtonsReady() && options.GetDownArrow().isEnabled && frame % 10 == 9)
            {
                Click(encounter, options.GetDownArrow().GetClickRect());
                continue;
            }
            Frame(encounter);
        }
        return false;
    }

    // The number of distinct colours in every third pixel of every third row.
    size_t ColourCount() const
    {
        const std::vector<uint8_t> pixels = display.ReadPixels();
        std::set<uint32_t> colours;
        for (int y = 0; y < 540; y += 3)
        {
            for (int x = 0; x < 960; x += 3)
            {
                const size_t at = (static_cast<size_t>(y) * 960 + x) * 4;
                colours.insert(uint32_t(pixels[at]) << 24 | uint32_t(pixels[at + 1]) << 16 |
                               uint32_t(pixels[at + 2]) << 8 | pixels[at + 3]);
            }
        }
        return colours.size();
    }

    static FlagManager* Flags() { return Case::GetInstance()->GetFlagManager(); }

    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    testsupport::ScriptedMouse mouse;
    std::vector<std::unique_ptr<Image>> pictures;
};

TEST_F(EncounterSampleCaseTest, TheWitnessTalksTakesTheKeyAndLetsThePlayerGo)
{
    Encounter* encounter =
        Encounter::From(Case::GetInstance()->GetContentManager()->GetEncounterFromId("WitnessAtTheCorner"));
    ASSERT_NE(encounter, nullptr);
    ASSERT_EQ(encounter->GetConversations().size(), 3u);
    ASSERT_EQ(encounter->GetInterrogations().size(), 1u);
    ASSERT_EQ(encounter->GetConfrontations().size(), 1u);
    // Found in the street lamp's close-up before she is asked.
    Case::GetInstance()->GetEvidenceManager()->EnableEvidence("Letter");

    // Open on the topics there are so far (the key and the confrontation wait), with the two portraits sliding in.
    encounter->Begin();
    Run(*encounter, 600);
    ConversationState& state = encounter->GetState();
    EXPECT_EQ(state.leftCharacterId, "Inspector");
    EXPECT_EQ(state.rightCharacterId, "Witness");
    ASSERT_EQ(encounter->GetTopicButtonArray().GetButtons().size(), 3u);
    EXPECT_EQ(encounter->GetTopicButtonArray().GetButtons()[0]->text, "The letter");
    EXPECT_EQ(encounter->GetTopicButtonArray().GetButtons()[1]->text, "The knock");
    EXPECT_EQ(encounter->GetTopicButtonArray().GetButtons()[2]->text, "The testimony (Interrogation)");
    EXPECT_TRUE(encounter->GetPresentEvidenceTab().isEnabled);

    // The letter: the key is handed over, the second topic opens, and the conversation ends the encounter.
    encounter->GetTopicButtonArray().GetVisibleButton(0)->Click();
    Run(*encounter, 600);
    EXPECT_TRUE(Flags()->IsFlagSet("AskedAboutLetter"));
    EXPECT_TRUE(Case::GetInstance()->GetEvidenceManager()->IsEvidencePresent("Key"));
    Run(*encounter, 600);
    ASSERT_TRUE(encounter->GetIsFinished());
    EXPECT_EQ(encounter->GetLocationChangeRequest().type, LocationChangeRequest::None);
    encounter->Reset();

    // Engaged again: the key topic has joined the others; the key is shown to her.
    encounter->Begin();
    Run(*encounter, 600);
    const auto& topics = encounter->GetTopicButtonArray().GetButtons();
    ASSERT_EQ(topics.size(), 4u);
    // Ended by the encounter's exit, not run to its end: not completed.
    EXPECT_FALSE(topics[0]->isCheckMarked);
    EXPECT_EQ(topics[1]->text, "The key");
    Click(*encounter, encounter->GetPresentEvidenceTab().GetClickRect());
    EvidenceSelector& selector = encounter->GetEvidenceSelector();
    // The two options slide away one after the other, then the selector slides in.
    Run(*encounter, 1000);
    ASSERT_TRUE(selector.isShowing);
    ASSERT_TRUE(selector.IsAtRest());
    ASSERT_EQ(selector.GetCell(1).evidenceId, "Key");
    Click(*encounter, selector.GetCell(1).clickRect);
    ASSERT_EQ(selector.GetSelectedEvidenceId(), "Key");
    Click(*encounter, selector.GetPresentTab().GetClickRect());
    // Her line, revealed letter by letter once the selector has gone; an unseen line waits for its last letter.
    Run(*encounter, 600);
    Conversation* showKey = encounter->GetCurrentConversation();
    ASSERT_NE(showKey, nullptr);
    EXPECT_EQ(showKey->GetId(), "ShowKey");
    auto* line = dynamic_cast<Conversation::ShowDialogAction*>(showKey->GetActionAt(0));
    ASSERT_NE(line, nullptr);
    for (int frame = 0; frame < 600 && line->GetDialog() != nullptr && !line->GetDialog()->IsReadyToContinue();
         frame++)
    {
        Frame(*encounter);
    }
    ASSERT_NE(line->GetDialog(), nullptr);
    ASSERT_TRUE(line->GetDialog()->IsReadyToContinue());
    EXPECT_FALSE(Flags()->IsFlagSet("ShowedKey"));
    EXPECT_FALSE(state.speakerName.empty());
    EXPECT_FALSE(encounter->GetSpeakerNameTab().GetIsHidden());
    EXPECT_EQ(encounter->GetSpeakerNameTab().text, state.speakerName);
    // The scene on screen: the portraits over the darkened street, the name tab, the box and her line.
    EXPECT_GT(ColourCount(), 20u);
    if (const char* screenshot = std::getenv("QUILLMERE_ENCOUNTER_SCREENSHOT"))
    {
        display.SavePng(screenshot);
    }
    // The next click ends the line and the conversation; the topics come back.
    Click(*encounter, Rectangle(480, 450, 0, 0));
    Run(*encounter, 600);
    EXPECT_TRUE(Flags()->IsFlagSet("ShowedKey"));
    EXPECT_FALSE(selector.isShowing);
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());

    Click(*encounter, encounter->GetExitTab().GetClickRect());
    Run(*encounter, 525);
    EXPECT_TRUE(encounter->GetIsFinished());
    EXPECT_EQ(encounter->GetLocationChangeRequest().type, LocationChangeRequest::None);
    encounter->Reset();
    EXPECT_TRUE(EventProviders::ButtonArrayEventListeners.GetListeners().empty());
}

// The case's id for the list of completed cases, which no other test names.
const char* const gSampleUuid = "5a3f7e0c-0000-4000-8000-encounter0001";

TEST_F(EncounterSampleCaseTest, TheWitnessIsPressedContradictedAndConfrontedLosingOnceAndTheCaseEndsCompleted)
{
    ContentManager* content = Case::GetInstance()->GetContentManager();
    Encounter* encounter = Encounter::From(content->GetEncounterFromId("WitnessAtTheCorner"));
    ASSERT_NE(encounter, nullptr);
    auto* testimony = dynamic_cast<Interrogation*>(content->GetConversationFromId("CrossExamineWitness"));
    auto* confrontation = dynamic_cast<Confrontation*>(content->GetConversationFromId("ConfrontTheWitness"));
    ASSERT_NE(testimony, nullptr);
    ASSERT_NE(confrontation, nullptr);
    ASSERT_FALSE(confrontation->GetIsEnabled());
    // Found in the street lamp's close-up before she is asked.
    Case::GetInstance()->GetEvidenceManager()->EnableEvidence("Letter");
    Case::GetInstance()->SetCaseUuid(gSampleUuid);
    ASSERT_FALSE(FileFunctions::IsCaseCompleted(gSampleUuid));
    ConversationState& state = encounter->GetState();
    const auto statementShown = [&](int index)
    {
        auto* statement = dynamic_cast<Interrogation::ShowInterrogationAction*>(testimony->GetActionAt(index));
        return [&state, statement, index]
        { return state.currentActionIndex == index && statement->GetDialog() != nullptr; };
    };
    const auto statement = [&](int index) -> Interrogation::ShowInterrogationAction&
    { return dynamic_cast<Interrogation::ShowInterrogationAction&>(*testimony->GetActionAt(index)); };

    const ButtonArray& topics = encounter->GetTopicButtonArray();
    encounter->Begin();
    ASSERT_TRUE(ShowOption(*encounter, topics, "The testimony (Interrogation)"));
    ASSERT_EQ(topics.GetButtons().size(), 3u);
    Option(topics, "The testimony (Interrogation)")->Click();

    // The first statement, pressed: the press branch reveals the hidden statement that follows it.
    ASSERT_TRUE(RunUntil(*encounter, statementShown(1), false));
    EXPECT_TRUE(statement(2).ShouldSkip());
    Run(*encounter, 300);
    statement(1).OnDialogPressForInfoClicked(statement(1).GetDialog());
    ASSERT_TRUE(RunUntil(*encounter, statementShown(2), true));
    EXPECT_TRUE(Flags()->IsFlagSet("PressedAboutTheNight"));
    EXPECT_FALSE(statement(2).ShouldSkip());

    // On to the lie, which the letter proves: the picture story plays, and the confrontation is enabled.
    ASSERT_TRUE(RunUntil(*encounter, statementShown(3), true));
    Run(*encounter, 300);
    statement(3).OnDialogEvidencePresented(statement(3).GetDialog(), "Letter");
    ASSERT_TRUE(RunUntil(*encounter, [&] { return state.currentActionIndex == 16; }, false));
    EXPECT_NE(state.dialogCutsceneAnimation, nullptr);
    ASSERT_TRUE(RunUntil(*encounter, [&] { return Flags()->IsFlagSet("ContradictedTheWitness"); }, true));
    EXPECT_TRUE(confrontation->GetIsEnabled());
    ASSERT_TRUE(RunUntil(*encounter, [&] { return topics.AreButtonsReady(); }, true));
    ASSERT_TRUE(ShowOption(*encounter, topics, "The knock at midnight (Confrontation)"));
    Option(topics, "The knock at midnight (Confrontation)")->Click();

    // The topic list of the confrontation; the first rash try at the knock costs the inspector his one point.
    auto& selection =
        dynamic_cast<Confrontation::BeginConfrontationTopicSelectionAction&>(*confrontation->GetActionAt(4));
    const auto topicOffered = [&](const char* text)
    { return [&selection, text] { return Option(selection.GetButtonArray(), text) != nullptr; }; };
    ASSERT_TRUE(RunUntil(*encounter, topicOffered("The knock"), true));
    EXPECT_EQ(confrontation->GetPlayerHealth(), 1);
    Option(selection.GetButtonArray(), "The knock")->Click();
    ASSERT_TRUE(RunUntil(*encounter, [&] { return confrontation->GetPlayerHealth() == 0; }, true));
    EXPECT_TRUE(Flags()->IsFlagSet("RaisedTheKnock"));

    // Defeated: she gloats, the confrontation restarts from its topic list with the health given back.
    ASSERT_TRUE(RunUntil(*encounter, topicOffered("The knock"), true));
    EXPECT_EQ(confrontation->GetPlayerHealth(), 1);
    EXPECT_EQ(confrontation->GetOpponentHealth(), 3);
    ASSERT_NE(Option(selection.GetButtonArray(), "The letter"), nullptr);

    // Won: the knock hits home this time, then the letter, the only topic left, follows by itself.
    Option(selection.GetButtonArray(), "The knock")->Click();
    ASSERT_TRUE(RunUntil(*encounter, [&] { return Flags()->IsFlagSet("WitnessNamedTheLamplighter"); }, true));
    EXPECT_EQ(confrontation->GetPlayerHealth(), 1);
    EXPECT_EQ(confrontation->GetOpponentHealth(), 0);

    // The verdict ends the case, completed.
    ASSERT_TRUE(RunUntil(*encounter, [&] { return Case::GetInstance()->GetIsFinished(); }, true));
    EXPECT_TRUE(FileFunctions::IsCaseCompleted(gSampleUuid));
}

TEST_F(EncounterSampleCaseTest, ThePartnersConversationIsAOneShotEncounter)
{
    Partner* wren = Case::GetInstance()->GetPartnerManager()->GetPartnerFromId("Wren");
    ASSERT_NE(wren, nullptr);
    Encounter* encounter = Encounter::From(wren->GetConversationEncounter());
    ASSERT_NE(encounter, nullptr);
    ASSERT_NE(encounter->GetOneShotConversation(), nullptr);
    encounter->Begin();
    EXPECT_EQ(encounter->GetCurrentButtonArray(), nullptr);
    Run(*encounter, 1200);
    EXPECT_TRUE(Flags()->IsFlagSet("TalkedToWren"));
    EXPECT_TRUE(encounter->GetIsFinished());
    encounter->Reset();
}

}

#endif
