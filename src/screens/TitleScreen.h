// The main menu: a background with two looping character videos and a candle, the game's title, and the New Game,
// Load Game, Options and Exit buttons. It fades in from black and out to black before it leaves.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/EventListeners.h"
#include "shell/Screen.h"

#include <array>
#include <memory>

class Animation;
class Image;
class ImageButton;
class PromptOverlay;
class Video;

// The button column: centred in the band from y 184 to the bottom of the screen, with gaps of 18, 18 and 12 pixels,
// each button centred horizontally. Integer arithmetic; halves are truncated.
struct TitleButtonSize
{
    int width = 0;
    int height = 0;
};
struct TitleButtonPosition
{
    int x = 0;
    int y = 0;
    bool operator==(const TitleButtonPosition&) const = default;
};
// Sizes and positions in the order New Game, Load Game, Options, Exit.
std::array<TitleButtonPosition, 4> LayOutTitleButtons(const std::array<TitleButtonSize, 4>& sizes, int screenWidth,
                                                      int screenHeight);

class TitleScreen : public Screen, public ImageButtonEventListener
{
public:
    TitleScreen();
    ~TitleScreen() override;

    void LoadResources() override;
    void UnloadResources() override;
    void Init() override;
    void Update(int elapsedMilliseconds) override;
    void Draw() override;

    void OnImageButtonClicked(ImageButton* sender) override;

    // For tests.
    double GetFadeOpacity() const { return fadeOpacity; }
    ImageButton* GetNewGameButton() const { return newGameButton.get(); }
    ImageButton* GetLoadGameButton() const { return loadGameButton.get(); }
    ImageButton* GetOptionsButton() const { return optionsButton.get(); }
    ImageButton* GetExitButton() const { return exitButton.get(); }
    // Null when the candle's sprite sheet is missing: the title goes on without it.
    Animation* GetCandle() const { return candle; }
    PromptOverlay* GetNoCasesPrompt() const { return noCasesPrompt.get(); }

private:
    // Everything that must have its texture before the screen updates and draws (a missing picture draws nothing
    // and is not waited for).
    bool AreImagesAndButtonsReady() const;
    bool IsReadyToUpdate() const;
    // The candle's sheet shares the main loop's one texture a frame with every other picture; the screen makes the
    // remaining textures itself rather than show a title without its candle.
    void FinishCandleTexture();
    void UpdateButtons();

    std::unique_ptr<Image> background;
    std::unique_ptr<Image> gameTitle;
    // Held with the other menus that show it.
    std::shared_ptr<Image> fadeImage;
    // 1 is black.
    double fadeOpacity = 1;
    // After the logo or a case.
    LinearEase longFadeIn{1, 0, 1000};
    // After the other menus.
    LinearEase shortFadeIn{1, 0, 300};
    // Replaced on every button click, so that a click during a fade-in fades out from the opacity reached.
    std::unique_ptr<LinearEase> fadeOut;
    std::unique_ptr<Video> leftVideo;
    // Owned by the shared animation manager.
    Animation* candle = nullptr;
    std::unique_ptr<Video> rightVideo;
    std::unique_ptr<ImageButton> newGameButton;
    std::unique_ptr<ImageButton> loadGameButton;
    std::unique_ptr<ImageButton> optionsButton;
    std::unique_ptr<ImageButton> exitButton;
    // Shown by New Game when no case is installed; its "OK" only closes it.
    std::unique_ptr<PromptOverlay> noCasesPrompt;
    bool loaded = false;
};
