// The dialog-showing actions of the current case by dialog id.
#include "conversation/DialogTable.h"

#include <map>

namespace
{

std::map<std::string, std::vector<Conversation::ShowDialogAction*>> gActionsByDialogId;

}

void DialogTable::Add(const std::string& dialogId, Conversation::ShowDialogAction* action)
{
    // Indexing creates the list on an id's first action; later actions are appended in reading
    // order.
    gActionsByDialogId[dialogId].push_back(action);
}

const std::vector<Conversation::ShowDialogAction*>& DialogTable::GetActions(const std::string& dialogId)
{
    static const std::vector<Conversation::ShowDialogAction*> gNoActions;
    // A lookup with find leaves the table unchanged, where indexing would insert an empty list for
    // each unknown id asked about.
    const auto entry = gActionsByDialogId.find(dialogId);
    return entry == gActionsByDialogId.end() ? gNoActions : entry->second;
}

void DialogTable::Clear()
{
    gActionsByDialogId.clear();
}
