// Hit-box tests built on the polygon test, and the XML form of a hit box.
#include "field/HitBox.h"

#include "field/FieldXmlReading.h"
#include "foundation/XmlReader.h"

#include <cmath>
#include <limits>

namespace
{

// A pair whose overlap is this small is not pushed apart.
constexpr double gPushOutThreshold = 0.0001;

}

HitBox::HitBox(XmlReader& reader)
{
    reader.StartElement("HitBox");
    reader.StartElement("CollidableObjectList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        collidableObjectList.push_back(std::make_unique<CollidableObject>(reader));
    }
    reader.EndElement();
    if (reader.ElementExists("AreaBoundsRectangle"))
    {
        areaBoundsRectangle = FieldXmlReading::ReadRectangleIn(reader, "AreaBoundsRectangle");
    }
    reader.EndElement();
}

std::unique_ptr<HitBox> HitBox::Clone() const
{
    auto copy = std::make_unique<HitBox>();
    for (const auto& polygon : collidableObjectList)
    {
        copy->collidableObjectList.push_back(polygon->Clone());
    }
    copy->areaBoundsRectangle = areaBoundsRectangle;
    return copy;
}

Rectangle HitBox::GetBoundingBox() const
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    double minX = infinity;
    double minY = infinity;
    double maxX = -infinity;
    double maxY = -infinity;
    for (const auto& polygon : collidableObjectList)
    {
        for (const Vector2& vertex : polygon->vertices)
        {
            minX = std::fmin(minX, vertex.x);
            minY = std::fmin(minY, vertex.y);
            maxX = std::fmax(maxX, vertex.x);
            maxY = std::fmax(maxY, vertex.y);
        }
    }
    return Rectangle(minX, minY, maxX - minX, maxY - minY);
}

bool HitBox::IsCollision(const Vector2& position, const HitBox* other, const Vector2& otherPosition,
                         CollisionResult* result) const
{
    Vector2 translation(0, 0);
    bool collided = false;
    if (other != nullptr)
    {
        for (const auto& polygon : collidableObjectList)
        {
            for (const auto& otherPolygon : other->collidableObjectList)
            {
                CollisionResult pair;
                if (CollidableObject::TestCollision(*polygon, position + translation, *otherPolygon, otherPosition,
                                                    &pair) &&
                    std::fabs(pair.overlapDistance) > gPushOutThreshold)
                {
                    result->overlapEntries.insert(result->overlapEntries.end(), pair.overlapEntries.begin(),
                                                  pair.overlapEntries.end());
                    translation += pair.overlapAxis * pair.overlapDistance;
                    collided = true;
                }
            }
        }
    }
    result->overlapDistance = translation.Length();
    // Normalising the zero vector gives the zero vector, not not-a-numbers.
    result->overlapAxis = translation.Normalize();
    return collided;
}

bool HitBox::ContainsPoint(const Vector2& position, const Vector2& point) const
{
    // The exits' hover test runs every frame, which allocates nothing: the probe is made once and only read, and the
    // result's entries (which this test does not read) keep their storage from call to call.
    static const std::unique_ptr<CollidableObject> probe =
        CollidableObject::CreateRectangle(Vector2(0, 0), Vector2(1, 1));
    thread_local CollisionResult pair;
    Vector2 translation(0, 0);
    bool contains = false;
    for (const auto& polygon : collidableObjectList)
    {
        pair.overlapEntries.clear();
        if (CollidableObject::TestCollision(*polygon, position + translation, *probe, point, &pair) &&
            std::fabs(pair.overlapDistance) > gPushOutThreshold)
        {
            translation += pair.overlapAxis * pair.overlapDistance;
            contains = true;
        }
    }
    return contains;
}
