// A person who stands and walks in a location: the player, the partner who follows, the characters a location lists
// and those of field cutscenes. One animation per movement state and sprite direction, a hit box for collisions, a
// click rectangle that starts an encounter or a field cutscene, and the height of the floor under its feet.
// Threads: read on the case-loading thread; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"
#include "field/InteractiveElement.h"
#include "field/ZOrderableObject.h"
#include "foundation/Enumerations.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Animation;
class AnimationSound;
class Condition;
class Crowd;
class ForegroundElement;
class HeightMap;
class HitBox;
class XmlReader;

class FieldCharacter : public InteractiveElement, public ZOrderableObject, public CaseFieldCharacter
{
public:
    // One animation id per FieldCharacterDirection (Up, DiagonalUp, Side, DiagonalDown, Down).
    using AnimationIds = std::array<std::string, 5>;

    // What the case file says a character is; copied whole into every clone, so a field added here is copied too.
    struct Description
    {
        std::string id;
        std::string name;
        AnimationIds standingAnimationIds;
        AnimationIds walkingAnimationIds;
        AnimationIds runningAnimationIds;
        int anchorPosition = 0;
        // Relative to the position.
        Rectangle clickRect;
        Vector2 interactionLocation;

        bool operator==(const Description& other) const = default;
    };

    // The sprite and mirror direction for a facing angle (radians, counter-clockwise from screen right with screen
    // up positive, 0 to 2 pi); a direction of None keeps the character's own.
    struct Facing
    {
        FieldCharacterDirection spriteDirection;
        CharacterDirection direction;
    };
    static Facing GetFacingForAngle(double angle);

    // The "FieldCharacter" child of the reader's current element. Throws QuillmereException for a missing element
    // and for an animation entry whose "Direction" is none of the five names.
    explicit FieldCharacter(XmlReader& reader);
    // Everything else at its construction value: at (0, 0), no hit box or condition, facing Left and Side, anchor 0,
    // interaction location (0, 0).
    FieldCharacter(const std::string& id, const std::string& name, const AnimationIds& standingAnimationIds,
                   const AnimationIds& walkingAnimationIds, const AnimationIds& runningAnimationIds);
    ~FieldCharacter() override;

    // A copy of the description, the hit box, the condition and the use-from-anywhere flag. The placement (position,
    // direction, sprite direction) and the click encounter and cutscene ids start fresh: the location and the
    // cutscenes place and turn the copy.
    std::unique_ptr<CaseFieldCharacter> Clone() const override;
    std::unique_ptr<FieldCharacter> CloneCharacter() const;

    // Interaction, as every field object offers it.
    Vector2 GetInteractionLocation() const override;
    Rectangle GetInteractionRect() const override;
    bool HasInteractionLocation() const override;
    void BeginInteraction(InteractionHost* location) override;

    // Drawing and depth.
    bool IsVisible() const override { return true; }
    int GetZOrder() const override;
    const Line* GetZOrderLine() const override { return nullptr; }
    Vector2 GetZOrderPoint() const override { return GetAnchorPoint(); }
    // The current animation, mirrored when facing Right, raised by the height.
    void Draw() override;
    void Draw(Vector2 offset) override;

    // The partner's conversation encounter when this is the current partner's character (never kept), else the
    // encounter of the click encounter id, kept once found.
    CaseEncounter* GetClickEncounter();
    CaseFieldCutscene* GetClickCutscene();
    // Whether the character is present: true without a condition.
    bool IsConditionTrue() const;

    // (Position.X + ClickRect.X + ClickRect.Width / 2, Position.Y + AnchorPosition): where the feet stand.
    Vector2 GetAnchorPoint() const;
    // The middle of the click rectangle, raised by the height: what the camera follows.
    Vector2 GetCenterPoint() const;
    // Moves the character so that its anchor point lies at the target.
    void SetAnchorPoint(Vector2 target);
    // Stores the four values without touching the animations (for field cutscenes).
    void SetPlacement(CharacterDirection direction, FieldCharacterDirection spriteDirection, Vector2 position,
                      FieldCharacterState state);
    // The current frame's sound the first time it is asked for; null without a current animation.
    AnimationSound* TakeCurrentFrameSound();

