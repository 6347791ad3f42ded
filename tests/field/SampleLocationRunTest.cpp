// Scripted headless runs of the sample case's street corner and alley: the fade-in, a walk with the partner
// following, the way round the railing and through the exit with its two-update switch and arrival sound, the quit
// prompt, the street lamp's close-up that gives the letter, the save state and the thumbnail.
#include "field/Area.h"
#include "field/Location.h"

#include "CaseArchiveFixture.h"
#include "FieldXml.h"
#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"
#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/PartnerManager.h"
#include "field/FieldCharacter.h"
#include "field/FieldCutscene.h"
#include "field/ForegroundElement.h"
#include "field/ZoomedView.h"
#include "foundation/EventProviders.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "shell/FileFunctions.h"
#include "shell/MouseHelper.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

namespace
{

constexpr int gFrameMs = 50;

// Threaded: the player's path searches run on the location's path-finding threads.
class ThreadedSampleLocationRunTest : public CaseArchiveTest
{
protected:
    void SetUp() override
    {
        CaseArchiveTest::SetUp();
        const CaseResult result = LoadOnThread(QUILLMERE_SAMPLE_CASE);
        ASSERT_TRUE(result.succeeded) << result.message;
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

    // The street corner after the frames that fade it in, by when it takes input.
    Location& SettledStreetCorner()
    {
        for (int i = 0; i < 12; ++i)
        {
            Frame();
        }
        return LocationOf("SampleStreetCorner");
    }

    // The current location after frames until it takes input, 40 at the most.
    Location& CurrentLocationTakingInput()
    {
        Location& location = CurrentLocation();
        for (int frame = 0; frame < 40 && !location.IsInputAllowed(); ++frame)
        {
            Frame();
        }
        return location;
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

    // A frame of a location of its own, outside the case's areas. When asked, it waits for the path searches it
    // started, so that the next frame walks their result.
    void FrameOf(Location& location, bool waitForSearches)
    {
        mouse.Advance(gFrameMs);
        location.Update(gFrameMs);
        mouse.EndFrame();
        if (waitForSearches)
        {
            location.GetPathfinder().WaitForSearches();
        }
    }

    // Begins a location of its own and runs the frames that fade it in, by when it takes input.
    void BeginOwnLocation(Location& location, bool waitForSearches)
    {
        location.Begin("");
        for (int i = 0; i < 12; ++i)
        {
            FrameOf(location, waitForSearches);
        }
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

TEST_F(ThreadedSampleLocationRunTest, FadesInWalksLeavesThroughTheExitAndQuitsBehindThePrompt)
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

    // Entered without a partner start, the partner stands behind the player: facing right, half the two click
    // rectangles' widths to the left.
    const Vector2 partnerStart = corner.GetPartnerCharacter()->GetAnchorPoint();
    EXPECT_EQ(partnerStart.x, player->GetAnchorPoint().x - 60);
    EXPECT_EQ(partnerStart.y, player->GetAnchorPoint().y);

    // A floor click: the player walks there, the partner following.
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
    // Only the location entered listens to quit prompts.
    const std::vector<PromptOverlayEventListener*> listeners =
        EventProviders::PromptOverlayEventListeners.GetListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), &alley), 1);
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), &corner), 0);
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

// A run of its own: the arrival cutscene is not skipped, and the case begins, as in the game, without a partner.
class SampleArrivalRunTest : public ThreadedSampleLocationRunTest
{
protected:
    void SetUp() override
    {
        ThreadedSampleLocationRunTest::SetUp();
        Case::GetInstance()->Reset();
        arrival = Case::GetInstance()->GetFieldCutsceneManager()->GetCutsceneFromId("SampleArrival");
        arrival->SetHasCompleted(false);
        Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("");
        Case::GetInstance()->Start();
        LoadSprites();
    }

    CaseFieldCutscene* arrival = nullptr;
};

