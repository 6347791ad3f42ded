// The table from dialog id to the dialog-showing actions read with that id: each action adds itself while it is
// read, and finishing one marks every action of its id as seen. It holds only the current case's actions: the content
// manager empties it before it reads a case and when it is destroyed.
// Threads: filled on the case-loading thread, read on the main thread, emptied by whichever holds the case.
#pragma once

#include "conversation/Conversation.h"

#include <string>
#include <vector>

namespace DialogTable
{

void Add(const std::string& dialogId, Conversation::ShowDialogAction* action);
// Empty for an id without actions.
const std::vector<Conversation::ShowDialogAction*>& GetActions(const std::string& dialogId);
void Clear();

}
