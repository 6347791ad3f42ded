// A location's input and motion: walking into exits, hovering and clicking field objects, the partner's field
// cursor, floor clicks and steering, reaching a target, moving with collision push-out, and the partner following.
#include "field/Location.h"

#include "case/Case.h"
#include "case/PartnerManager.h"
#include "field/Crowd.h"
#include "field/FieldCharacter.h"
#include "field/ForegroundElement.h"
#include "field/HeightMap.h"
#include "field/HitBox.h"
#include "shell/MouseHelper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Speeds are in pixels per second: MoveCharacter turns them into a step with msDelta * speed /
// 1000, so 20 ms of walking covers 6 pixels.
constexpr double gWalkingSpeed = 300;
constexpr double gRunningSpeed = 600;
// Steering holds the player in place while the mouse is nearer than this many frames of walking (or running).
constexpr double gFrameRate = 60;
// This gives 25 pixels for walking and 50 for running, five frames of movement at 5 and 10 pixels
// a frame.
constexpr double gSteeringWalkDeadZone = 1500 / gFrameRate;
constexpr double gSteeringRunDeadZone = 3000 / gFrameRate;
// The player's feet follow the held mouse point itself.
constexpr double gSteeringOffsetY = 0;
// A step that brings a walker less than this part of its length nearer to its waypoint ends its walk.
constexpr double gLeastProgress = 0.01;

double SpeedOf(FieldCharacterState state)
{
    switch (state)
    {
    case FieldCharacterState::Walking:
        return gWalkingSpeed;
    case FieldCharacterState::Running:
        return gRunningSpeed;
    default:
        return 0;
    }
}

double HitBoxWidth(const FieldCharacter* character)
{
    const HitBox* hitBox = character->GetHitBox();
    // A character without collidable shapes counts as having no width, so the partner's following
    // distance shrinks to the other half width plus 20.
    if (hitBox == nullptr || hitBox->collidableObjectList.empty())
    {
        return 0;
    }
    return hitBox->GetBoundingBox().width;
}

// A pointer that shares no ownership: the location's objects outlive every search that reads them.
std::shared_ptr<const HitBox> Borrowed(const HitBox* hitBox)
{
    // The aliasing constructor with an empty owner yields a pointer with no control block: it
    // never deletes the hit box and does not keep it alive either.
    return std::shared_ptr<const HitBox>(std::shared_ptr<const HitBox>(), hitBox);
}

Vector2 MouseWorldPoint(Vector2 cameraOffset)
{
    return MouseHelper::GetMousePosition() + cameraOffset;
}

}

// ---- Ranges and clicks ----

bool Location::IsPlayerWithinInteractionRange() const
{
    if (targetedElement == nullptr || playerCharacter == nullptr)
    {
        return false;
    }
    const Rectangle r = targetedElement->GetInteractionRect();
    const Vector2 p = playerCharacter->GetAnchorPoint();
    const double d = targetedElement->HasInteractionLocation() ? 20 : 150;
    // The rectangle is widened by d on each side, edges included. With x 400 and width 100, an
    // anchor from 250 to 650 is in range, or from 380 to 520 when the element has its own
    // interaction location.
    return r.x - d <= p.x && p.x <= r.x + r.width + d && r.y - d <= p.y && p.y <= r.y + r.height + d;
}

bool Location::CanInteractWithTargetedElement() const
{
    // UpdateMovement relies on this test: a true result guarantees that both the target and the
    // player exist, and it dereferences them without asking again.
    if (targetedElement == nullptr || playerCharacter == nullptr)
    {
        return false;
    }
    return targetedElement->GetInteractFromAnywhere() || IsPlayerWithinInteractionRange();
}

void Location::OnInteractiveElementClicked(InteractiveElement* element, FieldCharacterState movement)
{
    clickedPosition = MouseWorldPoint(cameraOffset);
    // Must be set before the range test below, which reads targetedElement, and before the path
    // request, which leaves the target out of the obstacles.
    targetedElement = element;
    if (playerCharacter != nullptr && (element->GetInteractFromAnywhere() || IsPlayerWithinInteractionRange()))
    {
        // No walk is needed; UpdateMovement will find the target in range and begin the
        // interaction. The clicks are cleared so that UpdateFloorClickAndSteering does not take
        // the same click for a floor click and drop the target.
        MouseHelper::ClearClick();
        MouseHelper::ClearDoubleClick();
        return;
    }
    // The player may be null here; StartCharacterOnPath then does nothing, while the target stays
    // set.
    StartCharacterOnPath(playerCharacter, element->GetInteractionLocation(), movement, true);
    MouseHelper::ClearClick();
    MouseHelper::ClearDoubleClick();
}

