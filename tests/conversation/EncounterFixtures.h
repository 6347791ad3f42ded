// What the encounter tests share: the conversation tests' Case with a profile among its evidence, the widget classes
// initialised with solid tab pictures, conversations of each kind added to the case's content, encounters read from
// small XML snippets, and frames run with a scripted mouse.
#pragma once

#include "case/DialogCharacterManager.h"
#include "conversation/Encounter.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"
#include "ui/Arrow.h"
#include "ui/ButtonArray.h"
#include "ui/EvidenceDescription.h"
#include "ui/EvidenceSelector.h"
#include "ui/Tab.h"

#include "ConversationFixtures.h"
#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"

#include <memory>
#include <string>

namespace encountertest
{

// The element name each kind of conversation is read from.
inline const char* KindElement(ConversationKind kind)
{
    switch (kind)
    {
    case ConversationKind::Interrogation:
        return "Interrogation";
    case ConversationKind::Confrontation:
        return "Confrontation";
    case ConversationKind::Plain:
        break;
    }
    return "Conversation";
}

// The text of a conversation element of the kind with its id, name, flags and actions.
inline std::string ConversationElement(const std::string& id, const std::string& actions, bool isEnabled = true,
                                       bool hasBeenCompleted = false, const std::string& extraChildren = "",
                                       ConversationKind kind = ConversationKind::Plain)
{
    const std::string element = KindElement(kind);
    const std::string topics =
        kind == ConversationKind::Confrontation ? "<ConfrontationTopicNamesById />" : std::string();
    return "<" + element + "><Id>" + id + "</Id><Name>" + id + "</Name>" + extraChildren + "<IsEnabled>" +
           (isEnabled ? "true" : "false") + "</IsEnabled><HasBeenCompleted>" + (hasBeenCompleted ? "true" : "false") +
           "</HasBeenCompleted><ActionList>" + actions + "</ActionList>" + topics + "</" + element + ">";
}

// "Entry" elements naming the ids under the list's id element.
inline std::string ListOf(const char* idName, const std::vector<std::string>& ids)
{
    std::string entries;
    for (const std::string& listId : ids)
    {
        entries += std::string("<Entry><") + idName + ">" + listId + "</" + idName + "></Entry>";
    }
    return entries;
}

class EncounterTest : public conversationtest::ConversationTest
{
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        display.Clear();
        EventProviders::Initialize();
        gMouseOverText.clear();
        tabImage = Image::CreateFromSurface(testsupport::MakeSolidSurface(183, 38, 0, 0, 255), true);
        dialogBackground = Image::CreateFromSurface(testsupport::MakeSolidSurface(960, 540, 0, 0, 0), true);
        darkBackground = Image::CreateFromSurface(testsupport::MakeSolidSurface(960, 540, 0, 0, 0), true);
        Arrow::Initialize(nullptr, nullptr);
        Tab::Initialize(325, 502, tabImage.get(), tabImage.get(), nullptr);
        Button::Initialize(nullptr);
        ButtonArray::Initialize(nullptr, nullptr);
        EvidenceSelector::Initialize(nullptr, nullptr);
        EvidenceDescription::Initialize(nullptr, nullptr, nullptr);
        Encounter::Initialize(nullptr, nullptr);
        LoadEvidence();
        display.FinishTextures();
    }

    void TearDown() override
    {
        Encounter::Initialize(nullptr, nullptr);
        Tab::Initialize(325, 502, nullptr, nullptr, nullptr);
        ConversationTest::TearDown();
    }

    // "Letter" held, "Ash" a held profile, "Map" not enabled.
    static void LoadEvidence(bool anyHeld = true)
    {
        const std::string held = anyHeld ? "true" : "false";
        auto evidence = casefakes::ReaderOn(
            "<Case><EvidenceManager><IdToItemDictionary>" + Item("Letter", held, "false") +
                Item("Ash", held, "true") + Item("Map", "false", "false") +
                "</IdToItemDictionary><IdPairToCombinationConversationDictionary /><IdList><Entry><Id>Letter</Id>"
                "</Entry><Entry><Id>Ash</Id></Entry><Entry><Id>Map</Id></Entry></IdList>"
                "<WrongCombinationConversation><Conversation><IsEnabled>true</IsEnabled>"
                "<HasBeenCompleted>false</HasBeenCompleted><ActionList /></Conversation>"
                "</WrongCombinationConversation></EvidenceManager></Case>",
            "Case");
        Case::GetInstance()->GetEvidenceManager()->LoadFromXml(*evidence);
    }

