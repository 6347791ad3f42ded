// The frame in its fixed order, the event table and the shut-down order.
#include "shell/MainLoop.h"

#include "foundation/AudioPlayer.h"
#include "foundation/Clock.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseDataHooks.h"
#include "shell/FramePacing.h"
#include "shell/MouseHelper.h"
#include "shell/ScreenManager.h"
#include "shell/ShutdownWaiters.h"
#include "shell/SingleInstanceCheck.h"
#include "shell/TextInputHelper.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <utility>

bool gQuitRequested = false;
bool gToggleFullscreenRequested = false;
double gFramerate = 60.0;

MainLoop::MainLoop(DelayFunction delay) : delay(std::move(delay))
{
}

void MainLoop::Run()
{
    while (!gQuitRequested)
    {
        RunFrame();
    }
}

void MainLoop::RunFrame()
{
    const double frameStart = static_cast<double>(Clock::GetTicks());
    const int elapsed = FramePacing::ElapsedMilliseconds(previousFrameStart, frameStart);

    ToggleFullscreenIfRequested();

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        HandleEvent(event);
    }
    FollowDrawableSize();
    RaiseWindowOnRequest();

    // At most one piece of main-thread work per frame, textures first, so that loading never stalls a frame long.
    if (ResourceLoader* loader = ResourceLoader::FindInstance())
    {
        if (loader->HasImagesToFinish())
        {
            loader->FinishOneImage();
        }
        else if (loader->HasReadySteps())
        {
            loader->RunOneStep();
        }
    }

    if (CaseDataHooks* hooks = CaseDataHooks::Get())
    {
        hooks->UpdateSharedAudio(elapsed);
    }

    // The screens ask again during their update for the cursor and text they want.
    MouseHelper::SetCursorType(CursorType::Normal);
    gMouseOverText.clear();

    MouseHelper::Update();
    TextInputHelper::Update(elapsed);
    if (gScreenManager != nullptr)
    {
        gScreenManager->Update(elapsed);
    }
    MouseHelper::UpdateCursor();
    MouseHelper::UpdateMouseOverTexts(elapsed);
    if (gScreenManager != nullptr && gScreenManager->IsQuitRequested())
    {
        gQuitRequested = true;
    }

    MouseHelper::ClearClick();
    MouseHelper::ClearDoubleClick();

    Draw();

    const double timeSpent = static_cast<double>(Clock::GetTicks()) - frameStart;
    const FramePacing::FrameWait wait = FramePacing::ComputeFrameWait(gFramerate, timeSpent, carriedFraction);
    carriedFraction = wait.carriedFraction;
    delay(wait.waitMilliseconds);
    previousFrameStart = frameStart;
}

void MainLoop::ToggleFullscreenIfRequested()
{
    if (!gToggleFullscreenRequested)
    {
        return;
    }
    gIsFullscreen = !gIsFullscreen;
    if (gWindow != nullptr)
    {
        SDL_SetWindowFullscreen(gWindow, gIsFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!gIsFullscreen)
        {
            SDL_SetWindowSize(gWindow, gScreenWidth, gScreenHeight);
        }
    }
    // The letterbox follows once the window has its new size, which the desktop may give later or never.
    gToggleFullscreenRequested = false;
}

void MainLoop::LeaveUnansweredFullscreen()
{
    if (gWindow == nullptr)
    {
        return;
    }
    const bool isRecordedFullscreen = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    platform::WindowPixelSize recorded;
    SDL_GetWindowSize(gWindow, &recorded.width, &recorded.height);
    const std::optional<platform::WindowPixelSize> actual = platform::GetWindowSystemSize(gWindow);
    if (!unansweredFullscreen.Observe(isRecordedFullscreen, recorded, actual, Clock::GetTicks()))
    {
        return;
    }
    std::fprintf(stderr, "The desktop did not make the window fullscreen (it is %dx%d); it stays a window.\n",
                 actual->width, actual->height);
    SDL_SetWindowFullscreen(gWindow, 0);
    SDL_SetWindowSize(gWindow, gScreenWidth, gScreenHeight);
}

void MainLoop::FollowDrawableSize()
{
    LeaveUnansweredFullscreen();
    // Polled rather than taken from the resize events, so that every way the size changes is caught in one place;
    // the events of this frame have already brought SDL's record of the size up to date.
    if (FitLetterboxToRenderer())
    {
        // The pointer has not moved, but the virtual point under it has.
        PassMouseState();
    }
}

void MainLoop::PassMouseState()
{
    MouseHelper::UpdateState(leftButtonDown, mouseX, mouseY, mouseInsideWindow);
}

void MainLoop::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        // The rest of this frame still runs.
        gQuitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_ENTER)
        {
            leftButtonDown = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
            mouseInsideWindow = true;
        }
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
        {
            // A press still in progress completes as a release at the last position.
            leftButtonDown = false;
            mouseInsideWindow = false;
        }
        PassMouseState();
        break;
    case SDL_MOUSEMOTION:
        mouseX = event.motion.x;
        mouseY = event.motion.y;
        PassMouseState();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The position comes from the motion events only.
        if (event.button.button == SDL_BUTTON_LEFT)
        {
            leftButtonDown = event.button.state == SDL_PRESSED;
        }
        PassMouseState();
        break;
    case SDL_KEYDOWN:
        TextInputHelper::OnKeyDown(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        TextInputHelper::OnKeyUp(event.key.keysym.sym);
        break;
    case SDL_TEXTINPUT:
        TextInputHelper::OnTextInput(event.text.text);
        break;
    default:
        break;
    }
}

void MainLoop::Draw()
{
    if (gRenderer != nullptr)
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }
    if (gScreenManager != nullptr)
    {
        gScreenManager->Draw();
        if (gScreenManager->ShouldDrawCursor())
        {
            MouseHelper::DrawCursor();
        }
    }
    if (gRenderer != nullptr)
    {
        SDL_RenderPresent(gRenderer);
    }
}

void ShutdownGame()
{
    if (gScreenManager == nullptr)
    {
        return;
    }
    if (CaseDataHooks* hooks = CaseDataHooks::Get())
    {
        hooks->DeleteCase();
    }
    AudioPlayer::Quit();
    gScreenManager.reset();
    TTF_Quit();
    DestroyRendererAndWindow();
}

void ShutDown()
{
    // The case loading and unloading threads use the Case and the shared resources: they end first.
    ShutdownWaiters::WaitForAll();
    // Nothing class-wide may point at the shared fonts once they are freed.
    if (gScreenManager != nullptr)
    {
        gScreenManager->ReleaseSharedValues();
    }
    if (CaseDataHooks* hooks = CaseDataHooks::Get())
    {
        hooks->DeleteSharedResources();
    }
    ShutdownGame();
    ReleaseInstance();
    ResourceLoader::DestroyInstance();
}
