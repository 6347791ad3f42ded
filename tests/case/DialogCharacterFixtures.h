// Dialog characters over a small case archive: "Ada" with blinking eyes, a mouth, one-time emotions, a breakdown
// video and a dialog clip; "Bo" with nothing optional. The portrait sheet is red on its left half and blue on its
// right, so that a read-back pixel tells a mirrored portrait from one drawn as authored. A scripted random source
// replaces rand().
#pragma once

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "case/SpriteManager.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/Video.h"

#include "ArchiveFixtures.h"
#include "CaseContentFakes.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace dialogfixtures
{

using testsupport::Black;
using testsupport::Blue;
using testsupport::Red;
// The portrait sprite "Base": 40 by 20 pixels, red on x 0 to 19, blue on x 20 to 39.
constexpr int PortraitWidth = 40;
constexpr int PortraitHeight = 20;

// Records the dialog clips the loader hands to the audio layer and the ones it unloads.
class RecordingAudioTarget : public ResourceLoader::AudioTarget
{
public:
    bool LoadSound(const std::string&, SDL_RWops* stream) override { return Close(stream); }
    void UnloadSound(const std::string&) override {}
    bool LoadDialog(const std::string& id, SDL_RWops* stream) override
    {
        loadedDialogs.push_back(id);
        // The target is responsible for the stream it receives, so it has to be closed even though
        // only the id is of interest.
        return Close(stream);
    }
    void UnloadDialog(const std::string& id) override { unloadedDialogs.push_back(id); }
    // Both streams are closed, because Close() returns true in each case and the second call is
    // therefore not skipped.
    bool AddMusic(const std::string&, SDL_RWops* intro, SDL_RWops* loop) override { return Close(intro) && Close(loop); }
    void RemoveMusic(const std::string&) override {}

    std::vector<std::string> loadedDialogs;
    std::vector<std::string> unloadedDialogs;

private:
    // Accepts a null stream, which also counts as success.
    static bool Close(SDL_RWops* stream)
    {
        if (stream != nullptr)
        {
            SDL_RWclose(stream);
        }
        return true;
    }
};

// The clip rectangle starts at the sheet's top left corner, so the width and height alone decide
// which part is shown.
inline std::string SpriteEntry(const std::string& id, const std::string& sheet, int width, int height)
{
    return "<Entry><Id>" + id + "</Id><Sprite><SpriteSheetImageId>" + sheet +
           "</SpriteSheetImageId><SpriteClipRect><Rectangle><X>0</X><Y>0</Y><Width>" + std::to_string(width) +
           "</Width><Height>" + std::to_string(height) + "</Height></Rectangle></SpriteClipRect></Sprite></Entry>";
}

// A video of frameCount frames of msPerFrame each; its file is never opened.
inline std::string VideoEntry(const std::string& id, int frameCount, int msPerFrame, bool loop = false)
{
    // The total running time is frameCount times msPerFrame: two frames of 500 make 1000
    // milliseconds, and that is what tests have to let pass for the video to end.
    std::string frames;
    for (int frame = 0; frame < frameCount; ++frame)
    {
        frames += "<Frame><MsDuration>" + std::to_string(msPerFrame) + "</MsDuration></Frame>";
    }
    return "<Entry><Id>" + id + "</Id><Video><Id>" + id + "</Id><ShouldLoop>" + (loop ? "true" : "false") +
           "</ShouldLoop><VideoRelativeFilePath>video/None.mov</VideoRelativeFilePath><Width>64</Width>"
           "<Height>48</Height>" +
           frames + "</Video></Entry>";
}

// The element names are parameters because eyes and mouths list sprites, while foreground layers
// list animations in the same structure.
inline std::string EmotionList(const std::string& emotion, const std::string& listName, const std::string& idName,
                               const std::vector<std::string>& ids)
{
    std::string entries;
    for (const std::string& id : ids)
    {
        entries += "<Entry><" + idName + ">" + id + "</" + idName + "></Entry>";
    }
    return "<Entry><EmotionId>" + emotion + "</EmotionId><" + listName + ">" + entries + "</" + listName +
           "></Entry>";
}

// An empty transition or a lead-in of 0 leaves the element out altogether instead of writing an
// empty one, so the reader's handling of missing optional elements is exercised too. "Stare" has
// neither.
inline std::string OneTimeEntry(const std::string& emotion, const std::string& videoId,
                                const std::string& transition, int leadIn)
{
    std::string fields;
    if (!transition.empty())
    {
        fields += "<TransitionToEmotion>" + transition + "</TransitionToEmotion>";
    }
    if (leadIn != 0)
    {
        fields += "<LeadInTime>" + std::to_string(leadIn) + "</LeadInTime>";
    }
    return "<Entry><EmotionId>" + emotion + "</EmotionId><OneTimeEmotion><OneTimeEmotion>" + fields + "<VideoId>" +
           videoId + "</VideoId></OneTimeEmotion></OneTimeEmotion></Entry>";
}

// The emotions are chosen for their edge cases. "Calm" has two eye sprites, "Wide" three and
// "Single" just one; "Single", "Stare" and "Lost" have no base sprite. "Wide" and "Zoom" have eyes
// but no mouth. "NoSuchAnimation" and "NoSuchVideo" are not defined anywhere in the case, so these
// two ids lead to nothing.
inline std::string AdaEntry()
{
    return "<Entry><Id>Ada</Id><DialogCharacter><Name>Ada Voss</Name><DefaultEmotionId>Calm</DefaultEmotionId>"
           "<CharacterEmotionBaseSpriteIds>"
           "<Entry><EmotionId>Calm</EmotionId><SpriteId>Base</SpriteId></Entry>"
           "<Entry><EmotionId>Wide</EmotionId><SpriteId>Base</SpriteId></Entry>"
           "<Entry><EmotionId>Zoom</EmotionId><SpriteId>Base</SpriteId></Entry>"
           "<Entry><EmotionId>Gasp</EmotionId><SpriteId>Base</SpriteId></Entry>"
           "</CharacterEmotionBaseSpriteIds><CharacterEmotionEyeSpriteIds>" +
           EmotionList("Calm", "SpriteIds", "SpriteId", {"EyesOpen", "EyesClosed"}) +
           EmotionList("Wide", "SpriteIds", "SpriteId", {"EyesOpen", "EyesHalf", "EyesClosed"}) +
           EmotionList("Single", "SpriteIds", "SpriteId", {"EyesOpen"}) +
           EmotionList("Zoom", "SpriteIds", "SpriteId", {"EyesOpen", "EyesClosed"}) +
           "</CharacterEmotionEyeSpriteIds><CharacterEmotionMouthSpriteIds>" +
           EmotionList("Calm", "SpriteIds", "SpriteId", {"Mouth0", "Mouth1", "Mouth2"}) +
           EmotionList("Single", "SpriteIds", "SpriteId", {"Mouth0"}) +
           "</CharacterEmotionMouthSpriteIds><CharacterEmotionForegroundLayerIds>" +
           EmotionList("Calm", "AnimationIds", "AnimationId", {"Steam", "NoSuchAnimation"}) +
           "</CharacterEmotionForegroundLayerIds><CharacterOneTimeEmotions>" +
           OneTimeEntry("Gasp", "GaspVideo", "Wide", 250) + OneTimeEntry("Stare", "StareVideo", "", 0) +
           OneTimeEntry("Lost", "NoSuchVideo", "Calm", 0) +
           "</CharacterOneTimeEmotions>"
           "<InterjectionSoundId>Ada/Objection</InterjectionSoundId>"
           "<PressStatementSoundId>Ada/HoldIt</PressStatementSoundId>"
           "<BreakdownVideoId>AdaBreakdown</BreakdownVideoId>"
           "<EntranceForegroundSpriteId>Base</EntranceForegroundSpriteId>"
           "<BackgroundColor><Color><A>255</A><R>0</R><G>0</G><B>255</B></Color></BackgroundColor>"
           "</DialogCharacter></Entry>";
}

// The lists are present but empty, while the sounds, the video, the entrance sprite and the colour
// are absent. The name starts with a two-byte UTF-8 letter and ends with another. A hexadecimal
// escape takes in as many hex digits as follow it, so a letter from a to f must not be put
// directly after one.
inline std::string BoEntry()
{
    return "<Entry><Id>Bo</Id><DialogCharacter><Name>\xC3\xA9lan b\xC3\xB6</Name><DefaultEmotionId>Calm"
           "</DefaultEmotionId><CharacterEmotionBaseSpriteIds><Entry><EmotionId>Calm</EmotionId><SpriteId>Base"
           "</SpriteId></Entry></CharacterEmotionBaseSpriteIds><CharacterEmotionEyeSpriteIds />"
           "<CharacterEmotionMouthSpriteIds /><CharacterEmotionForegroundLayerIds /><CharacterOneTimeEmotions />"
           "</DialogCharacter></Entry>";
}

// The archive is written to disk and loaded before the case data is read, and the portrait's
// picture is requested last, since that needs both the file and the sprite manager's path to it.
class DialogCharacterTestBase : public casefakes::CaseDataTest
{
protected:
    void SetUp() override
    {
        CaseDataTest::SetUp();
        DialogCharacter::Initialize(nullptr);
        // The function keeps a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        DialogCharacter::SetRandomSource([this] { return NextScripted(); });

        SurfacePointer sheet = testsupport::MakeSolidSurface(PortraitWidth, PortraitHeight, 255, 0, 0);
        SDL_Rect blueHalf{PortraitWidth / 2, 0, PortraitWidth / 2, PortraitHeight};
        // Covers x 20 to 39 of the red sheet. Mirrored horizontally, the portrait shows blue on
        // the left.
        SDL_FillRect(sheet.get(), &blueHalf, SDL_MapRGBA(sheet->format, 0, 0, 255, 255));
        archive = (folder.Path() / "dialog.qmrcase").string();
        testsupport::WriteZipArchive(archive, {
                                                  {"image/Portrait.png", testsupport::EncodePng(sheet.get())},
                                                  {"image/Flash.png", testsupport::SolidPng(8, 8, 255, 255, 255)},
                                                  {"Ada/Objection.ogg", "not decoded by the recording target"},
                                              });
        // If this fails, SetUp returns here and the framework skips the test body, so no test runs
        // without its archive.
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(archive));
        // The loader is given the address of a member, which is valid only until the fixture goes.
        ResourceLoader::GetInstance()->SetAudioTarget(&audio);

        // The overlays' sheet has no file: they resolve, and never draw.
        std::string sprites = SpriteEntry("Base", "PortraitSheet", PortraitWidth, PortraitHeight);
        // Only the portrait's sheet gets a file path below. The seven overlays share a sheet
        // without one.
        for (const char* overlay : {"EyesOpen", "EyesHalf", "EyesClosed", "Mouth0", "Mouth1", "Mouth2", "Puff"})
        {
            sprites += SpriteEntry(overlay, "OverlaySheet", 4, 4);
        }
        // One document serves all three managers, each of which takes its own element from the
        // same reader.
        auto reader = casefakes::ReaderOn(
            "<Case><SpriteManager><SpriteByIdHashMap>" + sprites +
                "</SpriteByIdHashMap><SpriteSheetIdToFilePathHashMap><Entry><SpriteSheetId>PortraitSheet"
                "</SpriteSheetId><FilePath>image/Portrait.png</FilePath></Entry></SpriteSheetIdToFilePathHashMap>"
                "</SpriteManager><AnimationManager><AnimationByIdHashMap><Entry><Id>Steam</Id><Animation><Frame>"
                "<MsDuration>100</MsDuration><SpriteId>Puff</SpriteId></Frame><Frame><MsDuration>100</MsDuration>"
                "<SpriteId>Puff</SpriteId></Frame></Animation></Entry></AnimationByIdHashMap><VideoByIdHashMap>" +
                VideoEntry("GaspVideo", 2, 500) + VideoEntry("StareVideo", 1, 100) +
                VideoEntry("AdaBreakdown", 1, 100) +
                "</VideoByIdHashMap></AnimationManager><DialogCharacterManager><CharacterByIdHashMap>" + AdaEntry() +
                BoEntry() + "</CharacterByIdHashMap></DialogCharacterManager></Case>",
            "Case");
        Case* currentCase = Case::GetInstance();
        currentCase->GetSpriteManager()->LoadFromXml(*reader);
        currentCase->GetAnimationManager()->LoadFromXml(*reader);
        currentCase->GetDialogCharacterManager()->LoadFromXml(*reader);
        // Loading takes two stages: the queued steps are run first, then the images they produced
        // are finished one at a time until none is waiting. A test that reads pixels back needs
        // both to be complete.
        currentCase->GetSpriteManager()->LoadImageFromFilePath("PortraitSheet");
        casefakes::RunAllSteps();
        while (ResourceLoader::GetInstance()->HasImagesToFinish())
        {
            ResourceLoader::GetInstance()->FinishOneImage();
        }
    }

    void TearDown() override
    {
        CaseDataTest::TearDown();
        // Detached before the case is unloaded, so whatever UnloadCase() drops no longer reaches
        // the recorder, and the loader keeps no pointer to a member that is about to be destroyed.
        ResourceLoader::GetInstance()->SetAudioTarget(nullptr);
        ResourceLoader::GetInstance()->UnloadCase();
        DialogCharacter::SetRandomSource(nullptr);
        DialogCharacter::Initialize(nullptr);
    }

    // The scripted numbers in order, then 0.
    int NextScripted()
    {
        // A test needs to script only the numbers that matter to it, and running out is not an
        // error.
        if (randomNumbers.empty())
        {
            return 0;
        }
        const int number = randomNumbers.front();
        randomNumbers.pop_front();
        return number;
    }

    // Looked up through the current Case on each call, here and in the helpers below, so no
    // pointer is kept from one case to the next.
    static DialogCharacterManager* Characters() { return Case::GetInstance()->GetDialogCharacterManager(); }
    static DialogCharacter* Ada() { return Characters()->GetCharacterFromId("Ada"); }
    static Sprite* SpriteOf(const std::string& id) { return Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(id); }
    static Video* VideoOf(const std::string& id) { return Case::GetInstance()->GetAnimationManager()->GetVideoFromId(id); }

    // Opaque black differs from both portrait colours, so a pixel that nothing was drawn on can be
    // told apart. The draw colour stays black afterwards.
    static void ClearScreen()
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }

    // Taken from the front, so a test appends its numbers in the order in which they will be asked
    // for.
    std::deque<int> randomNumbers;
    RecordingAudioTarget audio;
    // As members, the renderer and the folder exist before SetUp begins and last until TearDown
    // has finished, so textures and the archive file are released while both are still there.
    testsupport::ScopedSoftwareRenderer renderer;
    testsupport::TemporaryFolder folder;
    std::string archive;
};

}
