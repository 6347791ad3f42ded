// The XML form of a colour.
#include "foundation/Color.h"

#include "foundation/XmlReader.h"

// Reads four components, then overwrites the whole object through FromByteValues; a 510 is kept as
// 2.0 with byte 255.
Color::Color(XmlReader* reader)
{
    reader->StartElement("Color");
    const double alpha = reader->ReadDoubleElement("A");
    const double red = reader->ReadDoubleElement("R");
    const double green = reader->ReadDoubleElement("G");
    const double blue = reader->ReadDoubleElement("B");
    // Pairs with StartElement, so the caller goes on reading in the parent element.
    reader->EndElement();
    *this = FromByteValues(alpha, red, green, blue);
}
