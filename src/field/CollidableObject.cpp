// The separating-axis test with its touching tolerance, and the XML form of a polygon.
#include "field/CollidableObject.h"

#include "field/FieldXmlReading.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace
{

void ReadVectorList(XmlReader& reader, const char* listName, const char* entryName, std::vector<Vector2>& vectors)
{
    reader.StartElement(listName);
    reader.StartList(entryName);
    while (reader.MoveToNextListItem())
    {
        vectors.emplace_back(&reader);
    }
    reader.EndElement();
}

// The two unplaced polygons' projections on one axis.
struct AxisProjections
{
    double minA = 0;
    double maxA = 0;
    double minB = 0;
    double maxB = 0;
};

AxisProjections ProjectBoth(const CollidableObject& a, const CollidableObject& b, const Vector2& axis)
{
    AxisProjections projections;
    CollidableObject::Project(a, axis, projections.minA, projections.maxA);
    CollidableObject::Project(b, axis, projections.minB, projections.maxB);
    return projections;
}

}

CollidableObject::CollidableObject(XmlReader& reader)
{
    reader.StartElement("CollidableObject");
    ReadVectorList(reader, "Vertices", "VertexEntry", vertices);
    ReadVectorList(reader, "Normals", "NormalEntry", normals);
    position = FieldXmlReading::ReadVectorIn(reader, "Position");
    reader.EndElement();
    if (vertices.empty())
    {
        throw QuillmereException("A collidable object has no vertices.");
    }
    if (normals.empty())
    {
        throw QuillmereException("A collidable object has no normals.");
    }
}

std::unique_ptr<CollidableObject> CollidableObject::Clone() const
{
    return std::make_unique<CollidableObject>(*this);
}

std::unique_ptr<CollidableObject> CollidableObject::CreateRectangle(const Vector2& topLeft, const Vector2& size)
{
    auto rectangle = std::make_unique<CollidableObject>();
    const Vector2 centre = topLeft + size * 0.5;
    rectangle->position = centre;
    rectangle->vertices = {
        topLeft - centre,
        Vector2(topLeft.x, topLeft.y + size.y) - centre,
        topLeft + size - centre,
        Vector2(topLeft.x + size.x, topLeft.y) - centre,
    };
    rectangle->normals = {Vector2(1, 0), Vector2(0, 1)};
    return rectangle;
}

void CollidableObject::Project(const CollidableObject& polygon, const Vector2& axis, double& minimum, double& maximum)
{
    minimum = axis.Dot(polygon.vertices[0]);
    maximum = minimum;
    for (std::size_t i = 1; i < polygon.vertices.size(); i++)
    {
        const double projection = axis.Dot(polygon.vertices[i]);
        if (projection < minimum)
        {
            minimum = projection;
        }
        else if (projection > maximum)
        {
            maximum = projection;
        }
    }
}

bool CollidableObject::OverlapsOnAxis(const CollidableObject& a, const CollidableObject& b, const Vector2& offset,
                                      const Vector2& axis, double& distance)
{
    const AxisProjections on = ProjectBoth(a, b, axis);
    return OverlapsOnProjections(on.minA, on.maxA, on.minB, on.maxB, offset.Dot(axis), distance);
}

bool CollidableObject::TestCollision(const CollidableObject& a, const Vector2& positionA, const CollidableObject& b,
                                     const Vector2& positionB, CollisionResult* result)
{
    result->overlapDistance = -std::numeric_limits<double>::infinity();
    result->overlapAxis = Vector2(0, 0);
    const Vector2 offset = (a.position + positionA) - (b.position + positionB);

    // The axes are read straight from the two polygons' normal lists, a's first: no table to outgrow.
    for (const std::vector<Vector2>* axes : {&a.normals, &b.normals})
    {
        for (const Vector2& axis : *axes)
        {
            const AxisProjections on = ProjectBoth(a, b, axis);
            const double p = offset.Dot(axis);
            double distance = 0;
            if (!OverlapsOnProjections(on.minA, on.maxA, on.minB, on.maxB, p, distance))
            {
                return false;
            }
            if (distance < 0)
            {
                // The push goes the short way out: towards the side of b that a's middle is on. (Where the
                // polygons' positions lie says nothing of it: a polygon's corners may all lie on one side of its
                // position, as the sample case's walls have them, and a was then pushed on through b.)
                const bool isBeforeB = on.minA + on.maxA + 2 * p < on.minB + on.maxB;
                const Vector2 entryAxis = isBeforeB ? axis : axis * -1;
                // Once an axis has only touched (distance 0), overlapping axes no longer replace it.
                if (result->overlapDistance < 0 && distance > result->overlapDistance)
                {
                    result->overlapDistance = distance;
                    result->overlapAxis = entryAxis;
                }
                result->overlapEntries.push_back(OverlapEntry{distance, entryAxis, &a, &b});
            }
            else
            {
                if (distance > result->overlapDistance)
                {
                    result->overlapDistance = distance;
                    result->overlapAxis = axis;
                }
                result->overlapEntries.push_back(OverlapEntry{distance, axis, &a, &b});
            }
        }
    }
    return true;
}
