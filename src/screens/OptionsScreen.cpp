// The options screen's pages, switches, volume sliders and the write of "Config.xml" on leaving.
#include "screens/OptionsScreen.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "foundation/AudioPlayer.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Video.h"
#include "screens/MenuPictures.h"
#include "shell/MainLoop.h"
#include "shell/PerUserFiles.h"
#include "ui/ImageButton.h"
#include "ui/PromptOverlay.h"
#include "ui/Slider.h"

#include <cstdio>

namespace
{

// Lets the player change global settings on two pages, one of check boxes and one of volume
// sliders, and writes them out on leaving. Changes take effect at once: a check box writes through
// a pointer to its setting, and Update compares the sliders with the global volumes and applies
// the differences. Button clicks arrive through OnImageButtonClicked, which switches page,
// restores defaults or begins fadeOut. When that fade has finished, SaveAndLeave saves and either
// leaves or shows a prompt, whose closing then leaves. Init must run before a visit, since it
// resets the fades and copies the volumes into the sliders.
const char* const Folder = "image/OptionsScreen/";

// The three pictures "<name>MouseOff.png", "<name>MouseOver.png" and "<name>MouseDown.png" of the folder.
std::unique_ptr<ImageButton> MakeButton(const std::string& name, int x, int y, const char* clickSoundId)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    const std::string base = Folder + name;
    auto button = std::make_unique<ImageButton>(loader->LoadImage(base + "MouseOff.png"),
                                                loader->LoadImage(base + "MouseOver.png"),
                                                loader->LoadImage(base + "MouseDown.png"), x, y);
    button->clickSoundId = clickSoundId;
    return button;
}

std::unique_ptr<Image> LoadPicture(const std::string& name)
{
    return ResourceLoader::GetInstance()->LoadImage(Folder + name + ".png");
}

struct CheckBoxPlace
{
    const char* name;
    bool* setting;
    int x;
    int y;
};

// The name also selects the pictures: "Tutorials" becomes "TutorialsCheckBoxOff" and
// "TutorialsCheckBoxOn", and MakeButton adds the mouse state, as in
// "TutorialsCheckBoxOffMouseOff.png". The order is that of the entries in checkBoxes.
const CheckBoxPlace gCheckBoxPlaces[4] = {
    {"Tutorials", &gEnableTutorials, 354, 251},
    {"Hints", &gEnableHints, 354, 319},
    {"Fullscreen", &gEnableFullscreen, 354, 397},
    {"SkipDialog", &gEnableSkippingUnseenDialog, 354, 459},
};

struct SliderPlace
{
    const char* label;
    int x;
    int y;
};

// The order is fixed: Init, ApplySliderValues and RestoreDefaults address the sliders by index, 0
// for music, 1 for sound effects and 2 for voice.
const SliderPlace gSliderPlaces[3] = {
    {"Background music", 317, 259},
    {"Sound effects", 317, 344},
    {"Voice", 317, 433},
};

}

void ApplyMusicVolume(double volume)
{
    gBackgroundMusicVolume = volume;
    CommonCaseResources::GetInstance()->GetAudioManager()->SetBgmVolume(volume);
    // A loaded case has an audio manager of its own, which needs the new volume as well; without a
    // case only the common one is set.
    if (Case* current = Case::FindInstance())
    {
        current->GetAudioManager()->SetBgmVolume(volume);
    }
}

void ApplySoundEffectsVolume(double volume)
{
    gSoundEffectsVolume = volume;
    AudioPlayer::SetSoundVolume(volume);
    // Ambience has no slider of its own and follows the sound effects volume.
    AudioPlayer::SetAmbianceVolume(volume);
}

void ApplyVoiceVolume(double volume)
{
    gVoiceVolume = volume;
    AudioPlayer::SetVoiceVolume(volume);
}

OptionsScreen::OptionsScreen()
    : saveFailedPrompt(std::make_unique<PromptOverlay>(
          "Your options couldn't be saved.\nThey stay in effect until the game ends.", false))
{
    saveFailedPrompt->AddButton("OK");
    saveFailedPrompt->LayOutButtons();
    EventProviders::AddListener(EventProviders::ImageButtonEventListeners, this);
}

OptionsScreen::~OptionsScreen()
{
    // The listener list was given this object's address, which must not stay there after the
    // object is gone.
    EventProviders::RemoveListener(EventProviders::ImageButtonEventListeners, this);
}

