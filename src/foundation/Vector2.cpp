// Vector arithmetic in doubles, and the XML form of a vector.
#include "foundation/Vector2.h"

#include "foundation/XmlReader.h"

#include <cmath>

// Implements a vector's XML reading, length, direction, rotation and in-place arithmetic;
// Normalize builds on Length, and the in-place operators return the vector itself so that calls
// can be chained.
Vector2::Vector2(XmlReader* reader)
{
    reader->StartElement("Vector2");
    x = reader->ReadDoubleElement("X");
    y = reader->ReadDoubleElement("Y");
    reader->EndElement();
}

double Vector2::Length() const
{
    return std::sqrt(x * x + y * y);
}

Vector2 Vector2::Normalize() const
{
    const double length = Length();
    // Guards the division below; (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length == 0)
    {
        return *this;
    }
    return Vector2(x / length, y / length);
}

Vector2 Vector2::Rotate(double angle) const
{
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // A quarter turn takes (1, 0) to about (0, 1).
    return Vector2(x * cosine - y * sine, x * sine + y * cosine);
}

Vector2& Vector2::operator+=(const Vector2& other)
{
    x += other.x;
    y += other.y;
    return *this;
}

Vector2& Vector2::operator-=(const Vector2& other)
{
    x -= other.x;
    y -= other.y;
    return *this;
}

Vector2& Vector2::operator*=(double scalar)
{
    x *= scalar;
    y *= scalar;
    return *this;
}
