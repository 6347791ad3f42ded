// The case's field cutscenes by id, with the enabled flags "case.xml" gives them, and their progress flags in save
// games and on reset.
// Threads: no lock. LoadFromXml runs on the case-loading thread; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"

#include <map>
#include <memory>
#include <string>

class XmlReader;
class XmlWriter;

class FieldCutsceneManager
{
public:
    // Reads "FieldCutsceneManager" of "case.xml". A repeated id replaces the earlier cutscene, which is released.
    void LoadFromXml(XmlReader& reader);

    // Null for an unknown id; the manager keeps ownership.
    CaseFieldCutscene* GetCutsceneFromId(const std::string& id) const;

    // "FieldCutsceneManager" > "FieldCutsceneList" > "FieldCutscene" ("Id", "IsEnabled", "IsFinished",
    // "HasCompleted") in ascending id order; the started flag is not saved.
    void SaveToSaveFile(XmlWriter& writer) const;
    // Sets the listed cutscenes' flags and puts their characters back; ids that name no cutscene are passed over,
    // unlisted cutscenes keep their state.
    void LoadFromSaveFile(XmlReader& reader);
    // Every cutscene enabled as "case.xml" says, neither started, finished nor completed, its characters put back.
    void Reset();

private:
    std::map<std::string, std::unique_ptr<CaseFieldCutscene>> cutscenesById;
    std::map<std::string, bool> initialEnabledById;
};
