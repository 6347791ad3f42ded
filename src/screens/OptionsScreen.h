// The options: the four gameplay switches and the three volumes of "Config.xml" on two pages, Gameplay and Audio.
// Changes take effect at once; Back fades out, writes the file and returns to the title screen.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/EventListeners.h"
#include "shell/Screen.h"

#include <array>
#include <memory>
#include <string>

class Image;
class ImageButton;
class PromptOverlay;
class Slider;
class Video;

class OptionsScreen : public Screen, public ImageButtonEventListener
{
public:
    enum class Page
    {
        Gameplay = 0,
        Audio = 1,
    };

    OptionsScreen();
    ~OptionsScreen() override;

    void LoadResources() override;
    void Init() override;
    void Update(int elapsedMilliseconds) override;
    void Draw() override;

    void OnImageButtonClicked(ImageButton* sender) override;

    // For tests.
    Page GetPage() const { return page; }
    double GetFadeOpacity() const { return fadeOpacity; }
    ImageButton* GetGameplayTab() const { return gameplayTab.get(); }
    ImageButton* GetAudioTab() const { return audioTab.get(); }
    ImageButton* GetDefaultsButton() const { return defaultsButton.get(); }
    ImageButton* GetBackButton() const { return backButton.get(); }
    // The box shown for the setting of that row (0 Tutorials, 1 Hints, 2 Fullscreen, 3 SkipDialog).
    ImageButton* GetVisibleCheckBox(int row) const;
    // 0 music, 1 sound effects, 2 voice.
    Slider* GetSlider(int index) const { return sliders[index].get(); }
    // Whether the last write of "Config.xml" reached the disk.
    bool DidLastSaveSucceed() const { return lastSaveSucceeded; }
    PromptOverlay* GetSaveFailedPrompt() const { return saveFailedPrompt.get(); }

private:
    // One setting's box: an Off and an On button at the same place; the one matching the setting is shown, and a
    // click on it turns the setting over.
    struct CheckBox
    {
        bool* setting;
        std::unique_ptr<ImageButton> offButton;
        std::unique_ptr<ImageButton> onButton;
        ImageButton* Visible() const { return *setting ? onButton.get() : offButton.get(); }
    };

    bool IsReady() const;
    bool IsPageAnimating() const;
    void SetPage(Page newPage);
    void RestoreDefaults();
    void ApplySliderValues();
    void SaveAndLeave();
    void Leave();

    // Held with the other menus that show it.
    std::shared_ptr<Image> fadeImage;
    // 1 is black.
    double fadeOpacity = 1;
    LinearEase fadeIn{1, 0, 300};
    LinearEase fadeOut{0, 1, 300};
    std::unique_ptr<Video> backgroundVideo;
    std::unique_ptr<ImageButton> gameplayTab;
    std::unique_ptr<Image> gameplaySelected;
    std::unique_ptr<ImageButton> audioTab;
    std::unique_ptr<Image> audioSelected;
    std::unique_ptr<Image> divider;
    std::unique_ptr<ImageButton> defaultsButton;
    std::unique_ptr<ImageButton> backButton;
    std::array<CheckBox, 4> checkBoxes;
    std::array<std::unique_ptr<Slider>, 3> sliders;
    Page page = Page::Gameplay;
    // A page's header slides from its tab button to the left edge of the page while the page fades in.
    SCurveEase gameplaySlide{272, 0, 300};
    SCurveEase audioSlide{316, 0, 300};
    LinearEase pageFadeIn{0, 1, 300};
    LinearEase pageFadeOut{1, 0, 300};
    bool loaded = false;
    bool lastSaveSucceeded = true;
    // Says that the options could not be written; the screen leaves once the player has closed it.
    std::unique_ptr<PromptOverlay> saveFailedPrompt;
};

// A volume change as the options apply it: the music to the shared audio manager and to a running case's, the
// sound effects to the sound and ambiance levels, the voice to the voice level. Each also stores the setting.
void ApplyMusicVolume(double volume);
void ApplySoundEffectsVolume(double volume);
void ApplyVoiceVolume(double volume);