    static std::string Item(const std::string& itemId, const std::string& enabled, const std::string& profile)
    {
        return "<Entry><Id>" + itemId + "</Id><Evidence><SmallSpriteId /><LargeSpriteId /><Name>" + itemId +
               "</Name><Description /><IsProfile>" + profile + "</IsProfile><IsEnabled>" + enabled +
               "</IsEnabled><IsHidden>false</IsHidden></Evidence></Entry>";
    }

    // Adds a conversation of the kind to the case's content under its id, and returns it; the kind's own class
    // reads it, so the kind is what that class makes it.
    static Conversation* AddConversation(const std::string& conversationId, const std::string& actions,
                                         ConversationKind kind = ConversationKind::Plain, bool isEnabled = true,
                                         bool hasBeenCompleted = false, const std::string& extraChildren = "")
    {
        auto reader = casefakes::ReaderOn(
            "<Entry>" +
                ConversationElement(conversationId, actions, isEnabled, hasBeenCompleted, extraChildren, kind) +
                "</Entry>",
            "Entry");
        std::unique_ptr<Conversation> conversation;
        switch (kind)
        {
        case ConversationKind::Interrogation:
            conversation = std::make_unique<conversationtest::ScriptedInterrogation>(*reader);
            break;
        case ConversationKind::Confrontation:
            conversation = std::make_unique<conversationtest::ScriptedConfrontation>(*reader);
            break;
        case ConversationKind::Plain:
            conversation = std::make_unique<conversationtest::ScriptedConversation>(*reader);
            break;
        }
        Conversation* added = conversation.get();
        Case::GetInstance()->GetContentManager()->AddConversation(conversationId, std::move(conversation));
        return added;
    }

    // The encounter read from the children of its element; the three lists and the dictionary are added empty
    // when the children leave them out.
    static std::unique_ptr<Encounter> ReadEncounter(std::string children)
    {
        for (const char* required : {"ConversationList", "InterrogationList", "ConfrontationList",
                                     "PresentEvidenceConversationDictionary"})
        {
            if (children.find(std::string("<") + required + ">") == std::string::npos)
            {
                children += std::string("<") + required + " />";
            }
        }
        auto reader = casefakes::ReaderOn("<Entry><Encounter>" + children + "</Encounter></Entry>", "Entry");
        return std::make_unique<Encounter>(*reader);
    }

    // Frames of the given length, each updated and drawn, until the time has passed.
    void Run(Encounter& encounter, int milliseconds, int frameMs = 25)
    {
        for (int t = 0; t < milliseconds; t += frameMs)
        {
            Frame(encounter, frameMs);
        }
    }

    void Frame(Encounter& encounter, int frameMs = 25)
    {
        encounter.Update(frameMs);
        encounter.Draw();
        mouse.EndFrame();
        mouse.Advance(frameMs);
    }

    // A plain click on the tab, then one frame.
    void ClickTab(Encounter& encounter, const Tab& tab)
    {
        const Rectangle r = tab.GetClickRect();
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(r.x + r.width / 2, r.y + r.height / 2));
        Frame(encounter);
    }

    // The option shown in the slot reports its click, as a click on it would.
    void ChooseTopic(Encounter& encounter, unsigned slot)
    {
        Button* button = encounter.GetTopicButtonArray().GetVisibleButton(slot);
        ASSERT_NE(button, nullptr);
        button->Click();
    }

    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    testsupport::ScriptedMouse mouse;
    std::unique_ptr<Image> tabImage;
    std::unique_ptr<Image> dialogBackground;
    std::unique_ptr<Image> darkBackground;
};

}
