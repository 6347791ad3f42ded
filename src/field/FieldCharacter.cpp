// Reading, copying, turning, animating, hover-testing and drawing of field characters.
#include "field/FieldCharacter.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/Condition.h"
#include "case/ContentManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/PartnerManager.h"
#include "field/Crowd.h"
#include "field/FieldMouse.h"
#include "field/FieldXmlReading.h"
#include "field/ForegroundElement.h"
#include "field/HeightMap.h"
#include "field/HitBox.h"
#include "foundation/Animation.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <cmath>
#include <numbers>

namespace
{

// Reads a character from XML, keeps its placement and facing, and shows it through one animation
// per sprite direction in each of the standing, walking and running sets. Animations are looked up
// by id on first use and kept as raw pointers. The state selects the set, the sprite direction
// selects the entry, and currentAnimation is the one drawn. The updates start and step the
// animations before they test the mouse. Position is the drawing origin, while the anchor point is
// where the character stands on the ground.
bool IsKnownDirection(FieldCharacterDirection direction)
{
    return direction >= FieldCharacterDirection::Up && direction <= FieldCharacterDirection::Down;
}

// Fills the slots of the listed directions only: a direction that is not listed keeps what ids
// held before, and for one listed twice the last id wins.
void ReadAnimationIds(XmlReader& reader, const char* listName, FieldCharacter::AnimationIds& ids)
{
    reader.StartElement(listName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string directionText = reader.ReadTextElement("Direction");
        const FieldCharacterDirection direction = StringToFieldCharacterDirection(directionText);
        // The direction becomes an array index below, so one outside Up to Down has to be refused
        // first.
        if (!IsKnownDirection(direction))
        {
            throw QuillmereException("Unknown field character direction \"" + directionText + "\".");
        }
        ids[static_cast<int>(direction)] = reader.ReadTextElement("Id");
    }
    reader.EndElement();
}

}

// Maps an angle in radians, counter-clockwise from the right, to a sprite direction and a side.
// For 100 degrees the loop passes bound(1) at 67.5 and stops at bound(2) at 112.5, so k is 2 and
// sectors[1] gives Up. Side None means that the sector has no left or right of its own.
FieldCharacter::Facing FieldCharacter::GetFacingForAngle(double angle)
{
    using enum FieldCharacterDirection;
    // Sector k (of eight, 45 degrees each, centred on the directions) ends at (2k + 1) pi / 8, inclusive.
    const auto bound = [](int k) { return (2 * k + 1) * std::numbers::pi / 8; };
    // The sector to the right straddles zero, from above 337.5 degrees round to 22.5, so it is
    // taken out before the search. What remains lies in sectors 1 to 7.
    if (angle <= bound(0) || angle > bound(7))
    {
        return {Side, CharacterDirection::Right};
    }
    static const Facing sectors[] = {
        {DiagonalUp, CharacterDirection::Right}, {Up, CharacterDirection::None},
        {DiagonalUp, CharacterDirection::Left},  {Side, CharacterDirection::Left},
        {DiagonalDown, CharacterDirection::Left}, {Down, CharacterDirection::None},
        {DiagonalDown, CharacterDirection::Right},
    };
    int k = 1;
    while (k < 7 && angle > bound(k))
    {
        k++;
    }
    return sectors[k - 1];
}

// Reads the elements in a fixed order; the click encounter, click cutscene and condition are
// optional. Only the ids of the click targets are stored here, and GetClickEncounter and
// GetClickCutscene look them up when they are first needed.
FieldCharacter::FieldCharacter(XmlReader& reader)
{
    reader.StartElement("FieldCharacter");
    description.id = reader.ReadTextElement("Id");
    description.name = reader.ReadTextElement("Name");
    ReadAnimationIds(reader, "CharacterStandingAnimationIds", description.standingAnimationIds);
    ReadAnimationIds(reader, "CharacterWalkingAnimationIds", description.walkingAnimationIds);
    ReadAnimationIds(reader, "CharacterRunningAnimationIds", description.runningAnimationIds);
    position = FieldXmlReading::ReadVectorIn(reader, "Position");
    hitBox = std::make_unique<HitBox>(reader);
    direction = StringToCharacterDirection(reader.ReadTextElement("Direction"));
    spriteDirection = StringToFieldCharacterDirection(reader.ReadTextElement("SpriteDirection"));
    description.anchorPosition = reader.ReadIntElement("AnchorPosition");
    description.clickRect = FieldXmlReading::ReadRectangleIn(reader, "ClickRect");
    if (reader.ElementExists("ClickEncounterId"))
    {
        clickEncounterId = reader.ReadTextElement("ClickEncounterId");
    }
    if (reader.ElementExists("ClickCutsceneId"))
    {
        clickCutsceneId = reader.ReadTextElement("ClickCutsceneId");
    }
    description.interactionLocation = FieldXmlReading::ReadInteractionLocation(reader);
    interactFromAnywhere = reader.ReadBooleanElement("InteractFromAnywhere");
    if (reader.ElementExists("Condition"))
    {
        condition = std::make_unique<Condition>(reader);
    }
    reader.EndElement();
}

