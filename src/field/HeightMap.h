// Raised floors of a location (ramps, stairs, mounds): the area a height map covers, the height it gives a character
// standing at a point, and the floor point under a click on a raised image.
// Threads: read-only after loading; used on the main thread.
#pragma once

#include "foundation/Line.h"
#include "foundation/Polygon.h"
#include "foundation/Vector2.h"

#include <memory>

class XmlReader;

class HeightMap
{
public:
    virtual ~HeightMap() = default;

    // Pixels by which a character whose anchor point is at the point is raised.
    virtual int GetHeightAtPoint(const Vector2& point) const = 0;
    // The largest height the map can give.
    virtual int GetMaxHeight() const = 0;

    // The map read from an entry of a location's "HeightMapList". Throws QuillmereException "Unknown height map
    // kind." for an entry that holds none of the known kinds (only "ParabolicHeightMap"), so no list holds a null.
    static std::unique_ptr<HeightMap> CreateFromXml(XmlReader& reader);

    // The offset from a clicked point straight down to the first floor point, at most GetMaxHeight below it, whose
    // raised image lies within a pixel of the click and which the polygon contains; (-1, -1) when there is none.
    // A click above the polygon's box is not rejected, one beside or below it is.
    Vector2 GetFloorOffset(const Vector2& point) const;

    // The direction in which the height changes.
    Vector2 directionVector;
    // The area the map covers, in background coordinates.
    Polygon boundingPolygon;
};

// Blends between three lines of known height: lines 1 and 3 end the sloped area, line 2 lies between them, and the
// height follows the square of the relative position between the nearest end line and line 2.
class ParabolicHeightMap : public HeightMap
{
public:
    ParabolicHeightMap() = default;
    // The "ParabolicHeightMap" child of the reader's current element.
    explicit ParabolicHeightMap(XmlReader& reader);

    // Rounded to the nearest pixel, halves upwards. A point where the lines give no finite height (a probe parallel
    // to a height line, or a point where two lines cross) is on flat floor: 0.
    int GetHeightAtPoint(const Vector2& point) const override;
    int GetMaxHeight() const override;

    Line heightLine1;
    int heightAtLine1 = 0;
    Line heightLine2;
    int heightAtLine2 = 0;
    Line heightLine3;
    int heightAtLine3 = 0;
};
