// The title screen's loading, fades, button column and the menus its buttons lead to.
#include "screens/TitleScreen.h"

#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Video.h"
#include "screens/MenuPictures.h"
#include "shell/CaseListings.h"
#include "shell/ScreenManager.h"
#include "ui/ImageButton.h"
#include "ui/PromptOverlay.h"

#include <cstdio>
#include <string>

namespace
{

// Shows the main menu and leaves it through a fade. LoadResources builds the pictures, buttons,
// videos and candle, and Init, which loads them itself if needed, sets which buttons are enabled
// and starts one of two fade-ins. Update then advances one fade at a time and, when nothing blocks
// them, the buttons. A click reaches OnImageButtonClicked, which picks nextScreenId and starts
// fadeOut; once that has finished, Update sets isFinished. They share fadeOpacity, which Draw
// applies to the fade picture laid over the rest.
const char* const CandleAnimationId = "TitleScreenCandleAnimation";
const char* const CandleSheetId = "TitleScreenCandleSpriteSheet";
// With 16 cells to a row, 47 frames fill two rows and 15 cells of a third; at 83 milliseconds a
// frame, one pass takes 3901 milliseconds.
const int CandleFrameCount = 47;
const int CandleFramesPerRow = 16;
const int CandleCellSize = 32;
const int CandleFrameMilliseconds = 83;

const int ButtonBandTop = 184;

// The mouse-off picture comes in already loaded because its size was needed to work out the
// position; only the other two are loaded here.
std::unique_ptr<ImageButton> MakeButton(const std::string& name, std::unique_ptr<Image> mouseOff,
                                        TitleButtonPosition position)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    return std::make_unique<ImageButton>(std::move(mouseOff), loader->LoadImage("image/" + name + "MouseOver.png"),
                                         loader->LoadImage("image/" + name + "MouseDown.png"), position.x,
                                         position.y);
}

// The candle's sheet and animation live in the shared managers for the rest of the run once made. Without the sheet
// there is no candle (null), and the next load tries again.
Animation* FindOrMakeCandle()
{
    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    // The animation is created only after the sheet has been loaded and added, so finding it means
    // that step was already done.
    if (Animation* existing = shared->GetAnimationManager()->GetAnimationFromId(CandleAnimationId))
    {
        return existing;
    }
    std::unique_ptr<Image> sheet = ResourceLoader::GetInstance()->LoadImage("image/TitleScreen/CandleSpriteSheet.png");
    if (sheet == nullptr)
    {
        return nullptr;
    }
    SpriteManager* sprites = shared->GetSpriteManager();
    sprites->AddImage(CandleSheetId, std::move(sheet));
    Animation* candle = shared->GetAnimationManager()->CreateAnimation(CandleAnimationId);
    for (int i = 0; i < CandleFrameCount; ++i)
    {
        char spriteId[40];
        std::snprintf(spriteId, sizeof(spriteId), "TitleScreenCandleSprite%02d", i + 1);
        // Cells are read left to right, then down: i = 20 gives column 4 and row 1, so the
        // rectangle starts at (128, 32), and the sprite's number is 21.
        const int column = i % CandleFramesPerRow;
        const int row = i / CandleFramesPerRow;
        sprites->AddSprite(spriteId, CandleSheetId,
                           Rectangle(column * CandleCellSize, row * CandleCellSize, CandleCellSize, CandleCellSize));
        candle->AddFrame(CandleFrameMilliseconds, spriteId);
    }
    return candle;
}

// A menu that is not part of this build has no screen to lead to.
bool HasScreen(const char* id)
{
    return gScreenManager != nullptr && gScreenManager->GetScreen(id) != nullptr;
}

}

// Example for a 960 by 540 screen and four buttons of 200 by 50: the column is 200 + 48 = 248
// high, the first y is 184 + (356 - 248) / 2 = 238, the others are 306, 374 and 436, and each x is
// 380. The last button ends at 486, leaving 54 pixels below the column as above it.
std::array<TitleButtonPosition, 4> LayOutTitleButtons(const std::array<TitleButtonSize, 4>& sizes, int screenWidth,
                                                      int screenHeight)
{
    const int columnHeight = sizes[0].height + sizes[1].height + sizes[2].height + sizes[3].height + 48;
    const int gaps[3] = {18, 18, 12};
    std::array<TitleButtonPosition, 4> positions;
    int y = ButtonBandTop + (screenHeight - ButtonBandTop - columnHeight) / 2;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        positions[i] = {(screenWidth - sizes[i].width) / 2, y};
        if (i < 3)
        {
            y += sizes[i].height + gaps[i];
        }
    }
    return positions;
}