void Location::FindTransitionUnderPlayer()
{
    if (playerCharacter == nullptr)
    {
        return;
    }
    for (const auto& transition : transitionList)
    {
        Vector2 pushOut;
        // Overlap alone counts and the push-out is not applied. The first exit hit wins, and
        // without a hit transitionUnderPlayer keeps its former value.
        if (playerCharacter->IsCollision(transition->GetHitBox(), &pushOut))
        {
            transitionUnderPlayer = transition.get();
            return;
        }
    }
}

// ---- Walkable bounds ----

Rectangle Location::GetWalkableBounds(const FieldCharacter* character)
{
    const Rectangle picture = GetBounds();
    const Rectangle& figure = character->GetClickRect();
    const double anchorY = character->GetAnchorPosition();
    // How far the figure reaches from the anchor point on each side; the anchor point itself stays in the picture.
    const double left = std::fmax(0, figure.width / 2);
    // Above and below are measured separately because the anchor need not lie at the figure's
    // middle height, whereas horizontally half the width is taken on both sides. Negative reaches
    // count as zero.
    const double above = std::fmax(0, anchorY - figure.y);
    const double below = std::fmax(0, figure.y + figure.height - anchorY);
    const auto axis = [](double low, double size, double before, double after, double& from, double& extent) {
        from = low + before;
        extent = size - before - after;
        // A figure larger than the picture leaves no room, so the range collapses to its midpoint.
        // With low 0, size 100, before 80 and after 60, from is 80 and extent -40, which becomes
        // from 60 and extent 0. Callers can therefore pass the range to std::clamp, which needs
        // its lower bound not above the upper one.
        if (extent < 0)
        {
            from += extent / 2;
            extent = 0;
        }
    };
    Rectangle walkable;
    axis(picture.x, picture.width, left, left, walkable.x, walkable.width);
    axis(picture.y, picture.height, above, below, walkable.y, walkable.height);
    return walkable;
}

Vector2 Location::GetWalkablePosition(const FieldCharacter* character)
{
    const Rectangle walkable = GetWalkableBounds(character);
    const Vector2 anchor = character->GetAnchorPoint();
    // The anchor is what gets clamped, while the result is a position; the shift found for the
    // anchor is therefore added to position. An anchor already inside returns the position
    // untouched.
    const Vector2 inside(std::clamp(anchor.x, walkable.x, walkable.x + walkable.width),
                         std::clamp(anchor.y, walkable.y, walkable.y + walkable.height));
    return inside == anchor ? character->position : character->position + (inside - anchor);
}

// ---- Path requests ----

PathfindingRequest Location::MakePathfindingRequest(FieldCharacter* character, Vector2 destination,
                                                    FieldCharacterState movement) const
{
    PathfindingRequest request;
    request.character = character;
    request.characterHitBox = Borrowed(character->GetHitBox());
    request.anchorOffset = character->GetAnchorPoint() - character->position;
    request.start = character->GetAnchorPoint();
    request.destination = destination;
    request.movementState = movement;
    // GetWalkableBounds is not const, hence the cast. The search gets the same bounds to which
    // MoveCharacter later clamps the walker.
    request.bounds = const_cast<Location*>(this)->GetWalkableBounds(character);
    const FieldCharacter* partner = partnerCharacter.get();
    // A cross-cast to the type the obstacle loops compare with, since the same object may have
    // different addresses as InteractiveElement and as ZOrderableObject. It gives null for no
    // target or for a target that is not a drawable object, and then nothing is exempted.
    const auto* target = dynamic_cast<const ZOrderableObject*>(targetedElement);
    const auto isTarget = [&](const ZOrderableObject* object) { return target != nullptr && object == target; };

    if (hitBox != nullptr)
    {
        // The location's own hit box has no position of its own, so its offset is zero.
        request.obstacles.push_back({Borrowed(hitBox.get()), Vector2(0, 0), true});
    }
    // The player blocks other characters but not the partner, whose path leads to the player's own
    // anchor point.
    if (playerCharacter != nullptr && character != playerCharacter && character != partner &&
        playerCharacter->GetHitBox() != nullptr)
    {
        request.obstacles.push_back({Borrowed(playerCharacter->GetHitBox()), playerCharacter->position, true});
    }
    for (const auto& other : characterList)
    {
        // The target is left out because its hit box could otherwise close off the very place the
        // walker is sent to. The partner is matched by id, since characterList can hold an entry
        // for it as well.
        if (other.get() == character || other->GetHitBox() == nullptr || isTarget(other.get()) ||
            (partner != nullptr && other->GetId() == partner->GetId()))
        {
            continue;
        }
        // Characters whose condition is false are still listed, with the condition's current value
        // as the third field.
        request.obstacles.push_back({Borrowed(other->GetHitBox()), other->position, other->IsConditionTrue()});
    }
    for (const auto& element : foregroundElementList)
    {
        if (element->GetHitBox() != nullptr && !isTarget(element.get()))
        {
            request.obstacles.push_back({Borrowed(element->GetHitBox()), Vector2(0, 0), element->IsConditionTrue()});
        }
    }
    for (const auto& crowd : crowdList)
    {
        if (crowd->GetHitBox() != nullptr && !isTarget(crowd.get()))
        {
            request.obstacles.push_back({Borrowed(crowd->GetHitBox()), Vector2(0, 0), true});
        }
    }
    return request;
}

