// The action factories of conversations: ordered tables from an action's element name to the maker of its class.
// A factory builds the row of the element the entry holds, the first in table order should it hold several. A plain
// conversation's table holds its rows; an interrogation's its own rows, then those; a confrontation's its own, the
// interrogation's, then the plain ones. Each table indexes its names once: an entry's element is found by one lookup.
#pragma once

#include "conversation/Conversation.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// An ordered table of rows, the parts one after another, with its names indexed.
class ActionFactoryTable
{
public:
    explicit ActionFactoryTable(std::initializer_list<std::span<const ActionFactoryRow>> parts);

    // The action of the first row, in table order, whose element the reader's current "Entry" holds; null when none
    // does.
    std::unique_ptr<Conversation::Action> Create(XmlReader& reader) const;

private:
    std::vector<ActionFactoryRow> rows;
    std::unordered_map<std::string_view, std::size_t> rowIndexByName;
};

const ActionFactoryTable& GetConversationActionTable();
const ActionFactoryTable& GetInterrogationActionTable();
const ActionFactoryTable& GetConfrontationActionTable();
