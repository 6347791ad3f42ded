// Video playback from an archive on the software renderer: the picture shown after so many milliseconds (every
// fixture frame is one solid colour), looping and finishing, frame sounds, sizes that disagree with the description,
// files that cannot be opened, the load need per location and the loader's video steps.
#include "foundation/AudioPlayer.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Video.h"
#include "foundation/VideoInputStream.h"
#include "foundation/XmlReader.h"

#include "ArchiveFixtures.h"
#include "FakeCaseServices.h"
#include "MediaFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using testsupport::ArchiveEntry;

// Plays small archived videos and judges the result by the colour of single pixels. The fixture
// packs the media files into an archive, loads it as the common resources and installs fake case
// services. A typical test then makes a video, calls LoadFile and Reset, advances it with Update
// and draws it over black, where the colour tells which picture is shown. Later tests drive the
// resource loader directly, both through its queued steps and when a video is deleted on another
// thread.
struct Rgb
{
    int r, g, b;
};

// The colour the fixtures give picture k: (k mod 7) + 1 read as the bits red, green, blue.
Rgb PictureColour(int picture, double alpha = 1.0)
{
    // Picture 0 gives 1, red; picture 1 gives 2, green; picture 2 gives 3, red and green. The
    // colours repeat after seven, so picture 7 looks like picture 0 and picture 8 like picture 1.
    const int bits = picture % 7 + 1;
    // Opacity over black simply scales the level: with 128 / 255 a full channel comes out at about
    // 128.
    const auto level = [alpha](int bit) { return static_cast<int>(255 * bit * alpha); };
    return {level(bits & 1), level((bits >> 1) & 1), level((bits >> 2) & 1)};
}

struct Fixture
{
    const char* file;
    double alpha;  // the fixture's opacity, drawn over black
};
const Fixture fixtures[] = {
    {"colours-yuv420p.mov", 1.0},  // planar YUV with delayed (bidirectional) pictures
    {"colours-yuvj420p.mov", 1.0},  // full-range planar YUV
    {"colours-argb.mov", 128 / 255.0},  // 32-bit pixels with alpha
};
// The number of pictures in each of the colour files. A test may describe fewer frames than this,
// and the description then decides when the video ends.
constexpr int FixturePictures = 9;
constexpr int FixtureWidth = 64;
constexpr int FixtureHeight = 48;

