// A point or direction in virtual-screen pixels, copied by value.
#pragma once

class XmlReader;

class Vector2
{
public:
    constexpr Vector2() = default;
    constexpr Vector2(double x, double y) : x(x), y(y) {}
    // The child "Vector2" of the current element, with the doubles "X" and "Y".
    explicit Vector2(XmlReader* reader);

    double Length() const;
    // The zero vector has no direction; it normalises to itself rather than to not-a-numbers.
    Vector2 Normalize() const;
    // Angle in radians.
    Vector2 Rotate(double angle) const;
    double Dot(const Vector2& other) const { return x * other.x + y * other.y; }

    Vector2& operator+=(const Vector2& other);
    Vector2& operator-=(const Vector2& other);
    Vector2& operator*=(double scalar);
    Vector2 operator+(const Vector2& other) const { return Vector2(x + other.x, y + other.y); }
    Vector2 operator-(const Vector2& other) const { return Vector2(x - other.x, y - other.y); }
    Vector2 operator*(double scalar) const { return Vector2(x * scalar, y * scalar); }

    // Exact comparisons: a not-a-number field is unequal to everything.
    bool operator==(const Vector2& other) const { return x == other.x && y == other.y; }
    // Points sort top to bottom, then left to right.
    bool operator<(const Vector2& other) const { return y < other.y || (y == other.y && x < other.x); }

    double x = 0;
    double y = 0;
};
