// Sprites over fake case services on the software renderer: the load need of a sheet per location, nothing drawn while
// the case loads its sprites, truncated positions, clipped and tinted draws.
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

#include "FakeCaseServices.h"
#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testsupport::Black;
using testsupport::Blue;
using testsupport::Red;

// Checks how a sprite finds, keeps and draws part of its sheet. The fixture puts a software
// renderer in place and installs fake case services, whose table maps a manager source and sheet
// id to a raw image pointer. A test fills that table through MakeSheet, builds a sprite on the
// same source and id, draws it and reads single pixels back. The fixture owns one sheet image at a
// time, so a test that needs two images alive must first move the earlier one out.
class SpriteTest : public testing::Test
{
protected:
    void SetUp() override { CaseServices::Set(&services); }
    void TearDown() override
    {
        // The services go first: their table still holds a raw pointer to the sheet that the next
        // line destroys. All of this runs before the members are destroyed, so the renderer still
        // exists while the image is released.
        CaseServices::Set(nullptr);
        sheet.reset();
        ResourceLoader::DestroyInstance();
    }

    // A blue sheet of 200 by 250 pixels with a red block at (105, 200, 10, 10).
    Image* MakeSheet(ManagerSource source, const std::string& id, bool ready = true)
    {
        SurfacePointer surface = testsupport::MakeSolidSurface(200, 250, 0, 0, 255);
        SDL_Rect block{105, 200, 10, 10};
        // SDL_FillRect takes a colour in the surface's own pixel format, hence the mapping. The
        // block covers x 105 to 114 and y 200 to 209; sprites that start at (100, 200) meet it at
        // offset 5.
        SDL_FillRect(surface.get(), &block, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
        // Replaces the fixture's image and destroys the previous one unless a test has moved it
        // out. With ready false the image exists but is still pending.
        sheet = Image::CreateFromSurface(std::move(surface), ready);
        // The table borrows the image. The same id under another source is a separate entry, so
        // case and common sprites can be given different answers.
        services.sheetImages[{source, id}] = sheet.get();
        return sheet.get();
    }

    // Earlier draws stay in the renderer's picture, so a test that draws again at the same place
    // has to blacken it first.
    void Clear()
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }

    testsupport::ScopedSoftwareRenderer renderer;
    FakeCaseServices services;
    std::unique_ptr<Image> sheet;
};

// A sheet is needed when its parents include CommonFiles, the location or the current partner. A
// needed sheet asks for a load until it is ready, and an unneeded one asks for an unload only when
// it is ready. For example, parents Office and Partner1 at Park count as needed with partner
// Partner1, but with Partner2 a ready sheet is to be unloaded.
TEST_F(SpriteTest, LoadNeedFollowsParentLocationsPartnerAndWhetherTheSheetIsReady)
{
    enum class SheetState
    {
        Missing,
        Pending,
        Ready,
    };
    struct NeedCase
    {
        std::vector<std::string> parents;
        const char* partner;
        const char* location;
        SheetState sheet;
        bool needsLoad;
        bool needsUnload;
    };
    const NeedCase needCases[] = {
        {{"CommonFiles"}, "", "Park", SheetState::Missing, true, false},
        {{"CommonFiles"}, "", "Office", SheetState::Ready, false, false},
        {{"Park"}, "", "Park", SheetState::Pending, true, false},  // a second load step may be queued
        {{"Park"}, "", "Office", SheetState::Ready, false, true},
        {{"Park"}, "", "Office", SheetState::Missing, false, false},
        {{"Park"}, "", "Office", SheetState::Pending, false, false},
        {{"Office", "Partner1"}, "Partner1", "Park", SheetState::Missing, true, false},
        {{"Office", "Partner1"}, "Partner2", "Park", SheetState::Ready, false, true},
        {{}, "", "Park", SheetState::Ready, false, true},
    };
    for (const NeedCase& c : needCases)
    {
        SCOPED_TRACE(testing::Message() << c.location << " with partner \"" << c.partner << "\", sheet state "
                                        << static_cast<int>(c.sheet));
        // Removes the previous case's entry, without which the Missing cases would still find a
        // sheet.
        services.sheetImages.clear();
        services.sheetParents["Sheet"] = c.parents;
        services.currentPartnerId = c.partner;
        if (c.sheet != SheetState::Missing)
        {
            MakeSheet(ManagerSource::Case, "Sheet", c.sheet == SheetState::Ready);
        }
        // A new sprite for each case, because a sprite keeps the image it has found and would
        // carry it into the next case.
        Sprite sprite("Sheet", Rectangle(0, 0, 10, 10), ManagerSource::Case);
        // Both results start as the opposite of what is expected, so the call must write both; one
        // it left alone would fail the test.
        bool needsLoad = !c.needsLoad;
        bool needsUnload = !c.needsUnload;
        sprite.GetLoadUnloadNeed(c.location, needsLoad, needsUnload);
        EXPECT_EQ(needsLoad, c.needsLoad);
        EXPECT_EQ(needsUnload, c.needsUnload);
    }
}

