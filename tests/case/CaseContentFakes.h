// Stand-ins for the content classes of the conversation and field subsystems, registered as the case data's readers
// while a test runs: each reads a name from its element so that a test can tell which object it got.
#pragma once

#include "case/Case.h"
#include "case/CaseContent.h"
#include "case/CaseDataServices.h"
#include "case/CommonCaseResources.h"
#include "case/ContentManager.h"
#include "case/DialogPortraitState.h"
#include "foundation/CaseServices.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace casefakes
{

// What the content stand-ins say as they are destroyed ("Conversation Name", "Area Name", ...), in order.
inline std::vector<std::string> gDestructionLog;

// The element's optional "Name".
inline std::string ReadName(XmlReader& reader)
{
    return reader.ElementExists("Name") ? reader.ReadTextElement("Name") : std::string();
}

// An unlock condition as the save game holds it: "FlagSet" with a "FlagId" or "PartnerPresent" with a "PartnerId".
struct FakeUnlockCondition
{
    std::string kind;
    std::string id;
    bool hasHandledMetCondition = false;
    bool isMet = false;

    bool operator==(const FakeUnlockCondition&) const = default;
};

class FakeConversation : public CaseConversation
{
public:
    explicit FakeConversation(std::string name = "") : name(std::move(name)) { ++liveCount; }
    ~FakeConversation() override
    {
        --liveCount;
        gDestructionLog.push_back("Conversation " + name);
    }

    bool HasUnlockConditions() const override { return !unlockConditions.empty(); }
    bool AreUnlockConditionsMet() const override
    {
        if (unlockConditions.empty())
        {
            return false;
        }
        for (const FakeUnlockCondition& condition : unlockConditions)
        {
            if (!condition.isMet)
            {
                return false;
            }
        }
        return true;
    }
    void ClearUnlockConditions() override { unlockConditions.clear(); }
    void SaveUnlockConditionsToXml(XmlWriter& writer) const override
    {
        for (const FakeUnlockCondition& condition : unlockConditions)
        {
            writer.StartElement("Entry");
            writer.StartElement(condition.kind + "UnlockCondition");
            writer.WriteBooleanElement("HasHandledMetCondition", condition.hasHandledMetCondition);
            writer.WriteTextElement(condition.kind == "FlagSet" ? "FlagId" : "PartnerId", condition.id);
            writer.EndElement();
            writer.EndElement();
        }
    }
    void AddUnlockConditionFromXml(XmlReader& reader) override
    {
        for (const char* kind : {"FlagSet", "PartnerPresent"})
        {
            if (reader.ElementExists(std::string(kind) + "UnlockCondition"))
            {
                reader.StartElement(std::string(kind) + "UnlockCondition");
                FakeUnlockCondition condition{kind, "", false, false};
                condition.hasHandledMetCondition =
                    reader.ElementExists("HasHandledMetCondition") && reader.ReadBooleanElement("HasHandledMetCondition");
                condition.id = reader.ReadTextElement(condition.kind == "FlagSet" ? "FlagId" : "PartnerId");
                reader.EndElement();
                unlockConditions.push_back(condition);
                return;
            }
        }
        throw QuillmereException("Unknown unlock condition type.");
    }
    void RestoreInitialState() override { ++restoreCount; }

    // Flag conditions "Flag0", "Flag1", ..., the first `met` of them met.
    void SetUnlockConditions(int count, int met)
    {
        unlockConditions.clear();
        for (int i = 0; i < count; ++i)
        {
            unlockConditions.push_back({"FlagSet", "Flag" + std::to_string(i), false, i < met});
        }
    }
    void MeetEveryUnlockCondition()
    {
        for (FakeUnlockCondition& condition : unlockConditions)
        {
            condition.isMet = true;
        }
    }

    // Reads "Conversation", "Interrogation" or "Confrontation" (the first found), as the real reader does, with an
    // optional "Name", "IsEnabled" and "HasBeenCompleted".
    static std::unique_ptr<CaseConversation> Read(XmlReader& reader)
    {
        for (const char* kind : {"Conversation", "Interrogation", "Confrontation"})
        {
            if (reader.ElementExists(kind))
            {
                reader.StartElement(kind);
                auto conversation = std::make_unique<FakeConversation>(ReadName(reader));
                conversation->SetIsEnabled(reader.ElementExists("IsEnabled") && reader.ReadBooleanElement("IsEnabled"));
                conversation->SetHasBeenCompleted(reader.ElementExists("HasBeenCompleted") &&
                                                  reader.ReadBooleanElement("HasBeenCompleted"));
                reader.EndElement();
                return conversation;
            }
        }
        throw QuillmereException("Invalid conversation type.");
    }

    std::string name;
    std::vector<FakeUnlockCondition> unlockConditions;
    int restoreCount = 0;
    // Atomic: the case-loading thread makes content that the main thread deletes.
    static inline std::atomic<int> liveCount{0};
};

class FakeEncounter : public CaseEncounter
{
public:
    explicit FakeEncounter(std::unique_ptr<CaseConversation> conversation = nullptr)
        : oneShotConversation(std::move(conversation))
    {
        ++liveCount;
    }
    ~FakeEncounter() override
    {
        --liveCount;
        gDestructionLog.push_back("Encounter " + name);
    }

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
    // Atomic: the case-loading thread makes content that the main thread deletes.
    static inline std::atomic<int> liveCount{0};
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

class FakeLocation : public CaseLocation
{
public:
    explicit FakeLocation(std::string name = "") : name(std::move(name)) { ++liveCount; }
    ~FakeLocation() override
    {
        --liveCount;
        gDestructionLog.push_back("Location " + name);
    }

    std::vector<HiddenElementState> GetHiddenElementStates() const override { return hiddenElements; }
    void SetHiddenElementDiscovered(std::size_t index, bool isDiscovered) override
    {
        hiddenElements.at(index).isDiscovered = isDiscovered;
    }
    void ResetInteractionState() override { ++resetCount; }
    // The location's part of a save as the real location writes it: where the characters stand and face, and the
    // music. The partner's elements come only while a partner character is shown.
    void SaveToSaveFile(XmlWriter& writer) override
    {
        writer.WriteTextElement("CurrentLocationId", name);
        WritePlacement(writer, "Player", player);
        if (showsPartner)
        {
            WritePlacement(writer, "Partner", partner);
        }
        writer.WriteTextElement("CurrentBgm", bgm);
        writer.WriteTextElement("CurrentAmbiance", ambiance);
    }
    void LoadFromSaveFile(XmlReader& reader) override
    {
        ++saveLoadCount;
        player = ReadPlacement(reader, "Player");
        showsPartner = reader.ElementExists("PartnerCharacterPosition");
        if (showsPartner)
        {
            partner = ReadPlacement(reader, "Partner");
        }
        if (reader.ElementExists("CurrentBgm"))
        {
            bgm = reader.ReadTextElement("CurrentBgm");
        }
        if (reader.ElementExists("CurrentAmbiance"))
        {
            ambiance = reader.ReadTextElement("CurrentAmbiance");
        }
    }

    struct Placement
    {
        double x = 0;
        double y = 0;
        std::string direction = "Right";
        std::string fieldDirection = "Down";

        bool operator==(const Placement&) const = default;
    };
    static void WritePlacement(XmlWriter& writer, const std::string& who, const Placement& placement)
    {
        writer.StartElement(who + "CharacterPosition");
        writer.WriteDoubleElement("X", placement.x);
        writer.WriteDoubleElement("Y", placement.y);
        writer.EndElement();
        writer.WriteTextElement(who + "CharacterDirection", placement.direction);
        writer.WriteTextElement(who + "FieldCharacterDirection", placement.fieldDirection);
    }
    static Placement ReadPlacement(XmlReader& reader, const std::string& who)
    {
        Placement placement;
        reader.StartElement(who + "CharacterPosition");
        placement.x = reader.ReadDoubleElement("X");
        placement.y = reader.ReadDoubleElement("Y");
        reader.EndElement();
        placement.direction = reader.ReadTextElement(who + "CharacterDirection");
        placement.fieldDirection = reader.ReadTextElement(who + "FieldCharacterDirection");
        return placement;
    }

    // Reads the "Location" child: an optional "Name" and "HiddenForegroundElementList" of "Entry" with "Name".
    static std::unique_ptr<CaseLocation> Read(XmlReader& reader)
    {
        reader.StartElement("Location");
        auto location = std::make_unique<FakeLocation>(ReadName(reader));
        if (reader.ElementExists("HiddenForegroundElementList"))
        {
            reader.StartElement("HiddenForegroundElementList");
            reader.StartList("Entry");
            while (reader.MoveToNextListItem())
            {
                location->hiddenElements.push_back({reader.ReadTextElement("Name"), false});
            }
            reader.EndElement();
        }
        reader.EndElement();
        return location;
    }

    std::string name;
    std::vector<HiddenElementState> hiddenElements;
    Placement player;
    bool showsPartner = false;
    Placement partner;
    std::string bgm = "None";
    std::string ambiance = "None";
    int resetCount = 0;
    int saveLoadCount = 0;
    // Atomic: the case-loading thread makes content that the main thread deletes.
    static inline std::atomic<int> liveCount{0};
};

class FakeArea : public CaseArea
{
public:
    explicit FakeArea(std::string name = "") : name(std::move(name)) { ++liveCount; }
    ~FakeArea() override
    {
        --liveCount;
        gDestructionLog.push_back("Area " + name);
    }

    void ClearCurrentLocation() override
    {
        currentLocation = nullptr;
        ++clearCount;
    }
    void SetCurrentLocationById(const std::string& locationId, bool loadingSave) override
    {
        currentLocation = Case::GetInstance()->GetContentManager()->GetLocationFromId(locationId);
        isLoadingSave = loadingSave;
    }
    void Update(int msDelta) override { updatedMs += msDelta; }
    void Draw() override { ++drawCount; }
    void DrawForScreenshot() override { ++screenshotDrawCount; }
    void SaveToSaveFile(XmlWriter& writer) override
    {
        writer.WriteTextElement("CurrentAreaId", name);
        currentLocation->SaveToSaveFile(writer);
    }

    // Reads the "Area" child with an optional "Name".
    static std::unique_ptr<CaseArea> Read(XmlReader& reader)
    {
        reader.StartElement("Area");
        auto area = std::make_unique<FakeArea>(ReadName(reader));
        reader.EndElement();
        return area;
    }

    // The saved area's location made current, as the real loader does.
    static CaseArea* LoadSaved(XmlReader& reader)
    {
        ContentManager* content = Case::GetInstance()->GetContentManager();
        CaseArea* area = content->GetAreaFromId(reader.ReadTextElement("CurrentAreaId"));
        area->SetCurrentLocationById(reader.ReadTextElement("CurrentLocationId"), true);
        static_cast<FakeArea*>(area)->currentLocation->LoadFromSaveFile(reader);
        return area;
    }

    std::string name;
    CaseLocation* currentLocation = nullptr;
    bool isLoadingSave = false;
    int clearCount = 0;
    int updatedMs = 0;
    int drawCount = 0;
    int screenshotDrawCount = 0;
    // Atomic: the case-loading thread makes content that the main thread deletes.
    static inline std::atomic<int> liveCount{0};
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

// The message of the error the action raises, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const QuillmereException& error)
    {
        return error.what();
    }
    return "(no error)";
}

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

// Registers the stand-ins as every reader and maker of content, or leaves none registered.
inline void RegisterFakeContent(bool registered)
{
    CaseConversation::SetReader(registered ? &FakeConversation::Read : nullptr);
    CaseEncounter::SetReader(registered ? &FakeEncounter::Read : nullptr);
    CaseEncounter::SetOneShotMaker(registered ? &FakeEncounter::Make : nullptr);
    CaseLocation::SetReader(registered ? &FakeLocation::Read : nullptr);
    CaseArea::SetReader(registered ? &FakeArea::Read : nullptr);
    CaseArea::SetSaveLoader(registered ? &FakeArea::LoadSaved : nullptr);
    CaseFieldCharacter::SetReader(registered ? &FakeFieldCharacter::Read : nullptr);
    CaseFieldCutscene::SetReader(registered ? &FakeFieldCutscene::Read : nullptr);
}

// The case data's services registered while it lives, and afterwards the services that were registered before (a
// shared test display registers them for its whole program, and later tests draw sprites through them).
class ScopedCaseDataServices
{
public:
    ScopedCaseDataServices()
        : caseServices(CaseServices::Get()), hooks(CaseDataHooks::Get()), cursorServices(CursorServices::Get())
    {
        CaseDataServices::Register();
    }
    ~ScopedCaseDataServices()
    {
        CaseServices::Set(caseServices);
        CaseDataHooks::Set(hooks);
        CursorServices::Set(cursorServices);
    }
    ScopedCaseDataServices(const ScopedCaseDataServices&) = delete;
    ScopedCaseDataServices& operator=(const ScopedCaseDataServices&) = delete;

private:
    CaseServices* caseServices;
    CaseDataHooks* hooks;
    CursorServices* cursorServices;
};

// Registers the case data's services and the fakes as the readers, and gives every test a fresh Case and fresh
// shared resources.
class CaseDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Case::DeleteInstance();
        CommonCaseResources::DeleteInstance();
        services.emplace();
        RegisterFakeContent(true);
    }

    void TearDown() override
    {
        RunAllSteps();
        Case::DeleteInstance();
        CommonCaseResources::DeleteInstance();
        services.reset();
        RegisterFakeContent(false);
    }

private:
    std::optional<ScopedCaseDataServices> services;
};

}
