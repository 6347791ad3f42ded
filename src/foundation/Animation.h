// A timed list of frames, each showing one sprite for some milliseconds and optionally carrying a sound to be played
// when the frame is shown. A frame of duration 0 holds for ever and marks the animation's end.
//
// Threads: read from XML on the case-loading thread or built on the main thread; updated, drawn and asked for sounds
// on the main thread only; no lock. Performance: after a frame's first use, updating and drawing it look nothing up.
#pragma once

#include "foundation/AnimationSound.h"
#include "foundation/CaseServices.h"
#include "foundation/Color.h"
#include "foundation/Vector2.h"

#include <memory>
#include <string>
#include <vector>

class Sprite;
class XmlReader;

class Animation
{
public:
    class Frame
    {
    public:
        // Reads the reader's current "Frame" element.
        Frame(XmlReader& reader, ManagerSource spriteSource);
        Frame(int msDuration, const std::string& spriteId, ManagerSource spriteSource);

        void Begin(double startMs = 0);
        void AddTime(int ms) { elapsed += ms; }
        bool IsDone() const { return duration >= 1 && elapsed >= duration; }
        double GetExcessMs() const { return elapsed > duration ? elapsed - duration : 0.0; }
        // The sound, once per showing; null when already taken or without a sound. The frame keeps ownership.
        AnimationSound* TakeSound();
        // Resolved in the sprite source's manager on first use and kept; an unknown id is looked up again next time.
        Sprite* GetSprite();
        void Draw(Vector2 position, bool flipHorizontally, double scale);
        void DrawTinted(Vector2 position, Color color);

        int GetDuration() const { return duration; }
        double GetElapsed() const { return elapsed; }
        const std::string& GetSpriteId() const { return spriteId; }
        void SetSound(std::unique_ptr<AnimationSound> newSound) { sound = std::move(newSound); }

    private:
        int duration = 0;  // milliseconds; 0 or less holds for ever
        std::string spriteId;
        Sprite* sprite = nullptr;  // owned by its sprite manager
        std::unique_ptr<AnimationSound> sound;
        bool soundPlayed = false;
        double elapsed = 0;
        ManagerSource spriteSource;
    };

    // Reads the "Animation" child of the reader's current element. Throws QuillmereException on missing elements,
    // a duration that is not a number or "Invalid sound type."; the frames read so far stay.
    Animation(XmlReader& reader, ManagerSource spriteSource);
    explicit Animation(ManagerSource spriteSource);

    void AddFrame(int msDuration, const std::string& spriteId);
    void SetLastFrameSound(const std::string& sfxId);

    // Both go to the first frame; Begin also restarts its time and sound, Reset keeps them.
    void Begin();
    void Reset();
    // Adds the time to the current frame and enters at most one next frame, carrying the surplus; after the last
    // frame comes the first. Needs a current frame.
    void Update(int msDelta);
    // Moves the index (not the frame shown) to the next frame of duration 0, or past the last frame.
    void SkipToNextStopFrame();

    // A current frame of duration exactly 0.
    bool IsFinished() const;
    bool HasCurrentFrame() const { return currentFrame != nullptr; }
    // Every frame's sprite exists and its sheet is ready; true without frames.
    bool IsReady();
    // The first frame's sprite size; (0, 0) without one.
    Vector2 GetSize();
    Sprite* GetCurrentSprite();
    AnimationSound* TakeCurrentFrameSound();
    int GetFrameIndex() const { return frameIndex; }
    const std::vector<std::unique_ptr<Frame>>& GetFrames() const { return frames; }

    void Draw(Vector2 position);
    void DrawFlipped(Vector2 position, bool flipHorizontally, double scale);
    void DrawTinted(Vector2 position, Color color);

private:
    std::vector<std::unique_ptr<Frame>> frames;
    Frame* currentFrame = nullptr;
    int frameIndex = -1;
    ManagerSource spriteSource;
};