FieldCharacter::FieldCharacter(const std::string& id, const std::string& name,
                               const AnimationIds& standingAnimationIds, const AnimationIds& walkingAnimationIds,
                               const AnimationIds& runningAnimationIds)
{
    description.id = id;
    description.name = name;
    description.standingAnimationIds = standingAnimationIds;
    description.walkingAnimationIds = walkingAnimationIds;
    description.runningAnimationIds = runningAnimationIds;
}

FieldCharacter::~FieldCharacter() = default;

std::unique_ptr<CaseFieldCharacter> FieldCharacter::Clone() const
{
    return CloneCharacter();
}

// Position, facing and state are not carried over, so the copy has to be placed by its user. Hit
// box and condition are cloned rather than shared, because each character owns its own.
std::unique_ptr<FieldCharacter> FieldCharacter::CloneCharacter() const
{
    auto copy = std::make_unique<FieldCharacter>(description.id, description.name, description.standingAnimationIds,
                                                 description.walkingAnimationIds, description.runningAnimationIds);
    // The constructor takes only ids, name and animation ids; this assignment adds the anchor,
    // click rectangle and interaction location.
    copy->description = description;
    copy->hitBox = hitBox ? hitBox->Clone() : nullptr;
    copy->condition = condition ? condition->Clone() : nullptr;
    copy->interactFromAnywhere = interactFromAnywhere;
    return copy;
}

Vector2 FieldCharacter::GetInteractionLocation() const
{
    return GetInteractionLocationOr(description.interactionLocation, GetAnchorPoint());
}

Rectangle FieldCharacter::GetInteractionRect() const
{
    // A character without a hit box has nothing to be reached at but its anchor point.
    Rectangle box = hitBox ? hitBox->GetBoundingBox() : Rectangle();
    const Vector2 anchor = GetAnchorPoint();
    box.x += anchor.x;
    box.y += anchor.y;
    return GetInteractionRectOr(description.interactionLocation, box);
}

bool FieldCharacter::HasInteractionLocation() const
{
    return IsInteractionLocationPresent(description.interactionLocation);
}

void FieldCharacter::BeginInteraction(InteractionHost* location)
{
    location->BeginInteraction(this);
}

int FieldCharacter::GetZOrder() const
{
    if (description.anchorPosition < 0)
    {
        return GetUnanchoredZOrder();
    }
    // The depth is the y of the standing line, cut to a whole number: anchor 80 at y 50.9 gives
    // 130. Height plays no part, so a raised character keeps its depth.
    return static_cast<int>(std::trunc(description.anchorPosition + position.y));
}

void FieldCharacter::Draw()
{
    Draw(Vector2(0, 0));
}

void FieldCharacter::Draw(Vector2 offset)
{
    if (currentAnimation != nullptr)
    {
        // Height lifts the sprite on screen without moving its position. The flip for Right lets
        // one animation per sprite direction serve both sides.
        currentAnimation->DrawFlipped(Vector2(position.x - offset.x, position.y - offset.y - height),
                                      direction == CharacterDirection::Right, 1.0);
    }
}

// The current partner talks through the partner's own conversation encounter, and the character's
// click encounter id is ignored for as long as it is the partner. That answer is not cached, so a
// change of partner takes effect at the next call.
CaseEncounter* FieldCharacter::GetClickEncounter()
{
    Case* currentCase = Case::GetInstance();
    PartnerManager* partners = currentCase->GetPartnerManager();
    if (description.id == partners->GetCurrentPartnerId())
    {
        const Partner* partner = partners->GetCurrentPartner();
        return partner != nullptr ? partner->GetConversationEncounter() : nullptr;
    }
    // An empty id would only add an empty entry to the content manager.
    if (clickEncounter == nullptr && !clickEncounterId.empty())
    {
        clickEncounter = currentCase->GetContentManager()->GetEncounterFromId(clickEncounterId);
    }
    return clickEncounter;
}