void OptionsScreen::LoadResources()
{
    // Shared with the other menus that hold this picture, so it is loaded anew only when none of
    // them has it.
    fadeImage = SharedMenuPicture("image/TitleScreen/FadeInBackground.png");
    backgroundVideo = std::make_unique<Video>(true);
    backgroundVideo->SetVideoAttributes("video/OptionsBackground.mov", 16, 42, 960, 540);
    backgroundVideo->LoadFile();
    gameplayTab = MakeButton("Gameplay", 562, 182, "ButtonClick3");
    gameplaySelected = LoadPicture("GameplaySelected");
    audioTab = MakeButton("Audio", 607, 182, "ButtonClick3");
    audioSelected = LoadPicture("AudioSelected");
    divider = LoadPicture("Divider");
    defaultsButton = MakeButton("Defaults", 36, 488, "ButtonClick2");
    backButton = MakeButton("Back", 821, 488, "ButtonClick4");
    for (size_t i = 0; i < checkBoxes.size(); ++i)
    {
        const CheckBoxPlace& place = gCheckBoxPlaces[i];
        const std::string name = std::string(place.name) + "CheckBox";
        checkBoxes[i].setting = place.setting;
        // Both buttons stand at the same place; only the one that Visible returns is updated and
        // drawn.
        checkBoxes[i].offButton = MakeButton(name + "Off", place.x, place.y, "ButtonClick2");
        checkBoxes[i].onButton = MakeButton(name + "On", place.x, place.y, "ButtonClick2");
    }
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        sliders[i] = std::make_unique<Slider>(gSliderPlaces[i].label, gSliderPlaces[i].x, gSliderPlaces[i].y);
    }
    // Set last, because IsReady takes it as proof that the video and the buttons exist and can be
    // dereferenced.
    loaded = true;
}

void OptionsScreen::Init()
{
    Screen::Init();
    fadeOpacity = 1;
    fadeIn.Begin();
    fadeOut.Reset();
    // Loaded at start-up; a screen made current without its resources loads them now rather than wait for a flag
    // that only this thread could set.
    if (!loaded)
    {
        LoadResources();
    }
    backgroundVideo->Reset();
    page = Page::Gameplay;
    // The sliders start at the volumes in force, so that ApplySliderValues finds no difference
    // until the player moves one.
    sliders[0]->SetValue(gBackgroundMusicVolume);
    sliders[1]->SetValue(gSoundEffectsVolume);
    sliders[2]->SetValue(gVoiceVolume);
    // The Gameplay page shows at once, without its slide.
    for (EasingFunction* ease : std::initializer_list<EasingFunction*>{&gameplaySlide, &pageFadeIn, &pageFadeOut})
    {
        ease->Begin();
        ease->Finish();
    }
    audioSlide.Reset();
}

ImageButton* OptionsScreen::GetVisibleCheckBox(int row) const
{
    return checkBoxes[row].Visible();
}

// Tells whether everything that Update and Draw use can be shown. A picture missing from the
// archive counts as ready, so it cannot hold the screen back for good. Until this returns true
// Update does nothing, so the fade-in starts only when the page can be seen.
bool OptionsScreen::IsReady() const
{
    if (!loaded || !backgroundVideo->IsReady())
    {
        return false;
    }
    for (const Image* image : {fadeImage.get(), gameplaySelected.get(), audioSelected.get(), divider.get()})
    {
        if (!IsReadyOrMissing(image))
        {
            return false;
        }
    }
    for (const ImageButton* button : {gameplayTab.get(), audioTab.get(), defaultsButton.get(), backButton.get()})
    {
        if (!button->IsReady())
        {
            return false;
        }
    }
    for (const CheckBox& box : checkBoxes)
    {
        if (!box.offButton->IsReady() || !box.onButton->IsReady())
        {
            return false;
        }
    }
    return true;
}

// A slide that was reset counts as idle, so the slide of the page that is not shown does not keep
// the controls blocked.
bool OptionsScreen::IsPageAnimating() const
{
    for (const EasingFunction* ease :
         std::initializer_list<const EasingFunction*>{&gameplaySlide, &audioSlide, &pageFadeIn, &pageFadeOut})
    {
        if (ease->GetIsStarted() && !ease->GetIsFinished())
        {
            return true;
        }
    }
    return false;
}