class VideoTest : public testing::Test
{
protected:
    // The archive must be complete before the loader opens it, and the services are installed
    // last. If loading fails, the ASSERT also keeps the test body from running.
    void SetUp() override
    {
        std::vector<ArchiveEntry> entries;
        for (const Fixture& fixture : fixtures)
        {
            entries.push_back({std::string("video/") + fixture.file,
                               testsupport::ReadWholeFile(mediafixtures::Path(fixture.file)), false});
        }
        entries.push_back({"video/size-change.mjpeg",
                           testsupport::ReadWholeFile(mediafixtures::Path("size-change.mjpeg")), false});
        // Three entries that can't be played: bytes that are no video, an empty file, and a sound
        // file that opens but has no video stream.
        entries.push_back({"video/not-a-video.mov", "these bytes are no video at all", true});
        entries.push_back({"video/empty.mov", "", true});
        entries.push_back({"video/tone.ogg", testsupport::ReadWholeFile(mediafixtures::Path("clip.ogg")), false});
        const std::string archive = (folder.Path() / "common.dat").string();
        testsupport::WriteZipArchive(archive, entries);
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive));
        CaseServices::Set(&services);
        // The frame sound test expects exactly this level.
        AudioPlayer::SetSoundVolume(0.67);
    }

    // The tests' own videos are already gone by now. The loader is destroyed here, before the
    // members, while the renderer and the folder with the archive still exist.
    void TearDown() override
    {
        CaseServices::Set(nullptr);
        ResourceLoader::DestroyInstance();
    }

    // Draws the video over black and tells whether the pixel in its middle has the colour of the picture.
    ::testing::AssertionResult Shows(const Video& video, int picture, double alpha = 1.0)
    {
        // Without this, a video that draws nothing would pass on the picture left by an earlier
        // draw.
        Clear();
        video.Draw({100, 100});
        // The picture starts at (100, 100) and is 64 by 48, so its middle is (132, 124), well away
        // from blurred edges.
        return HasColour(100 + FixtureWidth / 2, 100 + FixtureHeight / 2, PictureColour(picture, alpha));
    }

    ::testing::AssertionResult ShowsNothing(const Video& video)
    {
        Clear();
        video.Draw({100, 100});
        return HasColour(100 + FixtureWidth / 2, 100 + FixtureHeight / 2, {0, 0, 0});
    }

    ::testing::AssertionResult HasColour(int x, int y, Rgb expected)
    {
        const uint32_t pixel = renderer.PixelAt(x, y);
        // Red is in the highest byte, then green, then blue; the lowest byte is not compared.
        const Rgb actual{int(pixel >> 24), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF)};
        // Converting to YUV and back shifts colours a little. A tolerance of 16 can't confuse two
        // pictures, because expected levels are 0, 255 or about 128.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 16; };
        if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b))
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                             << "), expected (" << expected.r << ", " << expected.g << ", "
                                             << expected.b << ")";
    }

    void Clear()
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }

    // Gives all frames the same duration and only describes the video: nothing is opened until
    // LoadFile. Videos with frames of unequal length or with holding frames are built by
    // ReadVideo.
    std::unique_ptr<Video> MakeVideo(const std::string& file, int frameCount, int msPerFrame, bool loop,
                                     int width = FixtureWidth, int height = FixtureHeight)
    {
        auto video = std::make_unique<Video>(loop);
        video->SetVideoAttributes("video/" + file, frameCount, msPerFrame, width, height);
        return video;
    }

    std::unique_ptr<Video> ReadVideo(const std::string& xml)
    {
        XmlReader reader;
        reader.ParseXmlContent(xml);
        // The reader ends with this function, so the video has to take everything it needs during
        // construction.
        return std::make_unique<Video>(reader);
    }

    // Members are destroyed in reverse order, so the folder outlives the renderer and the
    // services.
    testsupport::TemporaryFolder folder;
    testsupport::ScopedSoftwareRenderer renderer;
    FakeCaseServices services;
};

TEST_F(VideoTest, ShowsThePictureOfTheFrameReachedAfterTheElapsedTime)
{
    struct Step
    {
        // The time given to a single Update, not the total.
        int msDelta;
        int picture;
    };
    // Nine frames of 100 ms; the last two pictures come out of the decoder only once the file has been read to its
    // end, and a long update walks over several frames.
    const Step steps[] = {{0, 0}, {99, 0}, {1, 1}, {150, 2}, {60, 3}, {390, 7}, {100, 8}};
    for (const Fixture& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.file);
        auto video = MakeVideo(fixture.file, FixturePictures, 100, false);
        video->LoadFile();
        ASSERT_TRUE(video->IsLoaded());
        video->Reset();
        ASSERT_TRUE(video->IsReady());
        int elapsed = 0;
        for (const Step& step : steps)
        {
            // The totals are 0, 99, 100, 250, 310, 700 and 800 ms, and the picture is the total
            // divided by 100 without remainder. A frame is therefore left exactly when its
            // duration has been reached: 99 still shows picture 0 and 100 shows picture 1.
            elapsed += step.msDelta;
            SCOPED_TRACE(elapsed);
            video->Update(step.msDelta);
            EXPECT_TRUE(Shows(*video, step.picture, fixture.alpha));
        }
    }
}

TEST_F(VideoTest, NonLoopingVideoFinishesAfterItsLastFrameAndThenDrawsNothing)
{
    // The file holds nine pictures but only three frames are described, so the video ends at 300
    // ms, not at the end of the file.
    auto video = MakeVideo("colours-yuv420p.mov", 3, 100, false);
    video->LoadFile();
    video->Reset();
    video->Update(250);
    EXPECT_TRUE(Shows(*video, 2));
    // Makes 299 ms in all, one short of the end; the next 11 ms pass it.
    video->Update(49);
    EXPECT_FALSE(video->IsFinished()) << "50 ms of the third frame have passed, not 100";
    video->Update(11);
    EXPECT_TRUE(video->IsFinished());
    EXPECT_TRUE(ShowsNothing(*video));
    // Time that passes after the end must not start the video again.
    video->Update(1000);
    EXPECT_TRUE(video->IsFinished());

    video->Reset();
    EXPECT_FALSE(video->IsFinished());
    // Reset alone brings the first picture back; no Update is needed before drawing.
    EXPECT_TRUE(Shows(*video, 0));
}

