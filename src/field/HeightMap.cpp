// The height-map factory, the floor offset of a click, and the parabolic height map with its XML form.
#include "field/HeightMap.h"

#include "field/FieldXmlReading.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <algorithm>
#include <cmath>

namespace
{

// Reads an element called name that wraps a "HeightLine" child. The height is stored inside that
// child, after the line's point and direction, so two elements are open while it is read and both
// are closed here.
void ReadHeightLine(XmlReader& reader, const char* name, Line& line, int& height)
{
    reader.StartElement(name);
    reader.StartElement("HeightLine");
    line = Line::ReadPointAndDirection(&reader);
    height = reader.ReadIntElement("HeightAtLine");
    reader.EndElement();
    reader.EndElement();
}

double Distance(const Vector2& from, const Vector2& to)
{
    return (to - from).Length();
}

}

std::unique_ptr<HeightMap> HeightMap::CreateFromXml(XmlReader& reader)
{
    if (reader.ElementExists("ParabolicHeightMap"))
    {
        return std::make_unique<ParabolicHeightMap>(reader);
    }
    throw QuillmereException("Unknown height map kind.");
}

Vector2 HeightMap::GetFloorOffset(const Vector2& point) const
{
    // A found offset is (0, i) with i at least 1, so it can't be mistaken for this value.
    const Vector2 none(-1, -1);
    const Rectangle box = boundingPolygon.GetBoundingBox();
    const double bottom = box.y + box.height;
    if (point.x < box.x || point.x > box.x + box.width || point.y > bottom)
    {
        return none;
    }
    // With a maximum of 0 or less the loop never runs. A click at (100, 50) on a floor raised by
    // 20 everywhere stops at i = 19, because 69 - 20 - 50 is -1 and one pixel of difference is
    // accepted; the offset is (0, 19).
    const int maxHeight = GetMaxHeight();
    // The walk stops at the box's bottom, so a large height costs no more than the box is tall.
    for (int i = 1; i <= maxHeight; i++)
    {
        const Vector2 floorPoint(point.x, point.y + i);
        if (floorPoint.y > bottom)
        {
            return none;
        }
        const int height = GetHeightAtPoint(floorPoint);
        if (std::fabs(floorPoint.y - height - point.y) <= 1 && boundingPolygon.Contains(floorPoint))
        {
            return floorPoint - point;
        }
    }
    return none;
}

ParabolicHeightMap::ParabolicHeightMap(XmlReader& reader)
{
    reader.StartElement("ParabolicHeightMap");
    directionVector = FieldXmlReading::ReadVectorIn(reader, "DirectionVector");
    boundingPolygon = FieldXmlReading::ReadPolygonIn(reader, "BoundingPolygon");
    ReadHeightLine(reader, "HeightLine1", heightLine1, heightAtLine1);
    ReadHeightLine(reader, "HeightLine2", heightLine2, heightAtLine2);
    ReadHeightLine(reader, "HeightLine3", heightLine3, heightAtLine3);
    reader.EndElement();
}

int ParabolicHeightMap::GetHeightAtPoint(const Vector2& point) const
{
    // The probe runs through the point along directionVector, so the distances below are measured
    // in that direction and not at right angles to the height lines.
    const Line probe(point, directionVector);
    const Vector2 crossing1 = probe.GetIntersectionPoint(heightLine1);
    const Vector2 crossing2 = probe.GetIntersectionPoint(heightLine2);
    const Vector2 crossing3 = probe.GetIntersectionPoint(heightLine3);
    const double d1 = Distance(point, crossing1);
    const double d2 = Distance(point, crossing2);
    const double d3 = Distance(point, crossing3);

    double height = 0;
    // A tie, or a distance that is not a number, makes this test false and takes the second
    // branch.
    if (d3 > d1 && d3 > d2)
    {
        const double u = 1 - d1 / (d1 + d2);
        height = std::floor(u * u * heightAtLine1 + 0.5 + (1 - u * u) * heightAtLine2);
    }
    else
    {
        const double u = 1 - d3 / (d3 + d2);
        height = std::floor(u * u * heightAtLine3 + 0.5 + (1 - u * u) * heightAtLine2);
    }
    // Converting a not-a-number or an infinity to an integer is undefined.
    return std::isfinite(height) ? static_cast<int>(height) : 0;
}

int ParabolicHeightMap::GetMaxHeight() const
{
    // The two blend weights add up to 1, so no blended height exceeds the largest of the three.
    // GetFloorOffset relies on this to end its walk.
    return std::max({heightAtLine1, heightAtLine2, heightAtLine3});
}
