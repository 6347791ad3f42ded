// The cursors: built from the sheet in the shared managers, switched by kind with their animations restarted, drawn
// at the mouse (the partner's at its click point), and the mouse-over texts that follow the requests.
#include "shell/MouseHelper.h"

#include "foundation/Animation.h"
#include "foundation/CaseServices.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "shell/CursorServices.h"

#include "ArchiveFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The shared managers of the case data, owning what the cursors put into them, and a partner cursor that records
// what it is asked.
class FakeSharedResources : public CaseServices, public CursorServices
{
public:
    // The image is moved in even when it is null, so a sheet that failed to load still leaves an
    // entry in the map. MissingSheetStillGetsItsSpritesAndAnimations depends on telling such an
    // entry from an absent one.
    void AddSharedSpriteSheet(const std::string& spriteSheetId, std::unique_ptr<Image> image) override
    {
        sheets[spriteSheetId] = std::move(image);
    }
    // A sprite refers to its sheet by id and manager, not by pointer, so it can be made whether or
    // not the sheet has an image.
    void AddSharedSprite(const std::string& spriteId, const std::string& spriteSheetId, Rectangle clip) override
    {
        sprites[spriteId] = std::make_unique<Sprite>(spriteSheetId, clip, ManagerSource::CommonResources);
    }
    // The map keeps ownership and the caller gets a plain pointer. Creating the same id again
    // destroys the earlier animation, which leaves pointers to it dangling.
    Animation* CreateSharedAnimation(const std::string& animationId) override
    {
        auto& animation = animations[animationId];
        animation = std::make_unique<Animation>(ManagerSource::CommonResources);
        return animation.get();
    }
    const Font* GetSharedFont(const std::string& fontId) override
    {
        // Recorded before the answer, so a request is seen even while the font is still null.
        fontRequests.push_back(fontId);
        return font;
    }
    Vector2 GetPartnerCursorSize() override { return partnerCursorSize; }
    Vector2 GetPartnerCursorOffset() override { return partnerCursorOffset; }
    void UpdatePartnerCursor(int elapsedMilliseconds) override { partnerUpdates.push_back(elapsedMilliseconds); }
    void DrawPartnerCursor(Vector2 position) override { partnerDraws.push_back(position); }

    void LoadCaseSpriteSheet(const std::string&, const void*) override {}
    void DeleteCaseSpriteSheet(const std::string&, const void*) override {}
    // Answers for the common resources alone. An unknown id and an entry holding a null image give
    // the same null result.
    Image* GetSpriteSheetImage(ManagerSource source, const std::string& spriteSheetId) override
    {
        auto found = sheets.find(spriteSheetId);
        return source == ManagerSource::CommonResources && found != sheets.end() ? found->second.get() : nullptr;
    }
    Sprite* GetSprite(ManagerSource source, const std::string& spriteId) override
    {
        auto found = sprites.find(spriteId);
        return source == ManagerSource::CommonResources && found != sprites.end() ? found->second.get() : nullptr;
    }
    bool IsLoadingCaseSprites() override { return false; }
    std::vector<std::string> GetParentLocationListForSpriteSheetId(const std::string&) override { return {}; }
    std::vector<std::string> GetParentLocationListForVideoId(const std::string&) override { return {}; }
    std::string GetCurrentPartnerId() override { return {}; }
    void PlayFootstepSound(const std::string&, double) override {}

    std::map<std::string, std::unique_ptr<Image>> sheets;
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::map<std::string, std::unique_ptr<Animation>> animations;
    // Width and height differ, as do the two offsets, so swapped axes would show up in the
    // expectations.
    Vector2 partnerCursorSize{50, 60};
    Vector2 partnerCursorOffset{-10, -20};
    std::vector<int> partnerUpdates;
    std::vector<Vector2> partnerDraws;
    const Font* font = nullptr;
    std::vector<std::string> fontRequests;
};

// Each cell of the sheet has its own colour: red = 10 + row index, green = 10 + frame index, blue 255.
uint32_t CellColour(int row, int frame)
{
    // Packed as RGBA with red in the top byte: row 3, frame 1 gives 0x0D0BFFFF. Blue is full in
    // every cell, so no cell can be mistaken for the black background.
    return (uint32_t(10 + row) << 24) | (uint32_t(10 + frame) << 16) | (255u << 8) | 255u;
}

// Rows in sheet order: the y of each kind's row and its frame size.
const int rowY[] = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 370};