TEST_F(VideoTest, LoopingVideoGoesBackToItsFirstPicture)
{
    for (const Fixture& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.file);
        auto video = MakeVideo(fixture.file, 3, 100, true);
        video->LoadFile();
        video->Reset();
        // One round is 300 ms, so this is 50 ms into the second. The remainder must be carried
        // over: 50 + 49 = 99 still shows picture 0, and one more millisecond shows picture 1.
        // Dropping it at the wrap would delay that change by 50 ms.
        video->Update(350);
        EXPECT_FALSE(video->IsFinished());
        EXPECT_TRUE(Shows(*video, 0, fixture.alpha));
        video->Update(49);
        EXPECT_TRUE(Shows(*video, 0, fixture.alpha)) << "50 ms of the first frame had passed";
        video->Update(1);
        EXPECT_TRUE(Shows(*video, 1, fixture.alpha));
    }

    // Round every picture of the file, through the end of the stream and back.
    auto video = MakeVideo("colours-yuv420p.mov", FixturePictures, 100, true);
    video->LoadFile();
    video->Reset();
    // Here the loop uses all the pictures of the file, so the decoder has to deliver its delayed
    // last pictures and then start again from the beginning. The second round shows that it does
    // so cleanly.
    for (int round = 0; round < 2; ++round)
    {
        for (int picture = 0; picture < FixturePictures; ++picture)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", picture " << picture);
            EXPECT_TRUE(Shows(*video, picture));
            video->Update(100);
        }
    }
}

TEST_F(VideoTest, HoldingFrameIsNeverLeft)
{
    // A duration of 0 marks a holding frame, here the second. The video loops and a third frame
    // follows, so nothing but the zero keeps it in place.
    auto video = ReadVideo("<Video><Id>Hold</Id><ShouldLoop>true</ShouldLoop>"
                           "<VideoRelativeFilePath>video/colours-yuv420p.mov</VideoRelativeFilePath>"
                           "<Width>64</Width><Height>48</Height>"
                           "<Frame><MsDuration>100</MsDuration></Frame><Frame><MsDuration>0</MsDuration></Frame>"
                           "<Frame><MsDuration>100</MsDuration></Frame></Video>");
    video->LoadFile();
    video->Reset();
    video->Update(100);
    // Far more time than the whole video lasts; only a holding frame can still be showing.
    video->Update(1000000);
    EXPECT_TRUE(Shows(*video, 1));
    EXPECT_FALSE(video->IsFinished());
}

TEST_F(VideoTest, SkipToEndStopsAtAHoldingFrameTheEndOrBackWhereItBegan)
{
    auto holding = ReadVideo("<Video><Id>Hold</Id><ShouldLoop>false</ShouldLoop>"
                             "<VideoRelativeFilePath>video/colours-yuv420p.mov</VideoRelativeFilePath>"
                             "<Width>64</Width><Height>48</Height><Frame><MsDuration>50</MsDuration></Frame>"
                             "<Frame><MsDuration>50</MsDuration></Frame><Frame><MsDuration>0</MsDuration></Frame>"
                             "<Frame><MsDuration>50</MsDuration></Frame></Video>");
    holding->LoadFile();
    holding->Reset();
    // Passes the two 50 ms frames and stops at frame 2, the holding one, although another frame
    // follows it.
    holding->SkipToEnd();
    EXPECT_TRUE(Shows(*holding, 2));
    EXPECT_FALSE(holding->IsFinished());

    auto once = MakeVideo("colours-yuv420p.mov", 4, 100, false);
    once->LoadFile();
    once->Reset();
    once->SkipToEnd();
    EXPECT_TRUE(once->IsFinished());

    auto looping = MakeVideo("colours-yuv420p.mov", 4, 100, true);
    looping->LoadFile();
    looping->Reset();
    // Starts the skip from frame 1, so that stopping where it began can be told from stopping at
    // the first frame.
    looping->Update(100);
    // A looping video without a holding frame has no end to stop at; after one full round it is
    // back at frame 1. The Update that follows shows that it goes on normally from there.
    looping->SkipToEnd();
    EXPECT_FALSE(looping->IsFinished());
    EXPECT_TRUE(Shows(*looping, 1));
    looping->Update(100);
    EXPECT_TRUE(Shows(*looping, 2));
}

