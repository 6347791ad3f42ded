// The playable content of a case by id. This holds the conversations, which conditions look up by id; the areas,
// locations and encounters, the reading of "Content", the new-game reset and the save-game element join it with the
// loading of a case.
// Threads: no lock. Lookups add entries, so they run on one thread at a time: the case-loading thread while a case
// loads, the main thread in play.
#pragma once

#include "case/CaseContent.h"

#include <map>
#include <memory>
#include <string>

class ContentManager
{
public:
    // The conversation stored under the id. An id without one gets an empty entry, which everything that walks
    // the conversations passes over, and none is returned.
    CaseConversation* GetConversationFromId(const std::string& id);
    // Stores the conversation under the id; one stored there before is released.
    void AddConversation(const std::string& id, std::unique_ptr<CaseConversation> conversation);

private:
    std::map<std::string, std::unique_ptr<CaseConversation>> conversationsById;
};