TEST_F(SampleArrivalRunTest, TheArrivalPlaysFirstGivesThePartnerThenTheCornerFadesInAndTheAutosaveIsWritten)
{
    Location& corner = LocationOf("SampleStreetCorner");
    // Still dark from entry, the cutscene begins at once.
    Frame();
    ASSERT_NE(corner.GetCurrentCutscene(), nullptr);
    EXPECT_TRUE(arrival->GetIsStarted());
    EXPECT_EQ(corner.GetPartnerCharacter(), nullptr);
    // Its conversation waits on the inspector's line; a click every second gets through it.
    int frames = 0;
    while (!arrival->GetHasCompleted() && frames++ < 600)
    {
        if (frames % 20 == 0)
        {
            mouse.WaitOutDoubleClick();
            mouse.Click(Vector2(480, 480));
        }
        Frame();
        EXPECT_FALSE(corner.IsInputAllowed() && corner.GetCurrentCutscene() == nullptr);
    }
    ASSERT_TRUE(arrival->GetHasCompleted());
    EXPECT_EQ(Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId(), "Wren");
    while ((corner.GetCurrentCutscene() != nullptr || !corner.IsInputAllowed()) && frames++ < 800)
    {
        Frame();
    }
    EXPECT_EQ(corner.GetCurrentCutscene(), nullptr);
    ASSERT_TRUE(corner.IsInputAllowed());
    Frame();
    // Wren stands by the inspector where the arrival left him.
    ASSERT_NE(corner.GetPartnerCharacter(), nullptr);
    EXPECT_EQ(corner.GetPartnerCharacter()->GetId(), "Wren");
    EXPECT_LT((corner.GetPartnerCharacter()->position - corner.GetPlayerCharacter()->position).Length(), 200);
    EXPECT_FALSE(corner.GetIsAutosavePending());
    const std::string autosave = FileFunctions::GetSaveFolderPathForCase(Case::GetInstance()->GetCaseUuid()) +
                                 "00000000-0000-0000-0000-000000000000.sav";
    ASSERT_TRUE(std::filesystem::exists(autosave));
    EXPECT_NE(testsupport::ReadWholeFile(autosave).find("<CurrentPartnerId>Wren</CurrentPartnerId>"),
              std::string::npos);
}

TEST_F(SampleArrivalRunTest, AnArrivalThatMovesThePlayerOnEndsThereAndTheCornerComesBackWithOneFadeIn)
{
    Location& corner = LocationOf("SampleStreetCorner");
    Location& alley = LocationOf("SampleAlley");
    Frame();
    auto* cutscene = dynamic_cast<FieldCutscene*>(arrival);
    ASSERT_NE(cutscene, nullptr);
    ASSERT_EQ(corner.GetCurrentCutscene(), cutscene);
    // Its conversation ends by sending the player on to the alley, as a move in its encounter hands back.
    cutscene->SetLocationChangeRequest(LocationChangeRequest("", "SampleAlley", "SampleStreetCorner"));
    int frames = 0;
    while (CurrentArea().GetCurrentLocation() != &alley && frames++ < 800)
    {
        if (frames % 20 == 0)
        {
            mouse.WaitOutDoubleClick();
            mouse.Click(Vector2(480, 480));
        }
        Frame();
    }
    ASSERT_EQ(CurrentArea().GetCurrentLocation(), &alley);
    EXPECT_TRUE(arrival->GetHasCompleted());
    EXPECT_EQ(corner.GetCurrentCutscene(), nullptr);
    while (!alley.IsInputAllowed() && frames++ < 900)
    {
        Frame();
    }
    ASSERT_TRUE(alley.IsInputAllowed());

    // Back to the corner: it fades in once, with no cutscene, and stays clear, the partner the arrival gave
    // standing there.
    alley.BeginTransition(&corner, "SampleAlley");
    while (CurrentArea().GetCurrentLocation() != &corner && frames++ < 1000)
    {
        Frame();
    }
    ASSERT_EQ(CurrentArea().GetCurrentLocation(), &corner);
    while (!corner.IsInputAllowed() && frames++ < 1100)
    {
        EXPECT_EQ(corner.GetCurrentCutscene(), nullptr);
        Frame();
    }
    ASSERT_TRUE(corner.IsInputAllowed());
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        EXPECT_EQ(corner.GetCurrentCutscene(), nullptr) << i;
        EXPECT_EQ(corner.GetFadeOpacity(), 0) << i;
        EXPECT_FALSE(corner.GetFadeOutEase().GetIsStarted()) << i;
    }
    ASSERT_NE(corner.GetPartnerCharacter(), nullptr);
    EXPECT_EQ(corner.GetPartnerCharacter()->GetId(), "Wren");
}

