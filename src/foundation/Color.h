// A colour with alpha: four doubles in 0 to 1 and, beside them, the four bytes that the drawing calls take.
#pragma once

#include <cstdint>

class XmlReader;

class Color
{
public:
    // Transparent black.
    constexpr Color() = default;
    // Each component is clamped to 0 to 1 (a not-a-number counts as 0); its byte is the value times 255,
    // truncated toward zero.
    constexpr Color(double a, double r, double g, double b)
        : a(Clamp(a)), r(Clamp(r)), g(Clamp(g)), b(Clamp(b)),
          aByte(ToByte(this->a)), rByte(ToByte(this->r)), gByte(ToByte(this->g)), bByte(ToByte(this->b))
    {
    }

    // The form colours take in XML: components on the byte scale, kept unclamped as value / 255 (so a value
    // outside 0 to 255 gives a double outside 0 to 1); the bytes are limited to 0 to 255.
    static constexpr Color FromByteValues(double a, double r, double g, double b)
    {
        Color color;
        color.a = a / 255;
        color.r = r / 255;
        color.g = g / 255;
        color.b = b / 255;
        color.aByte = ToByteLimited(color.a);
        color.rByte = ToByteLimited(color.r);
        color.gByte = ToByteLimited(color.g);
        color.bByte = ToByteLimited(color.b);
        return color;
    }

    // The child "Color" of the current element, whose doubles "A", "R", "G" and "B" are on the byte scale
    // (FromByteValues).
    explicit Color(XmlReader* reader);

    // Opaque white, the default tint of every draw operation.
    static const Color White;

    double GetA() const { return a; }
    double GetR() const { return r; }
    double GetG() const { return g; }
    double GetB() const { return b; }
    uint8_t GetAlphaByte() const { return aByte; }
    uint8_t GetRedByte() const { return rByte; }
    uint8_t GetGreenByte() const { return gByte; }
    uint8_t GetBlueByte() const { return bByte; }

    // Compares the doubles only; the bytes follow from them.
    bool operator==(const Color& other) const
    {
        return a == other.a && r == other.r && g == other.g && b == other.b;
    }

private:
    static constexpr double Clamp(double value)
    {
        if (value > 1)
        {
            return 1;
        }
        if (value < 0 || value != value)
        {
            return 0;
        }
        return value;
    }
    // 255 is a single-precision constant here, so 0.5 gives 127 and 1 gives 255.
    static constexpr uint8_t ToByte(double value) { return static_cast<uint8_t>(value * 255.0f); }
    static constexpr uint8_t ToByteLimited(double value)
    {
        const double scaled = value * 255;
        if (scaled >= 255)
        {
            return 255;
        }
        if (scaled > 0)
        {
            return static_cast<uint8_t>(scaled);
        }
        return 0;
    }

    double a = 0;
    double r = 0;
    double g = 0;
    double b = 0;
    uint8_t aByte = 0;
    uint8_t rByte = 0;
    uint8_t gByte = 0;
    uint8_t bByte = 0;
};

// Constant-initialised, so it is ready before any other static object of the program is built.
inline constexpr Color Color::White = Color(1, 1, 1, 1);