TitleScreen::TitleScreen()
    : fadeOut(std::make_unique<LinearEase>(0, 1, 300)),
      noCasesPrompt(std::make_unique<PromptOverlay>(
          "No cases are installed!\nYou should either install some or reinstall Quillmere.", false))
{
    noCasesPrompt->AddButton("OK");
    noCasesPrompt->LayOutButtons();
    // The listener is registered for the object's whole life, not only while the screen is
    // current, so the handler tells its own buttons by sender; the destructor takes the pointer
    // out again before it dangles.
    EventProviders::AddListener(EventProviders::ImageButtonEventListeners, this);
}

TitleScreen::~TitleScreen()
{
    EventProviders::RemoveListener(EventProviders::ImageButtonEventListeners, this);
}

void TitleScreen::LoadResources()
{
    loaded = false;
    ResourceLoader* loader = ResourceLoader::GetInstance();
    background = loader->LoadImage("image/TitleScreen/Background.png");
    gameTitle = loader->LoadImage("image/TitleScreen/GameTitle.png");
    fadeImage = SharedMenuPicture("image/TitleScreen/FadeInBackground.png");

    const char* const names[4] = {"NewGame", "LoadGame", "Options", "Exit"};
    std::array<std::unique_ptr<Image>, 4> mouseOff;
    std::array<TitleButtonSize, 4> sizes;
    // All four sizes must be known before any button can be placed. A missing picture leaves its
    // size at 0 by 0, so the column shrinks but keeps that button's gap.
    for (size_t i = 0; i < mouseOff.size(); ++i)
    {
        mouseOff[i] = loader->LoadImage(std::string("image/") + names[i] + "MouseOff.png");
        if (mouseOff[i] != nullptr)
        {
            sizes[i] = {mouseOff[i]->GetWidth(), mouseOff[i]->GetHeight()};
        }
    }
    const std::array<TitleButtonPosition, 4> positions = LayOutTitleButtons(sizes, gScreenWidth, gScreenHeight);
    newGameButton = MakeButton(names[0], std::move(mouseOff[0]), positions[0]);
    loadGameButton = MakeButton(names[1], std::move(mouseOff[1]), positions[1]);
    optionsButton = MakeButton(names[2], std::move(mouseOff[2]), positions[2]);
    exitButton = MakeButton(names[3], std::move(mouseOff[3]), positions[3]);

    leftVideo = std::make_unique<Video>(true);
    leftVideo->SetVideoAttributes("video/TitleScreenKorrin.mov", 95, 83, 240, 200);
    leftVideo->LoadFile();
    rightVideo = std::make_unique<Video>(true);
    rightVideo->SetVideoAttributes("video/TitleScreenVellary.mov", 125, 42, 256, 360);
    rightVideo->LoadFile();

    candle = FindOrMakeCandle();
    loaded = true;
}

void TitleScreen::UnloadResources()
{
    // Cleared first, because Update and Draw follow the button and video pointers only while this
    // is set. The candle pointer stays, as the shared animation manager owns what it points to.
    loaded = false;
    background.reset();
    gameTitle.reset();
    fadeImage.reset();
    newGameButton.reset();
    loadGameButton.reset();
    optionsButton.reset();
    exitButton.reset();
    leftVideo.reset();
    rightVideo.reset();
}

void TitleScreen::Init()
{
    Screen::Init();
    // Loaded at start-up and again when a case is left; a screen made current without them loads them now rather
    // than wait for a flag that only this thread could set.
    if (!loaded)
    {
        LoadResources();
    }
    newGameButton->isEnabled = HasScreen("CaseSelectionScreen");
    loadGameButton->isEnabled = HasScreen("LoadScreen") && FileFunctions::AnySaveFilesExist();
    optionsButton->isEnabled = HasScreen("OptionsScreen");
    fadeOpacity = 1;

    AudioManager* audio = CommonCaseResources::GetInstance()->GetAudioManager();
    // The fade-in not chosen is reset, since Update runs the first one that is started and
    // unfinished.
    if (gPreviousScreenId == "LogoScreen" || gPreviousScreenId == "GameScreen")
    {
        audio->PlayBgmWithId("MenuBGM");
        longFadeIn.Begin();
        shortFadeIn.Reset();
    }
    else
    {
        longFadeIn.Reset();
        shortFadeIn.Begin();
    }
    // A running "MenuAmbiance" goes on.
    audio->PlayAmbianceWithId("MenuAmbiance");
    // Without this, the fade-out that ended the last visit would still count as finished, and the
    // first full Update would set isFinished again.
    fadeOut->Reset();

    leftVideo->Reset();
    rightVideo->Reset();
    if (candle != nullptr)
    {
        candle->Begin();
    }
}