void OptionsScreen::Update(int elapsedMilliseconds)
{
    if (!IsReady())
    {
        return;
    }

    // There is no return here, so the page already answers clicks while it fades in. If the player
    // leaves during that time, both fades run and fadeOut, which writes fadeOpacity later, decides
    // the value.
    if (fadeIn.GetIsStarted() && !fadeIn.GetIsFinished())
    {
        fadeIn.Update(elapsedMilliseconds);
        fadeOpacity = fadeIn.GetCurrentValue();
    }
    if (fadeOut.GetIsStarted())
    {
        // The prompt is shown only after fadeOut has finished and the save has failed. Testing it
        // before the fade keeps SaveAndLeave from running again on each update while the message
        // is open.
        if (saveFailedPrompt->isShown)
        {
            saveFailedPrompt->Update(elapsedMilliseconds);
            if (!saveFailedPrompt->isShown)
            {
                Leave();
            }
            return;
        }
        fadeOut.Update(elapsedMilliseconds);
        fadeOpacity = fadeOut.GetCurrentValue();
        if (fadeOut.GetIsFinished())
        {
            SaveAndLeave();
        }
        return;
    }

    backgroundVideo->Update(elapsedMilliseconds);
    defaultsButton->Update(elapsedMilliseconds);
    backButton->Update(elapsedMilliseconds);
    // The Back button's update just above may have begun fadeOut; the page's controls then take no
    // more input.
    if (fadeOut.GetIsStarted())
    {
        return;
    }

    for (EasingFunction* ease :
         std::initializer_list<EasingFunction*>{&gameplaySlide, &audioSlide, &pageFadeIn, &pageFadeOut})
    {
        if (ease->GetIsStarted() && !ease->GetIsFinished())
        {
            ease->Update(elapsedMilliseconds);
        }
    }
    // Tabs, check boxes and sliders are not updated while the page changes, so a second change
    // cannot start halfway through the first. Defaults and Back were updated above and keep
    // working.
    if (IsPageAnimating())
    {
        return;
    }

    // Only the current page's controls are updated, although Draw draws those of both pages;
    // otherwise the faded-out ones could still be clicked.
    if (page == Page::Gameplay)
    {
        audioTab->Update(elapsedMilliseconds);
        for (CheckBox& box : checkBoxes)
        {
            box.Visible()->Update(elapsedMilliseconds);
        }
    }
    else
    {
        gameplayTab->Update(elapsedMilliseconds);
        for (std::unique_ptr<Slider>& slider : sliders)
        {
            slider->Update(elapsedMilliseconds);
        }
        ApplySliderValues();
    }
}

// Called on each update of the Audio page. Comparing first means that the audio managers and the
// player are called only when a slider has moved away from the global value.
void OptionsScreen::ApplySliderValues()
{
    if (sliders[0]->GetValue() != gBackgroundMusicVolume)
    {
        ApplyMusicVolume(sliders[0]->GetValue());
    }
    if (sliders[1]->GetValue() != gSoundEffectsVolume)
    {
        ApplySoundEffectsVolume(sliders[1]->GetValue());
    }
    if (sliders[2]->GetValue() != gVoiceVolume)
    {
        ApplyVoiceVolume(sliders[2]->GetValue());
    }
}

void OptionsScreen::SaveAndLeave()
{
    // Written whether or not anything changed. A failed write keeps the file on disk as it was; the settings stay
    // in effect for this run, and the player is told before the screen leaves.
    lastSaveSucceeded = FileFunctions::SaveConfigurations();
    if (!lastSaveSucceeded)
    {
        std::printf("ERROR: Couldn't save the options to Config.xml; the previous file is kept.\n");
        std::fflush(stdout);
        // isFinished stays false here, so the screen remains current and Update runs the prompt
        // until it closes, then calls Leave.
        saveFailedPrompt->Begin("");
        return;
    }
    Leave();
}

void OptionsScreen::Leave()
{
    nextScreenId = "TitleScreen";
    isFinished = true;
}

// Begins the slide of the page being entered and resets the other, for which Draw uses a fixed
// shift. Both page fades run on every change, whichever way it goes; Draw picks by the current
// page which elements take the rising opacity and which the falling one.
void OptionsScreen::SetPage(Page newPage)
{
    page = newPage;
    if (page == Page::Gameplay)
    {
        gameplaySlide.Begin();
        audioSlide.Reset();
    }
    else
    {
        gameplaySlide.Reset();
        audioSlide.Begin();
    }
    pageFadeIn.Begin();
    pageFadeOut.Begin();
}