void Location::StartCharacterOnPath(FieldCharacter* character, Vector2 destination, FieldCharacterState movement,
                                    bool threaded)
{
    if (character == nullptr)
    {
        return;
    }
    // The request reads targetedElement, so callers set or clear it before they ask for a path.
    PathfindingRequest request = MakePathfindingRequest(character, destination, movement);
    if (threaded && character->GetHitBox() != nullptr)
    {
        // The case's player character may go before this location does; the worker keeps its own copy.
        request.characterHitBox = std::shared_ptr<const HitBox>(character->GetHitBox()->Clone());
    }
    // The request is moved into the pathfinder. A threaded result takes effect when UpdateMovement
    // calls ApplyFinishedSearches.
    pathfinder.StartCharacterOnPath(std::move(request), threaded);
}

// ---- Hovering and clicking ----

void Location::BuildHoverList()
{
    const auto add = [&](ZOrderableObject* object, HoverKind kind) {
        if (spareHoverNodes.empty())
        {
            hoverList.push_back({object, kind});
        }
        else
        {
            // Same node reuse as in the draw list: the entry is overwritten in place and relinked,
            // and new nodes are made only when no spare is left.
            spareHoverNodes.front() = {object, kind};
            hoverList.splice(hoverList.end(), spareHoverNodes, spareHoverNodes.begin());
        }
    };
    for (const auto& transition : transitionList)
    {
        add(transition.get(), HoverKind::Exit);
    }
    for (const auto& element : foregroundElementList)
    {
        add(element.get(), HoverKind::ForegroundElement);
    }
    for (const auto& element : hiddenForegroundElementList)
    {
        add(element.get(), HoverKind::HiddenForegroundElement);
    }
    if (partnerCharacter != nullptr)
    {
        add(partnerCharacter.get(), HoverKind::Partner);
    }
    for (const auto& character : characterList)
    {
        add(character.get(), HoverKind::Character);
    }
    for (const auto& crowd : crowdList)
    {
        add(crowd.get(), HoverKind::Crowd);
    }
    // Front-most first; the stable sort keeps the order above among equals.
    hoverList.sort([](const HoverEntry& a, const HoverEntry& b) { return IsDrawnAfter(a.object, b.object); });
}

