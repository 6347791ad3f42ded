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

class Animation;
class Sprite;
class XmlReader;
class XmlWriter;

// The animation and looping sound of one state of a partner's field cursor.
struct FieldCursorDefinition
{
    // Resolved in the Case's animation manager on first use; null while the id names no animation.
    Animation* GetAnimation();

    std::string animationId;
    // Empty when absent.
    std::string sfxId;
    Animation* animation = nullptr;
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

    // Resolved in the Case's sprite manager on first use and kept; null while the id names no sprite.
    Sprite* GetIconSprite();
    Sprite* GetProfileImageSprite();

    // The encounter of the first conversation, in file order, whose condition holds; null when none does.
    CaseEncounter* GetConversationEncounter() const;

    // The field ability switches the mouse cursor to the partner's field cursor. Switching it off switches the
    // cursor off; switching it on sets no state (the location sets one).
    bool IsFieldAbilityActive() const { return fieldAbilityActive; }
    void ToggleFieldAbility();

    // The field cursor's state: 0 (off) or a FieldCursorState. A change starts the state's animation, shows the
    // overlay once and starts the state's looping sound; coming from off it plays the turn-on sound, from another
    // state the overlay's sound; going off stops the looping sound and plays the turn-off sound. While the cursor is
    // on, every call requests the field-ability cursor for this frame.
    void SetCursorState(int state);
    int GetCursorState() const { return cursorState; }
    // Advances the cursor animation and the overlay; the overlay hides when its animation reaches a holding frame.
    void UpdateCursor(int msDelta);
    bool IsCursorOverlayShowing() const { return overlayShowing; }
    // The state's animation, then the overlay while it shows, with their top-left corner at the position.
    void DrawCursor(Vector2 position);
    // The size of the cursor animation; (0, 0) without one.
    Vector2 GetCursorSize();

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
    Sprite* iconSprite = nullptr;
    Sprite* profileImageSprite = nullptr;
    bool fieldAbilityActive = false;
    int cursorState = 0;
    Animation* cursorAnimation = nullptr;
    bool overlayShowing = false;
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

    // The current partner's cursor, as the cursor code uses it; nothing, or (0, 0), without a current partner.
    void SetCurrentPartnerCursorState(int state);
    void UpdateCursor(int msDelta);
    void DrawCursor(Vector2 position);
    Vector2 GetCursorSize();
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
