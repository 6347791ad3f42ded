// Reading, animating, hover-testing and drawing of foreground elements, plain and hidden.
#include "field/ForegroundElement.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/Condition.h"
#include "case/SpriteManager.h"
#include "conversation/Encounter.h"
#include "field/FieldMouse.h"
#include "field/FieldXmlReading.h"
#include "field/HitBox.h"
#include "foundation/Animation.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

namespace
{

// What an undiscovered element is called while the partner's ability points at it.
const std::string gUndiscoveredName = "?";

}

// Loads foreground elements and handles their animation, hover, clicks, drawing and attached
// encounter. Sprites and animations are stored as ids and looked up on use; an animation not found
// is looked up again next time. Update advances the animations and then sets the hover and click
// flags in screen coordinates. An interaction runs through BeginEncounter and UpdateEncounter,
// which leave any resulting location change in requestedLocationChange. The hidden variant stays
// undrawn until a click discovers it, and then behaves like a plain element.
Animation* ForegroundElementAnimation::Resolve()
{
    if (animation == nullptr)
    {
        animation = Case::GetInstance()->GetAnimationManager()->GetAnimationFromId(animationId);
    }
    return animation;
}

ForegroundElement::ForegroundElement(XmlReader& reader)
{
    reader.StartElement("ForegroundElement");
    ReadCommonElements(reader);
    reader.EndElement();
}

ForegroundElement::~ForegroundElement() = default;

// Shared by both constructors, which open their own element first and close it afterwards, so the
// hidden kind can read its extra fields after these.
void ForegroundElement::ReadCommonElements(XmlReader& reader)
{
    if (reader.ElementExists("Name"))
    {
        name = reader.ReadTextElement("Name");
    }
    if (reader.ElementExists("SpriteId"))
    {
        spriteId = reader.ReadTextElement("SpriteId");
    }
    position = FieldXmlReading::ReadVectorIn(reader, "Position");
    anchorPosition = reader.ReadIntElement("AnchorPosition");
    interactionLocation = FieldXmlReading::ReadInteractionLocation(reader);
    interactFromAnywhere = reader.ReadBooleanElement("InteractFromAnywhere");
    // The hit box stands in a wrapper element of the same name.
    if (reader.ElementExists("HitBox"))
    {
        reader.StartElement("HitBox");
        hitBox = std::make_unique<HitBox>(reader);
        reader.EndElement();
    }
    clickPolygon = FieldXmlReading::ReadPolygonIn(reader, "ClickPolygon");
    if (reader.ElementExists("Encounter"))
    {
        encounter = CaseEncounter::LoadFromXml(reader);
    }
    if (reader.ElementExists("ZoomedViewId"))
    {
        zoomedViewId = reader.ReadTextElement("ZoomedViewId");
    }
    reader.StartElement("Animations");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // A fresh record for each entry; its animation is not looked up until Resolve is first
        // called, so loading does not need the animation manager.
        ForegroundElementAnimation record;
        reader.StartElement("ForegroundElementAnimation");
        record.animationId = reader.ReadTextElement("AnimationId");
        record.position = FieldXmlReading::ReadVectorIn(reader, "Position");
        reader.EndElement();
        animations.push_back(std::move(record));
    }
    reader.EndElement();
    if (reader.ElementExists("ZOrderLine"))
    {
        reader.StartElement("ZOrderLine");
        zOrderLine = std::make_unique<Line>(&reader);
        reader.EndElement();
    }
    if (reader.ElementExists("Condition"))
    {
        condition = std::make_unique<Condition>(reader);
    }
}

// Falls back to the centre of the click polygon's bounding box, which for a concave polygon may
// lie outside the polygon itself.
Vector2 ForegroundElement::GetInteractionLocation() const
{
    return GetInteractionLocationOr(interactionLocation, GetClickPolygonCenter());
}

Rectangle ForegroundElement::GetInteractionRect() const
{
    return GetInteractionRectOr(interactionLocation, clickPolygon.GetBoundingBox());
}

bool ForegroundElement::HasInteractionLocation() const
{
    return IsInteractionLocationPresent(interactionLocation);
}

void ForegroundElement::BeginInteraction(InteractionHost* location)
{
    location->BeginInteraction(this);
}

void ForegroundElement::Update(int msDelta)
{
    Update(msDelta, Vector2(0, 0));
}

void ForegroundElement::Update(int msDelta, Vector2 cameraOffset)
{
    UpdateAnimations(msDelta);
    UpdateHoverAndClick(cameraOffset);
}

// An element without a sprite id counts as invisible even if it has animations.
bool ForegroundElement::IsVisible() const
{
    return !spriteId.empty() && IsConditionTrue();
}

int ForegroundElement::GetZOrder() const
{
    return GetZOrderFromAnchor(anchorPosition, position.y);
}

Vector2 ForegroundElement::GetZOrderPoint() const
{
    // A negative anchor gives a fixed point above the top edge instead of one derived from the
    // element's position.
    if (anchorPosition < 0)
    {
        return Vector2(0, -1);
    }
    // Only visible elements, which have a sprite id, are asked; one whose sprite is missing counts as 0 wide.
    const Sprite* found = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(spriteId);
    const double width = found != nullptr ? found->GetWidth() : 0;
    // The point lies at the middle of the sprite's width, anchorPosition below its top. An element
    // at (100, 50), 40 wide with anchor 30, gives (120, 80).
    return Vector2(position.x + 0.5 * width, position.y + anchorPosition);
}

