// The case's partners, the companions who follow the player: their texts and pictures, the conversations they can
// start behind conditions, and the current partner, which nobody is told about: everything that depends on it asks.
// Threads: no lock. LoadFromXml runs on the case-loading thread; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"
#include "case/Condition.h"
#include "foundation/Enumerations.h"
#include "foundation/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XmlReader;
class XmlWriter;

// The animation and looping sound of one state of a partner's field cursor.
struct FieldCursorDefinition
{
    std::string animationId;
    // Empty when absent.
    std::string sfxId;
};

// A conversation a partner can start, with the condition under which it is offered.
struct PartnerConversation
{
    std::unique_ptr<Condition> condition;
    // Owns the conversation as its one-shot conversation.
    std::unique_ptr<CaseEncounter> encounter;
};

class Partner
{
public:
    // Reads the "Partner" child of the reader's current element.
    explicit Partner(XmlReader& reader);

    const std::string& GetId() const { return id; }
    const std::string& GetName() const { return name; }
    const std::string& GetIconSpriteId() const { return iconSpriteId; }
    const std::string& GetProfileImageSpriteId() const { return profileImageSpriteId; }
    const std::string& GetPassiveAbilityDescription() const { return passiveAbilityDescription; }
    const std::string& GetActiveAbilityDescription() const { return activeAbilityDescription; }
    const std::string& GetFieldAbilityName() const { return fieldAbilityName; }
    const std::string& GetConversationAbilityName() const { return conversationAbilityName; }
    const std::string& GetTurnOnSoundId() const { return turnOnSoundId; }
    const std::string& GetTurnOffSoundId() const { return turnOffSoundId; }
    // The cursor's click point relative to where it is drawn.
    Vector2 GetClickPointOffset() const { return clickPointOffset; }

    // The encounter of the first conversation, in file order, whose condition holds; null when none does.
    CaseEncounter* GetConversationEncounter() const;

private:
    std::string id;
    std::string name;
    std::string iconSpriteId;
    std::string profileImageSpriteId;
    std::string passiveAbilityDescription;
    std::string activeAbilityDescription;
    std::string fieldAbilityName;
    std::string conversationAbilityName;
    std::string turnOnSoundId;
    std::string turnOffSoundId;
    Vector2 clickPointOffset;
    std::vector<PartnerConversation> conversations;
    // The cursor's states other than the overlay, and the overlay shown once at each change of state.
    std::map<FieldCursorState, std::unique_ptr<FieldCursorDefinition>> cursorDefinitions;
    std::unique_ptr<FieldCursorDefinition> overlayDefinition;
};

class PartnerManager
{
public:
    // Reads "PartnerManager" of "case.xml"; the current partner is not set. A repeated id replaces the earlier
    // partner, which is released.
    void LoadFromXml(XmlReader& reader);

    // Null for an unknown id.
    Partner* GetPartnerFromId(const std::string& id) const;
    // An unknown or empty id leaves no partner.
    void SetCurrentPartner(const std::string& id);
    Partner* GetCurrentPartner() const { return currentPartner; }
    // Empty when there is none.
    std::string GetCurrentPartnerId() const;

    // Where the cursor is drawn relative to the mouse: minus the current partner's click point; (0, 0) without one.
    Vector2 GetCursorOffset() const;

    // "PartnerManager" > "CurrentPartnerId": the current partner's id, "None" without one (or with an empty id).
    void SaveToSaveFile(XmlWriter& writer) const;
    // "None", or an id that names no partner, leaves no partner.
    void LoadFromSaveFile(XmlReader& reader);

    // Snapshot of the current partner before a confrontation, and its restoration when the confrontation restarts.
    void SaveState() { snapshotPartner = currentPartner; }
    void RestoreState() { currentPartner = snapshotPartner; }

private:
    std::map<std::string, std::unique_ptr<Partner>> partnersById;
    Partner* currentPartner = nullptr;
    Partner* snapshotPartner = nullptr;
};
