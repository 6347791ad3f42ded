// The game screen's frame state machine over the case threads: loading, waiting for sprites, playing, unloading,
// and the prompt that reports a case or a save that could not be loaded.
#include "screens/GameScreen.h"

#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Vector2.h"
#include "foundation/Video.h"
#include "shell/ScreenManager.h"
#include "ui/PromptOverlay.h"

#include <SDL.h>

#include <cstdio>

namespace
{

const char* const BackgroundVideoId = "ConfrontationEntranceBackground";
const char* const EffectsVideoId = "ConfrontationEntranceVfx";
const char* const SpeedLinesVideoId = "SpeedLines";
const char* const BlockImageId = "ConfrontationEntranceBlock";
const int DotStepMilliseconds = 500;

// Handed to the loading thread through SDL's untyped pointer. Ownership goes with it: the thread
// function deletes it, or StartLoading does when no thread could be created.
struct LoadRequest
{
    GameScreen* screen;
    std::string caseFilePath;
};

}

// The measured text leaves the dots out, so a caller that centres by its width keeps the words
// still while the dots change. With stage "abc" and a dotCount of 2, measured is "Loading abc" and
// drawn is "Loading abc..". dotCount must not be negative, since the cast would turn it into a
// huge length.
LoadingText ComposeLoadingText(const std::string& stage, int dotCount)
{
    LoadingText text;
    text.measured = "Loading";
    if (!stage.empty())
    {
        text.measured += " " + stage;
    }
    text.drawn = text.measured + std::string(static_cast<size_t>(dotCount), '.');
    return text;
}

GameScreen::GameScreen() : failurePrompt(std::make_unique<PromptOverlay>("", false))
{
    failurePrompt->AddButton("OK");
    failurePrompt->LayOutButtons();
    EventProviders::AddListener(EventProviders::CaseParsingEventListeners, this);
    EventProviders::AddListener(EventProviders::PromptOverlayEventListeners, this);
    ShutdownWaiters::Add(this);
}

GameScreen::~GameScreen()
{
    // Both threads work through a raw pointer to this screen, so they are waited for before the
    // listeners and the members they use go away.
    WaitForThreads();
    ShutdownWaiters::Remove(this);
    EventProviders::RemoveListener(EventProviders::PromptOverlayEventListeners, this);
    EventProviders::RemoveListener(EventProviders::CaseParsingEventListeners, this);
}

void GameScreen::LoadResources()
{
    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    AnimationManager* animations = shared->GetAnimationManager();
    // The background video stands for the whole set, since UnloadResources deletes the set
    // together. A second call therefore changes nothing and the pointers from the first stay in
    // use.
    if (animations->GetVideoFromId(BackgroundVideoId) != nullptr)
    {
        return;
    }
    confrontationBackgroundVideo = animations->CreateVideo(BackgroundVideoId, true);
    shared->GetSpriteManager()->AddImage(BlockImageId,
                                         ResourceLoader::GetInstance()->LoadImage("image/ConfrontationEntranceBlock.png"));
    confrontationEffectsVideo = animations->CreateVideo(EffectsVideoId, false);
    confrontationBackgroundVideo->SetVideoAttributes("video/ConfrontationIntroBackground.mov", 30, 42, 960, 360);
    confrontationBackgroundVideo->LoadFile();
    confrontationEffectsVideo->SetVideoAttributes("video/ConfrontationIntroVFX.mov", 108, 42, 960, 360);
    confrontationEffectsVideo->SetFrameSound(0, "ConfrontationEntrance");
    confrontationEffectsVideo->LoadFile();
    speedLinesVideo = animations->CreateVideo(SpeedLinesVideoId, true);
    speedLinesVideo->SetVideoAttributes("video/SpeedLines.mov", 30, 42, 960, 360);
    speedLinesVideo->LoadFile();
}

// Takes back what LoadResources registered in the shared managers. The pointers are cleared as
// well, because the managers were asked to delete the videos behind them.
void GameScreen::UnloadResources()
{
    caseLoaded.store(false);
    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    AnimationManager* animations = shared->GetAnimationManager();
    animations->DeleteVideo(BackgroundVideoId);
    shared->GetSpriteManager()->DeleteImage(BlockImageId);
    animations->DeleteVideo(EffectsVideoId);
    animations->DeleteVideo(SpeedLinesVideoId);
    confrontationBackgroundVideo = nullptr;
    confrontationEffectsVideo = nullptr;
    speedLinesVideo = nullptr;
}

