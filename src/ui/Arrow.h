// Direction arrows that bounce along their direction to invite a click (scroll, page and navigation arrows), and
// the wider skip arrow beside a skip or fast-forward icon, which a click toggles. Owners update and draw them every
// frame and read isClicked afterwards; neither raises a listener event. Main thread.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

class Image;

enum class ArrowDirection : int
{
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

class Arrow
{
public:
    // Called once at start-up: the arrow pointing right and the one pointing down. Either may be null; arrows
    // using it then have no size and draw nothing.
    static void Initialize(Image* horizontalImage, Image* verticalImage);

    // The click rectangle covers the image widened by 5 pixels across the direction and the whole bounce along it.
    Arrow(int x, int y, ArrowDirection direction, int bounceDistance, bool isClickable);

    // The bounce, then the mouse.
    void Update(int msDelta);
    void UpdateState();
    void Draw(double xOffset, double yOffset);
    void Draw(double xOffset);
    void Draw();
    void Reset();

    Rectangle GetClickRect() const { return clickRect; }
    double GetBounceOffset() const { return bounceOffset; }
    // Where Draw puts the image's top-left corner.
    Vector2 GetDrawPosition(double xOffset, double yOffset) const;

    bool isEnabled = true;  // owners switch it
    bool isClicked = false;
    bool isMouseOver = false;
    bool isMouseDown = false;

private:
    Image* GetImage() const;

    int x;
    int y;
    int width;
    int height;
    ArrowDirection direction;
    int bounceDistance;
    Rectangle clickRect;
    bool isClickable;
    double bounceOffset = 0;
    GravityBounceEase bounceEase;
};

class SkipArrow
{
public:
    // Called once at start-up with the six pictures; any may be null (that picture is then not drawn).
    static void Initialize(Image* doubleArrow, Image* doubleArrowInverted, Image* fastForwardOff, Image* skipOff,
                           Image* fastForwardOn, Image* skipOn);

    SkipArrow(int x, int y, int bounceDistance, bool isClickable, bool isFastForward);

    // A click toggles isOn and is consumed, so nothing updated after the arrow sees it this frame.
    void Update(int msDelta);
    void Draw();
    // Clears the mouse flags and switches off.
    void Reset();

    Rectangle GetClickRect() const { return clickRect; }
    double GetBounceOffset() const { return bounceOffset; }

    bool isEnabled = true;
    bool isClicked = false;
    bool isMouseOver = false;
    bool isMouseDown = false;
    bool isOn = false;

private:
    Image* GetIcon() const;

    int x;
    int y;
    int width;
    int height;
    int bounceDistance;
    Rectangle clickRect;
    bool isClickable;
    bool isFastForward;
    double bounceOffset = 0;
    GravityBounceEase bounceEase;
};
