// The XML form of a rectangle.
#include "foundation/Rectangle.h"

#include "foundation/XmlReader.h"

// Enters the child element, sets the four fields from doubles read by name, then closes what it
// opened.
Rectangle::Rectangle(XmlReader* reader)
{
    reader->StartElement("Rectangle");
    x = reader->ReadDoubleElement("X");
    y = reader->ReadDoubleElement("Y");
    width = reader->ReadDoubleElement("Width");
    height = reader->ReadDoubleElement("Height");
    reader->EndElement();
}