TEST_F(ThreadedSampleLocationRunTest, APartnerReplacedWhileThePlayerWalksToItIsTargetedNoLonger)
{
    Location& corner = SettledStreetCorner();
    ASSERT_TRUE(corner.IsInputAllowed());
    FieldCharacter* player = corner.GetPlayerCharacter();
    FieldCharacter* partner = corner.GetPartnerCharacter();
    ASSERT_NE(partner, nullptr);
    // Far enough away that the player has to walk over to her.
    partner->SetAnchorPoint(player->GetAnchorPoint() + Vector2(500, 40));
    corner.OnInteractiveElementClicked(partner, FieldCharacterState::Walking);
    ASSERT_EQ(corner.GetTargetedElement(), partner);
    corner.GetPathfinder().WaitForSearches();
    Frame();
    ASSERT_EQ(corner.GetMovementState(player), FieldCharacterState::Walking);

    // She leaves the team, and comes back as a new character: the walk is no longer towards anyone.
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("");
    Frame();
    EXPECT_EQ(corner.GetPartnerCharacter(), nullptr);
    EXPECT_EQ(corner.GetTargetedElement(), nullptr);
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("Wren");
    Frame();
    ASSERT_NE(corner.GetPartnerCharacter(), nullptr);
    EXPECT_EQ(corner.GetTargetedElement(), nullptr);
    EXPECT_TRUE(WalkUntilStanding(400));
    EXPECT_EQ(corner.GetCurrentEncounter(), nullptr);
}

// Two locked exits over the sample case's street: one hidden while locked, one that shows the no-exit cursor and
// runs its conversation when clicked.
std::string LockedExitXml(const std::string& target, double x, bool hideWhenLocked)
{
    const std::string box = "<HitBox><HitBox><CollidableObjectList><Entry><CollidableObject><Vertices>"
                            "<VertexEntry><Vector2><X>0</X><Y>0</Y></Vector2></VertexEntry>"
                            "<VertexEntry><Vector2><X>0</X><Y>240</Y></Vector2></VertexEntry>"
                            "<VertexEntry><Vector2><X>100</X><Y>240</Y></Vector2></VertexEntry>"
                            "<VertexEntry><Vector2><X>100</X><Y>0</Y></Vector2></VertexEntry></Vertices><Normals>"
                            "<NormalEntry><Vector2><X>1</X><Y>0</Y></Vector2></NormalEntry>"
                            "<NormalEntry><Vector2><X>0</X><Y>1</Y></Vector2></NormalEntry></Normals><Position>"
                            "<Vector2><X>" + std::to_string(x) + "</X><Y>300</Y></Vector2></Position>"
                            "</CollidableObject></Entry></CollidableObjectList></HitBox></HitBox>";
    return "<Entry><Transition><TargetLocationId>" + target + "</TargetLocationId><TargetLocationName>" + target +
           "</TargetLocationName>" + box + "<TransitionDirection>North</TransitionDirection><InteractionLocation>"
           "<Vector2><X>" + std::to_string(x + 50) + "</X><Y>420</Y></Vector2></InteractionLocation>"
           "<InteractFromAnywhere>true</InteractFromAnywhere><HideWhenLocked>" +
           (hideWhenLocked ? "true" : "false") +
           "</HideWhenLocked><Condition><Criterion><FlagSetCondition><FlagId>NeverSet</FlagId></FlagSetCondition>"
           "</Criterion></Condition><Conversation><Conversation><Id>Locked</Id><Name>Locked</Name><IsEnabled>true"
           "</IsEnabled><HasBeenCompleted>false</HasBeenCompleted><ActionList/></Conversation></Conversation>"
           "</Transition></Entry>";
}

