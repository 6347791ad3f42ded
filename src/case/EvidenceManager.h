// The case's evidence items and profiles, which of them the player holds, the order they are shown in, and the
// conversations that run when two of them are combined.
// Threads: no lock. LoadFromXml runs on the case-loading thread; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Sprite;
class XmlReader;
class XmlWriter;

// One item or profile as "case.xml" describes it, with what play changes.
struct Evidence
{
    // Reads the "Evidence" child of the reader's current element; the sprites stay unresolved.
    explicit Evidence(XmlReader& reader);

    std::string smallSpriteId;
    std::string largeSpriteId;
    // Resolved in the Case's sprite manager on first use; null until then (and looked up again while null).
    Sprite* smallSprite = nullptr;
    Sprite* largeSprite = nullptr;
    std::string name;
    std::string description;
    bool isProfile = false;
    // Given to the player.
    bool isEnabled = false;
    // Taken away again; an item is held while enabled and not hidden.
    bool isHidden = false;
};

// The two items of a combination, in the order the case file gives them.
struct EvidenceIdPair
{
    std::string evidenceId1;
    std::string evidenceId2;

    // Ordered by the first id, then the second: two pairs are one key only when both ids are equal.
    auto operator<=>(const EvidenceIdPair&) const = default;
};

class EvidenceManager
{
public:
    // Reads "EvidenceManager" of "case.xml". A repeated item id or pair replaces the earlier one, which is released.
    void LoadFromXml(XmlReader& reader);

    // Ids that name no item give false, "" or null and change nothing.
    void EnableEvidence(const std::string& id);
    // Hides the item; it stays enabled.
    void DisableEvidence(const std::string& id);
    bool HasItem(const std::string& id) const { return FindItem(id) != nullptr; }
    bool IsEvidenceEnabled(const std::string& id) const;
    bool IsEvidencePresent(const std::string& id) const;
    bool IsEvidenceProfile(const std::string& id) const;
    std::string GetNameForId(const std::string& id) const;
    std::string GetDescriptionForId(const std::string& id) const;
    // The item's pictures in the Case's sprite manager, resolved on first use and kept.
    Sprite* GetSmallSpriteForId(const std::string& id);
    Sprite* GetLargeSpriteForId(const std::string& id);

    // The conversation of the pair in either order, else the wrong-combination conversation; the manager keeps
    // ownership. When the file holds a pair and its reverse, the one that sorts first answers for both orders.
    CaseConversation* GetCombinationConversation(const std::string& evidenceId1, const std::string& evidenceId2) const;

    // "EvidenceManager" > "EvidenceList" > "Evidence" ("Id", "IsEnabled", "IsHidden") in ascending id order.
    void SaveToSaveFile(XmlWriter& writer) const;
    // Sets the listed items' flags; ids that name no item are passed over, unlisted items keep their state.
    void LoadFromSaveFile(XmlReader& reader);

    // Snapshot before a confrontation, and its restoration when the confrontation restarts.
    void SaveState();
    void RestoreState();
    // Every item enabled as "case.xml" says and not hidden.
    void Reset();

    // The ids in the order the items are shown (file order; duplicates and ids without an item are kept).
    const std::vector<std::string>& GetIdList() const { return idList; }
    // The number of items held. Recomputed from the items after every change, so it never drifts from them.
    int GetHeldCount() const { return heldCount; }
    // Whether some combination pair names two different items that are both held; kept with the held count.
    bool IsCombinationAvailable() const { return combinationAvailable; }

private:
    Evidence* FindItem(const std::string& id) const;
    void RecomputeHeldState();

    std::map<std::string, std::unique_ptr<Evidence>> itemsById;
    std::map<EvidenceIdPair, std::unique_ptr<CaseConversation>> combinationConversations;
    std::vector<std::string> idList;
    int heldCount = 0;
    bool combinationAvailable = false;
    std::map<std::string, bool> initialEnabledById;
    std::map<std::string, bool> snapshotEnabledById;
    std::map<std::string, bool> snapshotHiddenById;
    std::unique_ptr<CaseConversation> wrongCombinationConversation;
};
