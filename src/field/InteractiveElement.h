// What every usable object of a location offers: where the player stands to use it and what using it starts. Field
// characters, crowds, foreground elements and exits implement it, with ZOrderableObject as their second base.
#pragma once

#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

class Crowd;
class FieldCharacter;
class ForegroundElement;

// The location's side of a used object: each kind hands itself to the location's operation for that kind. The
// location implements it.
class InteractionHost
{
public:
    virtual ~InteractionHost() = default;

    virtual void BeginInteraction(FieldCharacter* character) = 0;
    virtual void BeginInteraction(ForegroundElement* element) = 0;
    virtual void BeginInteraction(Crowd* crowd) = 0;
};

class InteractiveElement
{
public:
    virtual ~InteractiveElement() = default;

    // The object may be used from any distance.
    virtual bool GetInteractFromAnywhere() const { return interactFromAnywhere; }
    // Where the player walks before using the object.
    virtual Vector2 GetInteractionLocation() const = 0;
    // What the location's range test grows and tests against the player's bottom centre.
    virtual Rectangle GetInteractionRect() const = 0;
    virtual bool HasInteractionLocation() const = 0;
    virtual void BeginInteraction(InteractionHost* location) = 0;

    // An interaction location counts as absent when either component is negative or not a number; readers store
    // (-1, -1) when the element has none.
    static bool IsInteractionLocationPresent(const Vector2& location) { return location.x >= 0 && location.y >= 0; }
    static constexpr Vector2 NoInteractionLocation{-1, -1};

    bool interactFromAnywhere = false;

protected:
    // The depth key of an object without an anchor: -2 when it can be used from anywhere, else -1.
    int GetUnanchoredZOrder() const { return GetInteractFromAnywhere() ? -2 : -1; }
    // The depth key of scenery and crowds: the anchor plus the position's Y cut to an integer, when anchored.
    int GetZOrderFromAnchor(int anchorPosition, double positionY) const;
    // The 1 by 1 rectangle at the interaction location when it is present, else the rectangle of the shape.
    static Rectangle GetInteractionRectOr(const Vector2& location, const Rectangle& shapeRect);
    static Vector2 GetInteractionLocationOr(const Vector2& location, const Vector2& shapePoint);
    static Vector2 GetCenter(const Rectangle& rectangle);
};