// The sheet is 320 wide for eight cells of 40 pixels, and 400 high because the last row starts at
// 370 and is 30 high. What no cell covers stays transparent.
std::string CursorSheetPng()
{
    SurfacePointer sheet = testsupport::MakeSolidSurface(320, 400, 0, 0, 0, 0);
    for (int row = 0; row < 13; ++row)
    {
        // Row 11 is the door's, with 40 pixel cells; it runs from y 330 to 370, which is why the
        // last row starts 40 below it and not 30.
        const int size = row == 11 ? 40 : 30;
        // Each row gets eight cells, also where the cursor has fewer frames, so an animation that
        // ran too far would show a colour of its own instead of nothing.
        for (int frame = 0; frame < 8; ++frame)
        {
            SDL_Rect cell{frame * size, rowY[row], size, size};
            SDL_FillRect(sheet.get(), &cell, SDL_MapRGBA(sheet->format, 10 + row, 10 + frame, 255, 255));
        }
    }
    return testsupport::EncodePng(sheet.get());
}

class MouseHelperCursorTest : public ::testing::Test
{
protected:
    // The order matters: the renderer and the archive come first, then the services that
    // LoadCursors fills, then a fresh mouse state. The requested text is a global and would
    // otherwise carry over from an earlier test.
    void SetUp() override
    {
        gScreenWidth = 960;
        gScreenHeight = 540;
        renderer = std::make_unique<testsupport::ScopedSoftwareRenderer>();
        const auto archive = folder.Path() / "common.dat";
        testsupport::WriteZipArchive(archive, {{"image/CursorSpriteSheet.png", CursorSheetPng()}});
        // A fatal failure here makes the framework skip the test body, while TearDown still runs.
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive.string()));
        CaseServices::Set(&shared);
        CursorServices::Set(&shared);
        MouseHelper::Init();
        gMouseOverText.clear();
    }

    void TearDown() override
    {
        // Leaves no cursor pointing into this test's animations, and no text shown.
        MouseHelper::Init();
        gMouseOverText.clear();
        CursorServices::Set(nullptr);
        CaseServices::Set(nullptr);
        // The images go while the loader and the renderer still exist. Left to the destruction of
        // the fixture, they would outlive both.
        shared.sheets.clear();
        ResourceLoader::DestroyInstance();
        renderer.reset();
    }

    // Needs both services set. Loading only queues the image work, so the loop drains the loader
    // until nothing is left to finish; a drawing test needs the finished images.
    void LoadCursorsAndTextures()
    {
        MouseHelper::LoadCursors();
        ResourceLoader* loader = ResourceLoader::GetInstance();
        while (loader->HasImagesToFinish())
        {
            loader->FinishOneImage();
        }
    }

    // One frame of the cursor as the main loop runs it: the request, the switch, the time, the draw.
    void Frame(CursorType type, int elapsedMilliseconds)
    {
        // The request must come before UpdateCursor, so that the switch happens in this frame and
        // not in the next.
        MouseHelper::SetCursorType(type);
        MouseHelper::UpdateCursor();
        // This is the one call that receives the elapsed time, so it moves the cursor's animation
        // and the partner's cursor forward as well as the texts.
        MouseHelper::UpdateMouseOverTexts(elapsedMilliseconds);
    }

    // Clears to opaque black before drawing, so 0x000000FF means that nothing was drawn at the
    // point. Each call draws the cursor once more, which matters to tests that count the partner's
    // draws.
    uint32_t DrawnAt(int x, int y)
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        MouseHelper::DrawCursor();
        return renderer->PixelAt(x, y);
    }

    testsupport::TemporaryFolder folder;
    FakeSharedResources shared;
    std::unique_ptr<testsupport::ScopedSoftwareRenderer> renderer;
};

TEST_F(MouseHelperCursorTest, CursorsAreBuiltInTheSharedManagers)
{
    LoadCursorsAndTextures();
    ASSERT_EQ(shared.sheets.count("__CursorSpriteSheet"), 1u);
    ASSERT_NE(shared.sheets.at("__CursorSpriteSheet"), nullptr);
    // The terms follow the rows of the sheet, from the single frame of the normal cursor through
    // eight rows of eight frames to the door's eight and one last frame: 83 sprites.
    EXPECT_EQ(shared.sprites.size(), 1u + 5 + 4 + 8 * 8 + 8 + 1);
    // Sprite names count from 01, so 03 is the cell at index 2: x = 2 * 30 = 60. For the door, 08
    // is index 7: x = 7 * 40 = 280.
    EXPECT_EQ(shared.sprites.at("__LookCursor03")->GetClipRect(), Rectangle(60, 30, 30, 30));
    EXPECT_EQ(shared.sprites.at("__ExitDoorCursor08")->GetClipRect(), Rectangle(280, 330, 40, 40));
    EXPECT_EQ(shared.sprites.at("__ExitDoorCursor08")->GetSpriteSheetImageId(), "__CursorSpriteSheet");
    EXPECT_EQ(shared.animations.size(), 13u);
    EXPECT_EQ(shared.animations.at("__TalkCursorAnimation")->GetFrames().size(), 4u);
    EXPECT_EQ(shared.animations.at("__TalkCursorAnimation")->GetFrames()[3]->GetDuration(), 500);
    // The field ability shows the partner's cursor, so no animation is built for it and the 13
    // above match the 13 rows.
    EXPECT_EQ(shared.animations.count("__FieldAbilityCursorAnimation"), 0u);
}

