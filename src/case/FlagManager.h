// The case's story flags: named booleans that come into being when first set, cleared or asked about, with one
// snapshot for a confrontation's restart, saved in save games.
// Threads: no lock; one thread at a time (the case-loading thread while a case loads and a save is applied, then
// the main thread). Asking about a flag can add it.
#pragma once

#include <map>
#include <string>

class XmlReader;
class XmlWriter;

class FlagManager
{
public:
    // Enters and leaves "FlagManager" of "case.xml"; a case declares no flags.
    void LoadFromXml(XmlReader& reader);

    void SetFlag(const std::string& id);
    void ClearFlag(const std::string& id);
    // An id never seen is recorded as false.
    bool IsFlagSet(const std::string& id);

    // Removes every flag; the snapshot stays.
    void Reset();
    void SaveState();
    // Puts back every flag of the snapshot; flags it does not hold keep their value.
    void RestoreState();

    // "FlagManager" > "FlagList" > "Flag" ("Id", "IsSet") in ascending id order.
    void SaveToSaveFile(XmlWriter& writer) const;
    // Removes every flag, then reads the saved ones; a later "Flag" of the same id wins.
    void LoadFromSaveFile(XmlReader& reader);

private:
    // Ids compare byte-wise: letter case matters.
    std::map<std::string, bool> flags;
    std::map<std::string, bool> snapshot;
};
