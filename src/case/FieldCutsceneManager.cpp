// Reading the field cutscenes of "case.xml", their save-game element and their reset.
#include "case/FieldCutsceneManager.h"

#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

// Keeps two tables under the same ids: the cutscenes, and the enabled flag each was loaded with,
// because a save game overwrites the flag inside the cutscene. LoadFromXml fills both and has to
// run first, since the save-game methods and Reset work on cutscenes already in the table. Reset
// goes back to the remembered flags, whereas LoadFromSaveFile takes its flags from the save.
void FieldCutsceneManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneManager");
    reader.StartElement("IdToCutsceneHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        std::unique_ptr<CaseFieldCutscene> cutscene = CaseFieldCutscene::LoadFromXml(reader);
        // This has to come before the move two steps on, which empties the pointer. A null
        // cutscene is recorded as disabled, so both maps still hold the same ids.
        initialEnabledById[id] = cutscene && cutscene->GetIsEnabled();
        cutscenesById[id] = std::move(cutscene);
    }
    reader.EndElement();
    reader.EndElement();
}

CaseFieldCutscene* FieldCutsceneManager::GetCutsceneFromId(const std::string& id) const
{
    const auto entry = cutscenesById.find(id);
    return entry == cutscenesById.end() ? nullptr : entry->second.get();
}

void FieldCutsceneManager::SaveToSaveFile(XmlWriter& writer) const
{
    writer.StartElement("FieldCutsceneManager");
    writer.StartElement("FieldCutsceneList");
    for (const auto& [id, cutscene] : cutscenesById)
    {
        // A null entry has no flags to write, so its id does not appear in the save.
        if (!cutscene)
        {
            continue;
        }
        writer.StartElement("FieldCutscene");
        writer.WriteTextElement("Id", id);
        writer.WriteBooleanElement("IsEnabled", cutscene->GetIsEnabled());
        writer.WriteBooleanElement("IsFinished", cutscene->GetIsFinished());
        writer.WriteBooleanElement("HasCompleted", cutscene->GetHasCompleted());
        writer.EndElement();
    }
    writer.EndElement();
    writer.EndElement();
}

void FieldCutsceneManager::LoadFromSaveFile(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneManager");
    reader.StartElement("FieldCutsceneList");
    reader.StartList("FieldCutscene");
    while (reader.MoveToNextListItem())
    {
        CaseFieldCutscene* cutscene = GetCutsceneFromId(reader.ReadTextElement("Id"));
        // Null covers both an id the table lacks and an id stored with a null cutscene.
        if (cutscene == nullptr)
        {
            continue;
        }
        cutscene->SetIsEnabled(reader.ReadBooleanElement("IsEnabled"));
        cutscene->SetIsFinished(reader.ReadBooleanElement("IsFinished"));
        cutscene->SetHasCompleted(reader.ReadBooleanElement("HasCompleted"));
        cutscene->Reset();
    }
    reader.EndElement();
    reader.EndElement();
}

void FieldCutsceneManager::Reset()
{
    for (const auto& [id, cutscene] : cutscenesById)
    {
        if (!cutscene)
        {
            continue;
        }
        // The lookup finds an entry for every id, because loading fills both maps together. A
        // cutscene loaded as disabled and enabled by a save game becomes disabled again here.
        cutscene->SetIsEnabled(initialEnabledById[id]);
        cutscene->SetIsFinished(false);
        cutscene->SetIsStarted(false);
        cutscene->SetHasCompleted(false);
        cutscene->Reset();
    }
}
