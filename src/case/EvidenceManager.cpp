// Reading the evidence of "case.xml", the held state with its snapshot, reset and save-game element, and the
// combination lookup.
#include "case/EvidenceManager.h"

#include "case/Case.h"
#include "case/SpriteManager.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

namespace
{

// Loads the evidence, tracks which items the player holds and finds the conversation for two
// combined items. An item's state is two flags, enabled and hidden, which play, a save file, the
// snapshot and Reset all write directly. The held count and the combination flag are derived from
// them, so each of those paths ends in RecomputeHeldState. Sprites are looked up only when first
// asked for, and the pointer found is stored back in the item.
Sprite* ResolveSprite(Sprite*& kept, const std::string& spriteId)
{
    if (kept == nullptr)
    {
        kept = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(spriteId);
    }
    return kept;
}

}

Evidence::Evidence(XmlReader& reader)
{
    reader.StartElement("Evidence");
    smallSpriteId = reader.ReadTextElement("SmallSpriteId");
    largeSpriteId = reader.ReadTextElement("LargeSpriteId");
    name = reader.ReadTextElement("Name");
    description = reader.ReadTextElement("Description");
    isProfile = reader.ReadBooleanElement("IsProfile");
    isEnabled = reader.ReadBooleanElement("IsEnabled");
    isHidden = reader.ReadBooleanElement("IsHidden");
    reader.EndElement();
}

void EvidenceManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("EvidenceManager");

    reader.StartElement("IdToItemDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        auto item = std::make_unique<Evidence>(reader);
        // The flag must be noted before the move on the next line, which leaves item null. Reset
        // later returns to this value.
        initialEnabledById[id] = item->isEnabled;
        itemsById[id] = std::move(item);
    }
    reader.EndElement();

    reader.StartElement("IdPairToCombinationConversationDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        EvidenceIdPair pair;
        reader.StartElement("EvidenceIdPair");
        pair.evidenceId1 = reader.ReadTextElement("EvidenceId1");
        pair.evidenceId2 = reader.ReadTextElement("EvidenceId2");
        reader.EndElement();
        // The pair is stored in the order the file gives; GetCombinationConversation deals with
        // the reverse order.
        combinationConversations[pair] = CaseConversation::LoadFromXml(reader);
    }
    reader.EndElement();

    reader.StartElement("IdList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        idList.push_back(reader.ReadTextElement("Id"));
    }
    reader.EndElement();

    reader.StartElement("WrongCombinationConversation");
    wrongCombinationConversation = CaseConversation::LoadFromXml(reader);
    reader.EndElement();

    reader.EndElement();
    // The items' flags were filled straight from the file, so the derived values are computed once
    // everything is read. The combination check needs both the items and the pairs.
    RecomputeHeldState();
}

Evidence* EvidenceManager::FindItem(const std::string& id) const
{
    const auto entry = itemsById.find(id);
    return entry == itemsById.end() ? nullptr : entry->second.get();
}

void EvidenceManager::EnableEvidence(const std::string& id)
{
    if (Evidence* item = FindItem(id))
    {
        item->isEnabled = true;
        RecomputeHeldState();
    }
}

void EvidenceManager::DisableEvidence(const std::string& id)
{
    if (Evidence* item = FindItem(id))
    {
        // Afterwards IsEvidenceEnabled still answers true, while IsEvidencePresent answers false.
        item->isHidden = true;
        RecomputeHeldState();
    }
}

bool EvidenceManager::IsEvidenceEnabled(const std::string& id) const
{
    const Evidence* item = FindItem(id);
    return item != nullptr && item->isEnabled;
}

bool EvidenceManager::IsEvidencePresent(const std::string& id) const
{
    const Evidence* item = FindItem(id);
    return item != nullptr && item->isEnabled && !item->isHidden;
}

bool EvidenceManager::IsEvidenceProfile(const std::string& id) const
{
    const Evidence* item = FindItem(id);
    return item != nullptr && item->isProfile;
}

std::string EvidenceManager::GetNameForId(const std::string& id) const
{
    const Evidence* item = FindItem(id);
    return item != nullptr ? item->name : std::string();
}

std::string EvidenceManager::GetDescriptionForId(const std::string& id) const
{
    const Evidence* item = FindItem(id);
    return item != nullptr ? item->description : std::string();
}

Sprite* EvidenceManager::GetSmallSpriteForId(const std::string& id)
{
    Evidence* item = FindItem(id);
    // The item's own pointer is passed by reference, so the sprite found is kept in the item for
    // the next call.
    return item != nullptr ? ResolveSprite(item->smallSprite, item->smallSpriteId) : nullptr;
}

