// What the conversation tests share: a Case holding a few flags, evidence items, partners and field cutscenes, the
// conversation reader registered, conversations read from small XML snippets, and a continuous action whose life a
// test scripts (how many frames it runs, whether it lets the driver go on, whether it is a notification).
#pragma once

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "conversation/Confrontation.h"
#include "conversation/ContentRegistration.h"
#include "conversation/Conversation.h"
#include "conversation/ConversationState.h"
#include "foundation/AudioPlayer.h"
#include "foundation/XmlReader.h"

#include "CaseContentFakes.h"
#include "MediaFixtures.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace conversationtest
{

// What the scripted actions did, in order: "Begin 1", "Update 1", "Reset 1", "Draw 1", ...
inline std::vector<std::string> gActionLog;

// A continuous action scripted by its element "HoldAction": "Tag" names it in the log; "Frames" is the number of
// updates after which it finishes (0: it finishes inside Begin); "HeldFrames" how many times it answers CanAdvance
// with false once finished; "Skip" makes the driver pass over it; "Notification" makes it a notification.
class HoldAction : public Conversation::ContinuousAction
{
public:
    explicit HoldAction(XmlReader& reader)
    {
        reader.StartElement("HoldAction");
        tag = reader.ReadTextElement("Tag");
        frames = reader.ElementExists("Frames") ? reader.ReadIntElement("Frames") : 1;
        heldFrames = reader.ElementExists("HeldFrames") ? reader.ReadIntElement("HeldFrames") : 0;
        skip = reader.ElementExists("Skip") && reader.ReadBooleanElement("Skip");
        notification = reader.ElementExists("Notification") && reader.ReadBooleanElement("Notification");
        reader.EndElement();
    }

    bool IsNotification() const override { return notification; }
    bool ShouldSkip() override { return skip; }
    bool CanAdvance() override
    {
        if (heldLeft > 0)
        {
            --heldLeft;
            return false;
        }
        return true;
    }
    void Begin(ConversationState* runState) override
    {
        ContinuousAction::Begin(runState);
        gActionLog.push_back("Begin " + tag);
        framesLeft = frames;
        heldLeft = heldFrames;
        if (framesLeft == 0)
        {
            SetIsFinished(true);
        }
    }
    void Update(int) override
    {
        gActionLog.push_back("Update " + tag);
        if (framesLeft > 0 && --framesLeft == 0)
        {
            SetIsFinished(true);
        }
    }
    void Draw(double, double) override { gActionLog.push_back("Draw " + tag); }
    void Reset() override
    {
        ContinuousAction::Reset();
        gActionLog.push_back("Reset " + tag);
    }

private:
    std::string tag;
    int frames = 1;
    int heldFrames = 0;
    int framesLeft = 0;
    int heldLeft = 0;
    bool skip = false;
    bool notification = false;
};

// A plain conversation that also knows "HoldAction".
class ScriptedConversation : public Conversation
{
public:
    explicit ScriptedConversation(XmlReader& reader)
    {
        reader.StartElement("Conversation");
        LoadCommonFromXml(reader);
        reader.EndElement();
    }

    std::unique_ptr<Action> GetActionForNextElement(XmlReader& reader) override
    {
        if (reader.ElementExists("HoldAction"))
        {
            return std::make_unique<HoldAction>(reader);
        }
        return Conversation::GetActionForNextElement(reader);
    }
};

// An interrogation that also knows "HoldAction".
class ScriptedInterrogation : public Interrogation
{
public:
    explicit ScriptedInterrogation(XmlReader& reader)
    {
        reader.StartElement("Interrogation");
        LoadCommonFromXml(reader);
        reader.EndElement();
    }

    std::unique_ptr<Action> GetActionForNextElement(XmlReader& reader) override
    {
        if (reader.ElementExists("HoldAction"))
        {
            return std::make_unique<HoldAction>(reader);
        }
        return Interrogation::GetActionForNextElement(reader);
    }
};

// A confrontation that also knows "HoldAction".
class ScriptedConfrontation : public Confrontation
{
public:
    explicit ScriptedConfrontation(XmlReader& reader)
    {
        reader.StartElement("Confrontation");
        LoadFromXmlCore(reader);
        reader.EndElement();
    }

    std::unique_ptr<Action> GetActionForNextElement(XmlReader& reader) override
    {
        if (reader.ElementExists("HoldAction"))
        {
            return std::make_unique<HoldAction>(reader);
        }
        return Confrontation::GetActionForNextElement(reader);
    }
};

// An "Entry" holding the conversation element, with the given action entries.
inline std::string ConversationXml(const std::string& actions, const std::string& extraChildren = "",
                                   const std::string& id = "Talk")
{
    return "<Entry><Conversation><Id>" + id + "</Id>" + extraChildren +
           "<IsEnabled>true</IsEnabled><HasBeenCompleted>false</HasBeenCompleted><ActionList>" + actions +
           "</ActionList></Conversation></Entry>";
}

// One action entry.
inline std::string Entry(const std::string& action)
{
    return "<Entry>" + action + "</Entry>";
}

inline std::string Hold(const std::string& tag, int frames = 1, const std::string& more = "")
{
    return Entry("<HoldAction><Tag>" + tag + "</Tag><Frames>" + std::to_string(frames) + "</Frames>" + more +
                 "</HoldAction>");
}

inline std::string SetFlag(const std::string& flagId)
{
    return Entry("<SetFlagAction><FlagId>" + flagId + "</FlagId></SetFlagAction>");
}

inline std::string Jump(const char* element, const char* indexName, int index)
{
    return Entry(std::string("<") + element + "><" + indexName + ">" + std::to_string(index) + "</" + indexName +
                 "></" + element + ">");
}

inline std::string Notification(const std::string& tag)
{
    return Hold(tag, 1, "<Notification>true</Notification>");
}

inline std::unique_ptr<ScriptedConversation> ReadScripted(const std::string& actions,
                                                          const std::string& extraChildren = "")
{
    auto reader = casefakes::ReaderOn(ConversationXml(actions, extraChildren), "Entry");
    return std::make_unique<ScriptedConversation>(*reader);
}

// A load message that names its place (the content objects around the fault, outermost first) before the fixed
// message; what the reader adds after its fixed message is left free.
inline auto NamesPlace(const std::string& place, const std::string& fixedMessage)
{
    return testing::AllOf(testing::StartsWith(place + ": "), testing::HasSubstr(fixedMessage));
}

// The message of the error that reading the conversation in the "Entry" element `entryXml` raises, or "(no error)".
inline std::string EntryLoadError(const std::string& entryXml)
{
    return casefakes::ErrorOf(
        [&]
        {
            auto reader = casefakes::ReaderOn(entryXml, "Entry");
            Conversation::LoadFromXml(*reader);
        });
}

// The message of the error that reading the conversation raises, or "(no error)".
inline std::string LoadError(const std::string& actions)
{
    return EntryLoadError(ConversationXml(actions));
}

// A fresh Case holding the sample case's conversations, with its evidence and flags when asked.
inline Case* ReadSampleCase(bool withEvidence, bool withFlags = false)
{
    Case::DeleteInstance();
    Case* sample = Case::GetInstance();
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    sample->GetContentManager()->LoadFromXml(reader);
    if (withEvidence)
    {
        sample->GetEvidenceManager()->LoadFromXml(reader);
    }
    if (withFlags)
    {
        sample->GetFlagManager()->LoadFromXml(reader);
    }
    reader.EndElement();
    return sample;
}

// A fresh Case with flag "Known" set, evidence "Letter" (held), "Key" (enabled but hidden) and "Map" (not enabled),
// partners "Wren" (current) and "Ash", field cutscenes "Storm" (disabled), and the conversation reader registered.
class ConversationTest : public casefakes::CaseDataTest
{
protected:
    void SetUp() override
    {
        CaseDataTest::SetUp();
        RegisterConversationContent();
        gActionLog.clear();
        Case* currentCase = Case::GetInstance();
        currentCase->GetFlagManager()->SetFlag("Known");

        auto evidence =
            casefakes::ReaderOn("<Case><EvidenceManager><IdToItemDictionary>" + Item("Letter", true, false) +
                                    Item("Key", true, true) + Item("Map", false, false) +
                                    "</IdToItemDictionary><IdPairToCombinationConversationDictionary /><IdList />"
                                    "<WrongCombinationConversation><Conversation><IsEnabled>true</IsEnabled>"
                                    "<HasBeenCompleted>false</HasBeenCompleted><ActionList /></Conversation>"
                                    "</WrongCombinationConversation></EvidenceManager></Case>",
                                "Case");
        currentCase->GetEvidenceManager()->LoadFromXml(*evidence);

        auto partners = casefakes::ReaderOn("<Case><PartnerManager><PartnerByIdHashMap>" + Partner("Wren") +
                                                Partner("Ash") + "</PartnerByIdHashMap></PartnerManager></Case>",
                                            "Case");
        currentCase->GetPartnerManager()->LoadFromXml(*partners);
        currentCase->GetPartnerManager()->SetCurrentPartner("Wren");

        auto cutscenes = casefakes::ReaderOn(
            "<Case><FieldCutsceneManager><IdToCutsceneHashMap><Entry><Id>Storm</Id><FieldCutscene><Name>Storm</Name>"
            "<IsEnabled>false</IsEnabled></FieldCutscene></Entry></IdToCutsceneHashMap></FieldCutsceneManager></Case>",
            "Case");
        currentCase->GetFieldCutsceneManager()->LoadFromXml(*cutscenes);
    }

    static std::string Item(const std::string& id, bool enabled, bool hidden)
    {
        return "<Entry><Id>" + id + "</Id><Evidence><SmallSpriteId /><LargeSpriteId /><Name>" + id +
               "</Name><Description /><IsProfile>false</IsProfile><IsEnabled>" + (enabled ? "true" : "false") +
               "</IsEnabled><IsHidden>" + (hidden ? "true" : "false") + "</IsHidden></Evidence></Entry>";
    }

    static std::string Partner(const std::string& id)
    {
        return "<Entry><Id>" + id + "</Id><Partner><Id>" + id + "</Id><Name>" + id +
               "</Name><PartnerConversations /></Partner></Entry>";
    }

    static FlagManager* Flags() { return Case::GetInstance()->GetFlagManager(); }
    static EvidenceManager* Evidence() { return Case::GetInstance()->GetEvidenceManager(); }
    static PartnerManager* Partners() { return Case::GetInstance()->GetPartnerManager(); }

    // Begins the conversation on the test's state and runs one frame of 16 ms.
    void BeginAndRun(Conversation& conversation)
    {
        conversation.Begin(&state);
        conversation.Update(16);
    }

    ConversationState state;
};

// The fixture Base on the dummy audio driver, with the music "Theme" and "Chase" and the sounds "Rain" and "Wind"
// loaded, and "Theme" and the ambiance "Rain" playing when the test starts.
template <typename Base>
class WithAudio : public Base
{
protected:
    void SetUp() override
    {
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        ASSERT_TRUE(AudioPlayer::IsEnabled());
        ASSERT_TRUE(AudioPlayer::AddMusic("Theme", Open("intro.ogg"), Open("loop.ogg")));
        ASSERT_TRUE(AudioPlayer::AddMusic("Chase", Open("long.ogg"), Open("long.ogg")));
        ASSERT_TRUE(AudioPlayer::LoadSound("Rain", Open("long.ogg")));
        ASSERT_TRUE(AudioPlayer::LoadSound("Wind", Open("long.ogg")));
        Base::SetUp();
        Audio()->PlayBgmWithId("Theme");
        Audio()->PlayAmbianceWithId("Rain");
    }

    void TearDown() override
    {
        Base::TearDown();
        AudioPlayer::Quit();
        AudioPlayer::SetEnabled(false);
    }

    static SDL_RWops* Open(const std::string& name) { return SDL_RWFromFile(mediafixtures::Path(name).c_str(), "rb"); }

    static AudioManager* Audio() { return Case::GetInstance()->GetAudioManager(); }
};

}
