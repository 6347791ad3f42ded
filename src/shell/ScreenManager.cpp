// Screen switching by id, the overlay rules and the resource swaps between the menus and the game.
#include "shell/ScreenManager.h"

#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"

std::unique_ptr<ScreenManager> gScreenManager;
std::string gCurrentScreenId;
std::string gPreviousScreenId;
std::string gCaseFilePathToLoad;
std::string gSaveFilePathToLoad;

namespace
{
const char* const UnknownScreenIdMessage = "Unknown screen ID.";

template <typename Resource>
Resource* Keep(std::vector<std::unique_ptr<Resource>>& kept, std::unique_ptr<Resource> resource)
{
    Resource* pointer = resource.get();
    if (pointer != nullptr)
    {
        kept.push_back(std::move(resource));
    }
    return pointer;
}

}

ScreenManager::ScreenManager() = default;

ScreenManager::~ScreenManager()
{
    currentScreen = nullptr;
    overlayScreen = nullptr;
    // A std::map destroys its nodes in no promised order; screens go in ascending order of id.
    for (auto& [id, screen] : screens)
    {
        screen.reset();
    }
    // The screens' widgets may still point at the shared pictures and fonts until they are gone.
    ReleaseSharedValues();
    sharedImages.clear();
    sharedFonts.clear();
}

Image* ScreenManager::KeepSharedImage(std::unique_ptr<Image> image)
{
    return Keep(sharedImages, std::move(image));
}

Font* ScreenManager::KeepSharedFont(std::unique_ptr<Font> font)
{
    return Keep(sharedFonts, std::move(font));
}

void ScreenManager::AddSharedValuesRelease(std::function<void()> release)
{
    if (release)
    {
        sharedValuesReleases.push_back(std::move(release));
    }
}

void ScreenManager::ReleaseSharedValues()
{
    // Taken out first, so that a step that reaches the manager again finds nothing left to run.
    std::vector<std::function<void()>> releases = std::move(sharedValuesReleases);
    sharedValuesReleases.clear();
    for (auto release = releases.rbegin(); release != releases.rend(); ++release)
    {
        (*release)();
    }
}

void ScreenManager::AddScreen(const std::string& id, std::unique_ptr<Screen> screen)
{
    std::unique_ptr<Screen>& slot = screens[id];
    if (slot.get() == currentScreen)
    {
        currentScreen = nullptr;
    }
    if (slot.get() == overlayScreen)
    {
        overlayScreen = nullptr;
    }
    slot = std::move(screen);
}

void ScreenManager::FinishLoading() const
{
    // Taken out first: the loading looks up the screens it fills, which must not finish it again.
    const std::function<void()> finish = std::move(unfinishedLoading);
    unfinishedLoading = nullptr;
    if (finish)
    {
        finish();
    }
}

Screen* ScreenManager::GetScreen(const std::string& id) const
{
    FinishLoading();
    auto found = screens.find(id);
    return found == screens.end() ? nullptr : found->second.get();
}

Screen& ScreenManager::GetRegisteredScreen(const std::string& id) const
{
    Screen* screen = GetScreen(id);
    if (screen == nullptr)
    {
        throw QuillmereException(UnknownScreenIdMessage);
    }
    return *screen;
}

void ScreenManager::SetCurrentScreen(const std::string& id)
{
    Screen& screen = GetRegisteredScreen(id);
    gCurrentScreenId = id;
    currentScreen = &screen;
    overlayScreen = nullptr;
    currentScreen->Init();
}

void ScreenManager::Update(int elapsedMilliseconds)
{
    if (overlayScreen != nullptr)
    {
        overlayScreen->UpdateAudio(elapsedMilliseconds);
    }
    if (currentScreen != nullptr)
    {
        currentScreen->UpdateAudio(elapsedMilliseconds);
    }

    if (overlayScreen != nullptr)
    {
        overlayScreen->Update(elapsedMilliseconds);
        if (!overlayScreen->GetIsFinished())
        {
            return;
        }
        // A finished overlay's next id is ignored; the current screen updates in this same frame.
        overlayScreen = nullptr;
    }

    if (currentScreen == nullptr)
    {
        return;
    }
    currentScreen->Update(elapsedMilliseconds);
    if (!currentScreen->GetIsFinished())
    {
        return;
    }

    const std::string nextId = currentScreen->GetNextScreenId();
    if (nextId.empty())
    {
        quitRequested = true;
        return;
    }
    Screen& next = GetRegisteredScreen(nextId);
    gPreviousScreenId = gCurrentScreenId;
    gCurrentScreenId = nextId;
    currentScreen = &next;
    currentScreen->Init();
}

void ScreenManager::Draw()
{
    if (overlayScreen != nullptr)
    {
        overlayScreen->Draw();
    }
    else if (currentScreen != nullptr)
    {
        currentScreen->Draw();
    }
}

bool ScreenManager::ShouldDrawCursor() const
{
    return currentScreen != nullptr && currentScreen->ShouldDrawCursor();
}

void ScreenManager::ShowOverlayScreen(const std::string& id)
{
    overlayScreen = &GetRegisteredScreen(id);
    overlayScreen->Init();
}

void ScreenManager::SwapResources(const char* unloadFirst, const char* unloadSecond, const char* loadFirst,
                                  const char* loadSecond)
{
    Screen& first = GetRegisteredScreen(unloadFirst);
    Screen& second = GetRegisteredScreen(unloadSecond);
    Screen& third = GetRegisteredScreen(loadFirst);
    Screen& fourth = GetRegisteredScreen(loadSecond);
    first.UnloadResources();
    second.UnloadResources();
    third.LoadResources();
    fourth.LoadResources();
}

void ScreenManager::LoadGameScreenResources()
{
    SwapResources("TitleScreen", "CaseSelectionScreen", "GameScreen", "SaveScreen");
}

void ScreenManager::LoadMenuScreenResources()
{
    SwapResources("GameScreen", "SaveScreen", "TitleScreen", "CaseSelectionScreen");
}