// A frame's step that ends a hair short of a waypoint arrives there: the walker goes on to the next one instead of
// standing with the rest of its path unwalked (on a loaded machine the frame lengths make this happen now and then).
TEST_F(ThreadedSampleLocationRunTest, AStepEndingJustShortOfAWaypointGoesOnToTheNext)
{
    Location& corner = CurrentLocationTakingInput();
    ASSERT_TRUE(corner.IsInputAllowed());
    FieldCharacter* player = corner.GetPlayerCharacter();
    Pathfinder& paths = corner.GetPathfinder();
    const Vector2 start = player->GetAnchorPoint();
    // Walking covers 15 px in a 50 ms frame: the first waypoint is half a pixel beyond that.
    const Vector2 corner1 = start + Vector2(15.5, 0);
    const Vector2 end = corner1 + Vector2(0, 60);
    paths.characterWaypoints[player] = corner1;
    paths.characterPaths[player] = Path{end};
    paths.characterMovementStates[player] = FieldCharacterState::Walking;
    Frame();
    EXPECT_EQ(corner.GetMovementState(player), FieldCharacterState::Walking);
    EXPECT_EQ(paths.characterWaypoints[player], end);
    ASSERT_TRUE(WalkUntilStanding(20));
    EXPECT_NEAR(player->GetAnchorPoint().x, end.x, 1);
    EXPECT_NEAR(player->GetAnchorPoint().y, end.y, 1);
}

// Whether the character's figure (its click rectangle) lies wholly in the location's picture.
bool IsFigureInPicture(Location& location, const FieldCharacter& character)
{
    const Rectangle picture = location.GetBounds();
    const Rectangle& figure = character.GetClickRect();
    const double left = character.position.x + figure.x;
    const double top = character.position.y + figure.y;
    const double tolerance = 1e-9;
    return left >= picture.x - tolerance && top >= picture.y - tolerance &&
           left + figure.width <= picture.x + picture.width + tolerance &&
           top + figure.height <= picture.y + picture.height + tolerance;
}

// The street corner has no walls at its edges: a click by the top or west edge of the picture walks the inspector
// only as far as his whole figure stays in it, and he stands there. A save never stores a position out of it.
TEST_F(ThreadedSampleLocationRunTest, AClickOutsideTheWalkableBoundsWalksToTheNearestPointInsideAndStands)
{
    Location& corner = CurrentLocationTakingInput();
    ASSERT_TRUE(corner.IsInputAllowed());
    FieldCharacter* player = corner.GetPlayerCharacter();
    // His figure is 60 px wide and reaches 150 px above his feet and 10 px below them; the picture is 1920 by 540.
    EXPECT_EQ(corner.GetWalkableBounds(player), Rectangle(30, 150, 1860, 380));

    struct EdgeClick
    {
        const char* name;
        Vector2 click;
        Vector2 standsAt;
    };
    const EdgeClick clicks[] = {
        {"by the top edge", Vector2(200, 4), Vector2(200, 150)},
        {"by the west edge", Vector2(3, 420), Vector2(30, 420)},
        {"in the top west corner", Vector2(1, 1), Vector2(30, 150)},
    };
    for (const EdgeClick& edge : clicks)
    {
        SCOPED_TRACE(edge.name);
        ClickWorld(edge.click);
        ASSERT_TRUE(WalkUntilStanding(200));
        EXPECT_NEAR(player->GetAnchorPoint().x, edge.standsAt.x, 1);
        EXPECT_NEAR(player->GetAnchorPoint().y, edge.standsAt.y, 1);
        EXPECT_TRUE(IsFigureInPicture(corner, *player));
        ASSERT_NE(corner.GetPartnerCharacter(), nullptr);
        EXPECT_TRUE(IsFigureInPicture(corner, *corner.GetPartnerCharacter()));
    }

    // Put out of the picture by other means (a cutscene, an old save), the inspector is saved inside it, where a
    // click by that corner would have walked him.
    player->SetAnchorPoint(Vector2(-300, -200));
    const std::string saved = casefakes::SaveText([&](XmlWriter& writer) { CurrentArea().SaveToSaveFile(writer); });
    std::smatch position;
    ASSERT_TRUE(std::regex_search(saved, position,
                                  std::regex("<PlayerCharacterPosition><X>([^<]*)</X><Y>([^<]*)</Y>")))
        << saved;
    const Vector2 savedAnchor =
        Vector2(std::stod(position[1]), std::stod(position[2])) + (player->GetAnchorPoint() - player->position);
    EXPECT_NEAR(savedAnchor.x, 30, 1e-9);
    EXPECT_NEAR(savedAnchor.y, 150, 1e-9);
    // A save from before, with the inspector out of the picture, reloads him inside it.
    const std::string outside =
        std::regex_replace(saved, std::regex("<PlayerCharacterPosition>.*</PlayerCharacterPosition>"),
                           "<PlayerCharacterPosition><X>-500</X><Y>-400</Y></PlayerCharacterPosition>");
    auto reader = casefakes::ReaderOn(outside);
    Area::LoadFromSaveFile(*reader);
    EXPECT_TRUE(IsFigureInPicture(corner, *player));
    EXPECT_NEAR(player->GetAnchorPoint().x, 30, 1e-9);
    EXPECT_NEAR(player->GetAnchorPoint().y, 150, 1e-9);
}