void GameScreen::Init()
{
    Screen::Init();
    // Only the default: StartLoading sets it again, depending on whether a save is to be restored.
    needsStart.store(true);
    unloading.store(false);
    endCaseAfterFailure = false;
    failurePrompt->Reset();
}

// Main thread, with no other load running. Both pending paths are emptied here, so Update does not
// start the same load again in the next frame, even if this one fails.
void GameScreen::StartLoading()
{
    // The save is taken now, on the main thread, so that the loading thread never reads the shell's pending paths.
    saveFilePathForLoad = gSaveFilePathToLoad;
    gSaveFilePathToLoad.clear();
    // Without a save the case must be reset and started by UpdateLoadedCase. With one it must not,
    // as that would throw the restored state away.
    needsStart.store(saveFilePathForLoad.empty());
    loadFailed.store(false);
    // The flags are set before the thread is created: it may finish before SDL_CreateThread
    // returns, and clearing loadThreadEnded afterwards would lose its signal, so it would never be
    // joined. loadInProgress must also be up already, or OnCaseParsingComplete would ignore the
    // load.
    loadThreadEnded.store(false);
    loadInProgress.store(true);
    dotCount = 1;
    dotTime = 0;
    auto* request = new LoadRequest{this, gCaseFilePathToLoad};
    gCaseFilePathToLoad.clear();
    loadThread = SDL_CreateThread(RunLoadCaseThread, "LoadCaseThread", request);
    if (loadThread == nullptr)
    {
        delete request;
        loadInProgress.store(false);
        std::fprintf(stderr, "Couldn't start the case-loading thread: %s\n", SDL_GetError());
        ShowFailure("The case couldn't be loaded:\nthe loading thread could not be started.");
    }
}

// Runs on the loading thread and reports back through failureMessage and the atomic flags; the
// prompt itself is left to the main thread. The return value is not used, as the threads are
// joined without asking for it.
int GameScreen::RunLoadCaseThread(void* data)
{
    std::unique_ptr<LoadRequest> request(static_cast<LoadRequest*>(data));
    GameScreen* screen = request->screen;
    const CaseResult result = Case::LoadCaseOnLoadingThread(request->caseFilePath);
    if (!result.succeeded)
    {
        std::string message = "The case couldn't be loaded:\n" + result.message;
        if (!result.stage.empty())
        {
            message += "\n(while reading its " + result.stage + ")";
        }
        std::fprintf(stderr, "%s\n", message.c_str());
        {
            std::lock_guard lock(screen->failureMutex);
            screen->failureMessage = message;
        }
        screen->loadFailed.store(true);
    }
    // The last use of the screen here. Once the main thread sees it, joining waits for no more
    // than the return.
    screen->loadThreadEnded.store(true);
    return 0;
}

void GameScreen::OnCaseParsingComplete(std::string fileName)
{
    // Only a load this screen started is its business.
    if (fileName != "case.xml" || !loadInProgress.load())
    {
        return;
    }
    if (!saveFilePathForLoad.empty())
    {
        Case* loadedCase = Case::GetInstance();
        loadedCase->Reset();
        needsStart.store(false);
        const CaseResult result = loadedCase->LoadFromSaveFile(saveFilePathForLoad);
        if (!result.succeeded)
        {
            // loadFailed stays down on purpose: the case itself did load. UpdateLoadedCase finds
            // the message instead and ends the case through the ordinary unload, whereas
            // HandleFailedLoad would discard it directly.
            std::lock_guard lock(failureMutex);
            failureMessage = "The save couldn't be loaded:\n" + result.message;
        }
    }
    // Last, so that the main thread sees a reset (and restored) case when it first acts on it.
    caseLoaded.store(true);
}

int GameScreen::RunUnloadCaseThread(void* data)
{
    auto* screen = static_cast<GameScreen*>(data);
    Case::GetInstance()->UnloadResources();
    screen->unloadThreadEnded.store(true);
    return 0;
}

