// Path requests over made-up rooms, shared by the path-finding tests and benchmark: rectangle hit boxes, one
// character shape, and a 1920 by 1080 room of about twenty obstacles with an open diagonal, a U-shaped trap and a
// walled-off cell.
#pragma once

#include "field/CollidableObject.h"
#include "field/HitBox.h"
#include "field/PathSearch.h"

#include <cmath>
#include <memory>
#include <vector>

namespace pathrooms
{

inline std::shared_ptr<const HitBox> RectangleHitBox(double x, double y, double width, double height)
{
    auto hitBox = std::make_shared<HitBox>();
    hitBox->collidableObjectList.push_back(CollidableObject::CreateRectangle(Vector2(x, y), Vector2(width, height)));
    return hitBox;
}

// The character's frame has its feet 120 px down and 30 px across; its hit box is 40 by 20 around them.
inline constexpr Vector2 gAnchorOffset(30, 120);
inline constexpr double gCharacterWidth = 40;
inline constexpr double gCharacterHeight = 20;

inline PathfindingRequest EmptyRequest(Vector2 start, Vector2 destination, Rectangle bounds)
{
    PathfindingRequest request;
    request.characterHitBox =
        RectangleHitBox(gAnchorOffset.x - gCharacterWidth / 2, gAnchorOffset.y - gCharacterHeight / 2,
                        gCharacterWidth, gCharacterHeight);
    request.anchorOffset = gAnchorOffset;
    request.start = start;
    request.destination = destination;
    request.bounds = bounds;
    return request;
}

inline void AddBlock(PathfindingRequest& request, double x, double y, double width, double height)
{
    request.obstacles.push_back(PathfindingObstacle{RectangleHitBox(x, y, width, height), Vector2(0, 0), true});
}

inline constexpr Rectangle gRoomBounds(0, 0, 1920, 1080);
// The U opens to the left, away from the goal on its right.
inline constexpr Rectangle gTrapBox(1300, 150, 300, 220);
inline constexpr Vector2 gTrapStart(1440, 260);
inline constexpr Vector2 gTrapGoal(1760, 260);
// A cell walled in on all four sides.
inline constexpr Rectangle gCellBox(300, 650, 300, 300);
inline constexpr Vector2 gCellGoal(450, 800);
inline constexpr Vector2 gDiagonalStart(100, 100);
inline constexpr Vector2 gDiagonalGoal(1800, 1000);

inline bool Near(const Rectangle& box, double x, double y, double margin)
{
    return x > box.x - margin && x < box.x + box.width + margin && y > box.y - margin &&
           y < box.y + box.height + margin;
}

// The room's own hit box holds the outer walls when walled; then the U, the cell and pillars placed off the
// diagonal from gDiagonalStart to gDiagonalGoal.
inline PathfindingRequest Room(Vector2 start, Vector2 destination, bool walled)
{
    PathfindingRequest request = EmptyRequest(start, destination, gRoomBounds);
    if (walled)
    {
        auto walls = std::make_shared<HitBox>();
        for (const Rectangle& wall : {Rectangle(0, 0, 1920, 20), Rectangle(0, 1060, 1920, 20),
                                      Rectangle(0, 0, 20, 1080), Rectangle(1900, 0, 20, 1080)})
        {
            walls->collidableObjectList.push_back(
                CollidableObject::CreateRectangle(Vector2(wall.x, wall.y), Vector2(wall.width, wall.height)));
        }
        request.obstacles.push_back(PathfindingObstacle{walls, Vector2(0, 0), true});
    }
    const Rectangle& u = gTrapBox;
    AddBlock(request, u.x, u.y, u.width, 20);
    AddBlock(request, u.x, u.y + u.height - 20, u.width, 20);
    AddBlock(request, u.x + u.width - 20, u.y, 20, u.height);
    const Rectangle& c = gCellBox;
    AddBlock(request, c.x, c.y, c.width, 20);
    AddBlock(request, c.x, c.y + c.height - 20, c.width, 20);
    AddBlock(request, c.x, c.y, 20, c.height);
    AddBlock(request, c.x + c.width - 20, c.y, 20, c.height);
    const Vector2 along = (gDiagonalGoal - gDiagonalStart).Normalize();
    for (double y = 140; y < 1000; y += 270)
    {
        for (double x = 160; x < 1850; x += 240)
        {
            const Vector2 offset = Vector2(x, y) - gDiagonalStart;
            const double fromDiagonal = std::fabs(offset.x * along.y - offset.y * along.x);
            if (fromDiagonal > 140 && !Near(u, x, y, 90) && !Near(c, x, y, 90) && !Near(u, gTrapGoal.x, y, 0))
            {
                AddBlock(request, x - 30, y - 30, 60, 60);
            }
        }
    }
    return request;
}

inline PathfindingRequest OpenDiagonal() { return Room(gDiagonalStart, gDiagonalGoal, true); }
inline PathfindingRequest UTrap() { return Room(gTrapStart, gTrapGoal, true); }
inline PathfindingRequest ClosedRoom() { return Room(Vector2(1700, 980), gCellGoal, true); }
// No outer walls: only the bounds end the search for the walled-in goal.
inline PathfindingRequest OpenRoom() { return Room(Vector2(1700, 980), gCellGoal, false); }

}
