// Reading the small parts that the field objects' XML shares: values wrapped in an element named after the field.
#pragma once

#include "foundation/Polygon.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

class XmlReader;

namespace FieldXmlReading
{

// The "Vector2", "Rectangle" or "Polygon" inside the named child of the current element.
Vector2 ReadVectorIn(XmlReader& reader, const char* name);
Rectangle ReadRectangleIn(XmlReader& reader, const char* name);
Polygon ReadPolygonIn(XmlReader& reader, const char* name);
// The optional "InteractionLocation"; (-1, -1), the absent location, without one.
Vector2 ReadInteractionLocation(XmlReader& reader);

}