TEST_F(VideoTest, FrameSoundPlaysOnceAtTheSoundLevelAndAgainAfterReset)
{
    auto video = ReadVideo("<Video><Id>Steps</Id><ShouldLoop>false</ShouldLoop>"
                           "<VideoRelativeFilePath>video/colours-yuv420p.mov</VideoRelativeFilePath>"
                           "<Width>64</Width><Height>48</Height>"
                           "<Frame><MsDuration>100</MsDuration><Sound><FootstepSound /></Sound></Frame>"
                           "<Frame><MsDuration>100</MsDuration></Frame></Video>");
    video->LoadFile();
    video->Reset();
    video->Update(10);
    // A second update within the same frame; the sound must not start again.
    video->Update(10);
    ASSERT_EQ(services.footsteps.size(), 1u);
    EXPECT_EQ(services.footsteps[0].first, "Gravel");
    EXPECT_DOUBLE_EQ(services.footsteps[0].second, 0.67);

    // Restart and Reset differ in the mark that a frame's sound has been played: Restart keeps it
    // and Reset clears it. That is why the count stays at 1 here and rises to 2 below.
    video->Restart();
    video->Update(10);
    EXPECT_EQ(services.footsteps.size(), 1u) << "a restart keeps the first frame's sound played";
    video->Reset();
    video->Update(10);
    EXPECT_EQ(services.footsteps.size(), 2u);
}

TEST_F(VideoTest, FrameSoundIndexMustBeAFrame)
{
    auto video = MakeVideo("colours-yuv420p.mov", 3, 100, false);
    // Three frames have indexes 0 to 2, so 2 is the last one accepted and 3 the first one refused.
    EXPECT_NO_THROW(video->SetFrameSound(2, "Knock"));
    try
    {
        video->SetFrameSound(3, "Knock");
        FAIL() << "no error";
    }
    catch (const QuillmereException& error)
    {
        // The message is part of what is checked, which EXPECT_THROW could not do.
        EXPECT_STREQ(error.what(), "Invalid frame index!");
    }
}

TEST_F(VideoTest, ReadsItsDescription)
{
    auto video = ReadVideo("<Video><Id>Intro</Id><ShouldLoop>true</ShouldLoop>"
                           "<VideoRelativeFilePath>video/colours-argb.mov</VideoRelativeFilePath>"
                           "<Width>64</Width><Height>48</Height>"
                           "<Frame><MsDuration>40</MsDuration></Frame>"
                           "<Frame><MsDuration>60</MsDuration><Sound><SpecifiedSound><SfxId>Knock</SfxId>"
                           "</SpecifiedSound></Sound></Frame></Video>");
    EXPECT_EQ(video->GetId(), "Intro");
    EXPECT_EQ(video->GetRelativeFilePath(), "video/colours-argb.mov");
    // Reading the description does not open the file.
    EXPECT_FALSE(video->IsLoaded());
    video->LoadFile();
    video->Reset();
    // The first frame lasts 40 ms, so picture 1 appears at 40. After 60 more the round of 100 ms
    // is over and picture 0 is back.
    video->Update(40);
    EXPECT_TRUE(Shows(*video, 1, 128 / 255.0));
    video->Update(60);
    EXPECT_FALSE(video->IsFinished()) << "it loops";
    EXPECT_TRUE(Shows(*video, 0, 128 / 255.0));

    XmlReader reader;
    reader.ParseXmlContent("<Video><Id>X</Id><ShouldLoop>false</ShouldLoop><VideoRelativeFilePath />"
                           "<Width>1</Width><Height>1</Height><Frame><MsDuration>1</MsDuration><Sound><Other />"
                           "</Sound></Frame></Video>");
    // Braces, because with round brackets the statement would declare a video called reader.
    EXPECT_THROW(Video{reader}, QuillmereException);
}