TEST_F(MouseHelperCursorTest, NormalCursorIsDrawnAtTheMouseOnlyInsideTheWindow)
{
    LoadCursorsAndTextures();
    MouseHelper::UpdateState(false, 100, 200, true);
    Frame(CursorType::Normal, 16);
    // The mouse is at the cursor's top left corner: 30 pixels from x = 100 cover 100 to 129, and
    // 130 is the first column outside.
    EXPECT_EQ(DrawnAt(100, 200), CellColour(0, 0));
    EXPECT_EQ(DrawnAt(129, 229), CellColour(0, 0));
    EXPECT_EQ(DrawnAt(130, 200), 0x000000FFu);
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(30, 30));
    // The normal cursor has one frame: it does not visibly animate.
    Frame(CursorType::Normal, 6000);
    EXPECT_EQ(DrawnAt(100, 200), CellColour(0, 0));

    // Only the window flag changes. No Frame runs in between, so the flag is looked at when
    // drawing, not when the cursor is updated.
    MouseHelper::UpdateState(false, 100, 200, false);
    EXPECT_EQ(DrawnAt(100, 200), 0x000000FFu);
}

TEST_F(MouseHelperCursorTest, KindThatStaysKeepsItsAnimationAndANewKindStartsAtItsFirstFrame)
{
    LoadCursorsAndTextures();
    MouseHelper::UpdateState(false, 300, 300, true);
    // Row indices in the sheet, used to work out the expected colour; they are not values of
    // CursorType.
    const int exitNorth = 3;
    const int exitEast = 5;
    Frame(CursorType::ExitNorth, 0);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 0));
    Frame(CursorType::ExitNorth, 126);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 1));
    // Six more steps of 126 ms make 882 ms in all, exactly the start of the eighth frame.
    for (int i = 0; i < 6; ++i)
    {
        Frame(CursorType::ExitNorth, 126);
    }
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 7));
    // The last frame holds for 630 ms, then the 1512 ms cycle starts again.
    Frame(CursorType::ExitNorth, 629);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 7));
    Frame(CursorType::ExitNorth, 1);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 0));
    Frame(CursorType::ExitNorth, 126);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 1));

    // Another exit restarts at its own first frame; the switch frame adds its time to the new animation.
    Frame(CursorType::ExitEast, 0);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitEast, 0));
    // This kind was left at its second frame, so seeing the first one proves a restart and not a
    // resumed animation.
    Frame(CursorType::ExitNorth, 0);
    EXPECT_EQ(DrawnAt(300, 300), CellColour(exitNorth, 0));
}

TEST_F(MouseHelperCursorTest, DoorCursorIsFortyPixelsAndHoldsItsFirstFrame)
{
    LoadCursorsAndTextures();
    MouseHelper::UpdateState(false, 0, 0, true);
    Frame(CursorType::ExitDoor, 0);
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(40, 40));
    // The last pixel of a 40 pixel cell; a cursor cut to 30 pixels would leave it black.
    EXPECT_EQ(DrawnAt(39, 39), CellColour(11, 0));
    Frame(CursorType::ExitDoor, 629);
    EXPECT_EQ(DrawnAt(39, 39), CellColour(11, 0));
    // The long frame of 630 ms comes first here, not last as for the other exits: 629 ms still
    // shows it, and one more millisecond moves on.
    Frame(CursorType::ExitDoor, 1);
    EXPECT_EQ(DrawnAt(39, 39), CellColour(11, 1));
}

