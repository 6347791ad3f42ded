// The shared parts of the field objects' XML.
#include "field/FieldXmlReading.h"

#include "field/InteractiveElement.h"
#include "foundation/XmlReader.h"

namespace FieldXmlReading
{

namespace
{

// Reads a value wrapped in a named element by opening the wrapper, letting the value's own
// constructor read from the reader, and closing the wrapper so that later reads continue beside
// it.
template <typename Value>
Value ReadIn(XmlReader& reader, const char* name)
{
    reader.StartElement(name);
    const Value value(&reader);
    reader.EndElement();
    return value;
}

}

Vector2 ReadVectorIn(XmlReader& reader, const char* name)
{
    return ReadIn<Vector2>(reader, name);
}

Rectangle ReadRectangleIn(XmlReader& reader, const char* name)
{
    return ReadIn<Rectangle>(reader, name);
}

Polygon ReadPolygonIn(XmlReader& reader, const char* name)
{
    return ReadIn<Polygon>(reader, name);
}

Vector2 ReadInteractionLocation(XmlReader& reader)
{
    // The wrapper is opened only after the existence test, so elements without a location still
    // load.
    return reader.ElementExists("InteractionLocation") ? ReadVectorIn(reader, "InteractionLocation")
                                                       : InteractiveElement::NoInteractionLocation;
}

}
