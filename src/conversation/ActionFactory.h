// The action factory of plain conversations: one ordered table from an action's element name to the maker of its
// class. The factory tests the rows in table order and builds the first whose element the entry holds; interrogations
// and confrontations test their own rows first and then these.
#pragma once

#include "conversation/Conversation.h"

#include <memory>
#include <span>

class XmlReader;

struct ActionFactoryRow
{
    const char* elementName;
    // Builds the action from its element, which the action starts and ends itself.
    std::unique_ptr<Conversation::Action> (*make)(XmlReader& reader);
};

template <typename ActionClass>
std::unique_ptr<Conversation::Action> MakeAction(XmlReader& reader)
{
    return std::make_unique<ActionClass>(reader);
}

// The rows of a plain conversation, in the order they are tested.
std::span<const ActionFactoryRow> GetConversationActionRows();
// The rows a confrontation tests before those of the conversations it builds on.
std::span<const ActionFactoryRow> GetConfrontationActionRows();

// The action of the first row whose element the reader's current "Entry" holds; null when none does.
std::unique_ptr<Conversation::Action> CreateActionFromRows(std::span<const ActionFactoryRow> rows, XmlReader& reader);