CaseFieldCutscene* FieldCharacter::GetClickCutscene()
{
    if (clickCutscene == nullptr && !clickCutsceneId.empty())
    {
        clickCutscene = Case::GetInstance()->GetFieldCutsceneManager()->GetCutsceneFromId(clickCutsceneId);
    }
    return clickCutscene;
}

bool FieldCharacter::IsConditionTrue() const
{
    // A character without a condition counts as one whose condition holds.
    return condition == nullptr || condition->IsTrue();
}

Vector2 FieldCharacter::GetAnchorPoint() const
{
    const Rectangle& clickRect = description.clickRect;
    // The horizontal middle of the click rectangle, at the anchor's depth. Height is left out,
    // since this is the point on the ground that UpdateHeight uses to look the height up.
    return Vector2(position.x + clickRect.x + clickRect.width * 0.5, position.y + description.anchorPosition);
}

Vector2 FieldCharacter::GetCenterPoint() const
{
    const Rectangle& clickRect = description.clickRect;
    return Vector2(position.x + clickRect.x + clickRect.width * 0.5,
                   position.y + clickRect.y + clickRect.height * 0.5 - height);
}

void FieldCharacter::SetAnchorPoint(Vector2 target)
{
    // Moves the position by the distance the anchor is off, which leaves the anchor on the target.
    // With the anchor at (130, 130) and the target (200, 150), the position shifts by (70, 20).
    position += target - GetAnchorPoint();
}

// Assigns the fields only: no animation is reset or begun, and currentAnimation stays as it is.
// SetState and SetSpriteDirection are the calls that switch animations.
void FieldCharacter::SetPlacement(CharacterDirection newDirection, FieldCharacterDirection newSpriteDirection,
                                  Vector2 newPosition, FieldCharacterState newState)
{
    direction = newDirection;
    spriteDirection = newSpriteDirection;
    position = newPosition;
    state = newState;
}

AnimationSound* FieldCharacter::TakeCurrentFrameSound()
{
    return currentAnimation != nullptr ? currentAnimation->TakeCurrentFrameSound() : nullptr;
}

bool FieldCharacter::IsCollision(const FieldCharacter* other, Vector2* pushOut) const
{
    return other != nullptr && IsCollision(position, other->hitBox.get(), other->position, pushOut);
}

bool FieldCharacter::IsCollision(const ForegroundElement* other, Vector2* pushOut) const
{
    return IsCollision(position, other, pushOut);
}

bool FieldCharacter::IsCollision(const Crowd* other, Vector2* pushOut) const
{
    return IsCollision(position, other, pushOut);
}

bool FieldCharacter::IsCollision(const HitBox* other, Vector2* pushOut) const
{
    return IsCollision(position, other, pushOut);
}

bool FieldCharacter::IsCollision(Vector2 atPosition, const ForegroundElement* other, Vector2* pushOut) const
{
    return other != nullptr && IsCollision(atPosition, other->GetHitBox(), pushOut);
}

bool FieldCharacter::IsCollision(Vector2 atPosition, const Crowd* other, Vector2* pushOut) const
{
    return other != nullptr && IsCollision(atPosition, other->GetHitBox(), pushOut);
}

bool FieldCharacter::IsCollision(Vector2 atPosition, const FieldCharacter* other, Vector2* pushOut) const
{
    return other != nullptr && IsCollision(atPosition, other->hitBox.get(), other->position, pushOut);
}

bool FieldCharacter::IsCollision(Vector2 atPosition, const HitBox* other, Vector2* pushOut) const
{
    // Hit boxes of foreground elements and crowds are tested without an offset of their own, as
    // they are already in location coordinates. Another character's hit box is placed at that
    // character's position instead.
    return IsCollision(atPosition, other, Vector2(0, 0), pushOut);
}