// A wall as the sample case writes one: its corners from (0, 0), placed by its position at its top-left corner (the
// push-out of a collision goes away from the polygon's position).
std::string Wall(double x, double y, double width, double height)
{
    using FieldXml::Vector;
    return FieldXml::Entry("<CollidableObject><Vertices><VertexEntry>" + Vector(0, 0) + "</VertexEntry><VertexEntry>" +
                           Vector(0, height) + "</VertexEntry><VertexEntry>" + Vector(width, height) +
                           "</VertexEntry><VertexEntry>" + Vector(width, 0) + "</VertexEntry></Vertices><Normals>"
                           "<NormalEntry>" + Vector(1, 0) + "</NormalEntry><NormalEntry>" + Vector(0, 1) +
                           "</NormalEntry></Normals><Position>" + Vector(x, y) + "</Position></CollidableObject>");
}

// A room over the street corner's picture (1920 by 540) with a wall along its whole west edge, a walled-in cell and a
// pillar.
std::string WalkTableLocationXml()
{
    const std::string walls = Wall(0, 0, 100, 540) + Wall(500, 250, 200, 20) + Wall(500, 430, 200, 20) +
                              Wall(500, 250, 20, 200) + Wall(680, 250, 20, 200) + Wall(250, 380, 80, 80);
    return "<Root><Location><Id>WalkTable</Id><BackgroundSpriteId>SampleStreetCornerBackground</BackgroundSpriteId>" +
           FieldXml::HitBoxOf(walls) +
           "<CutsceneIdList/><ForegroundElementList/><HiddenForegroundElementList/><ZoomedViewList/>"
           "<CharacterList/><CrowdList/><TransitionList/><PreviousLocationIdToStartPositionDictionary/>"
           "<StartPositionFromMap><StartPosition><Position>" + FieldXml::Vector(360, 150) +
           "</Position><Direction>Right</Direction><FieldDirection>Side</FieldDirection></StartPosition>"
           "</StartPositionFromMap><PreviousLocationIdToPartnerStartPositionDictionary/><HeightMapList/>"
           "<LoopingSoundList/></Location></Root>";
}

