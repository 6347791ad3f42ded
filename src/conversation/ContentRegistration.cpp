// The conversation subsystem's readers of case content, registered with the case data in one place.
#include "conversation/ContentRegistration.h"

#include "case/CaseContent.h"
#include "case/ContentManager.h"
#include "conversation/Confrontation.h"
#include "conversation/Conversation.h"
#include "conversation/DialogTable.h"
#include "conversation/Encounter.h"
#include "foundation/QuillmereException.h"

#include <memory>
#include <utility>

namespace
{

// Supplies the functions through which case content becomes conversation objects.
// RegisterConversationContent hands them to the case classes as plain function pointers, so the
// case headers need not name Conversation or Encounter. ClearContentTables is registered as one
// clearer and empties both tables.
std::unique_ptr<CaseConversation> ReadConversation(XmlReader& reader)
{
    return Conversation::LoadFromXml(reader);
}

std::unique_ptr<CaseEncounter> ReadEncounter(XmlReader& reader)
{
    return std::make_unique<Encounter>(reader);
}

std::unique_ptr<CaseEncounter> MakeOneShotEncounter(std::unique_ptr<CaseConversation> conversation)
{
    auto* hosted = dynamic_cast<Conversation*>(conversation.get());
    if (hosted == nullptr)
    {
        throw QuillmereException("An encounter can host only a conversation read by the conversation reader.");
    }
    // The cast has succeeded, so ownership can pass to the derived type. Releasing before the null
    // check would lose the object on the throw; as it stands, the parameter still destroys a
    // conversation that is refused.
    conversation.release();
    auto encounter = std::make_unique<Encounter>();
    encounter->SetOneShotConversation(std::unique_ptr<Conversation>(hosted));
    return encounter;
}

// The tables that point into a case's content go with it.
void ClearContentTables()
{
    DialogTable::Clear();
    Confrontation::ClearTopicTable();
}

}

void RegisterConversationContent()
{
    CaseConversation::SetReader(&ReadConversation);
    CaseEncounter::SetReader(&ReadEncounter);
    CaseEncounter::SetOneShotMaker(&MakeOneShotEncounter);
    ContentManager::SetDialogTableClearer(&ClearContentTables);
}