// Follows the button pointers unchecked, so callers test loaded first. The videos and the candle
// are left out: Update waits for them, but Draw does not wait for the videos.
bool TitleScreen::AreImagesAndButtonsReady() const
{
    return IsReadyOrMissing(background.get()) && IsReadyOrMissing(gameTitle.get()) &&
           IsReadyOrMissing(fadeImage.get()) && newGameButton->IsReady() && loadGameButton->IsReady() &&
           optionsButton->IsReady() && exitButton->IsReady();
}

bool TitleScreen::IsReadyToUpdate() const
{
    return loaded && AreImagesAndButtonsReady() && leftVideo->IsReady() && rightVideo->IsReady() &&
           (candle == nullptr || candle->IsReady());
}

void TitleScreen::Update(int elapsedMilliseconds)
{
    // No time is taken from the fades while something is still loading, so the screen stays at the
    // opacity Init set, black, until everything is ready.
    if (!IsReadyToUpdate())
    {
        return;
    }

    if (fadeOut->GetIsStarted() && !fadeOut->GetIsFinished())
    {
        fadeOut->Update(elapsedMilliseconds);
        fadeOpacity = fadeOut->GetCurrentValue();
    }
    else
    {
        for (LinearEase* fadeIn : {&longFadeIn, &shortFadeIn})
        {
            if (fadeIn->GetIsStarted() && !fadeIn->GetIsFinished())
            {
                fadeIn->Update(elapsedMilliseconds);
                fadeOpacity = fadeIn->GetCurrentValue();
                break;
            }
        }
    }

    if (fadeOut->GetIsFinished())
    {
        // The music plays on into the next menu.
        CommonCaseResources::GetInstance()->GetAudioManager()->StopCurrentAmbiance(false);
        isFinished = true;
        return;
    }

    leftVideo->Update(elapsedMilliseconds);
    rightVideo->Update(elapsedMilliseconds);
    if (candle != nullptr)
    {
        candle->Update(elapsedMilliseconds);
    }
    // A shown prompt or a started fade-out keeps the buttons from being updated, while the videos
    // and the candle go on moving behind them.
    if (noCasesPrompt->isShown)
    {
        noCasesPrompt->Update(elapsedMilliseconds);
    }
    else if (!fadeOut->GetIsStarted())
    {
        UpdateButtons();
    }
}

void TitleScreen::UpdateButtons()
{
    for (ImageButton* button : {newGameButton.get(), loadGameButton.get(), optionsButton.get(), exitButton.get()})
    {
        button->Update(0);
    }
}

void TitleScreen::OnImageButtonClicked(ImageButton* sender)
{
    if (sender == newGameButton.get())
    {
        // Returning here leaves fadeOut and nextScreenId alone, so the menu stays up behind the
        // prompt.
        if (FileFunctions::GetCaseFilePaths().empty())
        {
            noCasesPrompt->Begin("");
            return;
        }
        nextScreenId = "CaseSelectionScreen";
    }
    else if (sender == loadGameButton.get())
    {
        nextScreenId = "LoadScreen";
    }
    else if (sender == optionsButton.get())
    {
        nextScreenId = "OptionsScreen";
    }
    else if (sender == exitButton.get())
    {
        // No next screen: the game ends.
        nextScreenId.clear();
    }
    else
    {
        return;
    }
    // The duration shrinks with the distance left, so the speed stays the same: from 0 it takes
    // 300 milliseconds, from 0.25 it takes 0.75 * 300 = 225.
    fadeOut = std::make_unique<LinearEase>(fadeOpacity, 1, static_cast<int>((1 - fadeOpacity) * 300));
    fadeOut->Begin();
}

void TitleScreen::FinishCandleTexture()
{
    // Bounded by the images already queued: nothing else adds to the queue while the menus run.
    ResourceLoader* loader = ResourceLoader::GetInstance();
    while (candle != nullptr && !candle->IsReady() && loader->HasImagesToFinish())
    {
        loader->FinishOneImage();
    }
}

void TitleScreen::Draw()
{
    if (!loaded || !AreImagesAndButtonsReady())
    {
        return;
    }
    FinishCandleTexture();

    DrawFaded(background.get(), Vector2(0, 0), 1);
    leftVideo->Draw(Vector2(33, 321));
    if (candle != nullptr)
    {
        candle->Draw(Vector2(652, 266));
    }
    rightVideo->Draw(Vector2(707, 192));
    DrawFaded(gameTitle.get(), Vector2(250, 50), 1);
    newGameButton->Draw();
    loadGameButton->Draw();
    optionsButton->Draw();
    exitButton->Draw();
    if (noCasesPrompt->isShown)
    {
        noCasesPrompt->Draw();
    }
    // Drawn last so that it darkens the prompt and the buttons along with the background.
    DrawFaded(fadeImage.get(), Vector2(0, 0), fadeOpacity);
}
