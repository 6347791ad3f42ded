// A case archive of small solid-colour sprite sheets and a video, the Case's sprite and animation managers read from
// XML over it, the parent-location lists and a partner, drawn by a software renderer.
#pragma once

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/Video.h"

#include "ArchiveFixtures.h"
#include "CaseContentFakes.h"
#include "MediaFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <string>

namespace casefakes
{

using testsupport::Black;
using testsupport::Blue;
using testsupport::Green;
using testsupport::Red;

// Sheets: "Street" (red, two sprites) for the street corner, "Portraits" (green) for every location, "WrenSheet"
// (blue) for the partner Wren, "Alley" (white) for the alley; "NoPath" has a sprite but no file. Videos: "Rain" for
// the street corner, "Snow" for the alley (one file, 64 by 48, nine frames of 100 ms).
class CaseSpritesTest : public CaseDataTest
{
protected:
    // Runs in a fixed order: the base fixture, the archive written to disk, that archive loaded as
    // the cached case, then the ids, clip rectangles and location lists read from XML. The XML
    // names sheets by id and path only, so a test still has to ask for an image before its sheet
    // can be ready.
    void SetUp() override
    {
        CaseDataTest::SetUp();
        const std::string video = testsupport::ReadWholeFile(mediafixtures::Path("colours-yuv420p.mov"));
        const std::string archive = (folder.Path() / "sprites.qmrcase").string();
        testsupport::WriteZipArchive(archive, {
                                                  {"image/Street.png", testsupport::SolidPng(64, 32, 255, 0, 0)},
                                                  {"image/Portraits.png", testsupport::SolidPng(32, 32, 0, 255, 0)},
                                                  {"image/Wren.png", testsupport::SolidPng(16, 16, 0, 0, 255)},
                                                  {"image/Alley.png", testsupport::SolidPng(8, 8, 255, 255, 255)},
                                                  {"video/Weather.mov", video, false},
                                              });
        // A fatal failure here ends SetUp at once, and the test body is then skipped while
        // TearDown still runs.
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(archive));

        // One reader serves the four loaders below, which each take their own part of the same
        // Case document. The two street sprites clip different areas of one 64 by 32 sheet, at x 0
        // and x 32. Flicker shows the lamp for 100 ms and then has a second frame with duration 0.
        // Ghost names a sheet that gets neither a path entry nor a parent location.
        auto reader = ReaderOn(
            "<Case><SpriteManager><SpriteByIdHashMap>" + SpriteEntry("StreetLamp", "Street", 0) +
                SpriteEntry("StreetDoor", "Street", 32) + SpriteEntry("Portrait", "Portraits", 0) +
                SpriteEntry("WrenIcon", "WrenSheet", 0) + SpriteEntry("AlleyCat", "Alley", 0) +
                SpriteEntry("Ghost", "NoPath", 0) +
                "</SpriteByIdHashMap><SpriteSheetIdToFilePathHashMap>" + PathEntry("Street", "image/Street.png") +
                PathEntry("Portraits", "image/Portraits.png") + PathEntry("WrenSheet", "image/Wren.png") +
                PathEntry("Alley", "image/Alley.png") +
                "</SpriteSheetIdToFilePathHashMap></SpriteManager>"
                "<AnimationManager><AnimationByIdHashMap><Entry><Id>Flicker</Id><Animation><Frame><MsDuration>100"
                "</MsDuration><SpriteId>StreetLamp</SpriteId></Frame><Frame><MsDuration>0</MsDuration><SpriteId>"
                "StreetDoor</SpriteId></Frame></Animation></Entry></AnimationByIdHashMap><VideoByIdHashMap>" +
                VideoEntry("Rain") + VideoEntry("Snow") +
                "</VideoByIdHashMap></AnimationManager>"
                "<ParentLocationListsBySpriteSheetId>" +
                ParentsEntry("SpriteSheetId", "Street", "StreetCorner") +
                ParentsEntry("SpriteSheetId", "Portraits", "CommonFiles") +
                ParentsEntry("SpriteSheetId", "WrenSheet", "Wren") + ParentsEntry("SpriteSheetId", "Alley", "Alley") +
                "</ParentLocationListsBySpriteSheetId><ParentLocationListsByVideoId>" +
                ParentsEntry("VideoId", "Rain", "StreetCorner") + ParentsEntry("VideoId", "Snow", "Alley") +
                "</ParentLocationListsByVideoId>"
                "<PartnerManager><PartnerByIdHashMap><Entry><Id>Wren</Id><Partner><Id>Wren</Id><Name>Wren</Name>"
                "<PartnerConversations /></Partner></Entry></PartnerByIdHashMap></PartnerManager></Case>",
            "Case");
        Case* currentCase = Case::GetInstance();
        currentCase->GetSpriteManager()->LoadFromXml(*reader);
        currentCase->GetAnimationManager()->LoadFromXml(*reader);
        currentCase->LoadParentLocationListsFromXml(*reader);
        currentCase->GetPartnerManager()->LoadFromXml(*reader);
    }