TEST_F(VideoTest, PictureSizeComesFromTheFileWhateverTheDescriptionSays)
{
    // Larger than the file's 64 by 48, smaller, and empty.
    for (const auto& [width, height] : {std::pair{960, 540}, std::pair{16, 8}, std::pair{0, 0}})
    {
        SCOPED_TRACE(testing::Message() << width << " by " << height);
        auto video = MakeVideo("colours-yuv420p.mov", 3, 100, false, width, height);
        testing::internal::CaptureStdout();
        video->LoadFile();
        const std::string printed = testing::internal::GetCapturedStdout();
        // A description that disagrees with the file is reported with the file's real size, but
        // the video is loaded all the same.
        EXPECT_NE(printed.find("64 by 48"), std::string::npos) << printed;
        ASSERT_TRUE(video->IsLoaded());
        EXPECT_EQ(video->GetWidth(), FixtureWidth);
        EXPECT_EQ(video->GetHeight(), FixtureHeight);
        video->Reset();
        video->Update(100);
        EXPECT_TRUE(Shows(*video, 1));
        // Pixel (166, 124) lies just right of a 64 pixel wide picture. It would be coloured if the
        // 960 by 540 description had stretched the draw.
        EXPECT_TRUE(HasColour(100 + FixtureWidth + 2, 100 + FixtureHeight / 2, {0, 0, 0}));
    }
}

TEST_F(VideoTest, PictureOfAnotherSizeInTheStreamIsScaledToTheTexture)
{
    // Pictures 0 and 1 are 64 by 48, pictures 2 and 3 are 32 by 24.
    auto video = MakeVideo("size-change.mjpeg", 4, 100, false);
    video->LoadFile();
    ASSERT_TRUE(video->IsLoaded());
    video->Reset();
    // Reaches picture 2, the first of the smaller ones, while the reported width stays that of the
    // opening pictures.
    video->Update(200);
    EXPECT_EQ(video->GetWidth(), FixtureWidth);
    Clear();
    video->Draw({100, 100});
    EXPECT_TRUE(HasColour(101, 101, PictureColour(2)));
    // Pixel (162, 146) is near the far corner of the 64 by 48 area. An unscaled picture of 32 by
    // 24 would end before (132, 124) and leave it black.
    EXPECT_TRUE(HasColour(100 + FixtureWidth - 2, 100 + FixtureHeight - 2, PictureColour(2)));
    EXPECT_TRUE(HasColour(100 + FixtureWidth + 1, 100 + FixtureHeight - 2, {0, 0, 0}));
    video->Update(100);
    EXPECT_TRUE(Shows(*video, 3));
}

TEST_F(VideoTest, FileThatCannotBeOpenedPrintsALineDrawsNothingAndTheFramesGoOn)
{
    struct BadFile
    {
        const char* path;
        const char* message;  // empty: nothing printed
    };
    // The first three print a message with the path. The entry that isn't in the archive fails
    // silently, since the loader returns null for it instead of throwing.
    const BadFile badFiles[] = {
        {"video/not-a-video.mov", "Couldn't open video file!"},
        {"video/empty.mov", "Couldn't open video file!"},
        {"video/tone.ogg", "Couldn't find video stream info!"},
        {"video/missing.mov", ""},
    };
    for (const BadFile& bad : badFiles)
    {
        SCOPED_TRACE(bad.path);
        Video video(false);
        video.SetVideoAttributes(bad.path, 2, 100, FixtureWidth, FixtureHeight);
        testing::internal::CaptureStdout();
        video.LoadFile();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (*bad.message == '\0')
        {
            EXPECT_EQ(printed, "");
        }
        else
        {
            EXPECT_NE(printed.find(bad.message), std::string::npos) << printed;
            EXPECT_NE(printed.find(bad.path), std::string::npos) << printed;
        }
        EXPECT_FALSE(video.IsLoaded());
        video.Reset();
        EXPECT_TRUE(ShowsNothing(video));
        // The two frames last 200 ms, so the video finishes on time even with no picture to show.
        video.Update(250);
        EXPECT_TRUE(video.IsFinished());
    }
}

