// The conversation subsystem's readers of case content, registered with the case data in one place.
#include "conversation/ContentRegistration.h"

#include "case/CaseContent.h"
#include "case/ContentManager.h"
#include "conversation/Confrontation.h"
#include "conversation/Conversation.h"
#include "conversation/DialogTable.h"

namespace
{

std::unique_ptr<CaseConversation> ReadConversation(XmlReader& reader)
{
    return Conversation::LoadFromXml(reader);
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
    ContentManager::SetDialogTableClearer(&ClearContentTables);
}