    // The loader is a singleton that outlives the fixture, so the archive must be unloaded here or
    // it would still be loaded for a later test. The renderer and the temporary folder are
    // members, so they still exist while this runs.
    void TearDown() override
    {
        CaseDataTest::TearDown();
        ResourceLoader::GetInstance()->UnloadCase();
    }

    // Only the x position varies; the clip is 8 by 8 at y 0, so x + 8 must fit the sheet's width.
    // StreetDoor ends at 40 of 64, and AlleyCat covers its 8 by 8 sheet exactly. The arguments go
    // into the XML unescaped, here and in the helpers below, so they must not contain characters
    // such as & or <.
    static std::string SpriteEntry(const std::string& id, const std::string& sheet, int x)
    {
        return "<Entry><Id>" + id + "</Id><Sprite><SpriteSheetImageId>" + sheet +
               "</SpriteSheetImageId><SpriteClipRect><Rectangle><X>" + std::to_string(x) +
               "</X><Y>0</Y><Width>8</Width><Height>8</Height></Rectangle></SpriteClipRect></Sprite></Entry>";
    }

    // The path must equal the name of an entry written to the archive in SetUp.
    static std::string PathEntry(const std::string& sheet, const std::string& path)
    {
        return "<Entry><SpriteSheetId>" + sheet + "</SpriteSheetId><FilePath>" + path + "</FilePath></Entry>";
    }

    // The id appears twice, as the key of the entry and inside the video itself. Both videos point
    // at the same file, so they differ only in id and parent location. Nine frames of 100 ms make
    // a loop of 900 ms.
    static std::string VideoEntry(const std::string& id)
    {
        std::string frames;
        for (int frame = 0; frame < 9; ++frame)
        {
            frames += "<Frame><MsDuration>100</MsDuration></Frame>";
        }
        return "<Entry><Id>" + id + "</Id><Video><Id>" + id +
               "</Id><ShouldLoop>true</ShouldLoop><VideoRelativeFilePath>video/Weather.mov</VideoRelativeFilePath>"
               "<Width>64</Width><Height>48</Height>" +
               frames + "</Video></Entry>";
    }

    // The element name is a parameter because the sheet and video lists share one shape. With
    // "VideoId", "Rain" and "StreetCorner" it gives an entry whose VideoId is Rain and whose list
    // holds the single location StreetCorner.
    static std::string ParentsEntry(const std::string& idName, const std::string& id, const std::string& location)
    {
        return "<Entry><" + idName + ">" + id + "</" + idName + "><LocationList><Entry><LocationId>" + location +
               "</LocationId></Entry></LocationList></Entry>";
    }

    // Releases the pending steps and runs them all, then makes every waiting texture; returns the number of steps.
    static int RunStepsAndTextures()
    {
        ResourceLoader* loader = ResourceLoader::GetInstance();
        loader->FlushSteps();
        int steps = 0;
        // The condition is asked again after each step, so a step that becomes ready during the
        // loop is run and counted too.
        while (loader->HasReadySteps())
        {
            loader->RunOneStep();
            ++steps;
        }
        // Textures come second because running a step can leave an image waiting for its texture.
        // They are not part of the returned count, which is 0 when no step was pending.
        while (loader->HasImagesToFinish())
        {
            loader->FinishOneImage();
        }
        return steps;
    }

    // A sheet for which the manager returns no image counts as not ready, so a test can ask before
    // anything has been loaded.
    static bool IsSheetReady(const std::string& sheet)
    {
        const Image* image = Case::GetInstance()->GetSpriteManager()->GetImageFromSpriteSheetId(sheet);
        return image != nullptr && image->IsReady();
    }

    // Fills the whole target with opaque black and leaves black as the current draw colour. It
    // does not present the result.
    static void ClearScreen()
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }

    // Built before SetUp and destroyed after TearDown, so drawing and texture work in a test
    // happens while the renderer exists.
    testsupport::ScopedSoftwareRenderer renderer;
    testsupport::TemporaryFolder folder;
};

}
