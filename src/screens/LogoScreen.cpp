// The disclaimer's fades and hold, the logo video and the skip by click.
#include "screens/LogoScreen.h"

#include "case/AudioManager.h"
#include "case/CommonCaseResources.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Video.h"
#include "platform/Platform.h"
#include "shell/MouseHelper.h"

namespace
{

// Runs a screen in two phases, told apart by whether fadeOut has finished: before that a still
// picture is faded in, held and faded out, and from then on a video is updated and drawn. Init
// loads what is not yet loaded and starts fadeIn, Update moves the phases on, and Draw shows the
// state that Update left. The end of the video, or a click during it, releases the resources,
// names the next screen and sets isFinished.
const int HoldMilliseconds = 3000;

}

LogoScreen::LogoScreen() = default;

LogoScreen::~LogoScreen() = default;

void LogoScreen::LoadResources()
{
    disclaimer = ResourceLoader::GetInstance()->LoadImage("image/Disclaimer.png");
    logoVideo = std::make_unique<Video>(false);
    logoVideo->SetVideoAttributes("video/TeamLogoAnimation.mov", 550, 40, 960, 540);
    logoVideo->LoadFile();
    loaded = true;
}

void LogoScreen::UnloadResources()
{
    // Update and Draw return early while this is false, so neither reaches the video pointer once
    // it has been reset.
    loaded = false;
    disclaimer.reset();
    logoVideo.reset();
    // The video's decoder and pictures are the largest blocks the title screen no longer needs.
    platform::ReturnFreedMemory();
}

void LogoScreen::Init()
{
    Screen::Init();
    if (!loaded)
    {
        LoadResources();
    }
    opacity = 0;
    holdTime = 0;
    // The phase is read from fadeOut, so a repeated visit has to clear it or it would start in the
    // video phase.
    fadeOut.Reset();
    fadeIn.Begin();
}

bool LogoScreen::IsDisclaimerReady() const
{
    return disclaimer == nullptr || disclaimer->IsReady();
}

void LogoScreen::Update(int elapsedMilliseconds)
{
    if (!loaded || !IsDisclaimerReady())
    {
        return;
    }

    if (fadeOut.GetIsFinished())
    {
        logoVideo->Update(elapsedMilliseconds);
        if (logoVideo->IsFinished() || MouseHelper::IsClickedAnywhere())
        {
            nextScreenId = "TitleScreen";
            UnloadResources();
            AudioPlayer::StopMusic();
            isFinished = true;
        }
        return;
    }

    if (MouseHelper::IsClickedAnywhere())
    {
        fadeIn.Finish();
        fadeOut.Begin();
        // With both fades ended, neither early return below is taken, so this same update goes on
        // to reset the video and start its music.
        fadeOut.Finish();
        // The click skips the disclaimer only; the video needs a click of its own.
        MouseHelper::ClearClick();
    }

    if (fadeIn.GetIsStarted() && !fadeIn.GetIsFinished())
    {
        fadeIn.Update(elapsedMilliseconds);
        opacity = fadeIn.GetCurrentValue();
        return;
    }
    if (!fadeOut.GetIsStarted())
    {
        holdTime += elapsedMilliseconds;
        // The comparison is strict: in steps of 16 ms the hold reaches 2992 after 187 updates and
        // ends on the 188th, at 3008.
        if (holdTime > HoldMilliseconds)
        {
            fadeOut.Begin();
        }
        return;
    }

    fadeOut.Update(elapsedMilliseconds);
    opacity = fadeOut.GetCurrentValue();
    if (fadeOut.GetIsFinished())
    {
        logoVideo->Reset();
        CommonCaseResources::GetInstance()->GetAudioManager()->PlayBgmWithId("LogoBGM");
    }
}

void LogoScreen::Draw()
{
    if (!loaded || !IsDisclaimerReady())
    {
        return;
    }
    if (fadeOut.GetIsFinished())
    {
        logoVideo->Draw(Vector2(0, 0));
        return;
    }
    if (disclaimer != nullptr)
    {
        disclaimer->DrawTinted(Vector2((gScreenWidth - disclaimer->GetWidth()) * 0.5,
                                       (gScreenHeight - disclaimer->GetHeight()) * 0.5),
                               Color(opacity, 1, 1, 1));
    }
}