bool FieldCharacter::IsCollision(Vector2 atPosition, const HitBox* other, Vector2 otherPosition,
                                 Vector2* pushOut) const
{
    // A missing hit box on either side means no collision, and pushOut is left untouched.
    if (hitBox == nullptr || other == nullptr)
    {
        return false;
    }
    // A fresh result for each test, because the collision tests append entries and never clear
    // them.
    CollisionResult result;
    const bool collided = hitBox->IsCollision(atPosition, other, otherPosition, &result);
    *pushOut = result.overlapAxis * result.overlapDistance;
    return collided;
}

Animation* FieldCharacter::GetStandingAnimation(FieldCharacterDirection forDirection)
{
    return GetAnimation(FieldCharacterState::Standing, forDirection);
}

Animation* FieldCharacter::GetWalkingAnimation(FieldCharacterDirection forDirection)
{
    return GetAnimation(FieldCharacterState::Walking, forDirection);
}

Animation* FieldCharacter::GetRunningAnimation(FieldCharacterDirection forDirection)
{
    return GetAnimation(FieldCharacterState::Running, forDirection);
}

FieldCharacter::AnimationSet* FieldCharacter::GetAnimationSet(FieldCharacterState forState)
{
    switch (forState)
    {
    case FieldCharacterState::Standing:
        return &standingAnimations;
    case FieldCharacterState::Walking:
        return &walkingAnimations;
    case FieldCharacterState::Running:
        return &runningAnimations;
    default:
        return nullptr;
    }
}

// The state must be one that has a set, since the pointer is used unchecked; GetAnimation makes
// sure of that before it calls. The whole set is filled at once, not just the wanted direction.
void FieldCharacter::ResolveAnimationSet(FieldCharacterState forState)
{
    AnimationSet* animations = GetAnimationSet(forState);
    const AnimationIds& ids = forState == FieldCharacterState::Standing  ? description.standingAnimationIds
                              : forState == FieldCharacterState::Walking ? description.walkingAnimationIds
                                                                         : description.runningAnimationIds;
    const AnimationManager* manager = Case::GetInstance()->GetAnimationManager();
    for (std::size_t i = 0; i < animations->size(); i++)
    {
        (*animations)[i] = manager->GetAnimationFromId(ids[i]);
    }
}

Animation* FieldCharacter::GetAnimation(FieldCharacterState forState, FieldCharacterDirection forDirection)
{
    AnimationSet* animations = GetAnimationSet(forState);
    // A state without a set, or a direction outside the array, has no animation; callers take null
    // as nothing to show or step.
    if (animations == nullptr || !IsKnownDirection(forDirection))
    {
        return nullptr;
    }
    // A reference to the slot in the set, not a copy, so the return below sees what
    // ResolveAnimationSet has just stored there.
    Animation*& animation = (*animations)[static_cast<int>(forDirection)];
    if (animation == nullptr)
    {
        ResolveAnimationSet(forState);
    }
    return animation;
}

// Resets the five animations of the old state and begins the five of the new one. It reads the old
// state from the field, so callers must assign state only after this call.
void FieldCharacter::SwitchAnimationSet(FieldCharacterState newState)
{
    if (newState == state)
    {
        return;
    }
    for (int i = 0; i < 5; i++)
    {
        if (Animation* old = GetAnimation(state, static_cast<FieldCharacterDirection>(i)))
        {
            old->Reset();
        }
    }
    for (int i = 0; i < 5; i++)
    {
        if (Animation* fresh = GetAnimation(newState, static_cast<FieldCharacterDirection>(i)))
        {
            fresh->Begin();
        }
    }
}

// Unlike SetState, this picks currentAnimation even when the character is already standing, which
// is what the first update relies on.
void FieldCharacter::SetStanding()
{
    SwitchAnimationSet(FieldCharacterState::Standing);
    state = FieldCharacterState::Standing;
    currentAnimation = GetStandingAnimation(spriteDirection);
    animationsStarted = true;
}

void FieldCharacter::SetState(FieldCharacterState newState)
{
    if (newState == state)
    {
        return;
    }
    SwitchAnimationSet(newState);
    state = newState;
    // For a state without an animation set this becomes null, and Draw then shows nothing.
    currentAnimation = GetAnimation(state, spriteDirection);
}

void FieldCharacter::SetSpriteDirection(FieldCharacterDirection newDirection)
{
    if (newDirection == spriteDirection)
    {
        return;
    }
    spriteDirection = newDirection;
    // In a state without a set the new direction is only remembered, and the current animation
    // stays.
    if (GetAnimationSet(state) != nullptr)
    {
        currentAnimation = GetAnimation(state, spriteDirection);
    }
}