Sprite* EvidenceManager::GetLargeSpriteForId(const std::string& id)
{
    Evidence* item = FindItem(id);
    return item != nullptr ? ResolveSprite(item->largeSprite, item->largeSpriteId) : nullptr;
}

CaseConversation* EvidenceManager::GetCombinationConversation(const std::string& evidenceId1,
                                                              const std::string& evidenceId2) const
{
    // Of the pair and its reverse, the first in map order answers.
    auto match = combinationConversations.find(EvidenceIdPair{evidenceId1, evidenceId2});
    const auto reverse = combinationConversations.find(EvidenceIdPair{evidenceId2, evidenceId1});
    // If only (b, a) is stored and a, b is asked for, the direct search fails and the reverse is
    // taken. If both are stored and b, a is asked for, (a, b) sorts lower and replaces the direct
    // match. If neither is stored, match becomes the end iterator too, which leads to the
    // wrong-combination conversation. The end checks come first so that neither iterator is read
    // when it points at nothing.
    if (match == combinationConversations.end() ||
        (reverse != combinationConversations.end() && reverse->first < match->first))
    {
        match = reverse;
    }
    return match != combinationConversations.end() ? match->second.get() : wrongCombinationConversation.get();
}

void EvidenceManager::SaveToSaveFile(XmlWriter& writer) const
{
    writer.StartElement("EvidenceManager");
    writer.StartElement("EvidenceList");
    // Only the flags are saved; names, descriptions and sprite ids come from the case file again.
    for (const auto& [id, item] : itemsById)
    {
        writer.StartElement("Evidence");
        writer.WriteTextElement("Id", id);
        writer.WriteBooleanElement("IsEnabled", item->isEnabled);
        writer.WriteBooleanElement("IsHidden", item->isHidden);
        writer.EndElement();
    }
    writer.EndElement();
    writer.EndElement();
}

void EvidenceManager::LoadFromSaveFile(XmlReader& reader)
{
    reader.StartElement("EvidenceManager");
    reader.StartElement("EvidenceList");
    reader.StartList("Evidence");
    while (reader.MoveToNextListItem())
    {
        Evidence* item = FindItem(reader.ReadTextElement("Id"));
        if (item == nullptr)
        {
            continue;
        }
        item->isEnabled = reader.ReadBooleanElement("IsEnabled");
        item->isHidden = reader.ReadBooleanElement("IsHidden");
    }
    reader.EndElement();
    reader.EndElement();
    // Once after the loop is enough, since nothing reads the derived values while the flags are
    // being set.
    RecomputeHeldState();
}

void EvidenceManager::SaveState()
{
    // There is a single snapshot, held in memory and not written to the save file; each call
    // replaces the one before.
    snapshotEnabledById.clear();
    snapshotHiddenById.clear();
    for (const auto& [id, item] : itemsById)
    {
        snapshotEnabledById[id] = item->isEnabled;
        snapshotHiddenById[id] = item->isHidden;
    }
}

void EvidenceManager::RestoreState()
{
    for (const auto& [id, item] : itemsById)
    {
        const auto enabled = snapshotEnabledById.find(id);
        const auto hidden = snapshotHiddenById.find(id);
        // An item without a snapshot entry becomes not enabled and not hidden. Calling
        // RestoreState before any SaveState therefore leaves the player holding nothing.
        item->isEnabled = enabled != snapshotEnabledById.end() && enabled->second;
        item->isHidden = hidden != snapshotHiddenById.end() && hidden->second;
    }
    RecomputeHeldState();
}

void EvidenceManager::Reset()
{
    for (const auto& [id, item] : itemsById)
    {
        // Loading stores an entry for each item, so the index operator finds one here and does not
        // add a false default.
        item->isEnabled = initialEnabledById[id];
        item->isHidden = false;
    }
    RecomputeHeldState();
}

// Must follow any change to an item's flags, or GetHeldCount and IsCombinationAvailable answer for
// the old state. It counts afresh instead of adding or subtracting one, so enabling an item twice
// does not count it twice.
void EvidenceManager::RecomputeHeldState()
{
    heldCount = 0;
    for (const auto& [id, item] : itemsById)
    {
        // Of three items, two enabled and one of those hidden, the count is 1.
        if (item->isEnabled && !item->isHidden)
        {
            ++heldCount;
        }
    }
    combinationAvailable = false;
    for (const auto& [pair, conversation] : combinationConversations)
    {
        // A pair of an item with itself does not count. With pairs (a, a) and (a, b) and only a
        // held, the flag stays false; once b is held too, it turns true. An id that names no item
        // is never present, so its pair is passed over.
        if (pair.evidenceId1 != pair.evidenceId2 && IsEvidencePresent(pair.evidenceId1) &&
            IsEvidencePresent(pair.evidenceId2))
        {
            combinationAvailable = true;
            break;
        }
    }
}
