// The content of a case by id: reading "Content", the new-game reset and the save-game element.
#include "case/ContentManager.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

// Shared by every manager and null until SetDialogTableClearer runs. It is atomic because one case
// may be read on the loading thread while another manager is destroyed on the main thread, and
// both paths load it.
std::atomic<ContentManager::DialogTableClearer> gDialogTableClearer{nullptr};

// The content manager whose actions the dialog table holds: the last one to read a case. Only it empties the table
// as it goes, so that a replaced case that the main thread deletes after the next case has loaded leaves that case's
// table alone. The lock orders the emptying of a manager that goes against the reading of the next one.
std::mutex gDialogTableOwnerMutex;
const ContentManager* gDialogTableOwner = nullptr;

// Calls the operation for each object held, in ascending id order, passing over the empty entries lookups leave.
template <typename Content, typename Operation>
void ForEachHeld(const std::map<std::string, std::unique_ptr<Content>>& contentById, Operation operation)
{
    for (const auto& [id, content] : contentById)
    {
        if (content)
        {
            operation(id, *content);
        }
    }
}

// The object held under the id, or none; unlike the lookups it adds no entry, since save games are outside input.
template <typename Content>
Content* FindHeld(const std::map<std::string, std::unique_ptr<Content>>& contentById, const std::string& id)
{
    const auto entry = contentById.find(id);
    // Null stands for both an id without an entry and an entry left empty by a lookup, so callers
    // need a single test.
    return entry == contentById.end() ? nullptr : entry->second.get();
}

// Enters the map element and hands each "Entry" to the store with its "Id"; a repeated id replaces the earlier
// object.
template <typename Store>
void ReadEntries(XmlReader& reader, const char* mapName, Store store)
{
    reader.StartElement(mapName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // Only the id is read here. The store callback reads the rest of the same entry, so it has
        // to run before the reader moves to the next item.
        store(reader.ReadTextElement("Id"));
    }
    reader.EndElement();
}

bool FindInitialState(const std::map<const CaseConversation*, bool>& states, const CaseConversation* conversation)
{
    const auto entry = states.find(conversation);
    return entry != states.end() && entry->second;
}

}

ContentManager::~ContentManager()
{
    // The conversations go before the table is emptied, and outside the lock, which covers just
    // the owner test and the emptying.
    areasById.clear();
    locationsById.clear();
    encountersById.clear();
    conversationsById.clear();
    std::lock_guard lock(gDialogTableOwnerMutex);
    // With two cases read one after the other, the owner is the second manager. Destroying the
    // first then leaves the table as it is, while destroying the second empties it and clears the
    // owner, so that no dangling address is compared later.
    if (gDialogTableOwner == this)
    {
        ClearDialogTable();
        gDialogTableOwner = nullptr;
    }
}

void ContentManager::SetDialogTableClearer(DialogTableClearer clearer)
{
    gDialogTableClearer.store(clearer);
}

// Both callers hold gDialogTableOwnerMutex, which is not recursive: a clearer must not load or
// destroy a ContentManager, as that could lock the mutex again on the same thread.
void ContentManager::ClearDialogTable()
{
    // One load serves both the test and the call, so a change of clearer in between cannot lead to
    // a call through null.
    const DialogTableClearer clearer = gDialogTableClearer.load();
    if (clearer != nullptr)
    {
        clearer();
    }
}

void ContentManager::LoadFromXml(XmlReader& reader)
{
    {
        // Taking ownership and emptying the table come before any reading, because dialog actions
        // register themselves while conversations are read; emptying later would drop them. The
        // lock ends with this block: a previous manager destroyed during the reading already finds
        // itself replaced as owner.
        std::lock_guard lock(gDialogTableOwnerMutex);
        gDialogTableOwner = this;
        ClearDialogTable();
    }
    reader.StartElement("Content");
    // Conversations go through AddConversation so that their new-game state is recorded; the other
    // three kinds are stored in their maps directly.
    ReadEntries(reader, "ConversationByIdHashMap",
                [&](const std::string& id) { AddConversation(id, CaseConversation::LoadFromXml(reader)); });
    ReadEntries(reader, "EncounterByIdHashMap",
                [&](const std::string& id) { encountersById[id] = CaseEncounter::LoadFromXml(reader); });
    ReadEntries(reader, "LocationByIdHashMap",
                [&](const std::string& id) { locationsById[id] = CaseLocation::LoadFromXml(reader); });
    ReadEntries(reader, "AreaByIdHashMap",
                [&](const std::string& id) { areasById[id] = CaseArea::LoadFromXml(reader); });
    initialAreaId = reader.ReadTextElement("InitialAreaId");
    initialLocationId = reader.ReadTextElement("InitialLocationId");
    reader.EndElement();
}