// Every walk ends with the player standing: towards a point out of reach he walks to the reachable point nearest to it;
// from inside an obstacle he first steps out; a click on the outer half of the wall along the room's edge walks him
// beside the wall; a click beyond the picture's top walks him to its edge.
TEST_F(ThreadedSampleLocationRunTest, EveryWalkOfTheWalkTableEndsWithThePlayerStanding)
{
    auto reader = casefakes::ReaderOn(WalkTableLocationXml(), "Root");
    Location room(*reader);
    BeginOwnLocation(room, true);
    const auto frame = [&] { FrameOf(room, true); };
    ASSERT_TRUE(room.IsInputAllowed());
    FieldCharacter* player = room.GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    // The inspector's hit box is 50 by 20 around his feet.
    struct Walk
    {
        const char* name;
        Vector2 start;
        Vector2 click;
        // Where he must stand, within the tolerance.
        Vector2 standsAt;
        double tolerance;
    };
    const Walk walks[] = {
        // The cell's inside is out of reach: he stands against its top wall, the reachable side nearest the point.
        {"to a point out of reach", Vector2(400, 200), Vector2(600, 350), Vector2(600, 240), 1},
        {"from inside the pillar", Vector2(290, 420), Vector2(400, 300), Vector2(400, 300), 1},
        {"on the outer half of the edge wall", Vector2(400, 300), Vector2(20, 300), Vector2(125, 300), 1},
        {"beyond the picture's top", Vector2(400, 300), Vector2(420, 2), Vector2(420, 150), 1},
    };
    for (const Walk& walk : walks)
    {
        SCOPED_TRACE(walk.name);
        player->SetAnchorPoint(walk.start);
        mouse.WaitOutDoubleClick();
        mouse.Click(walk.click - room.GetCameraOffset());
        frame();
        bool standing = false;
        for (int i = 0; i < 200 && !standing; ++i)
        {
            frame();
            standing = room.GetMovementState(player) == FieldCharacterState::Standing;
        }
        ASSERT_TRUE(standing);
        const Vector2 stands = player->GetAnchorPoint();
        EXPECT_NEAR(stands.x, walk.standsAt.x, walk.tolerance) << stands.x << ", " << stands.y;
        EXPECT_NEAR(stands.y, walk.standsAt.y, walk.tolerance) << stands.x << ", " << stands.y;
        // He stands clear of every wall, and stays standing.
        Vector2 pushOut;
        EXPECT_FALSE(player->IsCollision(room.GetHitBox(), &pushOut));
        for (int i = 0; i < 10; ++i)
        {
            frame();
        }
        EXPECT_EQ(room.GetMovementState(player), FieldCharacterState::Standing);
        EXPECT_EQ(player->GetAnchorPoint(), stands);
    }
    room.End();
}

// A waypoint behind a wall (as when something stepped into the way after the search): the walker is held at the
// wall and its walk ends there, instead of walking in place against it.
TEST_F(ThreadedSampleLocationRunTest, AWalkerHeldBackByAWallStandsInsteadOfWalkingInPlace)
{
    auto reader = casefakes::ReaderOn(WalkTableLocationXml(), "Root");
    Location room(*reader);
    BeginOwnLocation(room, false);
    const auto frame = [&] { FrameOf(room, false); };
    ASSERT_TRUE(room.IsInputAllowed());
    FieldCharacter* player = room.GetPlayerCharacter();
    Pathfinder& paths = room.GetPathfinder();
    player->SetAnchorPoint(Vector2(600, 200));
    paths.characterWaypoints[player] = Vector2(600, 350);
    paths.characterPaths[player] = Path{Vector2(620, 350)};
    paths.characterMovementStates[player] = FieldCharacterState::Walking;
    bool standing = false;
    for (int i = 0; i < 20 && !standing; ++i)
    {
        frame();
        standing = room.GetMovementState(player) == FieldCharacterState::Standing;
    }
    ASSERT_TRUE(standing);
    EXPECT_NEAR(player->GetAnchorPoint().x, 600, 1e-9);
    EXPECT_NEAR(player->GetAnchorPoint().y, 240, 1e-6);
    EXPECT_EQ(paths.characterWaypoints[player].x, -1);
    EXPECT_TRUE(paths.characterPaths[player].empty());
    room.End();
}

