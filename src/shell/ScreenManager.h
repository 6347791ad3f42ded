// Owns the screens by id, updates and draws the current one (and an overlay over it), and switches by id.
#pragma once

#include "shell/Screen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Font;
class Image;

class ScreenManager
{
public:
    ScreenManager();
    // Deletes the screens in ascending order of id.
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Registers a screen under its id, replacing (and deleting) any screen registered under it before.
    void AddScreen(const std::string& id, std::unique_ptr<Screen> screen);
    // The screen registered under the id, or nullptr.
    Screen* GetScreen(const std::string& id) const;

    // Start-up: the screen under the id becomes current without a switch (the previous id is left alone), the overlay
    // is dropped and the screen is initialised. Throws "Unknown screen ID." for an id that names no screen.
    void SetCurrentScreen(const std::string& id);

    // Updates the overlay and current screens, then switches when the current screen has finished. Throws
    // "Unknown screen ID." when a finished screen names an id that no screen has; nothing changes then.
    void Update(int elapsedMilliseconds);
    void Draw();
    // Only the current screen is asked, also while an overlay is shown.
    bool ShouldDrawCursor() const;

    // The screen under the id becomes the overlay (replacing any) and is initialised; the current screen stays.
    // Throws "Unknown screen ID." for an id that names no screen.
    void ShowOverlayScreen(const std::string& id);

    // Swap the loaded resources when a case is started or left. Throw "Unknown screen ID." when one of the screens
    // involved is not registered, before any screen is touched.
    void LoadGameScreenResources();
    void LoadMenuScreenResources();

    // Set when the current screen finished with an empty next id; stays set until cleared at start-up.
    bool IsQuitRequested() const { return quitRequested; }
    void ClearQuitRequested() { quitRequested = false; }

    // Keep a picture or a font that classes of the screens hold in class-wide values (the start-up resources of the
    // widgets) until the manager goes, after the screens; each hands back what it keeps (null stays null).
    Image* KeepSharedImage(std::unique_ptr<Image> image);
    Font* KeepSharedFont(std::unique_ptr<Font> font);
    // A step that empties class-wide values filled from the shared pictures and fonts. The steps run in the reverse
    // of the order they were added, by ReleaseSharedValues or else when the manager goes, before the shared
    // pictures are freed.
    void AddSharedValuesRelease(std::function<void()> release);
    // Runs the release steps added so far, once: the shut-down calls it before the shared fonts are freed.
    void ReleaseSharedValues();

    // Start-up's loading that goes on behind the first screen, frame by frame. It is run to its end before any
    // screen is looked up, made current or shown over the first one, so that no screen is reached half-made; null
    // once it is done. Main thread.
    void SetUnfinishedLoading(std::function<void()> finish) { unfinishedLoading = std::move(finish); }
    bool HasUnfinishedLoading() const { return static_cast<bool>(unfinishedLoading); }
    void FinishLoading() const;

    Screen* GetCurrentScreen() const { return currentScreen; }
    Screen* GetOverlayScreen() const { return overlayScreen; }

private:
    Screen& GetRegisteredScreen(const std::string& id) const;
    void SwapResources(const char* unloadFirst, const char* unloadSecond, const char* loadFirst, const char* loadSecond);

    std::map<std::string, std::unique_ptr<Screen>> screens;
    Screen* currentScreen = nullptr;
    Screen* overlayScreen = nullptr;
    bool quitRequested = false;
    // Finishing it fills the screen map, which lookups (const) may ask for.
    mutable std::function<void()> unfinishedLoading;
    std::vector<std::function<void()>> sharedValuesReleases;
    std::vector<std::unique_ptr<Image>> sharedImages;
    std::vector<std::unique_ptr<Font>> sharedFonts;
};

// Created by game initialisation and deleted at shut-down; main thread only.
extern std::unique_ptr<ScreenManager> gScreenManager;
// The id of the current screen and of the one current before the last switch.
extern std::string gCurrentScreenId;
extern std::string gPreviousScreenId;
// The case and the save that the selection screens chose, which the game screen takes when it next starts a load.
// Main thread only.
extern std::string gCaseFilePathToLoad;
extern std::string gSaveFilePathToLoad;