// Goes through the objects from front to back, and the first one under the mouse sets hovered,
// which keeps those behind it from reacting. Returns true when an exit has begun its interaction,
// which also ends the loop.
bool Location::UpdateHoverAndClicks(int msDelta)
{
    const bool clicked = MouseHelper::IsClickedAnywhere() || MouseHelper::IsDoubleClickedAnywhere();
    // A double click makes the player run to the target, a single click makes it walk.
    const FieldCharacterState movement =
        MouseHelper::IsDoubleClickedAnywhere() ? FieldCharacterState::Running : FieldCharacterState::Walking;
    const bool inputAllowed = IsInputAllowed();
    const bool isHeld = MouseHelper::IsMouseHeld() || MouseHelper::IsMouseHeldAfterDoubleClick();
    Partner* partner = Case::GetInstance()->GetPartnerManager()->GetCurrentPartner();
    const bool abilityOn = partner != nullptr && partner->IsFieldAbilityActive();
    const Vector2 mouseWorld = MouseWorldPoint(cameraOffset);
    bool hovered = false;
    bool endsFrame = false;
    // Hover and click for a target while nothing in front of it is hovered and no ability is on.
    const auto takeInput = [&](auto* target, const auto& updateInput) {
        if (abilityOn || hovered)
        {
            return;
        }
        updateInput(*target);
        hovered = target->IsMouseOver();
        if (inputAllowed && target->IsClicked())
        {
            OnInteractiveElementClicked(target, movement);
        }
        // The click is dropped even when input is not allowed, so it cannot take effect later once
        // input is allowed again.
        target->ClearClicked();
    };

    BuildHoverList();
    for (const HoverEntry& entry : hoverList)
    {
        if (endsFrame)
        {
            break;
        }
        switch (entry.kind)
        {
        case HoverKind::Exit: {
            auto* exit = static_cast<Transition*>(entry.object);
            if (exit->GetHitBox() == nullptr || !exit->GetHitBox()->ContainsPoint(Vector2(0, 0), mouseWorld))
            {
                break;
            }
            const bool isOpen = exit->IsOpen();
            // A locked exit of this kind behaves as if it were not there: no cursor, no text and
            // no click.
            if (!isOpen && exit->GetHideWhenLocked())
            {
                break;
            }
            // The cursor and text stay as they are while the button is held, because that is
            // steering and not pointing.
            if (!isHeld && !hovered)
            {
                int cursor = 12;
                if (isOpen)
                {
                    const int direction = static_cast<int>(exit->GetTransitionDirection());
                    // An open exit's cursor follows its direction: direction 5 gives cursor 8, and
                    // anything above 8 gives cursor 0. A locked exit keeps 12.
                    cursor = direction > 8 ? 0 : 3 + direction;
                }
                MouseHelper::SetCursorType(static_cast<CursorType>(cursor));
                gMouseOverText = "To " + exit->GetTargetLocationName();
                hovered = true;
            }
            if (clicked && inputAllowed && exit->HasInteractionLocation())
            {
                // The player already stands in this exit, so it is used at once; any other exit
                // becomes the target and has to be walked to.
                if (exit == transitionUnderPlayer && playerCharacter != nullptr)
                {
                    playerCharacter->FaceVector(mouseWorld - playerCharacter->GetCenterPoint());
                    exit->BeginInteraction(this);
                    endsFrame = true;
                }
                else
                {
                    OnInteractiveElementClicked(exit, movement);
                }
            }
            break;
        }
        case HoverKind::Partner: {
            FieldCharacter* character = partnerCharacter.get();
            takeInput(character, [this](FieldCharacter& target) { target.UpdateHoverAndClick(cameraOffset); });
            break;
        }
        case HoverKind::Character: {
            auto* character = static_cast<FieldCharacter*>(entry.object);
            // The partner has its own entry of kind Partner, so an entry with the same id is
            // passed over here and does not react twice.
            if ((partnerCharacter != nullptr && character->GetId() == partnerCharacter->GetId()) ||
                !character->IsConditionTrue())
            {
                break;
            }
            // Runs before the input test, so the character keeps moving its animation even when
            // something in front is hovered or an ability is on.
            character->UpdateAnimations(msDelta);
            takeInput(character, [this](FieldCharacter& target) { target.UpdateHoverAndClick(cameraOffset); });
            break;
        }
        case HoverKind::Crowd: {
            auto* crowd = static_cast<Crowd*>(entry.object);
            crowd->UpdateVideo(msDelta);
            takeInput(crowd, [this](Crowd& target) { target.UpdateInput(cameraOffset); });
            break;
        }
        case HoverKind::HiddenForegroundElement: {
            auto* element = static_cast<HiddenForegroundElement*>(entry.object);
            // Elements not yet found are left to UpdatePartnerFieldCursor, which handles them
            // while the partner's ability is on.
            if (!element->IsVisible() || !element->isDiscovered)
            {
                break;
            }
            element->UpdateAnimations(msDelta);
            // Only hovered is tested here, not abilityOn, so a found element still reacts while
            // the ability is active.
            if (hovered)
            {
                break;
            }
            element->UpdateHoverAndClick(cameraOffset);
            hovered = element->IsMouseOver();
            // Found elements take their click also while input is not allowed.
            if (element->IsClicked() && element->HasClickAction())
            {
                OnInteractiveElementClicked(element, movement);
            }
            element->ClearClicked();
            break;
        }
        case HoverKind::ForegroundElement: {
            auto* element = static_cast<ForegroundElement*>(entry.object);
            if (!element->IsVisible())
            {
                break;
            }
            element->UpdateAnimations(msDelta);
            if (abilityOn || hovered)
            {
                break;
            }
            element->UpdateHoverAndClick(cameraOffset);
            hovered = element->IsMouseOver();
            if (inputAllowed && element->IsClicked() && element->HasClickAction())
            {
                OnInteractiveElementClicked(element, movement);
            }
            element->ClearClicked();
            break;
        }
        }
    }
    // Reached after an early end too, so hoverList is empty again before the next BuildHoverList,
    // which only appends.
    spareHoverNodes.splice(spareHoverNodes.end(), hoverList);
    return endsFrame;
}