// caseLoaded stays true until FinishUnloading; it is the unloading flag that keeps Update,
// UpdateAudio and Draw away from the case meanwhile.
void GameScreen::StartUnloading()
{
    AudioPlayer::StopMusic();
    unloading.store(true);
    unloadThreadEnded.store(false);
    unloadThread = SDL_CreateThread(RunUnloadCaseThread, "UnloadCaseThread", this);
    if (unloadThread == nullptr)
    {
        // The unload steps are only queued, so the main thread can queue them itself.
        std::fprintf(stderr, "Couldn't start the case-unloading thread: %s\n", SDL_GetError());
        Case::GetInstance()->UnloadResources();
        unloadThreadEnded.store(true);
    }
}

// Called first in each Update, and does not wait for a thread that is still working. A null handle
// afterwards means that the thread has been joined or was never started, which the later checks in
// Update rely on.
void GameScreen::JoinEndedThreads()
{
    if (loadThread != nullptr && loadThreadEnded.load())
    {
        SDL_WaitThread(loadThread, nullptr);
        loadThread = nullptr;
        loadInProgress.store(false);
        // The instance the load replaced (or abandoned) is deleted here, on the main thread.
        Case::DeleteRetiredInstances();
    }
    if (unloadThread != nullptr && unloadThreadEnded.load())
    {
        SDL_WaitThread(unloadThread, nullptr);
        unloadThread = nullptr;
    }
}

// Unlike JoinEndedThreads this ignores the ended flags and blocks until the threads are done,
// however long they take.
void GameScreen::WaitForThreads()
{
    if (loadThread != nullptr)
    {
        SDL_WaitThread(loadThread, nullptr);
        loadThread = nullptr;
        loadInProgress.store(false);
    }
    if (unloadThread != nullptr)
    {
        SDL_WaitThread(unloadThread, nullptr);
        unloadThread = nullptr;
    }
}

void GameScreen::ShowFailure(const std::string& message)
{
    failurePrompt->SetHeaderText(message);
    failurePrompt->Begin("");
}

// Main thread, with neither case thread running. The queued steps are run to the end within this
// one call, so that none is left to run after the case instance is deleted.
void GameScreen::DiscardCase()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    loader->FlushSteps();
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    loader->UnloadCase();
    Case::DeleteInstance();
}

void GameScreen::HandleFailedLoad()
{
    loadFailed.store(false);
    DiscardCase();
    gCaseFilePathToLoad.clear();
    std::string message;
    {
        std::lock_guard lock(failureMutex);
        // Swapping also leaves failureMessage empty. A text left there would be taken for a failed
        // save by UpdateLoadedCase when the next case is loaded.
        message.swap(failureMessage);
    }
    // No case is left to unload, so the prompt's answer leads straight to the title screen.
    endCaseAfterFailure = false;
    ShowFailure(message);
}

// Prompts of other owners may report here too, hence the check of the sender. What the answer
// leads to depends on endCaseAfterFailure: a failed save still has a loaded case to unload, a
// failed load has none.
void GameScreen::OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value)
{
    (void)value;
    if (sender != failurePrompt.get())
    {
        return;
    }
    if (endCaseAfterFailure)
    {
        // Through the ordinary unload, which ends at the title screen.
        endCaseAfterFailure = false;
        Case::GetInstance()->SetIsFinished(true);
        return;
    }
    gScreenManager->LoadMenuScreenResources();
    isFinished = true;
    nextScreenId = "TitleScreen";
}

void GameScreen::FinishUnloading()
{
    DiscardCase();
    caseLoaded.store(false);
    unloading.store(false);
    if (!gCaseFilePathToLoad.empty())
    {
        // Another case was chosen while this one ended: the next frame loads it under this screen.
        return;
    }
    gScreenManager->LoadMenuScreenResources();
    isFinished = true;
    nextScreenId = "TitleScreen";
}

