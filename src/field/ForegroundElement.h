// Scenery of a location or a zoomed view: a sprite with looping animations, a click polygon, and optionally an
// encounter that starts when it is used and a zoomed view that opens afterwards. The hidden kind stays invisible and
// unclickable until the player finds it with the current partner's field ability.
// Threads: read on the case-loading thread with its location; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"
#include "conversation/ConversationState.h"
#include "field/InteractiveElement.h"
#include "field/ZOrderableObject.h"
#include "foundation/Line.h"
#include "foundation/Polygon.h"
#include "foundation/Vector2.h"

#include <memory>
#include <string>
#include <vector>

class Animation;
class Condition;
class HitBox;
class Sprite;
class XmlReader;

// One looping animation drawn over a foreground element.
struct ForegroundElementAnimation
{
    std::string animationId;
    // Resolved in the Case's animation manager on first use; not owned.
    Animation* animation = nullptr;
    // Relative to the element's position.
    Vector2 position;

    // Null while the id names no animation.
    Animation* Resolve();
};

class ForegroundElement : public InteractiveElement, public ZOrderableObject
{
public:
    // The "ForegroundElement" child of the reader's current element.
    explicit ForegroundElement(XmlReader& reader);
    ~ForegroundElement() override;

    // Interaction: the interaction location when given, else the click polygon's box and its centre.
    Vector2 GetInteractionLocation() const override;
    Rectangle GetInteractionRect() const override;
    bool HasInteractionLocation() const override;
    void BeginInteraction(InteractionHost* location) override;

    virtual void Update(int msDelta);
    // The animations advance, then the hover and click test on the click polygon moved by minus the offset.
    virtual void Update(int msDelta, Vector2 cameraOffset);

    // Visible with a sprite whose condition holds; an element without a sprite is never drawn in a location.
    bool IsVisible() const override;
    int GetZOrder() const override;
    const Line* GetZOrderLine() const override { return zOrderLine.get(); }
    Vector2 GetZOrderPoint() const override;
    // The sprite, then every animation over it in list order, at the position.
    void Draw() override;
    void Draw(Vector2 offset) override;

    void UpdateAnimations(int msDelta);
    // Hovered even without a click action (the location acts on a click only with one): the Look cursor and the name.
    void UpdateHoverAndClick(Vector2 cameraOffset);
    // An encounter to begin or a zoomed view to open.
    bool HasClickAction() const;
    // Whether the element is present: true without a condition.
    bool IsConditionTrue() const;
    Vector2 GetClickPolygonCenter() const;
    // Restarts every animation from its first frame and forgets the last move asked for; the location calls it
    // when it is entered.
    void ResetAnimations();

    // The interaction the location runs once the element is used: its encounter, then its zoomed view.
    void BeginEncounter();
    // Runs the encounter; once it has ended (or without one) a zoomed view of the element is asked for, unless the
    // encounter asked to move elsewhere.
    void UpdateEncounter(int msDelta);
    bool IsEncounterFinished() const;
    void DrawEncounter();
    // Read by the location once the interaction has finished.
    const LocationChangeRequest& GetRequestedLocationChange() const { return requestedLocationChange; }

    const std::string& GetName() const { return name; }
    const std::string& GetSpriteId() const { return spriteId; }
    const std::string& GetZoomedViewId() const { return zoomedViewId; }
    const Polygon& GetClickPolygon() const { return clickPolygon; }
    CaseEncounter* GetEncounter() const { return encounter.get(); }
    // In absolute coordinates; null when the element blocks nothing.
    const HitBox* GetHitBox() const { return hitBox.get(); }
    const Condition* GetCondition() const { return condition.get(); }
    const std::vector<ForegroundElementAnimation>& GetAnimations() const { return animations; }
    Sprite* GetSprite();
    bool IsMouseOver() const { return isMouseOver; }
    bool IsClicked() const { return isClicked; }
    void ClearClicked() { isClicked = false; }

    // Where the sprite's top-left corner is drawn.
    Vector2 position;
    // Pixels below the position at which the element stands; negative: no anchor.
    int anchorPosition = 0;
    Vector2 interactionLocation = NoInteractionLocation;

protected:
    // The elements both kinds share, from the reader's current element; the hidden kind reads its own after them.
    void ReadCommonElements(XmlReader& reader);
    ForegroundElement() = default;

    bool isMouseOver = false;
    bool isClicked = false;

private:
    void DrawAt(Vector2 topLeft);

    std::string name;
    Polygon clickPolygon;
    std::unique_ptr<CaseEncounter> encounter;
    std::string zoomedViewId;
    std::unique_ptr<Line> zOrderLine;
    Sprite* sprite = nullptr;
    std::string spriteId;
    std::unique_ptr<HitBox> hitBox;
    std::vector<ForegroundElementAnimation> animations;
    std::unique_ptr<Condition> condition;
    LocationChangeRequest requestedLocationChange;
};

class HiddenForegroundElement : public ForegroundElement
{
public:
    // The "HiddenForegroundElement" child of the reader's current element.
    explicit HiddenForegroundElement(XmlReader& reader);

    // Once discovered, a plain element. Before: the mouse-over text is "?", and a click or double click anywhere on
    // the screen discovers it (the location calls this only while the partner's ability points at it).
    void Update(int msDelta, Vector2 cameraOffset) override;
    using ForegroundElement::Update;
    // Only once discovered.
    void Draw() override;
    void Draw(Vector2 offset) override;

    const std::string& GetRequiredPartnerId() const { return requiredPartnerId; }
    bool GetIsRequired() const { return isRequired; }

    // Saved per location under the element's name.
    bool isDiscovered = false;

private:
    std::string requiredPartnerId;
    bool isRequired = false;
};