void OptionsScreen::RestoreDefaults()
{
    const Configuration& defaults = gDefaultConfiguration;
    gEnableTutorials = defaults.enableTutorials;
    gEnableHints = defaults.enableHints;
    // The switch is requested only when the setting really changes, so restoring defaults leaves
    // the window alone if it is already in the default mode.
    if (gEnableFullscreen != defaults.enableFullscreen)
    {
        gEnableFullscreen = defaults.enableFullscreen;
        gToggleFullscreenRequested = true;
    }
    gEnableSkippingUnseenDialog = defaults.enableSkippingUnseenDialog;
    if (gBackgroundMusicVolume != defaults.backgroundMusicVolume)
    {
        ApplyMusicVolume(defaults.backgroundMusicVolume);
    }
    if (gSoundEffectsVolume != defaults.soundEffectsVolume)
    {
        ApplySoundEffectsVolume(defaults.soundEffectsVolume);
    }
    if (gVoiceVolume != defaults.voiceVolume)
    {
        ApplyVoiceVolume(defaults.voiceVolume);
    }
    // The sliders must follow the globals, or the next ApplySliderValues would undo the defaults:
    // with a slider left at 0.3 and a default of 0.8 it would see a difference and put 0.3 back.
    sliders[0]->SetValue(gBackgroundMusicVolume);
    sliders[1]->SetValue(gSoundEffectsVolume);
    sliders[2]->SetValue(gVoiceVolume);
}

// Senders are told apart by address, and one that matches none of this screen's buttons changes
// nothing.
void OptionsScreen::OnImageButtonClicked(ImageButton* sender)
{
    if (sender == gameplayTab.get())
    {
        SetPage(Page::Gameplay);
        return;
    }
    if (sender == audioTab.get())
    {
        SetPage(Page::Audio);
        return;
    }
    if (sender == defaultsButton.get())
    {
        RestoreDefaults();
        return;
    }
    if (sender == backButton.get())
    {
        // Only starts the fade; saving waits until Update sees it finished.
        fadeOut.Begin();
        return;
    }
    for (CheckBox& box : checkBoxes)
    {
        if (sender == box.offButton.get() || sender == box.onButton.get())
        {
            // The Off button shows a false setting, so a click on it sets the setting.
            *box.setting = sender == box.offButton.get();
            if (box.setting == &gEnableFullscreen)
            {
                gToggleFullscreenRequested = true;
            }
            return;
        }
    }
}

void OptionsScreen::Draw()
{
    if (!IsReady())
    {
        return;
    }
    backgroundVideo->Draw(Vector2(0, 0));
    defaultsButton->Draw();
    backButton->Draw();
    DrawFaded(divider.get(), Vector2(319, 237), 1);

    const double fadingIn = pageFadeIn.GetCurrentValue();
    const double fadingOut = pageFadeOut.GetCurrentValue();
    const bool onGameplay = page == Page::Gameplay;
    // The current page's tab button slides left and fades out while its header slides in from it and fades in; the
    // other page's header gives way to its tab button.
    const double gameplayShift = onGameplay ? gameplaySlide.GetCurrentValue() : 272;
    const double audioShift = onGameplay ? 316 : audioSlide.GetCurrentValue();
    // A shift of 272 leaves the Gameplay button at its own x of 562 and puts its header at 292 +
    // 272 = 564, almost on top of it; a shift of 0 moves the button to 290 and the header to 292.
    // Audio works alike with 316: 607 for the button against 608 for the header.
    gameplayTab->Draw(Vector2(gameplayShift - 272, 0), onGameplay ? fadingOut : fadingIn);
    DrawFaded(gameplaySelected.get(), Vector2(292 + (onGameplay ? gameplayShift : 0), 184),
              onGameplay ? fadingIn : fadingOut);
    audioTab->Draw(Vector2(audioShift - 316, 0), onGameplay ? fadingIn : fadingOut);
    DrawFaded(audioSelected.get(), Vector2(292 + (onGameplay ? 0 : audioShift), 184),
              onGameplay ? fadingOut : fadingIn);

    for (const CheckBox& box : checkBoxes)
    {
        box.Visible()->Draw(onGameplay ? fadingIn : fadingOut);
    }
    for (const std::unique_ptr<Slider>& slider : sliders)
    {
        slider->Draw(onGameplay ? fadingOut : fadingIn);
    }
    DrawFaded(fadeImage.get(), Vector2(0, 0), fadeOpacity);
    // Drawn after the fade picture, which by then covers the whole page and would hide the
    // message.
    if (saveFailedPrompt->isShown)
    {
        saveFailedPrompt->Draw();
    }
}
