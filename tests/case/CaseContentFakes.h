// Stand-ins for the content classes of the conversation and field subsystems, registered as the case data's readers
// while a test runs: each reads a name from its element so that a test can tell which object it got.
#pragma once

#include "case/Case.h"
#include "case/CaseContent.h"
#include "case/CaseDataServices.h"
#include "case/CommonCaseResources.h"
#include "case/DialogPortraitState.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace casefakes
{

// The element's optional "Name".
inline std::string ReadName(XmlReader& reader)
{
    return reader.ElementExists("Name") ? reader.ReadTextElement("Name") : std::string();
}

class FakeConversation : public CaseConversation
{
public:
    explicit FakeConversation(std::string name = "") : name(std::move(name)) { ++liveCount; }
    ~FakeConversation() override { --liveCount; }

    bool HasUnlockConditions() const override { return unlockConditionCount > 0; }
    bool AreUnlockConditionsMet() const override
    {
        return unlockConditionCount > 0 && metUnlockConditionCount == unlockConditionCount;
    }

    // Reads "Conversation", "Interrogation" or "Confrontation" (the first found), as the real reader does.
    static std::unique_ptr<CaseConversation> Read(XmlReader& reader)
    {
        for (const char* kind : {"Conversation", "Interrogation", "Confrontation"})
        {
            if (reader.ElementExists(kind))
            {
                reader.StartElement(kind);
                auto conversation = std::make_unique<FakeConversation>(ReadName(reader));
                reader.EndElement();
                return conversation;
            }
        }
        throw QuillmereException("Invalid conversation type.");
    }

    std::string name;
    int unlockConditionCount = 0;
    int metUnlockConditionCount = 0;
    static inline int liveCount = 0;
};

class FakeEncounter : public CaseEncounter
{
public:
    explicit FakeEncounter(std::unique_ptr<CaseConversation> conversation = nullptr)
        : oneShotConversation(std::move(conversation))
    {
        ++liveCount;
    }
    ~FakeEncounter() override { --liveCount; }

    static std::unique_ptr<CaseEncounter> Make(std::unique_ptr<CaseConversation> conversation)
    {
        return std::make_unique<FakeEncounter>(std::move(conversation));
    }

    // Reads the "Encounter" child, as the real reader does.
    static std::unique_ptr<CaseEncounter> Read(XmlReader& reader)
    {
        reader.StartElement("Encounter");
        auto encounter = std::make_unique<FakeEncounter>();
        encounter->name = ReadName(reader);
        reader.EndElement();
        return encounter;
    }

    std::string ConversationName() const
    {
        return static_cast<const FakeConversation&>(*oneShotConversation).name;
    }

    std::string name;
    std::unique_ptr<CaseConversation> oneShotConversation;
    static inline int liveCount = 0;
};

// A conversation state as the portraits see it, counting the calls of its hooks.
class FakeDialogPortraitState : public DialogPortraitState
{
public:
    void UpdateInterjection(int msDelta) override { interjectionMs += msDelta; }
    void HideConfrontationTopicPanel() override { ++topicPanelHideCount; }

    int interjectionMs = 0;
    int topicPanelHideCount = 0;
};

class FakeFieldCharacter : public CaseFieldCharacter
{
public:
    explicit FakeFieldCharacter(std::string name) : name(std::move(name)) {}

    std::unique_ptr<CaseFieldCharacter> Clone() const override { return std::make_unique<FakeFieldCharacter>(*this); }

    static std::unique_ptr<CaseFieldCharacter> Read(XmlReader& reader)
    {
        reader.StartElement("FieldCharacter");
        auto character = std::make_unique<FakeFieldCharacter>(ReadName(reader));
        reader.EndElement();
        return character;
    }

    std::string name;
    double x = 0;
};

class FakeFieldCutscene : public CaseFieldCutscene
{
public:
    void Reset() override
    {
        ++resetCount;
        SetIsStarted(false);
    }

    static std::unique_ptr<CaseFieldCutscene> Read(XmlReader& reader)
    {
        reader.StartElement("FieldCutscene");
        auto cutscene = std::make_unique<FakeFieldCutscene>();
        cutscene->name = ReadName(reader);
        cutscene->SetIsEnabled(reader.ReadBooleanElement("IsEnabled"));
        reader.EndElement();
        return cutscene;
    }

    std::string name;
    int resetCount = 0;
};

// A reader on the text, with the root element entered.
inline std::unique_ptr<XmlReader> ReaderOn(const std::string& xml, const std::string& root = "Root")
{
    auto reader = std::make_unique<XmlReader>();
    reader->ParseXmlContent(xml);
    reader->StartElement(root);
    return reader;
}

// The document a saver writes inside a "Root" element, as the save file would hold it.
inline std::string SaveText(const std::function<void(XmlWriter&)>& save)
{
    const testsupport::TemporaryFolder folder;
    XmlWriter writer((folder.Path() / "save.xml").string());
    writer.StartElement("Root");
    save(writer);
    writer.EndElement();
    EXPECT_TRUE(writer.Commit());
    return writer.GetText();
}

// Runs every step the resource loader holds, so that no step outlives the objects it acts on.
inline void RunAllSteps()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    loader->FlushSteps();
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
}

// Registers the case data's services and the fakes as the readers, and gives every test a fresh Case and fresh
// shared resources.
class CaseDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Case::DeleteInstance();
        CommonCaseResources::DeleteInstance();
        CaseDataServices::Register();
        CaseConversation::SetReader(&FakeConversation::Read);
        CaseEncounter::SetReader(&FakeEncounter::Read);
        CaseEncounter::SetOneShotMaker(&FakeEncounter::Make);
        CaseFieldCharacter::SetReader(&FakeFieldCharacter::Read);
        CaseFieldCutscene::SetReader(&FakeFieldCutscene::Read);
    }

    void TearDown() override
    {
        RunAllSteps();
        Case::DeleteInstance();
        CommonCaseResources::DeleteInstance();
        CaseDataServices::Unregister();
        CaseConversation::SetReader(nullptr);
        CaseEncounter::SetReader(nullptr);
        CaseEncounter::SetOneShotMaker(nullptr);
        CaseFieldCharacter::SetReader(nullptr);
        CaseFieldCutscene::SetReader(nullptr);
    }
};

}
