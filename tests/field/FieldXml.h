// XML snippets of the field objects' shared parts, for the field tests' fixtures.
#pragma once

#include "foundation/XmlReader.h"

#include <memory>
#include <sstream>
#include <string>

namespace FieldXml
{

// The sprite directions, in the order the characters' animation lists hold them.
inline const char* const gDirectionNames[] = {"Up", "DiagonalUp", "Side", "DiagonalDown", "Down"};

// A character's animation list of the name, one entry per direction with the id "<prefix><direction>".
inline std::string AnimationList(const char* listName, const std::string& prefix)
{
    std::string text = std::string("<") + listName + ">";
    for (const char* direction : gDirectionNames)
    {
        text += std::string("<Entry><Direction>") + direction + "</Direction><Id>" + prefix + direction +
                "</Id></Entry>";
    }
    return text + "</" + listName + ">";
}

// An encounter of the id with nothing in it, as the conversation subsystem's reader reads it.
inline std::string EmptyEncounter(const std::string& id)
{
    return "<Encounter><Id>" + id + "</Id><ConversationList /><InterrogationList /><ConfrontationList />"
           "<PresentEvidenceConversationDictionary /></Encounter>";
}

inline std::string Vector(double x, double y)
{
    std::ostringstream text;
    text << "<Vector2><X>" << x << "</X><Y>" << y << "</Y></Vector2>";
    return text.str();
}

// An axis-aligned rectangle as a polygon at the origin with unit normals.
inline std::string RectangleObject(double x, double y, double width, double height)
{
    return "<CollidableObject><Vertices>"
           "<VertexEntry>" + Vector(x, y) + "</VertexEntry>"
           "<VertexEntry>" + Vector(x, y + height) + "</VertexEntry>"
           "<VertexEntry>" + Vector(x + width, y + height) + "</VertexEntry>"
           "<VertexEntry>" + Vector(x + width, y) + "</VertexEntry>"
           "</Vertices><Normals><NormalEntry>" + Vector(1, 0) + "</NormalEntry><NormalEntry>" + Vector(0, 1) +
           "</NormalEntry></Normals><Position>" + Vector(0, 0) + "</Position></CollidableObject>";
}

inline std::string HitBoxOf(const std::string& objects, const std::string& rest = "")
{
    return "<HitBox><CollidableObjectList>" + objects + "</CollidableObjectList>" + rest + "</HitBox>";
}

inline std::string Entry(const std::string& content)
{
    return "<Entry>" + content + "</Entry>";
}

inline std::string Polygon(std::initializer_list<std::pair<double, double>> vertices)
{
    std::ostringstream text;
    text << "<Polygon>";
    for (const auto& [x, y] : vertices)
    {
        text << "<Vertex><X>" << x << "</X><Y>" << y << "</Y></Vertex>";
    }
    text << "</Polygon>";
    return text.str();
}

// A reader whose document is the text, with no element open.
inline std::unique_ptr<XmlReader> ReaderOf(const std::string& text)
{
    auto reader = std::make_unique<XmlReader>();
    reader->ParseXmlContent(text);
    return reader;
}

}
