// A scripted headless run of the sample case's street corner and alley: the fade-in, a walk with the partner
// following, the way round the railing and through the exit with its two-update switch and arrival sound, the quit
// prompt, the save state and the thumbnail.
#include "field/Area.h"
#include "field/Location.h"

#include "CaseFileFixtures.h"
#include "HeadlessDisplay.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"
#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/PartnerManager.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"
#include "field/FieldCharacter.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "shell/MouseHelper.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int gFrameMs = 50;

class SampleLocationRunTest : public casefakes::CaseFileTest
{
protected:
    void SetUp() override
    {
        testsupport::HeadlessDisplay::Get();
        CaseFileTest::SetUp();
        RegisterConversationContent();
        RegisterFieldContent();
        CaseResult result;
        const std::string archive = (testsupport::BuildDir() / "content/cases/SampleCase.qmrcase").string();
        casefakes::RunOnSdlThread("LoadCaseThread", [&] { result = Case::LoadCaseOnLoadingThread(archive); });
        ASSERT_TRUE(result.succeeded) << result.message;
        Case::DeleteRetiredInstances();
        Case::GetInstance()->Reset();
        // The arrival cutscene has its own tests; here the street corner is explored from the start.
        Case::GetInstance()->GetFieldCutsceneManager()->GetCutsceneFromId("SampleArrival")->SetHasCompleted(true);
        Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("Wren");
        Case::GetInstance()->Start();
        LoadSprites();
    }

    static void LoadSprites()
    {
        Case::GetInstance()->StartLoadingSprites();
        casefakes::RunAllSteps();
        testsupport::HeadlessDisplay::Get().FinishTextures();
        Case::GetInstance()->ClearSpritesRequested();
    }

    void Frame()
    {
        mouse.Advance(gFrameMs);
        Case::GetInstance()->Update(gFrameMs);
        if (Case::GetInstance()->AreSpritesQueued())
        {
            LoadSprites();
        }
        Case::GetInstance()->Draw();
        mouse.EndFrame();
    }

    static Area& CurrentArea() { return static_cast<Area&>(*Case::GetInstance()->GetCurrentArea()); }
    static Location& CurrentLocation() { return *CurrentArea().GetCurrentLocation(); }
    static Location& LocationOf(const std::string& id)
    {
        return static_cast<Location&>(*Case::GetInstance()->GetContentManager()->GetLocationFromId(id));
    }

    // Clicks the world point (kept on screen) and lets the path search end before the next frame walks it.
    void ClickWorld(Vector2 world)
    {
        Location& location = CurrentLocation();
        mouse.WaitOutDoubleClick();
        mouse.Click(world - location.GetCameraOffset());
        Frame();
        location.GetPathfinder().WaitForSearches();
    }

    // Frames until the player stands (at most the given number); whether it stopped.
    bool WalkUntilStanding(int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            Frame();
            Location& location = CurrentLocation();
            if (location.GetMovementState(location.GetPlayerCharacter()) == FieldCharacterState::Standing)
            {
                return true;
            }
        }
        return false;
    }

    void ClickTab(const Tab& tab)
    {
        const Rectangle rect = tab.GetClickRect();
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2));
        Frame();
    }

    testsupport::ScriptedMouse mouse;
    testsupport::SoundLog sounds;
};