TEST_F(MouseHelperCursorTest, FieldAbilityShowsThePartnersCursorAtItsClickPoint)
{
    LoadCursorsAndTextures();
    MouseHelper::UpdateState(false, 400, 300, true);
    Frame(CursorType::FieldAbility, 40);
    EXPECT_EQ(shared.partnerUpdates, std::vector<int>{40});
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(50, 60));
    // The fake partner only records its draws, so the screen stays black. The call is still
    // needed, because it triggers the draw checked next.
    EXPECT_EQ(DrawnAt(400, 300), 0x000000FFu);
    ASSERT_EQ(shared.partnerDraws.size(), 1u);
    // The mouse position plus the partner's offset: 400 - 10 = 390 and 300 - 20 = 280.
    EXPECT_EQ(shared.partnerDraws[0], Vector2(390, 280));

    // Back to a kind with an animation: the partner's cursor is neither advanced nor drawn.
    Frame(CursorType::Talk, 40);
    // Called for its drawing alone; the pixel does not matter.
    DrawnAt(0, 0);
    EXPECT_EQ(shared.partnerUpdates.size(), 1u);
    EXPECT_EQ(shared.partnerDraws.size(), 1u);
}

TEST_F(MouseHelperCursorTest, KindWithoutACursorDrawsNothing)
{
    LoadCursorsAndTextures();
    MouseHelper::UpdateState(false, 100, 100, true);
    // A value outside the known kinds must neither keep an earlier cursor nor fall back to the
    // partner's, hence the zero size and the empty list of draws.
    Frame(static_cast<CursorType>(42), 16);
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(0, 0));
    EXPECT_EQ(DrawnAt(100, 100), 0x000000FFu);
    EXPECT_TRUE(shared.partnerDraws.empty());
}

TEST_F(MouseHelperCursorTest, MissingSheetStillGetsItsSpritesAndAnimations)
{
    testsupport::WriteZipArchive(folder.Path() / "empty.dat", {{"image/Other.png", CursorSheetPng()}});
    // The loader from SetUp already holds the sheet, so it is replaced by a new instance that
    // reads only the other archive.
    ResourceLoader::DestroyInstance();
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources((folder.Path() / "empty.dat").string()));
    LoadCursorsAndTextures();
    // Reading with at() also proves that the entry exists, since it throws for an absent key; here
    // the entry holds a null image.
    EXPECT_EQ(shared.sheets.at("__CursorSpriteSheet"), nullptr);
    EXPECT_EQ(shared.animations.size(), 13u);
    MouseHelper::UpdateState(false, 100, 100, true);
    Frame(CursorType::Look, 16);
    EXPECT_EQ(DrawnAt(100, 100), 0x000000FFu);
}

TEST_F(MouseHelperCursorTest, WithoutCaseDataNoCursorIsBuilt)
{
    CursorServices::Set(nullptr);
    // Without the cursor services there is nowhere to put animations, so loading leaves everything
    // unbuilt. The frame and the draw below must cope with that too.
    MouseHelper::LoadCursors();
    EXPECT_TRUE(shared.animations.empty());
    MouseHelper::UpdateState(false, 100, 100, true);
    Frame(CursorType::Normal, 16);
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(0, 0));
    EXPECT_EQ(DrawnAt(100, 100), 0x000000FFu);
}

// Lists the texts in the order they are held, which puts an older text before its replacement, and
// marks those on their way out.
std::vector<std::string> ShownTexts()
{
    std::vector<std::string> texts;
    for (const auto& text : MouseHelper::GetMouseOverTexts())
    {
        texts.push_back(text->GetText() + (text->IsFadingOut() ? " (fading)" : ""));
    }
    return texts;
}