CaseArea* ContentManager::GetAreaFromId(const std::string& id)
{
    return areasById[id].get();
}

CaseLocation* ContentManager::GetLocationFromId(const std::string& id)
{
    return locationsById[id].get();
}

CaseEncounter* ContentManager::GetEncounterFromId(const std::string& id)
{
    return encountersById[id].get();
}

CaseConversation* ContentManager::GetConversationFromId(const std::string& id)
{
    return conversationsById[id].get();
}

bool ContentManager::HasArea(const std::string& id) const
{
    return FindHeld(areasById, id) != nullptr;
}

bool ContentManager::HasLocation(const std::string& id) const
{
    return FindHeld(locationsById, id) != nullptr;
}

void ContentManager::AddRequestedLocationId(const std::string& locationId)
{
    requestedLocationIds.push_back(locationId);
}

// Stops at the first missing target: exits are checked in ascending order of location id, then
// requested moves in the order they were added.
void ContentManager::CheckLocationReferences() const
{
    for (const auto& [locationId, location] : locationsById)
    {
        if (location == nullptr)
        {
            continue;
        }
        for (const std::string& targetId : location->GetTargetLocationIds())
        {
            // HasLocation also rejects an id whose entry a lookup left empty, which a plain search
            // for the key would accept.
            if (!HasLocation(targetId))
            {
                throw QuillmereException("The exit of location \"" + locationId + "\" leads to \"" + targetId +
                                         "\", which is not in the case.");
            }
        }
    }
    for (const std::string& targetId : requestedLocationIds)
    {
        if (!HasLocation(targetId))
        {
            throw QuillmereException("A move to location \"" + targetId + "\" is asked for, which is not in the case.");
        }
    }
}

bool ContentManager::HasConversation(const std::string& id) const
{
    return FindHeld(conversationsById, id) != nullptr;
}

// Keeps the two state maps in step with conversationsById: the old address leaves them before its
// object is deleted, and the new one enters after it is stored. A null conversation leaves an
// empty entry with no recorded state.
void ContentManager::AddConversation(const std::string& id, std::unique_ptr<CaseConversation> conversation)
{
    std::unique_ptr<CaseConversation>& held = conversationsById[id];
    if (held)
    {
        // Its address may be reused by a later conversation, which must not inherit its state.
        initialIsEnabled.erase(held.get());
        initialHasBeenCompleted.erase(held.get());
    }
    held = std::move(conversation);
    if (held)
    {
        // The state is taken now, before play or a save game can change it; Reset returns to these
        // values.
        initialIsEnabled[held.get()] = held->GetIsEnabled();
        initialHasBeenCompleted[held.get()] = held->GetHasBeenCompleted();
    }
}

bool ContentManager::GetInitialIsEnabled(const CaseConversation* conversation) const
{
    return FindInitialState(initialIsEnabled, conversation);
}

bool ContentManager::GetInitialHasBeenCompleted(const CaseConversation* conversation) const
{
    return FindInitialState(initialHasBeenCompleted, conversation);
}

void ContentManager::Reset()
{
    ForEachHeld(conversationsById, [&](const std::string&, CaseConversation& conversation) {
        conversation.SetIsEnabled(GetInitialIsEnabled(&conversation));
        conversation.ClearUnlockConditions();
        conversation.SetHasBeenCompleted(GetInitialHasBeenCompleted(&conversation));
        conversation.SetWrongPartnerUsed(false);
        // Called last, here and in LoadConversationFromSaveFile, after the flags and unlock
        // conditions are set.
        conversation.RestoreInitialState();
    });
    ClearInteractionState();
}

void ContentManager::ClearInteractionState()
{
    ForEachHeld(locationsById, [](const std::string&, CaseLocation& location) { location.ResetInteractionState(); });
    ForEachHeld(areasById, [](const std::string&, CaseArea& area) { area.ClearCurrentLocation(); });
}