// Returns true in one case: the mouse is within 40 pixels of the nearest unfound element while
// input is not allowed.
bool Location::UpdatePartnerFieldCursor(int msDelta)
{
    PartnerManager* partners = Case::GetInstance()->GetPartnerManager();
    Partner* partner = partners->GetCurrentPartner();
    if (partner == nullptr || !partner->IsFieldAbilityActive())
    {
        return false;
    }
    HiddenForegroundElement* nearest = nullptr;
    int nearestDistance = 0;
    const Vector2 mouse = MouseHelper::GetMousePosition();
    for (const auto& element : hiddenForegroundElementList)
    {
        if (element->isDiscovered || !element->IsVisible())
        {
            continue;
        }
        // Both points are in screen coordinates once the camera offset is taken off. The length is
        // cut to whole pixels, and on a tie the earlier element in the list stays the nearest.
        const int distance = static_cast<int>((element->GetClickPolygonCenter() - cameraOffset - mouse).Length());
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = element.get();
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
    {
        partners->SetCurrentPartnerCursorState(1);
        return false;
    }
    if (nearestDistance > 40)
    {
        // The cursor state rises as the mouse comes nearer: a distance of 250 gives 2, 150 gives
        // 3, 41 gives 4, and 40 or less falls through to 5 below.
        partners->SetCurrentPartnerCursorState(nearestDistance <= 100 ? 4
                                               : nearestDistance <= 200 ? 3
                                               : nearestDistance <= 300 ? 2
                                                                        : 1);
        return false;
    }
    partners->SetCurrentPartnerCursorState(5);
    nearest->Update(msDelta, cameraOffset);
    if (!IsInputAllowed())
    {
        return true;
    }
    // The search above took only unfound elements, so a true value here means that this one was
    // found during the current call.
    if (nearest->isDiscovered)
    {
        bool isRequiredLeft = false;
        for (const auto& element : hiddenForegroundElementList)
        {
            isRequiredLeft = isRequiredLeft || (element->GetIsRequired() && !element->isDiscovered);
        }
        // Only required elements keep the ability on; optional ones still hidden do not. The
        // active test is repeated because a toggle would switch an ability that is already off
        // back on.
        if (!isRequiredLeft && partner->IsFieldAbilityActive())
        {
            partner->ToggleFieldAbility();
        }
    }
    if (nearest->IsClicked() && nearest->HasClickAction())
    {
        const FieldCharacterState movement =
            MouseHelper::IsDoubleClickedAnywhere() ? FieldCharacterState::Running : FieldCharacterState::Walking;
        OnInteractiveElementClicked(nearest, movement);
        nearest->ClearClicked();
    }
    return false;
}

// ---- Floor clicks and steering ----

void Location::UpdateFloorClickAndSteering()
{
    if (playerCharacter == nullptr)
    {
        return;
    }
    const bool isClick = MouseHelper::IsClickedAnywhere();
    const bool isDoubleClick = MouseHelper::IsDoubleClickedAnywhere();
    if (isClick || isDoubleClick)
    {
        // Cleared before the path request, which would otherwise leave the old target out of the
        // obstacles and let its interaction start on arrival.
        targetedElement = nullptr;
        Vector2 goal = MouseWorldPoint(cameraOffset);
        for (const auto& heightMap : heightMapList)
        {
            const Vector2 correction = heightMap->GetFloorOffset(goal);
            // A negative x means that this height map has no correction to give. Corrections add
            // up, since each later map is asked about the goal as already moved.
            if (correction.x >= 0)
            {
                goal += correction;
            }
        }
        StartCharacterOnPath(playerCharacter, goal,
                             isDoubleClick ? FieldCharacterState::Running : FieldCharacterState::Walking, true);
        return;
    }
    const bool isHeld = MouseHelper::IsMouseHeld();
    const bool isHeldRunning = !isHeld && MouseHelper::IsMouseHeldAfterDoubleClick();
    if (isHeld || isHeldRunning)
    {
        const Rectangle walkable = GetWalkableBounds(playerCharacter);
        Vector2 target = MouseWorldPoint(cameraOffset) + Vector2(0, gSteeringOffsetY);
        // Keeps the steering point where the player's anchor can actually go, so a mouse outside
        // the picture leads along its edge.
        target = Vector2(std::clamp(target.x, walkable.x, walkable.x + walkable.width),
                         std::clamp(target.y, walkable.y, walkable.y + walkable.height));
        const Vector2 anchor = playerCharacter->GetAnchorPoint();
        if ((target - anchor).Length() < (isHeld ? gSteeringWalkDeadZone : gSteeringRunDeadZone))
        {
            // With the waypoint equal to the anchor, MoveCharacter puts the player in the standing
            // state. A mouse 30 pixels away therefore still moves a walking player but holds a
            // running one.
            target = anchor;
        }
        // The cancelled mark does two jobs: MoveCharacter reads it as the sign of a steered
        // player, and the release test at the end of this method uses it to stop the walk.
        pathfinder.CancelPath(playerCharacter);
        targetedElement = nullptr;
        pathfinder.characterPaths[playerCharacter].clear();
        pathfinder.characterWaypoints[playerCharacter] = target;
        pathfinder.characterMovementStates[playerCharacter] =
            isHeld ? FieldCharacterState::Walking : FieldCharacterState::Running;
        // A partner still on a searched path gives it up, so that UpdatePartnerFollowing can lead
        // it straight after the moving player.
        if (FieldCharacter* partner = partnerCharacter.get())
        {
            Path& partnerPath = pathfinder.characterPaths[partner];
            if (!partnerPath.empty())
            {
                partnerPath.clear();
                pathfinder.characterWaypoints[partner] = Vector2(-1, -1);
                pathfinder.characterMovementStates[partner] = FieldCharacterState::Standing;
            }
        }
        return;
    }
    // The button is up but the path is still marked as cancelled, so steering has just ended;
    // without this the player would go on toward the last mouse point.
    if (pathfinder.IsPathCancelled(playerCharacter))
    {
        pathfinder.characterMovementStates[playerCharacter] = FieldCharacterState::Standing;
    }
}

// ---- Moving ----

bool Location::IsMovingCharacter(const FieldCharacter* character) const
{
    // The partner is moved by its own call in UpdateMovement, so an entry in characterList with
    // its id must not be moved as well.
    return partnerCharacter == nullptr || character->GetId() != partnerCharacter->GetId();
}

void Location::MoveCharacter(FieldCharacter* character, double speed, int msDelta)
{
    // These are references into the pathfinder's tables, so assigning to state, waypoint or path
    // below changes what the next frame reads.
    FieldCharacterState& state = pathfinder.characterMovementStates[character];
    Vector2& waypoint = pathfinder.characterWaypoints[character];
    Path& path = pathfinder.characterPaths[character];
    const bool isPartner = character == partnerCharacter.get();
    const bool isSteered = character == playerCharacter && pathfinder.IsPathCancelled(character);

    if (state == FieldCharacterState::Standing)
    {
        path.clear();
        // A waypoint of (-1, -1) stands for none. Setting a character's state to Standing
        // elsewhere is enough to end its walk, because this branch then drops the rest of the
        // path.
        waypoint = Vector2(-1, -1);
        character->SetState(FieldCharacterState::Standing);
        return;
    }
    // A negative coordinate means there is nowhere to go yet. A steered player is exempt, as its
    // waypoint comes from the mouse and the walkable bounds.
    if ((waypoint.x < 0 || waypoint.y < 0) && !isSteered)
    {
        return;
    }
    const Vector2 anchor = character->GetAnchorPoint();
    // Already there, so there is no direction to compute. This is also how the steering dead zone
    // brings the player to rest.
    if (waypoint.x == anchor.x && waypoint.y == anchor.y)
    {
        waypoint = Vector2(-1, -1);
        state = FieldCharacterState::Standing;
        character->SetState(FieldCharacterState::Standing);
        return;
    }
    const Vector2 direction = (waypoint - anchor).Normalize();
    const double step = msDelta * speed / 1000;
    character->position += direction * step;
    character->SetState(state);

    // Each push acts on the position left by the one before, so the order of the calls below can
    // affect where the character ends up.
    const auto pushOut = [&](auto* other) {
        Vector2 push;
        if (character->IsCollision(other, &push))
        {
            character->position += push;
        }
    };
    pushOut(hitBox.get());
    for (const auto& other : characterList)
    {
        // The player and the partner push nobody away here, so characters can pass through them,
        // and a character whose condition is false has no body.
        if (other.get() != character && other.get() != playerCharacter && other.get() != partnerCharacter.get() &&
            other->IsConditionTrue())
        {
            pushOut(static_cast<const FieldCharacter*>(other.get()));
        }
    }
    for (const auto& element : foregroundElementList)
    {
        if (element->IsVisible())
        {
            pushOut(static_cast<const ForegroundElement*>(element.get()));
        }
    }
    for (const auto& crowd : crowdList)
    {
        pushOut(static_cast<const Crowd*>(crowd.get()));
    }
    // Comes after the pushes, since one of them may have shoved the character out of the walkable
    // bounds.
    character->position = GetWalkablePosition(character);

    const Vector2 newAnchor = character->GetAnchorPoint();
    const Vector2 toWaypoint = (waypoint - newAnchor).Normalize();
    // Both vectors have unit length, so this is the cosine of the angle between the walking
    // direction and the way still to go.
    const double dot = toWaypoint.Dot(direction);
    // A step that ends within a pixel of the waypoint has reached it as surely as one that passes it: the walk goes
    // on along the path (a steered player's waypoint is the mouse, which it keeps following).
    const bool reached = !isSteered && (newAnchor - waypoint).Length() <= 1;
    // An angle of 90 degrees or more means that the waypoint is now beside or behind the walker.
    // With the waypoint 3 pixels ahead and a step of 5, it lies 2 behind and the cosine is -1.
    // Rounding can push the value slightly past 1 or -1, where acos has no result, so those cases
    // are decided without it.
    const bool passed = reached || dot < -1 || (dot <= 1 && std::acos(dot) >= std::numbers::pi / 2);
    if (!passed)
    {
        if (isPartner && playerCharacter != nullptr)
        {
            double remaining = (newAnchor - waypoint).Length();
            Vector2 previous = waypoint;
            for (const Vector2& next : path)
            {
                remaining += (next - previous).Length();
                previous = next;
            }
            // The partner stops short of the path's end, which is the player's own place. The
            // distance is summed along the path and not as the crow flies: hit boxes 60 and 80
            // wide give 30 + 40 + 20, so it halts with 90 pixels left.
            if (remaining <= HitBoxWidth(character) / 2 + HitBoxWidth(playerCharacter) / 2 + 20)
            {
                path.clear();
                waypoint = Vector2(-1, -1);
                state = FieldCharacterState::Standing;
                character->SetState(FieldCharacterState::Standing);
                return;
            }
        }
        // Held back by what it walks against (or by the edge of the picture), the character would walk in place
        // for ever: its walk ends here instead.
        const double progress = (waypoint - anchor).Length() - (waypoint - newAnchor).Length();
        // For a step of 5 pixels the walker must come at least 0.05 nearer. The test for a
        // positive step keeps a frame with no elapsed time from ending the walk.
        if (!isSteered && step > 0 && progress < gLeastProgress * step)
        {
            path.clear();
            waypoint = Vector2(-1, -1);
            state = FieldCharacterState::Standing;
            character->SetState(FieldCharacterState::Standing);
            return;
        }
        // Turns toward the waypoint as seen from the new place, so a character sliding along an
        // obstacle looks where it wants to go and not where it was pushed.
        character->FaceVector(toWaypoint);
        return;
    }
    if (path.empty())
    {
        if (!isPartner)
        {
            // The last step may overshoot or fall a pixel short, so the character is set exactly
            // on the goal. The partner is left where it is.
            character->SetAnchorPoint(waypoint);
        }
        // A steered player keeps its waypoint and state. For the others only the pathfinder's
        // state changes here; the next call's Standing branch passes it on to the character.
        if (!isSteered)
        {
            waypoint = Vector2(-1, -1);
            state = FieldCharacterState::Standing;
        }
        return;
    }
    // The next leg starts with the following call; whatever the step had left over is not carried
    // into it.
    waypoint = path.front();
    path.pop_front();
}

void Location::UpdateMovement(int msDelta)
{
    // Comes first so that a path found since the last frame is already walked in this one.
    pathfinder.ApplyFinishedSearches();

    if (CanInteractWithTargetedElement())
    {
        InteractiveElement* target = targetedElement;
        playerCharacter->FaceVector(clickedPosition - playerCharacter->GetCenterPoint());
        if (FieldCharacter* partner = partnerCharacter.get())
        {
            // The cast makes both sides the same base type for the comparison. A partner who is
            // the target turns to the player; otherwise it looks at the clicked point too.
            if (target == static_cast<InteractiveElement*>(partner))
            {
                partner->FaceVector(playerCharacter->GetCenterPoint() - partner->GetCenterPoint());
            }
            else
            {
                partner->FaceVector(clickedPosition - partner->GetCenterPoint());
            }
        }
        // Cleared before the interaction begins, so that the next frame does not start it again
        // and a target set during BeginInteraction is not wiped out.
        targetedElement = nullptr;
        target->BeginInteraction(this);
        // Tested again because BeginInteraction is handed this location and may have changed the
        // player.
        if (playerCharacter != nullptr)
        {
            pathfinder.characterMovementStates[playerCharacter] = FieldCharacterState::Standing;
        }
    }

    if (playerCharacter != nullptr)
    {
        // The player moves before the partner and the other characters, and the following step at
        // the end measures from the player's new place.
        MoveCharacter(playerCharacter, SpeedOf(GetMovementState(playerCharacter)), msDelta);
    }
    if (partnerCharacter != nullptr)
    {
        MoveCharacter(partnerCharacter.get(), SpeedOf(GetMovementState(partnerCharacter.get())), msDelta);
    }
    for (const auto& character : characterList)
    {
        if (IsMovingCharacter(character.get()))
        {
            MoveCharacter(character.get(), SpeedOf(GetMovementState(character.get())), msDelta);
        }
    }

    if (playerCharacter != nullptr)
    {
        playerCharacter->Update(msDelta, cameraOffset);
    }
    UpdatePartnerFollowing(msDelta);
}

void Location::UpdatePartnerFollowing(int msDelta)
{
    FieldCharacter* partner = partnerCharacter.get();
    if (partner == nullptr || playerCharacter == nullptr)
    {
        return;
    }
    bool searchAfterwards = false;
    // An interaction in progress suspends the following but leaves the partner's current path
    // alone; only when input is not allowed is the partner made to stand as well.
    if (interactingElement != nullptr || !IsInputAllowed())
    {
        if (!IsInputAllowed())
        {
            pathfinder.characterMovementStates[partner] = FieldCharacterState::Standing;
            partner->SetState(FieldCharacterState::Standing);
        }
    }
    else
    {
        const Vector2 playerAnchor = playerCharacter->GetAnchorPoint();
        const Vector2 partnerAnchor = partner->GetAnchorPoint();
        const double d = (playerAnchor - partnerAnchor).Length();
        // The distance to keep is cut to whole pixels: widths 61 and 80 give 30.5 + 40 + 20 =
        // 90.5, so s is 90.
        const double s = std::trunc(HitBoxWidth(partner) / 2 + HitBoxWidth(playerCharacter) / 2 + 20);
        const FieldCharacterState playerState = GetMovementState(playerCharacter);
        if (d <= s)
        {
            partner->FaceVector(playerAnchor - partnerAnchor);
            pathfinder.characterMovementStates[partner] = FieldCharacterState::Standing;
            partner->SetState(FieldCharacterState::Standing);
        }
        else if (playerState != FieldCharacterState::Standing)
        {
            // While the player moves, the partner goes straight toward it at the same pace without
            // a search. Any old path is dropped, since MoveCharacter would otherwise move the
            // partner along it as well.
            pathfinder.characterPaths[partner].clear();
            pathfinder.characterWaypoints[partner] = Vector2(-1, -1);
            pathfinder.characterMovementStates[partner] = playerState;
            // The step never carries the partner nearer than s: with d 94 and s 90, a walking step
            // of 4.8 for 16 ms is cut to 4. The lower limit keeps the step positive even when no
            // time has passed.
            const double step = std::max(0.001, std::min(msDelta * SpeedOf(playerState) / 1000, d - s));
            const Vector2 direction = (playerAnchor - partnerAnchor).Normalize();
            partner->position += direction * step;
            // Only the walkable bounds are kept here; obstacles do not push the partner back
            // during this direct following.
            partner->position = GetWalkablePosition(partner);
            partner->SetState(playerState);
            partner->FaceVector(direction);
        }
        else
        {
            // The player stands still but the partner is too far off, so a real path around the
            // obstacles is needed.
            searchAfterwards = true;
        }
    }
    if (searchAfterwards)
    {
        // Searched on the spot and not in the worker, so the request can use the borrowed hit box.
        // It is repeated in each frame that ends with the player standing and the partner still
        // farther away than s.
        StartCharacterOnPath(partner, playerCharacter->GetAnchorPoint(), FieldCharacterState::Walking, false);
    }
    // Animations only: the partner's hover test ran with the camera offset earlier in the frame.
    partner->UpdateAnimations(msDelta);
}