TEST_F(SpriteTest, SheetToUnloadIsForgottenSoThatNoLaterDrawUsesIt)
{
    Image* first = MakeSheet(ManagerSource::Case, "Sheet");
    Sprite sprite("Sheet", Rectangle(0, 0, 10, 10), ManagerSource::Case);
    // This lookup makes the sprite keep the first image; without it there would be nothing to
    // forget later.
    ASSERT_EQ(sprite.GetSpriteSheetImage(), first);

    // Parent Park and location Office make the ready sheet unneeded, which is the case where the
    // sprite has to drop its kept pointer.
    services.sheetParents["Sheet"] = {"Park"};
    bool needsLoad = false;
    bool needsUnload = false;
    sprite.GetLoadUnloadNeed("Office", needsLoad, needsUnload);
    ASSERT_TRUE(needsUnload);

    // The sheet's delete step runs and the sheet is loaded again later as a new image.
    std::unique_ptr<Image> deleted = std::move(sheet);
    // The first image is still owned by the local pointer, so the two addresses differ and a
    // sprite that wrongly kept the old one is caught by comparison instead of reading freed
    // memory.
    Image* second = MakeSheet(ManagerSource::Case, "Sheet");
    EXPECT_EQ(sprite.GetSpriteSheetImage(), second);
}

TEST_F(SpriteTest, ForgottenSheetIsLookedUpAgain)
{
    Image* first = MakeSheet(ManagerSource::CommonResources, "Sheet");
    Sprite sprite("Sheet", Rectangle(0, 0, 10, 10), ManagerSource::CommonResources);
    ASSERT_EQ(sprite.GetSpriteSheetImage(), first);
    // Keeps the first image alive, since the sprite is expected to return it once more after the
    // table has changed.
    std::unique_ptr<Image> replaced = std::move(sheet);
    Image* second = MakeSheet(ManagerSource::CommonResources, "Sheet");
    // The table already names the second image, yet the kept one is returned: only forgetting
    // leads to a new lookup.
    EXPECT_EQ(sprite.GetSpriteSheetImage(), first);
    sprite.ForgetSpriteSheetImage();
    EXPECT_EQ(sprite.GetSpriteSheetImage(), second);
}

TEST_F(SpriteTest, CaseSpritesDrawNothingWhileTheCaseLoadsItsSprites)
{
    MakeSheet(ManagerSource::Case, "Sheet");
    Sprite caseSprite("Sheet", Rectangle(0, 0, 32, 32), ManagerSource::Case);
    services.loadingCaseSprites = true;
    caseSprite.Draw({10, 10});
    EXPECT_EQ(renderer.PixelAt(20, 20), Black);
    EXPECT_EQ(caseSprite.GetSpriteSheetImage(), nullptr);
    // Counts lookups in the fake, so this also shows that the null result came without asking the
    // services.
    EXPECT_EQ(services.sheetLookups, 0) << "the kept image is neither read nor filled";

    // The same blue image is registered under the common source too, so the only difference
    // between the two sprites is their source. The shared one must draw although case sprites are
    // still loading.
    services.sheetImages[{ManagerSource::CommonResources, "Sheet"}] = sheet.get();
    Sprite sharedSprite("Sheet", Rectangle(0, 0, 32, 32), ManagerSource::CommonResources);
    sharedSprite.Draw({100, 10});
    EXPECT_EQ(renderer.PixelAt(110, 20), Blue);

    services.loadingCaseSprites = false;
    caseSprite.Draw({10, 10});
    EXPECT_EQ(renderer.PixelAt(20, 20), Blue);
}

