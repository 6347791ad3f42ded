// The base of every full screen of the game and of the updater: resources, initialisation, per-frame update and draw.
#pragma once

#include <string>

// A screen never starts the next one itself: it marks itself finished and names the next screen's id, and the
// screen manager switches on the same frame. An empty next id means quit.
class Screen
{
public:
    virtual ~Screen() = default;

    virtual void LoadResources() {}
    virtual void UnloadResources() {}
    // Runs each time the screen becomes current or overlay; overrides call this so that the screen starts unfinished.
    virtual void Init();
    virtual void Update(int elapsedMilliseconds) = 0;
    virtual void UpdateAudio(int elapsedMilliseconds) { (void)elapsedMilliseconds; }
    virtual void Draw() = 0;
    virtual bool ShouldDrawCursor() { return true; }

    bool GetIsFinished() const { return isFinished; }
    const std::string& GetNextScreenId() const { return nextScreenId; }

protected:
    bool isFinished = false;
    std::string nextScreenId;
};