TEST_F(VideoTest, LoaderOpensVideosAndReportsWhatCannotBeOpened)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    // An absent file is an ordinary result and gives null; a file that is present but unusable
    // throws, as the cases below show.
    EXPECT_EQ(loader->LoadVideo("video/missing.mov"), nullptr);

    // The archive entry is written in lower case, so this also checks that the lookup ignores
    // case.
    std::unique_ptr<VideoDecodingState> state = loader->LoadVideo("VIDEO/Colours-YUV420P.mov");
    ASSERT_NE(state, nullptr);
    EXPECT_GE(state->streamIndex, 0);
    EXPECT_EQ(state->codecContext->width, FixtureWidth);
    EXPECT_EQ(state->codec->id, AV_CODEC_ID_H264);

    const std::pair<const char*, const char*> errors[] = {
        {"video/not-a-video.mov", "Couldn't open video file!"},
        {"video/tone.ogg", "Couldn't find video stream info!"},
    };
    for (const auto& [path, message] : errors)
    {
        try
        {
            loader->LoadVideo(path);
            // Records the failure and goes on with the next path, where FAIL would leave the test.
            ADD_FAILURE() << path << " opened";
        }
        catch (const QuillmereException& error)
        {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

// Each decoder thread holds a copy of the decoder's state and pictures: a picture up to 960 by 540 gets one, larger
// ones one for each such share of their pixels, never more than four nor more than the processors.
TEST_F(VideoTest, DecoderThreadsFollowThePictureSize)
{
    // The expected counts depend on the machine: with a single processor all of them come down to
    // 1.
    const int processors = std::min(SDL_GetCPUCount(), 4);
    // One share is 960 * 540 = 518,400 pixels and a started share counts in full. So 961 by 540
    // already gives 2, 1280 by 720 is 1.78 shares and gives 2, and 1920 by 1080 is exactly 4. 4096
    // by 4096 would be more than 32 and is capped, and an empty picture still gets one thread.
    const struct
    {
        int width;
        int height;
        int threads;
    } cases[] = {
        {FixtureWidth, FixtureHeight, 1}, {240, 200, 1}, {960, 540, 1}, {961, 540, std::min(2, processors)},
        {1280, 720, std::min(2, processors)}, {1920, 1080, processors}, {4096, 4096, processors}, {0, 0, 1},
    };
    for (const auto& picture : cases)
    {
        EXPECT_EQ(VideoDecodingState::DecoderThreadCount(picture.width, picture.height), picture.threads)
            << picture.width << " by " << picture.height;
    }

    // The archived video is opened with the threads its own size asks for.
    std::unique_ptr<VideoDecodingState> state = ResourceLoader::GetInstance()->LoadVideo("video/Colours-YUV420P.mov");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->codecContext->thread_count, 1);
}

TEST_F(VideoTest, UnloadedVideoKeepsItsFramesAndLoadsAgain)
{
    auto video = MakeVideo("colours-yuvj420p.mov", 3, 100, true);
    video->LoadFile();
    video->Reset();
    video->Update(100);
    video->UnloadFile();
    EXPECT_FALSE(video->IsLoaded());
    // Ready and loaded are separate states: unloading closes the file, but the frames stay, and
    // drawing simply shows nothing.
    EXPECT_TRUE(video->IsReady());
    EXPECT_TRUE(ShowsNothing(*video));
    video->LoadFile();
    ASSERT_TRUE(video->IsLoaded());
    // The video was at frame 1 before the unload; Reset takes the reloaded one back to picture 0.
    video->Reset();
    EXPECT_TRUE(Shows(*video, 0));
}

// A video is needed when its parents include CommonFiles, the location or the current partner.
// With no parents it is needed nowhere.
TEST_F(VideoTest, LoadNeedFollowsTheParentLocationsAndTheCurrentPartner)
{
    struct NeedCase
    {
        std::vector<std::string> parents;
        const char* partner;
        const char* location;
        bool needed;
    };
    const NeedCase needCases[] = {
        {{"CommonFiles"}, "", "Park", true},
        {{"CommonFiles"}, "", "Office", true},
        {{}, "", "Park", false},
        {{"Park"}, "", "Park", true},
        {{"Park"}, "", "Office", false},
        {{"Office", "Partner1"}, "Partner1", "Park", true},
        {{"Office", "Partner1"}, "Partner2", "Park", false},
    };
    auto video = ReadVideo("<Video><Id>Fountain</Id><ShouldLoop>true</ShouldLoop>"
                           "<VideoRelativeFilePath>video/colours-yuv420p.mov</VideoRelativeFilePath>"
                           "<Width>64</Width><Height>48</Height><Frame><MsDuration>100</MsDuration></Frame></Video>");
    for (const NeedCase& c : needCases)
    {
        SCOPED_TRACE(testing::Message() << c.location << " with partner " << c.partner);
        // The parents are looked up by the video's id, not by its file path.
        services.videoParents["Fountain"] = c.parents;
        services.currentPartnerId = c.partner;
        // One video serves all the cases, so each pass first brings it into the wanted state. The
        // very first pass unloads a video that was never loaded, which must do no harm.
        for (const bool loaded : {false, true})
        {
            if (loaded)
            {
                video->LoadFile();
            }
            else
            {
                video->UnloadFile();
            }
            // Both start as true so that the call has to write both: at most one of them may
            // remain true.
            bool needsLoad = true;
            bool needsUnload = true;
            video->GetLoadUnloadNeed(c.location, needsLoad, needsUnload);
            EXPECT_EQ(needsLoad, c.needed && !loaded);
            EXPECT_EQ(needsUnload, !c.needed && loaded);
        }
    }
}

TEST_F(VideoTest, LoaderStepsOpenAndCloseVideosOnceEach)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    auto video = MakeVideo("colours-yuv420p.mov", 3, 100, false);
    // The null and the repeated video must add no step. If either did, the second step below would
    // not be the unload, or a step would be left over at the end.
    loader->AddVideoToLoadList(nullptr);
    loader->AddVideoToLoadList(video.get());
    loader->AddVideoToLoadList(video.get());
    loader->AddVideoToDeleteList(video.get());
    loader->FlushSteps();

    // Each call runs one step, in the order in which they were added: the load, then the unload.
    loader->RunOneStep();
    EXPECT_TRUE(video->IsLoaded());
    loader->RunOneStep();
    EXPECT_FALSE(video->IsLoaded());
    EXPECT_FALSE(loader->HasReadySteps());
}