// Takes a loaded case through its phases: sprites first, then a save's failure or its pending
// part, then the start, then ordinary frames. Each of the first two can end the frame early.
void GameScreen::UpdateLoadedCase(int elapsedMilliseconds)
{
    Case* currentCase = Case::GetInstance();
    ResourceLoader* loader = ResourceLoader::GetInstance();
    if (currentCase->IsLoadingSprites())
    {
        if (currentCase->AreSpritesQueued())
        {
            currentCase->StartLoadingSprites();
            waitingForSprites = true;
        }
        else if (!loader->HasReadySteps() && !loader->HasImagesToFinish())
        {
            currentCase->ClearSpritesRequested();
            waitingForSprites = false;
        }
        return;
    }

    {
        std::string saveFailure;
        {
            std::lock_guard lock(failureMutex);
            saveFailure.swap(failureMessage);
        }
        // A save that already failed on loading is not applied any further. One that applies well
        // falls through, and the case runs in this same frame.
        if (saveFailure.empty() && currentCase->HasPendingSave())
        {
            const CaseResult applied = currentCase->ApplyPendingSave();
            if (!applied.succeeded)
            {
                saveFailure = "The save couldn't be loaded:\n" + applied.message;
            }
        }
        if (!saveFailure.empty())
        {
            std::fprintf(stderr, "%s\n", saveFailure.c_str());
            endCaseAfterFailure = true;
            ShowFailure(saveFailure);
            return;
        }
    }

    if (needsStart.load())
    {
        currentCase->Reset();
        currentCase->Start();
        needsStart.store(false);
    }
    // Tested before Update, so a finished case gets no further frame. StartUnloading raises
    // unloading, which keeps later frames from coming here again.
    if (currentCase->GetIsFinished())
    {
        StartUnloading();
    }
    else
    {
        currentCase->Update(elapsedMilliseconds);
    }
}

// The order decides which state wins: a shown prompt halts everything but the joining of threads,
// a failed load comes before a new one, and unloading comes before the loaded case, because
// caseLoaded is still true then.
void GameScreen::Update(int elapsedMilliseconds)
{
    JoinEndedThreads();
    if (failurePrompt->isShown)
    {
        failurePrompt->Update(elapsedMilliseconds);
        return;
    }
    // The thread raises loadFailed before it ends, so the join is awaited: DiscardCase deletes the
    // case instance.
    if (loadFailed.load() && loadThread == nullptr)
    {
        HandleFailedLoad();
        return;
    }

    if (!caseLoaded.load() && loadThread == nullptr && !unloading.load() && !gCaseFilePathToLoad.empty())
    {
        StartLoading();
        if (failurePrompt->isShown)
        {
            return;
        }
    }

    if (unloading.load())
    {
        // Two stages: the thread only queues the unload steps, so after it is joined the case is
        // still asked every frame whether they have been carried out.
        if (unloadThread == nullptr && Case::GetInstance()->AreResourcesUnloaded())
        {
            FinishUnloading();
        }
        return;
    }
    if (caseLoaded.load())
    {
        UpdateLoadedCase(elapsedMilliseconds);
        return;
    }
    dotTime += elapsedMilliseconds;
    // A long frame can take several steps: 450 ms held plus 600 ms gives 1050, two steps and 50
    // left over. Exactly 500 does not step yet. The count goes 1, 2, 3 and back to 1.
    while (dotTime > DotStepMilliseconds)
    {
        dotTime -= DotStepMilliseconds;
        dotCount = dotCount >= 3 ? 1 : dotCount + 1;
    }
}

// Does not look at the prompt, so the case's audio goes on while a failed save is reported.
void GameScreen::UpdateAudio(int elapsedMilliseconds)
{
    if (caseLoaded.load() && !unloading.load())
    {
        Case::GetInstance()->GetAudioManager()->Update(elapsedMilliseconds);
    }
}

LoadingText GameScreen::GetLoadingText() const
{
    return ComposeLoadingText(Case::GetInstance()->GetLoadStage(), dotCount);
}

void GameScreen::Draw()
{
    if (!unloading.load())
    {
        if (caseLoaded.load())
        {
            Case* currentCase = Case::GetInstance();
            // A case that has not been started yet is not drawn, nor one whose sprites are still
            // loading.
            if (!currentCase->IsLoadingSprites() && !needsStart.load())
            {
                currentCase->Draw();
            }
        }
        else if (!failurePrompt->isShown && loadInProgress.load())
        {
            const Font* font = CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("MouseOverFont");
            if (font != nullptr)
            {
                const LoadingText text = GetLoadingText();
                const double width = font->GetWidth(text.measured);
                const double height = font->GetLineHeight();
                // Centred by the text without dots: on a 960 by 540 screen, a width of 200 and a
                // line height of 20 put it at 380, 260.
                font->Draw(text.drawn, Vector2(gScreenWidth / 2.0 - width / 2, gScreenHeight / 2.0 - height / 2));
            }
        }
    }
    // Drawn last, so that it lies over the case, and outside the unloading check.
    if (failurePrompt->isShown)
    {
        failurePrompt->Draw();
    }
}