TEST_F(SampleLocationRunTest, FadesInWalksLeavesThroughTheExitAndQuitsBehindThePrompt)
{
    Location& corner = LocationOf("SampleStreetCorner");
    Location& alley = LocationOf("SampleAlley");
    ASSERT_EQ(CurrentArea().GetCurrentLocation(), &corner);
    FieldCharacter* player = corner.GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(corner.GetPartnerCharacter(), nullptr);
    EXPECT_EQ(player->GetAnchorPoint().x, 240);
    EXPECT_EQ(player->GetAnchorPoint().y, 400);

    // The fade-in takes 500 ms; then input is allowed.
    for (int elapsed = 0; elapsed < 500; elapsed += gFrameMs)
    {
        EXPECT_FALSE(corner.IsInputAllowed()) << elapsed;
        Frame();
    }
    EXPECT_TRUE(corner.IsInputAllowed());
    EXPECT_EQ(corner.GetFadeOpacity(), 0);

    // A floor click: the player walks there, the partner following.
    const Vector2 partnerStart = corner.GetPartnerCharacter()->GetAnchorPoint();
    ClickWorld(Vector2(600, 470));
    ASSERT_TRUE(WalkUntilStanding(200));
    EXPECT_NEAR(player->GetAnchorPoint().x, 600, 2);
    EXPECT_NEAR(player->GetAnchorPoint().y, 470, 2);
    for (int i = 0; i < 40; ++i)
    {
        Frame();
    }
    const Vector2 partnerEnd = corner.GetPartnerCharacter()->GetAnchorPoint();
    EXPECT_GT((partnerEnd - partnerStart).Length(), 250);
    EXPECT_LE((partnerEnd - player->GetAnchorPoint()).Length(), 71);

    // Round the railing's U (open to the west, the well inside) towards the exit east.
    for (int leg = 0; leg < 6 && player->GetAnchorPoint().x < 1700; ++leg)
    {
        const double x = std::min(1750.0, corner.GetCameraOffset().x + 900);
        ClickWorld(Vector2(x, 420));
        ASSERT_TRUE(WalkUntilStanding(400)) << leg;
    }
    ASSERT_GE(player->GetAnchorPoint().x, 1700);
    EXPECT_EQ(corner.GetTransitionUnderPlayer(), nullptr);

    // Walking into the exit fades out; the area switches at the end of the update in which the fade ended, and
    // enters the alley in the next one, with the arrival sound once.
    sounds.Clear();
    ClickWorld(Vector2(1890, 420));
    int frames = 0;
    while (!corner.GetIsTransitionPending() && frames++ < 200)
    {
        Frame();
    }
    ASSERT_TRUE(corner.GetIsTransitionPending());
    EXPECT_EQ(corner.GetPendingTransitionLocation(), &alley);
    while (!corner.GetFadeOutEase().GetIsFinished() && frames++ < 400)
    {
        Frame();
        ASSERT_EQ(CurrentArea().GetCurrentLocation(), &corner);
    }
    Frame();
    EXPECT_EQ(CurrentArea().GetCurrentLocation(), &alley);
    EXPECT_TRUE(CurrentArea().GetIsBeginPending());
    EXPECT_EQ(sounds.Count("DoorKnock"), 0);
    Frame();
    EXPECT_FALSE(CurrentArea().GetIsBeginPending());
    EXPECT_EQ(sounds.Count("DoorKnock"), 1);
    EXPECT_EQ(alley.GetPlayerCharacter(), player);
    EXPECT_EQ(player->position.x, 0);
    EXPECT_EQ(player->position.y, 250);

    // The exit arrived through is not taken again at once.
    ASSERT_NE(alley.GetTransitionUnderPlayer(), nullptr);
    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_EQ(CurrentArea().GetCurrentLocation(), &alley);
    EXPECT_FALSE(alley.GetIsTransitionPending());
    EXPECT_TRUE(alley.IsInputAllowed());
    EXPECT_EQ(sounds.Count("DoorKnock"), 1);

    // The quit prompt blocks clicks, not hovering.
    for (int i = 0; i < 10; ++i)
    {
        Frame();
    }
    ClickTab(alley.GetQuitTab());
    ASSERT_TRUE(alley.GetQuitPrompt().isShown);
    EXPECT_FALSE(alley.IsInputAllowed());
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(500, 450));
    mouse.Advance(gFrameMs);
    alley.Update(gFrameMs);
    EXPECT_EQ(alley.GetMovementState(player), FieldCharacterState::Standing);
    EXPECT_EQ(alley.GetWaypoint(player).x, -1);
    mouse.EndFrame();
    mouse.MoveTo(Vector2(30, 420));
    mouse.Advance(gFrameMs);
    MouseHelper::SetCursorType(CursorType::Normal);
    gMouseOverText.clear();
    alley.Update(gFrameMs);
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::ExitWest);
    EXPECT_EQ(gMouseOverText, "To Lamp Street corner");
    mouse.EndFrame();
    // "No" changes nothing in the location.
    alley.OnPromptOverlayValueReturned(&alley.GetQuitPrompt(), Location::QuitPromptNoText);
    EXPECT_FALSE(alley.GetIsQuitting());
    EXPECT_FALSE(alley.GetFadeOutEase().GetIsStarted());
}

