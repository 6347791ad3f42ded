// The content of a case by id.
#include "case/ContentManager.h"

#include <utility>

CaseConversation* ContentManager::GetConversationFromId(const std::string& id)
{
    return conversationsById[id].get();
}

void ContentManager::AddConversation(const std::string& id, std::unique_ptr<CaseConversation> conversation)
{
    conversationsById[id] = std::move(conversation);
}
