// A dialog cutscene: a full-screen picture story told during a conversation, a background with sprite elements on
// it, advanced frame by frame when the dialog asks. Each frame moves elements, changes their tint and may cross-fade
// to a new background, every change running linearly over the frame's duration.
//
// Elements belong to the dialog cutscene manager and are shared: two cutscenes naming one element move the same
// object. Ids that name nothing are skipped: an unknown element with a line printed, an unknown sprite silently.
// Threads: read on the case-loading thread; everything else on the main thread. No lock. Performance: element ids
// are resolved once per cutscene, sprite ids once per element and background.
#pragma once

#include "foundation/Color.h"
#include "foundation/EasingFunction.h"
#include "foundation/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Sprite;
class XmlReader;

class DialogCutsceneAnimationElement
{
public:
    // Reads the "DialogCutsceneAnimationElement" child of the reader's current element; the current values are 0
    // until the first reset.
    explicit DialogCutsceneAnimationElement(XmlReader& reader);

    // Back to the starting position and tint, with no change running.
    void Reset();
    void BeginPositionChange(int x, int y, int msDuration);
    void BeginTintChange(int a, int r, int g, int b, int msDuration);
    // The current values follow the running changes, truncated toward zero.
    void Update(int msDelta);
    // Every running change jumps to its end; the eases stay, finished.
    void FinishChanges();
    void ClearChanges();
    void Draw();

    int GetX() const { return current[X]; }
    int GetY() const { return current[Y]; }
    // The tint on the byte scale, 0 to 255: alpha, red, green, blue.
    Color GetTint() const;
    const std::string& GetSpriteId() const { return spriteId; }

private:
    enum Value
    {
        X,
        Y,
        A,
        R,
        G,
        B,
        ValueCount,
    };

    void BeginChange(Value value, int target, int msDuration);

    std::string spriteId;
    Sprite* sprite = nullptr;  // owned by the Case's sprite manager
    int original[ValueCount] = {};
    int current[ValueCount] = {};
    std::unique_ptr<EasingFunction> eases[ValueCount];
};

class DialogCutsceneAnimationFrame
{
public:
    // Reads the reader's current "DialogCutsceneAnimationFrame" element.
    explicit DialogCutsceneAnimationFrame(XmlReader& reader);

    // Starts the frame's moves and tint changes on the elements they name, in id order; an id that names no element
    // is skipped with a line printed.
    void Begin() const;

    int GetMsDuration() const { return msDuration; }
    const std::string& GetNewBackgroundSpriteId() const { return newBackgroundSpriteId; }

private:
    // Reads the map's entries, each an element id and its target (a Vector2 or a Color) inside changeName.
    template <typename Target>
    static void ReadChanges(XmlReader& reader, const char* mapName, const char* changeName,
                            std::map<std::string, Target>& changes);

    int msDuration = 0;
    std::string newBackgroundSpriteId;
    // Target per element id; a later entry for the same id wins.
    std::map<std::string, Vector2> positionChanges;
    std::map<std::string, Color> tintChanges;
};

class DialogCutsceneAnimation
{
public:
    // Reads the "DialogCutsceneAnimation" child of the reader's current element.
    explicit DialogCutsceneAnimation(XmlReader& reader);

    // From the first frame, the elements and the background as they start.
    void Begin();
    // Running changes jump to their targets and a fading background takes its place, then the next frame starts;
    // past the last frame the cutscene is finished and the picture stays.
    void AdvanceToNextFrame();
    void FinishCurrentFrame();
    // The elements and the background as they start; the frame index and the finished flag stay.
    void Reset();
    void Update(int msDelta);
    void Draw();

    // The element ids resolved through the manager, once; ids that name no element are left out with a line.
    const std::vector<DialogCutsceneAnimationElement*>& GetElements();

    const std::string& GetId() const { return id; }
    bool IsFinished() const { return isFinished; }
    int GetFrameIndex() const { return frameIndex; }
    double GetNewBackgroundOpacity() const { return newBackgroundOpacity; }

private:
    // The background being faded in, if any, becomes the background at once; the fade goes.
    void PutNewBackgroundInPlace();
    void DropBackgroundFade();

    Sprite* background = nullptr;  // owned by the Case's sprite manager, as every sprite here
    std::vector<std::string> elementIdList;
    std::vector<DialogCutsceneAnimationElement*> elements;  // owned by the manager
    bool elementsResolved = false;
    std::vector<DialogCutsceneAnimationFrame> frameList;
    int frameIndex = 0;
    Sprite* newBackground = nullptr;
    double newBackgroundOpacity = 0;
    std::unique_ptr<EasingFunction> newBackgroundFade;
    std::string id;
    std::string backgroundSpriteId;
    bool isFinished = false;
};