TEST_F(MouseHelperCursorTest, RequestedTextIsShownAndReplacedTextsFadeOut)
{
    LoadCursorsAndTextures();
    gMouseOverText = "Lighthouse";
    Frame(CursorType::Look, 16);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Lighthouse"});
    EXPECT_EQ(MouseHelper::GetMouseOverTexts().front()->GetOpacity(), 0.0);
    // The frame that created the text left it at opacity 0. Fading in takes 250 ms, so 300 ms
    // reaches the end and stops at 1.0.
    Frame(CursorType::Look, 300);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Lighthouse"});
    EXPECT_EQ(MouseHelper::GetMouseOverTexts().front()->GetOpacity(), 1.0);

    // Moving to another named thing: the old text sinks and fades while the new one drops in.
    gMouseOverText = "Keeper";
    Frame(CursorType::Talk, 16);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Lighthouse (fading)", "Keeper"}));
    // The fade-out began in the previous frame, whose 16 ms do not count towards it: 249 ms leaves
    // the old text in place and one more ends the 250.
    Frame(CursorType::Talk, 249);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Lighthouse (fading)", "Keeper"}));
    Frame(CursorType::Talk, 1);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Keeper"});

    // An empty request fades the current text out without creating another.
    gMouseOverText.clear();
    Frame(CursorType::Normal, 16);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Keeper (fading)"});
    Frame(CursorType::Normal, 250);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(MouseHelperCursorTest, TextOfASingleFrameFadesOutFromWhatItReached)
{
    LoadCursorsAndTextures();
    gMouseOverText = "Gull";
    Frame(CursorType::Normal, 16);
    gMouseOverText.clear();
    // Advanced first, then its fade-out begins from the opacity reached, over opacity times 250 ms.
    Frame(CursorType::Normal, 20);
    ASSERT_EQ(ShownTexts(), std::vector<std::string>{"Gull (fading)"});
    EXPECT_DOUBLE_EQ(MouseHelper::GetMouseOverTexts().front()->GetOpacity(), 0.08);
    // 20 ms of fading in reached 20 / 250 = 0.08, so fading out lasts 0.08 * 250 = 20 ms: the text
    // survives 19 ms and goes with the next one.
    Frame(CursorType::Normal, 19);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Gull (fading)"});
    Frame(CursorType::Normal, 1);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(MouseHelperCursorTest, TextRequestedAgainWhileFadingComesBackOnlyAfterItHasGone)
{
    LoadCursorsAndTextures();
    gMouseOverText = "Gull";
    Frame(CursorType::Normal, 300);
    gMouseOverText = "Keeper";
    // The first text is advanced to full opacity and starts its 250 ms fade-out, while the new one
    // is created at opacity 0.
    Frame(CursorType::Normal, 300);
    gMouseOverText = "Gull";
    // The new text reaches 100 / 250 = 0.4 and starts a fade-out of 100 ms. The requested one is
    // still present as a fading copy, which blocks a second copy.
    Frame(CursorType::Normal, 100);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Gull (fading)", "Keeper (fading)"}));
    // The frame in which the old copy goes creates nothing; the next one makes a fresh copy.
    Frame(CursorType::Normal, 150);
    EXPECT_TRUE(ShownTexts().empty());
    Frame(CursorType::Normal, 16);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Gull"});
}

TEST_F(MouseHelperCursorTest, TextsAreDrawnUnderTheCursorInTheMouseOverFont)
{
    // SDL_ttf must be running before a font is opened, and fonts must be closed before TTF_Quit.
    // The inner block ends the font's life in time.
    ASSERT_EQ(TTF_Init(), 0);
    testsupport::WriteZipArchive(
        folder.Path() / "fonts.dat",
        {{"image/CursorSpriteSheet.png", CursorSheetPng()},
         {"fonts/Sans.ttf", testsupport::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}});
    ResourceLoader::DestroyInstance();
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources((folder.Path() / "fonts.dat").string()));
    {
        Font font("fonts/Sans.ttf", 30, 0, false);
        shared.font = &font;
        LoadCursorsAndTextures();
        MouseHelper::UpdateState(false, 400, 100, true);
        gMouseOverText = "Lighthouse";
        // Two frames are needed: the first creates the text at opacity 0, where nothing would be
        // visible, and the second brings it to full opacity.
        Frame(CursorType::Normal, 16);
        Frame(CursorType::Normal, 300);

        // Anything lit below the cursor, in the text's box.
        DrawnAt(0, 0);
        const int width = font.GetWidth("Lighthouse");
        const int height = font.GetTextHeight("Lighthouse");
        // The text is centred on the cursor: 15 is half of the 30 pixel cursor, and the text
        // starts at y = 100 + 30, right below it.
        const int left = 400 + 15 - width / 2;
        int lit = 0;
        for (int y = 130; y < 130 + height; ++y)
        {
            for (int x = left; x < left + width; ++x)
            {
                lit += renderer->PixelAt(x, y) != 0x000000FFu ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(shared.fontRequests.back(), "MouseOverFont");

        // Outside the window neither the cursor nor the text is drawn, but the texts keep fading.
        MouseHelper::UpdateState(false, 400, 100, false);
        DrawnAt(0, 0);
        for (int y = 130; y < 130 + height; ++y)
        {
            for (int x = left; x < left + width; ++x)
            {
                // A fatal check stops at the first lit pixel instead of reporting each one in the
                // box.
                ASSERT_EQ(renderer->PixelAt(x, y), 0x000000FFu);
            }
        }
        gMouseOverText.clear();
        Frame(CursorType::Normal, 16);
        Frame(CursorType::Normal, 250);
        EXPECT_TRUE(ShownTexts().empty());
        // The font ends with this block, but the fixture's services stay in use until TearDown.
        shared.font = nullptr;
    }
    TTF_Quit();
}

}