void FieldCharacter::FaceVector(Vector2 vector)
{
    // A zero vector has no direction, so the character keeps the way it faces.
    if (vector.x == 0 && vector.y == 0)
    {
        return;
    }
    const Vector2 unit = vector.Normalize();
    double angle = std::acos(unit.x);
    // Arc cosine covers only the half turn from 0 to pi, and y grows downwards on screen, so a
    // positive y takes the other half. The vector (0, 1) gives 90 degrees, turned into 270, which
    // is Down.
    if (unit.y > 0)
    {
        angle = 2 * std::numbers::pi - angle;
    }
    // A vector with a not-a-number or an infinite component has no direction either.
    if (!std::isfinite(angle))
    {
        return;
    }
    const Facing facing = GetFacingForAngle(angle);
    SetSpriteDirection(facing.spriteDirection);
    // Up and Down carry no side, so the last left or right stays and still decides the flip.
    if (facing.direction != CharacterDirection::None)
    {
        direction = facing.direction;
    }
}

void FieldCharacter::UpdateAnimations(int msDelta)
{
    // True on the first update and again after ResetAnimations. Whatever state the character was
    // in, it becomes Standing here.
    if (!animationsStarted)
    {
        SetStanding();
    }
    // All five directions advance together, not just the visible one, so a character that turns in
    // mid-step goes on at the same point of its stride.
    for (int i = 0; i < 5; i++)
    {
        if (Animation* animation = GetAnimation(state, static_cast<FieldCharacterDirection>(i)))
        {
            animation->Update(msDelta);
        }
    }
}

void FieldCharacter::ResetAnimations()
{
    for (int i = 0; i < 5; i++)
    {
        if (Animation* animation = GetAnimation(state, static_cast<FieldCharacterDirection>(i)))
        {
            animation->Reset();
        }
    }
    // Nothing is drawn until the next update picks a standing animation again; the state itself is
    // left alone.
    currentAnimation = nullptr;
    isMouseOver = false;
    isClicked = false;
    animationsStarted = false;
}

Rectangle FieldCharacter::GetScreenRect(Vector2 cameraOffset) const
{
    const Rectangle& clickRect = description.clickRect;
    // The corner is cut to whole pixels towards zero: position 100.7, camera 20.2 and rectangle
    // offset 5 give 85. Height is subtracted so that the mouse area follows the raised sprite.
    return Rectangle(std::trunc(position.x - cameraOffset.x + clickRect.x),
                     std::trunc(position.y - cameraOffset.y + clickRect.y - height), clickRect.width,
                     clickRect.height);
}

void FieldCharacter::Update(int msDelta)
{
    Update(msDelta, Vector2(0, 0));
}

void FieldCharacter::Update(int msDelta, const Rectangle& screenRect)
{
    UpdateAnimations(msDelta);
    UpdateHoverAndClick(screenRect);
}

void FieldCharacter::Update(int msDelta, Vector2 cameraOffset)
{
    UpdateAnimations(msDelta);
    UpdateHoverAndClick(cameraOffset);
}

void FieldCharacter::UpdateHoverAndClick(Vector2 cameraOffset)
{
    UpdateHoverAndClick(GetScreenRect(cameraOffset));
}

void FieldCharacter::UpdateHoverAndClick(const Rectangle& screenRect)
{
    // The cutscene is looked up only when there is no encounter. Having either one allows the
    // hover, while the click below is recorded even without them.
    const bool hasClickAction = GetClickEncounter() != nullptr || GetClickCutscene() != nullptr;
    isMouseOver = hasClickAction && FieldMouse::IsHovered(screenRect);
    if (isMouseOver)
    {
        FieldMouse::ShowHover(CursorType::Talk, description.name);
    }
    isClicked = FieldMouse::IsClickedOrDoubleClicked(screenRect);
}

void FieldCharacter::UpdateHeight(const std::vector<std::unique_ptr<HeightMap>>& heightMaps)
{
    // Starts from zero, so leaving all maps puts the character back on the ground. Overlapping
    // maps add up: heights of 10 and 5 at the anchor lift it by 15.
    height = 0;
    const Vector2 anchor = GetAnchorPoint();
    for (const auto& map : heightMaps)
    {
        if (map->boundingPolygon.Contains(anchor))
        {
            height += map->GetHeightAtPoint(anchor);
        }
    }
}
