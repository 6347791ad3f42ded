// The prototypes of the case's field characters by id, handed out only as copies, and the one kept copy of the
// player's character.
// Threads: no lock. LoadFromXml runs on the case-loading thread; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"

#include <map>
#include <memory>
#include <string>

class XmlReader;

class FieldCharacterManager
{
public:
    // Reads "FieldCharacterManager" of "case.xml" and forgets the kept player character. A repeated id replaces
    // the earlier prototype, which is released.
    void LoadFromXml(XmlReader& reader);

    // The copy of the player's prototype, made on the first call and kept by the manager; null (and nothing kept)
    // while no prototype has the player's id.
    CaseFieldCharacter* GetPlayerCharacter();
    // A new copy of the prototype on every call, owned by the caller; null for an unknown id.
    std::unique_ptr<CaseFieldCharacter> GetCharacterFromId(const std::string& id) const;

    const std::string& GetPlayerCharacterId() const { return playerCharacterId; }

private:
    std::map<std::string, std::unique_ptr<CaseFieldCharacter>> charactersById;
    std::string playerCharacterId;
    std::unique_ptr<CaseFieldCharacter> playerCharacter;
};
