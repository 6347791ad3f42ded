// The playable content of a case by id: its areas, locations, encounters and conversations, read from "Content" of
// "case.xml", with the ids where a new game begins. It resets the conversations' and locations' changing state for a
// new game and writes and reads that state as the "ContentManager" element of a save game.
// Lookups add an empty entry for an id they do not find; every walk over the maps passes over such entries.
// Threads: no lock. Filled on the case-loading thread, then used on the main thread; lookups add entries, so they run
// on one thread at a time.
#pragma once

#include "case/CaseContent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XmlReader;
class XmlWriter;

class ContentManager
{
public:
    ContentManager() = default;
    // Deletes the areas, then the locations, the encounters and the conversations, then empties the dialog table if
    // this manager was the last to read a case (the table holds only that case's actions).
    ~ContentManager();
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    // Empties the conversation subsystem's table of dialog-showing actions by dialog id, into which the dialog
    // actions of the conversations read register themselves. Registered once at start-up; without it there is no
    // table to empty.
    using DialogTableClearer = void (*)();
    static void SetDialogTableClearer(DialogTableClearer clearer);

    // Reads the "Content" child of the reader's current element. A missing element raises "Element not found.";
    // what was read before an error stays.
    void LoadFromXml(XmlReader& reader);

    // The object stored under the id. An id without one gets an empty entry and none is returned.
    CaseArea* GetAreaFromId(const std::string& id);
    CaseLocation* GetLocationFromId(const std::string& id);
    CaseEncounter* GetEncounterFromId(const std::string& id);
    CaseConversation* GetConversationFromId(const std::string& id);
    // Whether an object is stored under the id; adds no entry.
    bool HasArea(const std::string& id) const;
    bool HasLocation(const std::string& id) const;
    bool HasConversation(const std::string& id) const;

    // A move to another location that some content asks for (a conversation's move action): the location must
    // exist once the case is read. Collected while the case loads and checked by CheckLocationReferences.
    void AddRequestedLocationId(const std::string& locationId);
    // Throws QuillmereException naming the location when an exit of a location, or a requested move, leads to a
    // location that the case does not hold: such a move would leave a black screen that takes no input.
    void CheckLocationReferences() const;

    // Stores the conversation under the id, with its enabled and completed state as the new-game state; one stored
    // there before is released.
    void AddConversation(const std::string& id, std::unique_ptr<CaseConversation> conversation);

    // The conversations' and locations' new-game state; the areas are left without a current location.
    void Reset();

    // The "ContentManager" element of a save game: conversations, then locations, each in ascending id order.
    void SaveToSaveFile(XmlWriter& writer) const;
    // Reads it back over the state in play. Conversations the save does not list keep their state; a conversation
    // or a location id that names nothing here, and a hidden element name that the location lacks, are passed over.
    void LoadFromSaveFile(XmlReader& reader);

    const std::string& GetInitialAreaId() const { return initialAreaId; }
    const std::string& GetInitialLocationId() const { return initialLocationId; }

    // The conversation's enabled and completed state as the case file gives it; false for one not read here.
    bool GetInitialIsEnabled(const CaseConversation* conversation) const;
    bool GetInitialHasBeenCompleted(const CaseConversation* conversation) const;

private:
    static void ClearDialogTable();
    void ClearInteractionState();
    void LoadConversationFromSaveFile(XmlReader& reader);
    void LoadLocationFromSaveFile(XmlReader& reader);

    std::map<std::string, std::unique_ptr<CaseArea>> areasById;
    std::map<std::string, std::unique_ptr<CaseLocation>> locationsById;
    std::map<std::string, std::unique_ptr<CaseEncounter>> encountersById;
    std::map<std::string, std::unique_ptr<CaseConversation>> conversationsById;
    // Keyed by the conversations held above; a replaced conversation's entries leave with it.
    std::map<const CaseConversation*, bool> initialIsEnabled;
    std::map<const CaseConversation*, bool> initialHasBeenCompleted;
    std::string initialAreaId;
    std::string initialLocationId;
    std::vector<std::string> requestedLocationIds;
};