TEST_F(SpriteTest, DrawsAtWholePixelsTruncatedTowardZero)
{
    MakeSheet(ManagerSource::CommonResources, "Sheet");
    Sprite sprite("Sheet", Rectangle(0, 0, 4, 4), ManagerSource::CommonResources);
    // Truncation gives (10, 0), so the four by four sprite covers 10 to 13 across and 0 to 3 down.
    // Rounding x would give 11 and leave pixel 10 black; rounding y down would give -1 and leave
    // row 3 black.
    sprite.Draw({10.9, -0.7});
    EXPECT_EQ(renderer.PixelAt(10, 0), Blue);
    EXPECT_EQ(renderer.PixelAt(13, 3), Blue);
    EXPECT_EQ(renderer.PixelAt(14, 0), Black);
    EXPECT_EQ(renderer.PixelAt(9, 0), Black);
}

TEST_F(SpriteTest, ClippedDrawTakesTheRectangleRelativeToTheSprite)
{
    MakeSheet(ManagerSource::CommonResources, "Sheet");
    Sprite sprite("Sheet", Rectangle(100, 200, 32, 32), ManagerSource::CommonResources);
    // The rectangle is added to the sprite's own corner: (100 + 5, 200 + 0) is (105, 200), exactly
    // the red block. Ten pixels are drawn from 300, so 309 is the last red one and 310 stays
    // black.
    sprite.DrawClipped({300, 300}, Rectangle(5, 0, 10, 10));
    EXPECT_EQ(renderer.PixelAt(300, 300), Red);
    EXPECT_EQ(renderer.PixelAt(309, 309), Red);
    EXPECT_EQ(renderer.PixelAt(310, 305), Black);

    Clear();
    // The colour's arguments are alpha, red, green, blue, so this tint removes red and keeps blue.
    // Screen x 302 shows sheet x 102, which is blue, and 307 shows 107, which is red and turns
    // black.
    sprite.DrawClippedTinted({300, 300}, Rectangle(0, 0, 10, 10), false, Color(1, 0, 1, 1));
    EXPECT_EQ(renderer.PixelAt(302, 302), Blue) << "(100, 200) is outside the red block";
    EXPECT_EQ(renderer.PixelAt(307, 302), Black) << "red tinted without red is black";

    Clear();
    sprite.DrawTinted({0, 0}, Color(1, 1, 0, 0));
    EXPECT_EQ(renderer.PixelAt(7, 2), Red);
    EXPECT_EQ(renderer.PixelAt(2, 2), Black);

    Clear();
    // 32 pixels at scale 2 cover 0 to 63 in both directions.
    sprite.DrawScaled({0, 0}, Color::White, 2, true);
    EXPECT_EQ(renderer.PixelAt(63, 63), Blue);
    EXPECT_EQ(renderer.PixelAt(64, 63), Black);
}

TEST_F(SpriteTest, ReadyOnlyWhenTheSheetIsLoadedAndReady)
{
    Sprite sprite("Sheet", Rectangle(0, 0, 10, 10), ManagerSource::Case);
    EXPECT_FALSE(sprite.IsReady());
    MakeSheet(ManagerSource::Case, "Sheet", false);
    EXPECT_FALSE(sprite.IsReady());
    sprite.Draw({0, 0});
    EXPECT_EQ(renderer.PixelAt(2, 2), Black);
    // This destroys the pending image, so the sprite can only be right here if it looks the sheet
    // up again instead of holding on to one that was not ready.
    MakeSheet(ManagerSource::Case, "Sheet", true);
    EXPECT_TRUE(sprite.IsReady());
}

TEST_F(SpriteTest, ReadsItsSheetAndRectangle)
{
    XmlReader reader;
    reader.ParseXmlContent("<Sprite><SpriteClipRect><Rectangle><X>100</X><Y>200</Y><Width>32</Width>"
                           "<Height>16.5</Height></Rectangle></SpriteClipRect>"
                           "<SpriteSheetImageId>image/Sheet.png</SpriteSheetImageId></Sprite>");
    Sprite sprite(reader);
    EXPECT_EQ(sprite.GetSpriteSheetImageId(), "image/Sheet.png");
    EXPECT_EQ(sprite.GetClipRect(), Rectangle(100, 200, 32, 16.5));
    EXPECT_DOUBLE_EQ(sprite.GetWidth(), 32);
    EXPECT_DOUBLE_EQ(sprite.GetHeight(), 16.5);
    // The XML names no source; a sprite read this way belongs to the common resources.
    EXPECT_EQ(sprite.GetManagerSource(), ManagerSource::CommonResources);

    XmlReader missing;
    missing.ParseXmlContent("<Sprite><SpriteSheetImageId>Sheet</SpriteSheetImageId></Sprite>");
    // The braces matter: with round brackets the statement would declare a new sprite called
    // missing instead of constructing one from the reader.
    EXPECT_THROW(Sprite{missing}, QuillmereException);
}

}