void ContentManager::SaveToSaveFile(XmlWriter& writer) const
{
    writer.StartElement("ContentManager");
    writer.StartElement("Conversations");
    ForEachHeld(conversationsById, [&](const std::string& id, const CaseConversation& conversation) {
        writer.StartElement("Conversation");
        writer.WriteTextElement("Id", id);
        writer.WriteBooleanElement("IsEnabled", conversation.GetIsEnabled());
        // The conversation writes its own conditions inside this element. Loading expects them as
        // "Entry" items and hands each one back to the conversation.
        writer.StartElement("UnlockConditions");
        conversation.SaveUnlockConditionsToXml(writer);
        writer.EndElement();
        writer.WriteBooleanElement("HasBeenCompleted", conversation.GetHasBeenCompleted());
        writer.WriteBooleanElement("WrongPartnerUsed", conversation.GetWrongPartnerUsed());
        writer.EndElement();
    });
    writer.EndElement();
    writer.StartElement("Locations");
    ForEachHeld(locationsById, [&](const std::string& id, const CaseLocation& location) {
        writer.StartElement("Location");
        writer.WriteTextElement("Id", id);
        writer.StartElement("HiddenForegroundElementList");
        for (const CaseLocation::HiddenElementState& element : location.GetHiddenElementStates())
        {
            writer.StartElement("Entry");
            writer.WriteTextElement("Name", element.name);
            writer.WriteBooleanElement("IsDiscovered", element.isDiscovered);
            writer.EndElement();
        }
        writer.EndElement();
        writer.EndElement();
    });
    writer.EndElement();
    writer.EndElement();
}

void ContentManager::LoadFromSaveFile(XmlReader& reader)
{
    reader.StartElement("ContentManager");
    reader.StartElement("Conversations");
    reader.StartList("Conversation");
    while (reader.MoveToNextListItem())
    {
        LoadConversationFromSaveFile(reader);
    }
    reader.EndElement();
    // Has to stand before the locations are read: run after them, it would reset what they had
    // just restored. It also covers locations that the save does not list, which end up in the
    // reset state rather than keeping the state in play.
    ClearInteractionState();
    reader.StartElement("Locations");
    reader.StartList("Location");
    while (reader.MoveToNextListItem())
    {
        LoadLocationFromSaveFile(reader);
    }
    reader.EndElement();
    reader.EndElement();
}

void ContentManager::LoadConversationFromSaveFile(XmlReader& reader)
{
    // Looked up without adding an entry. On a miss only the id of this item has been read, and the
    // caller's loop moves on to the next item.
    CaseConversation* conversation = FindHeld(conversationsById, reader.ReadTextElement("Id"));
    if (conversation == nullptr)
    {
        return;
    }
    conversation->SetIsEnabled(reader.ReadBooleanElement("IsEnabled"));
    // The saved conditions replace the present ones; without this call they would be added to
    // them.
    conversation->ClearUnlockConditions();
    reader.StartElement("UnlockConditions");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        conversation->AddUnlockConditionFromXml(reader);
    }
    reader.EndElement();
    conversation->SetHasBeenCompleted(reader.ReadBooleanElement("HasBeenCompleted"));
    conversation->SetWrongPartnerUsed(reader.ReadBooleanElement("WrongPartnerUsed"));
    conversation->RestoreInitialState();
}

void ContentManager::LoadLocationFromSaveFile(XmlReader& reader)
{
    const std::string id = reader.ReadTextElement("Id");
    CaseLocation* location = FindHeld(locationsById, id);
    if (location == nullptr)
    {
        std::printf("Passing over the saved state of location \"%s\", which the case does not have.\n", id.c_str());
        std::fflush(stdout);
        return;
    }
    // A copy taken once supplies the names to match; a position in it is the index passed to
    // SetHiddenElementDiscovered.
    const std::vector<CaseLocation::HiddenElementState> elements = location->GetHiddenElementStates();
    reader.StartElement("HiddenForegroundElementList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string name = reader.ReadTextElement("Name");
        // Names may repeat; the saved state belongs to the last element of the name.
        for (std::size_t index = elements.size(); index-- > 0;)
        {
            // For elements "lamp", "cup", "lamp" the search runs over indices 2, 1, 0, so both
            // saved "lamp" entries are applied to index 2 and the later entry wins; index 0 stays
            // as ClearInteractionState left it. A name without a match changes nothing.
            if (elements[index].name == name)
            {
                location->SetHiddenElementDiscovered(index, reader.ReadBooleanElement("IsDiscovered"));
                break;
            }
        }
    }
    reader.EndElement();
}