TEST_F(ThreadedSampleLocationRunTest, ALockedExitHiddenWhenLockedTakesNoHoverAndAnotherRunsItsConversation)
{
    const std::string xml =
        "<Root><Location><Id>SampleStreetCorner</Id><BackgroundSpriteId>SampleStreetCornerBackground"
        "</BackgroundSpriteId><HitBox><CollidableObjectList/></HitBox><CutsceneIdList/><ForegroundElementList/>"
        "<HiddenForegroundElementList/><ZoomedViewList/><CharacterList/><CrowdList/><TransitionList>" +
        LockedExitXml("SampleAlley", 600, true) + LockedExitXml("SampleAlley", 800, false) +
        "</TransitionList><PreviousLocationIdToStartPositionDictionary/>"
        "<PreviousLocationIdToPartnerStartPositionDictionary/><HeightMapList/><LoopingSoundList/></Location></Root>";
    auto reader = casefakes::ReaderOn(xml, "Root");
    Location locked(*reader);
    BeginOwnLocation(locked, false);
    ASSERT_TRUE(locked.IsInputAllowed());

    const auto hoverAt = [&](Vector2 point) {
        mouse.MoveTo(point);
        mouse.Advance(gFrameMs);
        MouseHelper::SetCursorType(CursorType::Normal);
        gMouseOverText.clear();
        locked.Update(gFrameMs);
        mouse.EndFrame();
    };
    hoverAt(Vector2(650, 420));
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);
    EXPECT_EQ(gMouseOverText, "");
    hoverAt(Vector2(850, 420));
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::NoExit);
    EXPECT_EQ(gMouseOverText, "To SampleAlley");

    // A click on the hidden one does nothing; on the other, its conversation runs instead of the move.
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(650, 420));
    locked.Update(gFrameMs);
    mouse.EndFrame();
    EXPECT_EQ(locked.GetCurrentEncounter(), nullptr);
    EXPECT_FALSE(locked.GetIsTransitionPending());
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(850, 420));
    locked.Update(gFrameMs);
    mouse.EndFrame();
    EXPECT_NE(locked.GetCurrentEncounter(), nullptr);
    EXPECT_FALSE(locked.GetIsTransitionPending());
    locked.End();
    locked.ResetInteractionState();
}

TEST_F(ThreadedSampleLocationRunTest, HoldingSteersADoubleClickRunsAndElementsInRangeNeedNoWalk)
{
    Location& corner = SettledStreetCorner();
    ASSERT_TRUE(corner.IsInputAllowed());
    FieldCharacter* player = corner.GetPlayerCharacter();
    const Vector2 start = player->position;

    // Held within 25 pixels of the feet: the player stays where it is; held farther: it walks; released: it stops.
    mouse.WaitOutDoubleClick();
    mouse.PressAndHold(player->GetAnchorPoint() + Vector2(10, 0) - corner.GetCameraOffset());
    Frame();
    EXPECT_EQ(player->position.x, start.x);
    EXPECT_EQ(player->position.y, start.y);
    mouse.MoveTo(player->GetAnchorPoint() + Vector2(200, 0) - corner.GetCameraOffset());
    Frame();
    Frame();
    EXPECT_EQ(corner.GetMovementState(player), FieldCharacterState::Walking);
    EXPECT_GT(player->position.x, start.x);
    mouse.Release();
    Frame();
    Frame();
    EXPECT_EQ(corner.GetMovementState(player), FieldCharacterState::Standing);

    // A double click on the floor runs there.
    mouse.WaitOutDoubleClick();
    const Vector2 target = player->GetAnchorPoint() + Vector2(300, 40) - corner.GetCameraOffset();
    mouse.Press(target);
    mouse.Release();
    Frame();
    mouse.Press(target);
    mouse.Release();
    Frame();
    corner.GetPathfinder().WaitForSearches();
    Frame();
    EXPECT_EQ(corner.GetMovementState(player), FieldCharacterState::Running);
    ASSERT_TRUE(WalkUntilStanding(200));

    // An element whose interaction rectangle is within 150 pixels (it has no interaction location) is used without
    // walking: the player turns towards the click and stands.
    ForegroundElement* lamp = corner.GetForegroundElementList()[0].get();
    const Rectangle lampRect = lamp->GetInteractionRect();
    player->SetAnchorPoint(Vector2(lampRect.x - 150, lampRect.y + lampRect.height));
    corner.OnInteractiveElementClicked(lamp, FieldCharacterState::Walking);
    EXPECT_TRUE(corner.IsPlayerWithinInteractionRange());
    player->SetAnchorPoint(Vector2(lampRect.x - 151, lampRect.y + lampRect.height));
    EXPECT_FALSE(corner.IsPlayerWithinInteractionRange());
}