TEST_F(SampleLocationRunTest, TheSaveStateReadsBackAndTheThumbnailShowsTheScene)
{
    Location& corner = LocationOf("SampleStreetCorner");
    for (int i = 0; i < 12; ++i)
    {
        Frame();
    }
    ASSERT_TRUE(corner.IsInputAllowed());

    // Without music and without a partner: "None" and no partner elements.
    Case::GetInstance()->GetAudioManager()->StopCurrentBgm(true);
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("");
    Frame();
    EXPECT_EQ(corner.GetPartnerCharacter(), nullptr);
    FieldCharacter* player = corner.GetPlayerCharacter();
    player->position = Vector2(321.5, 240.25);
    player->direction = CharacterDirection::Right;
    player->SetSpriteDirection(FieldCharacterDirection::DiagonalDown);
    const std::string saved = casefakes::SaveText([&](XmlWriter& writer) { CurrentArea().SaveToSaveFile(writer); });
    EXPECT_NE(saved.find("<CurrentAreaId>SampleStreet</CurrentAreaId><CurrentLocationId>SampleStreetCorner"
                         "</CurrentLocationId><PlayerCharacterPosition><X>321.5</X><Y>240.25</Y>"
                         "</PlayerCharacterPosition><PlayerCharacterDirection>Right</PlayerCharacterDirection>"
                         "<PlayerFieldCharacterDirection>DiagonalDown</PlayerFieldCharacterDirection><CurrentBgm>None"
                         "</CurrentBgm><CurrentAmbiance>None</CurrentAmbiance>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Partner"), std::string::npos);

    player->position = Vector2(10, 10);
    auto reader = casefakes::ReaderOn(saved);
    Area* area = Area::LoadFromSaveFile(*reader);
    ASSERT_EQ(area, &CurrentArea());
    EXPECT_EQ(area->GetCurrentLocation(), &corner);
    EXPECT_FALSE(area->GetIsBeginPending());
    EXPECT_EQ(player->position.x, 321.5);
    EXPECT_EQ(player->position.y, 240.25);
    EXPECT_EQ(player->direction, CharacterDirection::Right);
    EXPECT_EQ(player->spriteDirection, FieldCharacterDirection::DiagonalDown);
    EXPECT_EQ(corner.GetPendingBgm(), "None");

    // A save naming an area or a location the case lacks is refused with its message, and changes nothing.
    for (const std::string& bad : {std::string("<Root><CurrentAreaId>Nowhere</CurrentAreaId><CurrentLocationId>"
                                               "SampleAlley</CurrentLocationId></Root>"),
                                   std::string("<Root><CurrentAreaId>SampleStreet</CurrentAreaId><CurrentLocationId>"
                                               "Nowhere</CurrentLocationId></Root>")})
    {
        auto badReader = casefakes::ReaderOn(bad);
        try
        {
            Area::LoadFromSaveFile(*badReader);
            ADD_FAILURE() << bad;
        }
        catch (const QuillmereException& error)
        {
            EXPECT_NE(std::string(error.what()).find("\"Nowhere\" is not in the case"), std::string::npos);
        }
        EXPECT_EQ(CurrentArea().GetCurrentLocation(), &corner);
    }

    // The thumbnail: the scene drawn in thumbnail mode, without the fade or the tabs, once the sprites that the
    // entry from the save asked for are in.
    LoadSprites();
    const std::vector<uint8_t> png = Case::GetInstance()->TakeScreenshot();
    ASSERT_FALSE(png.empty());
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* picture = IMG_Load_RW(stream, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 246);
    EXPECT_EQ(picture->h, 138);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(picture);
    ASSERT_NE(rgba, nullptr);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    const uint8_t* middle = pixels + 69 * rgba->pitch + 123 * 4;
    EXPECT_GT(middle[0] + middle[1] + middle[2], 0) << "the background is drawn";
    SDL_FreeSurface(rgba);
}

}
