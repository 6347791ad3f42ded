// An axis-aligned box in virtual-screen pixels, copied by value.
#pragma once

class XmlReader;

class Rectangle
{
public:
    constexpr Rectangle() = default;
    constexpr Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
    // The child "Rectangle" of the current element, with the doubles "X", "Y", "Width" and "Height".
    explicit Rectangle(XmlReader* reader);

    // Exact comparisons of all four fields.
    bool operator==(const Rectangle& other) const = default;

    double x = 0;  // left edge
    double y = 0;  // top edge
    double width = 0;
    double height = 0;
};