TEST_F(ThreadedSampleLocationRunTest, TheLampOpensItsCloseUpWhoseLetterIsFoundThenTheExitTabLeavesIt)
{
    Location& corner = SettledStreetCorner();
    ASSERT_TRUE(corner.IsInputAllowed());
    EvidenceManager* evidence = Case::GetInstance()->GetEvidenceManager();
    ASSERT_FALSE(evidence->IsEvidenceEnabled("Letter"));

    // Standing by the lamp, a click on it opens its close-up.
    ForegroundElement* lamp = corner.GetForegroundElementList()[0].get();
    const Rectangle lampRect = lamp->GetInteractionRect();
    corner.GetPlayerCharacter()->SetAnchorPoint(Vector2(lampRect.x - 100, lampRect.y + lampRect.height));
    ClickWorld(lamp->GetClickPolygonCenter());
    for (int frame = 0; frame < 100 && corner.GetCurrentZoomedView() == nullptr; ++frame)
    {
        Frame();
    }
    ZoomedView* closeUp = corner.GetCurrentZoomedView();
    ASSERT_NE(closeUp, nullptr);
    EXPECT_EQ(closeUp->GetId(), "LampCloseUp");

    // The letter in the grate (the view does not scroll): its encounter runs over the view and gives the letter.
    ForegroundElement* letter = closeUp->GetForegroundElementList().at(0).get();
    mouse.WaitOutDoubleClick();
    mouse.Click(letter->GetClickPolygonCenter());
    Frame();
    ASSERT_EQ(closeUp->GetActiveElement(), letter);
    for (int frame = 0; frame < 400 && closeUp->GetActiveElement() != nullptr; ++frame)
    {
        if (frame % 8 == 7)
        {
            mouse.WaitOutDoubleClick();
            mouse.Click(Vector2(100, 450));
        }
        Frame();
    }
    EXPECT_EQ(closeUp->GetActiveElement(), nullptr);
    EXPECT_TRUE(evidence->IsEvidenceEnabled("Letter"));
    EXPECT_EQ(corner.GetCurrentZoomedView(), closeUp);

    // Its EXIT tab returns to the street.
    for (int frame = 0; frame < 40 && corner.GetCurrentZoomedView() != nullptr; ++frame)
    {
        if (frame % 8 == 0)
        {
            ClickTab(*closeUp->GetExitTab());
        }
        else
        {
            Frame();
        }
    }
    EXPECT_EQ(corner.GetCurrentZoomedView(), nullptr);
}

TEST_F(ThreadedSampleLocationRunTest, TheSaveStateReadsBackAndTheThumbnailShowsTheScene)
{
    Location& corner = SettledStreetCorner();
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

    // The same save read while a partner follows: the partner, whom it does not place, stands behind the player,
    // who faces right and diagonally down: 60 pixels up and to the left, along the diagonal.
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("Wren");
    auto withPartner = casefakes::ReaderOn(saved);
    Area::LoadFromSaveFile(*withPartner);
    ASSERT_NE(corner.GetPartnerCharacter(), nullptr);
    const Vector2 behind = player->GetAnchorPoint() - corner.GetPartnerCharacter()->GetAnchorPoint();
    EXPECT_NEAR(behind.x, 60 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(behind.y, 60 / std::sqrt(2.0), 1e-9);
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("");
    Frame();
    ASSERT_EQ(corner.GetPartnerCharacter(), nullptr);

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
    const testsupport::PicturePixels picture = testsupport::DecodePicturePixels(png);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.width, 246);
    EXPECT_EQ(picture.height, 138);
    EXPECT_GT(picture.Red(123, 69) + picture.Green(123, 69) + picture.Blue(123, 69), 0) << "the background is drawn";
}

}
