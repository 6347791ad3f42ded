// The first screen after start-up: the disclaimer fades in, stays three seconds and fades out, then the team logo
// video plays with its music; at its end, or on a click, the title screen follows.
#pragma once

#include "foundation/EasingFunction.h"
#include "shell/Screen.h"

#include <memory>

class Image;
class Video;

class LogoScreen : public Screen
{
public:
    LogoScreen();
    ~LogoScreen() override;

    void LoadResources() override;
    void UnloadResources() override;
    void Init() override;
    void Update(int elapsedMilliseconds) override;
    void Draw() override;

    // For tests: whether the disclaimer has gone and the video plays.
    bool IsInVideoPhase() const { return fadeOut.GetIsFinished(); }
    double GetOpacity() const { return opacity; }

private:
    // A missing disclaimer picture counts as ready, so that the screen goes on to the video without it.
    bool IsDisclaimerReady() const;

    std::unique_ptr<Image> disclaimer;
    std::unique_ptr<Video> logoVideo;
    LinearEase fadeIn{0, 1, 1000};
    LinearEase fadeOut{1, 0, 1000};
    double opacity = 0;
    // Milliseconds shown at full opacity.
    int holdTime = 0;
    bool loaded = false;
};