void ForegroundElement::Draw()
{
    DrawAt(position);
}

void ForegroundElement::Draw(Vector2 offset)
{
    DrawAt(position - offset);
}

// Animation positions are relative to the element: at (200, 100) with a draw offset of (50, 0), an
// animation at (10, 5) appears at (160, 105). They are drawn after the sprite, so they lie over
// it, and also when there is no sprite.
void ForegroundElement::DrawAt(Vector2 topLeft)
{
    if (Sprite* drawn = GetSprite())
    {
        drawn->Draw(topLeft);
    }
    for (ForegroundElementAnimation& record : animations)
    {
        if (Animation* animation = record.Resolve())
        {
            animation->DrawFlipped(topLeft + record.position, false, 1.0);
        }
    }
}

void ForegroundElement::UpdateAnimations(int msDelta)
{
    for (ForegroundElementAnimation& record : animations)
    {
        if (Animation* animation = record.Resolve())
        {
            animation->Update(msDelta);
        }
    }
}

void ForegroundElement::UpdateHoverAndClick(Vector2 cameraOffset)
{
    // The polygon is in location coordinates while the mouse is on the screen, so the camera
    // offset is taken off first.
    const Polygon onScreen = clickPolygon - cameraOffset;
    isMouseOver = FieldMouse::IsHovered(onScreen);
    if (isMouseOver)
    {
        FieldMouse::ShowHover(CursorType::Look, name);
    }
    isClicked = FieldMouse::IsClickedOrDoubleClicked(onScreen);
}

bool ForegroundElement::HasClickAction() const
{
    return encounter != nullptr || !zoomedViewId.empty();
}

// An element without a condition always passes.
bool ForegroundElement::IsConditionTrue() const
{
    return condition == nullptr || condition->IsTrue();
}

Vector2 ForegroundElement::GetClickPolygonCenter() const
{
    return GetCenter(clickPolygon.GetBoundingBox());
}

void ForegroundElement::ResetAnimations()
{
    // Clears the result of the previous interaction; otherwise UpdateEncounter would find an old
    // request and not ask for the zoomed view again.
    requestedLocationChange = LocationChangeRequest();
    for (ForegroundElementAnimation& record : animations)
    {
        if (Animation* animation = record.Resolve())
        {
            animation->Begin();
        }
    }
}

void ForegroundElement::BeginEncounter()
{
    if (Encounter* running = Encounter::From(encounter.get()))
    {
        running->Begin();
    }
}

// Runs the encounter first and considers the zoomed view only once it is over. An element with
// only a zoomed view makes its request on the first call, so this must be called at least once
// even though IsEncounterFinished is already true.
void ForegroundElement::UpdateEncounter(int msDelta)
{
    if (Encounter* running = Encounter::From(encounter.get()); running != nullptr && !running->GetIsFinished())
    {
        running->Update(msDelta);
        if (!running->GetIsFinished())
        {
            return;
        }
        requestedLocationChange = running->GetLocationChangeRequest();
    }
    // A location change from the encounter takes precedence; the zoomed view is requested only if
    // the encounter asked for nothing.
    if (!zoomedViewId.empty() && requestedLocationChange.type == LocationChangeRequest::None)
    {
        requestedLocationChange = LocationChangeRequest(zoomedViewId);
    }
}

// No runnable encounter counts as finished, so such an element never holds up its interaction.
bool ForegroundElement::IsEncounterFinished() const
{
    const Encounter* running = Encounter::From(encounter.get());
    return running == nullptr || running->GetIsFinished();
}

void ForegroundElement::DrawEncounter()
{
    if (Encounter* running = Encounter::From(encounter.get()); running != nullptr && !running->GetIsFinished())
    {
        running->Draw();
    }
}

Sprite* ForegroundElement::GetSprite()
{
    return spriteId.empty() ? nullptr : ResolveCaseSprite(sprite, spriteId);
}

HiddenForegroundElement::HiddenForegroundElement(XmlReader& reader)
{
    reader.StartElement("HiddenForegroundElement");
    ReadCommonElements(reader);
    requiredPartnerId = reader.ReadTextElement("RequiredPartnerId");
    isRequired = reader.ReadBooleanElement("IsRequired");
    reader.EndElement();
}

// Until discovery the base update is skipped, so animations stand still and the click polygon is
// not tested.
void HiddenForegroundElement::Update(int msDelta, Vector2 cameraOffset)
{
    if (isDiscovered)
    {
        ForegroundElement::Update(msDelta, cameraOffset);
        return;
    }
    gMouseOverText = gUndiscoveredName;
    // A click anywhere discovers the element, not just one on its polygon. isClicked stays true
    // for that frame, so the discovering click also counts as a click on the element.
    isClicked = MouseHelper::IsClickedAnywhere() || MouseHelper::IsDoubleClickedAnywhere();
    if (isClicked)
    {
        isDiscovered = true;
    }
}

void HiddenForegroundElement::Draw()
{
    if (isDiscovered)
    {
        ForegroundElement::Draw();
    }
}

void HiddenForegroundElement::Draw(Vector2 offset)
{
    if (isDiscovered)
    {
        ForegroundElement::Draw(offset);
    }
}