// Entry point for the two deletion tests. The thread owns the video it is given, which is why the
// callers hand it over with release.
int SDLCALL DeleteVideo(void* video)
{
    delete static_cast<Video*>(video);
    return 0;
}

TEST_F(VideoTest, ThreadedDeletionOnACaseThreadLeavesTheTextureToTheMainThread)
{
    auto video = MakeVideo("colours-yuv420p.mov", 3, 100, false);
    video->LoadFile();
    ASSERT_TRUE(video->IsLoaded());
    ResourceLoader* loader = ResourceLoader::GetInstance();
    // Nothing may be waiting beforehand, so that what is found after the thread has ended must
    // come from the deletion.
    ASSERT_FALSE(loader->HasImagesToFinish());

    SDL_Thread* thread = SDL_CreateThread(DeleteVideo, "UnloadCaseThread", video.release());
    // Waiting ends the deletion before the loader is asked, so the answer doesn't depend on
    // timing.
    SDL_WaitThread(thread, nullptr);
    EXPECT_TRUE(loader->HasImagesToFinish());
    // SDL allows a renderer's textures to be destroyed only on the main thread. The deleting
    // thread therefore leaves the texture with the loader, and this call, made on the main thread,
    // disposes of it.
    loader->FinishOneImage();
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(VideoTest, ThreadedUnloadWithoutALoaderMakesNoneAndLeavesTheTextureToTheMainThread)
{
    auto video = MakeVideo("colours-yuv420p.mov", 3, 100, false);
    video->LoadFile();
    ASSERT_TRUE(video->IsLoaded());
    // Removes the instance that SetUp made, so the deletion finds no loader to hand its texture
    // to.
    ResourceLoader::DestroyInstance();

    SDL_Thread* thread = SDL_CreateThread(DeleteVideo, "UnloadCaseThread", video.release());
    SDL_WaitThread(thread, nullptr);
    // FindInstance only looks, while GetInstance creates a loader if there is none. This check
    // must therefore come first; it shows that the deleting thread did not create one.
    EXPECT_EQ(ResourceLoader::FindInstance(), nullptr);
    ResourceLoader* loader = ResourceLoader::GetInstance();
    // The new loader already knows of the texture, so textures left behind are remembered even
    // while no instance exists.
    EXPECT_TRUE(loader->HasImagesToFinish());
    loader->FinishOneImage();
    EXPECT_FALSE(loader->HasImagesToFinish());
}

}