    // Collisions of this character's hit box, at its position or at a trial position, against another character at
    // its position or a hit box at (0, 0). The push-out that moves this character clear is written to pushOut.
    // Without a hit box on either side there is no collision.
    bool IsCollision(const FieldCharacter* other, Vector2* pushOut) const;
    bool IsCollision(const ForegroundElement* other, Vector2* pushOut) const;
    bool IsCollision(const Crowd* other, Vector2* pushOut) const;
    bool IsCollision(const HitBox* other, Vector2* pushOut) const;
    bool IsCollision(Vector2 position, const FieldCharacter* other, Vector2* pushOut) const;
    bool IsCollision(Vector2 position, const ForegroundElement* other, Vector2* pushOut) const;
    bool IsCollision(Vector2 position, const Crowd* other, Vector2* pushOut) const;
    bool IsCollision(Vector2 position, const HitBox* other, Vector2* pushOut) const;
    bool IsCollision(Vector2 position, const HitBox* other, Vector2 otherPosition, Vector2* pushOut) const;

    // The animation of the state for the direction; null for None. The first asking resolves all five of the state.
    Animation* GetStandingAnimation(FieldCharacterDirection direction);
    Animation* GetWalkingAnimation(FieldCharacterDirection direction);
    Animation* GetRunningAnimation(FieldCharacterDirection direction);
    // Resets the old state's five animations and begins the new state's; the state itself is not changed.
    void SwitchAnimationSet(FieldCharacterState newState);
    void SetStanding();
    void SetState(FieldCharacterState newState);
    void SetSpriteDirection(FieldCharacterDirection direction);
    // Turns towards the vector; the zero vector changes nothing.
    void FaceVector(Vector2 vector);
    // All five animations of the state advance together, so that turning keeps the step.
    void UpdateAnimations(int msDelta);
    // For when the location is left: the next update starts standing again.
    void ResetAnimations();

    // Animations, then the hover and click test on the character's screen rectangle.
    void Update(int msDelta);
    void Update(int msDelta, const Rectangle& screenRect);
    void Update(int msDelta, Vector2 cameraOffset);
    void UpdateHoverAndClick(Vector2 cameraOffset);
    void UpdateHoverAndClick(const Rectangle& screenRect);
    // The sum of the heights of every map whose area holds the anchor point.
    void UpdateHeight(const std::vector<std::unique_ptr<HeightMap>>& heightMaps);

    const Description& GetDescription() const { return description; }
    const std::string& GetId() const { return description.id; }
    const std::string& GetName() const { return description.name; }
    int GetAnchorPosition() const { return description.anchorPosition; }
    const Rectangle& GetClickRect() const { return description.clickRect; }
    const HitBox* GetHitBox() const { return hitBox.get(); }
    const Condition* GetCondition() const { return condition.get(); }
    FieldCharacterState GetState() const { return state; }
    Animation* GetCurrentAnimation() const { return currentAnimation; }
    int GetHeight() const { return height; }
    bool IsMouseOver() const { return isMouseOver; }
    bool IsClicked() const { return isClicked; }
    void ClearClicked() { isClicked = false; }

    // Where the top-left corner of the drawn frame lies, in location pixels.
    Vector2 position;
    // Drawn mirrored when Right.
    CharacterDirection direction = CharacterDirection::Left;
    FieldCharacterDirection spriteDirection = FieldCharacterDirection::Side;
    std::string clickEncounterId;
    std::string clickCutsceneId;

private:
    using AnimationSet = std::array<Animation*, 5>;

    Animation* GetAnimation(FieldCharacterState forState, FieldCharacterDirection forDirection);
    AnimationSet* GetAnimationSet(FieldCharacterState forState);
    void ResolveAnimationSet(FieldCharacterState forState);
    Rectangle GetScreenRect(Vector2 cameraOffset) const;

    Description description;
    std::unique_ptr<HitBox> hitBox;
    std::unique_ptr<Condition> condition;

    AnimationSet standingAnimations{};
    AnimationSet walkingAnimations{};
    AnimationSet runningAnimations{};
    bool animationsStarted = false;
    FieldCharacterState state = FieldCharacterState::Unknown;
    Animation* currentAnimation = nullptr;
    // Caches of what the ids name; owned by the content and cutscene managers.
    CaseEncounter* clickEncounter = nullptr;
    CaseFieldCutscene* clickCutscene = nullptr;
    int height = 0;
    bool isMouseOver = false;
    bool isClicked = false;
};
