// The resource loader: archive precedence and switching, audio reads, hashes, and the texture and step queues.
#include "foundation/AudioPlayer.h"
#include "foundation/CaseServices.h"
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlReader.h"

#include "ArchiveFixtures.h"
#include "FakeCaseServices.h"
#include "MediaFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

using testsupport::ArchiveEntry;
using testsupport::TemporaryFolder;
using testsupport::WriteZipArchive;

namespace
{

// Reads from the current position to the end, in blocks of up to 256 bytes. The stream is left
// open, so whoever owns it still has to close it or move it back to its start.
std::string ReadStream(SDL_RWops* stream)
{
    std::string contents;
    char buffer[256];
    size_t read;
    // With an item size of 1 the result is a number of bytes. It is 0 at the end and also on an
    // error, so a failed read simply gives a shorter text.
    while ((read = SDL_RWread(stream, buffer, 1, sizeof buffer)) > 0)
    {
        contents.append(buffer, read);
    }
    return contents;
}

// Makes a missing file and an empty one different texts, so one comparison covers both the
// presence and the content.
std::string AsText(const std::optional<FileBytes>& bytes)
{
    if (!bytes)
    {
        return "<missing>";
    }
    // The length comes from the stored size, so the bytes need no closing zero and may contain
    // zeros.
    return std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size);
}

// Records what the loader hands to the audio layer; music streams are kept open, as the mixer keeps them.
// Stands for a case's manager, which loads and unloads its own audio.
const int gCaseHolder = 0;

// Sounds and dialog clips are read whole and their streams closed on loading, while music keeps
// its two streams open. That difference lets the tests check that the loader keeps the bytes
// behind a music stream alive.
class FakeAudioTarget : public ResourceLoader::AudioTarget
{
public:
    // Closes what a test left registered; the streams belong to this object once AddMusic has
    // accepted them.
    ~FakeAudioTarget() override
    {
        for (auto& [id, streams] : music)
        {
            SDL_RWclose(streams.first);
            SDL_RWclose(streams.second);
        }
    }
    bool LoadSound(const std::string& id, SDL_RWops* stream) override
    {
        sounds[id] = ReadStream(stream);
        SDL_RWclose(stream);
        return true;
    }
    // Only records the call. The loaded text stays in the map, so a test can still look at what
    // was loaded after the unload.
    void UnloadSound(const std::string& id) override { calls.push_back("UnloadSound " + id); }
    bool LoadDialog(const std::string& id, SDL_RWops* stream) override
    {
        dialogs[id] = ReadStream(stream);
        SDL_RWclose(stream);
        return true;
    }
    void UnloadDialog(const std::string& id) override { calls.push_back("UnloadDialog " + id); }
    // Takes over the streams as the mixer does: a refused pair's streams are closed, an accepted pair replaces the
    // music stored under the id.
    bool AddMusic(const std::string& id, SDL_RWops* intro, SDL_RWops* loop) override
    {
        // The refusal comes before the stored pair is touched, so the earlier music of that id
        // stays registered and readable.
        if (refuseMusic)
        {
            SDL_RWclose(intro);
            SDL_RWclose(loop);
            return false;
        }
        // The earlier pair has to be closed before it is overwritten, or its two streams would
        // leak.
        CloseMusic(id);
        music[id] = {intro, loop};
        return true;
    }
    void RemoveMusic(const std::string& id) override
    {
        // Recorded before the lookup, so a call for an id that isn't registered shows up too.
        calls.push_back("RemoveMusic " + id);
        CloseMusic(id);
    }
    void CloseMusic(const std::string& id)
    {
        auto found = music.find(id);
        if (found != music.end())
        {
            SDL_RWclose(found->second.first);
            SDL_RWclose(found->second.second);
            music.erase(found);
        }
    }
    // Reads the stored music's streams from their start, as a playing music would.
    std::pair<std::string, std::string> ReadMusic(const std::string& id)
    {
        auto& [intro, loop] = music.at(id);
        SDL_RWseek(intro, 0, RW_SEEK_SET);
        SDL_RWseek(loop, 0, RW_SEEK_SET);
        return {ReadStream(intro), ReadStream(loop)};
    }

    // Set by a test to make the next pairs be turned down, as the audio layer may do.
    bool refuseMusic = false;

    std::map<std::string, std::string> sounds;
    std::map<std::string, std::string> dialogs;
    std::map<std::string, std::pair<SDL_RWops*, SDL_RWops*>> music;
    // Keeps the unload and remove calls in the order they came, across all three kinds of audio.
    std::vector<std::string> calls;
};

// Writes down the steps the loader runs instead of touching any sprite sheet, so their order and
// number can be compared. The holder argument is ignored.
class RecordingCaseServices : public FakeCaseServices
{
public:
    void LoadCaseSpriteSheet(const std::string& id, const void*) override { calls.push_back("load " + id); }
    void DeleteCaseSpriteSheet(const std::string& id, const void*) override { calls.push_back("delete " + id); }
    std::vector<std::string> calls;
};

class ResourceLoaderTest : public testing::Test
{
protected:
    void SetUp() override { loader = ResourceLoader::GetInstance(); }
    // A test's services object is a local and is already gone when this runs, so the pointer to it
    // is cleared before the loader is destroyed. Dropping the loader gives the next test one
    // without archives or queues.
    void TearDown() override
    {
        CaseServices::Set(nullptr);
        ResourceLoader::DestroyInstance();
    }

    // Writes the archive into the test's temporary folder and returns its path; opening it is left
    // to the caller.
    std::string Archive(const std::string& name, const std::vector<ArchiveEntry>& entries)
    {
        const std::string path = (folder.Path() / name).string();
        WriteZipArchive(path, entries);
        return path;
    }

    TemporaryFolder folder;
    ResourceLoader* loader = nullptr;
};

TEST_F(ResourceLoaderTest, CommonArchiveAnswersBeforeTheCaseArchive)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"shared.txt", "from common"}})));
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("a.qmrcase", {{"shared.txt", "from case"}, {"own.txt", "case only", false}})));

    // The name exists in both archives and the common one wins, so a case can't replace a shared
    // file by using its name.
    EXPECT_EQ(AsText(loader->ReadFile("shared.txt")), "from common");
    EXPECT_EQ(AsText(loader->ReadFile("own.txt")), "case only");
    EXPECT_EQ(AsText(loader->ReadFile("absent.txt")), "<missing>");
}

TEST_F(ResourceLoaderTest, EntryNamesMatchWithoutRegardToLetterCase)
{
    ASSERT_TRUE(loader->LoadCommonResources(
        Archive("common.dat", {{"image/Cursor.png", "cursor"}, {"Fonts/Dialog.TTF", "font", false}})));
    // Apart from letter case the whole name has to match: a name cut short finds nothing, and a
    // backslash is not taken for a slash.
    const std::pair<const char*, const char*> lookups[] = {
        {"image/Cursor.png", "cursor"}, {"IMAGE/CURSOR.PNG", "cursor"}, {"image/cursor.png", "cursor"},
        {"fonts/dialog.ttf", "font"},   {"image/Cursor.pn", "<missing>"}, {"image\\Cursor.png", "<missing>"},
    };
    for (const auto& [name, expected] : lookups)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(AsText(loader->ReadFile(name)), expected);
    }
}

TEST_F(ResourceLoaderTest, EmptyEntryIsFoundWithNoBytes)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"empty.txt", ""}})));
    const std::optional<FileBytes> bytes = loader->ReadFile("empty.txt");
    // An empty file is a result with size 0, which a caller can tell from a missing one.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size, 0u);
}

TEST_F(ResourceLoaderTest, FileThatIsNoArchiveDoesNotOpen)
{
    const std::string path = (folder.Path() / "garbage.dat").string();
    testsupport::WriteWholeFile(path, "this is not a zip archive");
    // Both an unreadable file and a missing one give false. The loader stays usable and answers
    // further reads as if nothing were open.
    EXPECT_FALSE(loader->LoadCommonResources(path));
    EXPECT_FALSE(loader->LoadCommonResources((folder.Path() / "missing.dat").string()));
    EXPECT_EQ(AsText(loader->ReadFile("anything")), "<missing>");
}

TEST_F(ResourceLoaderTest, DamagedEntryGivesNoResourceAndAPrintedLine)
{
    // A long run of one letter deflates to a few bytes; overwriting them breaks the stream or its checksum.
    const std::string contents(100000, 'q');
    const std::string path = Archive("a.qmrcase", {{"broken.txt", contents}, {"fine.txt", "fine"}});
    std::string archive = testsupport::ReadWholeFile(path);
    // The name appears first in the entry's local header, ahead of the directory at the end of the
    // archive, and the compressed data starts right behind it.
    const size_t header = archive.find("broken.txt");
    ASSERT_NE(header, std::string::npos);
    const size_t data = header + std::string("broken.txt").size();
    // Stops after 40 bytes, which damages this entry and leaves the directory readable, so the
    // archive still opens below.
    for (size_t i = data; i < data + 40 && i < archive.size(); ++i)
    {
        // An exclusive or with a value other than zero is certain to change each byte, whatever it
        // was.
        archive[i] = static_cast<char>(archive[i] ^ 0x5A);
    }
    testsupport::WriteWholeFile(path, archive);
    ASSERT_TRUE(loader->LoadCachedCase(path));

    testing::internal::CaptureStdout();
    const std::optional<FileBytes> broken = loader->ReadFile("broken.txt");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(broken.has_value());
    EXPECT_THAT(printed, testing::HasSubstr("Couldn't extract \"broken.txt\""));
    // Every way to the damaged entry treats it as missing: the hash is all zeros and the image is
    // null.
    EXPECT_EQ(loader->HashFile("broken.txt"), (std::array<uint8_t, 32>{}));
    EXPECT_EQ(loader->LoadImage("broken.txt"), nullptr);
    // The damage stays with its entry; the neighbour in the same archive can still be read.
    EXPECT_EQ(AsText(loader->ReadFile("fine.txt")), "fine");
}

TEST_F(ResourceLoaderTest, FailedCaseLoadLeavesOnlyTheCommonArchive)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"common.txt", "common"}})));
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"case.txt", "a"}})));
    // The old case archive is closed even though the new one doesn't open, so a failed switch
    // leaves no case and not the previous one. The common archive isn't affected.
    EXPECT_FALSE(loader->LoadCachedCase((folder.Path() / "missing.qmrcase").string()));
    EXPECT_EQ(AsText(loader->ReadFile("case.txt")), "<missing>");
    EXPECT_EQ(AsText(loader->ReadFile("common.txt")), "common");
}

TEST_F(ResourceLoaderTest, UnloadCaseClosesTheCaseArchive)
{
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"case.txt", "a"}})));
    loader->UnloadCase();
    EXPECT_EQ(AsText(loader->ReadFile("case.txt")), "<missing>");
}

TEST_F(ResourceLoaderTest, TemporaryCaseStandsInUntilItIsUnloaded)
{
    const std::string first = Archive("a.qmrcase", {{"case.xml", "a"}, {"onlya.txt", "a"}});
    const std::string second = Archive("b.qmrcase", {{"case.xml", "b"}});
    ASSERT_TRUE(loader->LoadCachedCase(first));

    ASSERT_TRUE(loader->TemporarilyLoadCase(second));
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "b");
    // The temporary archive takes the place of the case archive and isn't laid over it, so files
    // found only in the first case are missing for that time.
    EXPECT_EQ(AsText(loader->ReadFile("onlya.txt")), "<missing>");
    // Brings back the archive that was open before, without its path being given again.
    loader->UnloadTemporaryCase();
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "a");
    EXPECT_EQ(AsText(loader->ReadFile("onlya.txt")), "a");
}

TEST_F(ResourceLoaderTest, FailedTemporaryCaseLeavesThePreviousArchiveAsItWas)
{
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"case.xml", "a"}})));
    // Unlike LoadCachedCase, a failure here keeps the case that is open.
    EXPECT_FALSE(loader->TemporarilyLoadCase((folder.Path() / "missing.qmrcase").string()));
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "a");
    // Its caller does not unload after a failure; a later successful round trip still restores "a".
    ASSERT_TRUE(loader->TemporarilyLoadCase(Archive("b.qmrcase", {{"case.xml", "b"}})));
    loader->UnloadTemporaryCase();
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "a");
}

// With no case open beforehand there is nothing to bring back, so unloading leaves the loader
// without a case archive.
TEST_F(ResourceLoaderTest, TemporaryCaseWithoutAnOpenCaseLeavesNoneAfterwards)
{
    ASSERT_TRUE(loader->TemporarilyLoadCase(Archive("b.qmrcase", {{"case.xml", "b"}})));
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "b");
    loader->UnloadTemporaryCase();
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "<missing>");
}

TEST_F(ResourceLoaderTest, HashFileGivesTheDigestOrZerosWhenMissing)
{
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"case.xml", "abc"}})));
    const std::array<uint8_t, 32> abc = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                         0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                         0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
    // The lookup ignores letter case as ReadFile does, and the hash covers the contents, not the
    // name.
    EXPECT_EQ(loader->HashFile("CASE.XML"), abc);
    // A missing file is reported by 32 zero bytes and by no exception, so callers have to check
    // for that value.
    EXPECT_EQ(loader->HashFile("missing.xml"), (std::array<uint8_t, 32>{}));
}

TEST_F(ResourceLoaderTest, SoundsAndDialogClipsAreThePathWithOgg)
{
    FakeAudioTarget audio;
    loader->SetAudioTarget(&audio);
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"sfx/Click.ogg", "click"}})));
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"voice/Line1.ogg", "line"}})));

    // The loader adds ".ogg" to the path it is given, and the id under which the sound is stored
    // is independent of that path.
    loader->LoadSound("ClickSound", "sfx/Click", &gCaseHolder);
    loader->LoadDialog("Line1", "voice/Line1", &gCaseHolder);
    // A file that isn't there never reaches the audio layer, as the maps below show.
    loader->LoadSound("Missing", "sfx/Missing", &gCaseHolder);
    loader->UnloadSound("ClickSound", &gCaseHolder);
    loader->UnloadDialog("Line1", &gCaseHolder);

    EXPECT_EQ(audio.sounds, (std::map<std::string, std::string>{{"ClickSound", "click"}}));
    EXPECT_EQ(audio.dialogs, (std::map<std::string, std::string>{{"Line1", "line"}}));
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"UnloadSound ClickSound", "UnloadDialog Line1"}));
    // The fake is a local of this test while the loader lives until TearDown, so the loader must
    // stop pointing at it before it goes.
    loader->SetAudioTarget(nullptr);
}

// Two cases hold one id while the one replaced is not yet deleted: only the last holder's unload frees the audio,
// a holder that never loaded the id frees nothing, and the program's own audio is never freed by a case.
TEST_F(ResourceLoaderTest, AudioIsFreedOnlyByItsLastHolder)
{
    FakeAudioTarget audio;
    loader->SetAudioTarget(&audio);
    ASSERT_TRUE(loader->LoadCommonResources(
        Archive("common.dat", {{"sfx/Click.ogg", "click"}, {"bgm/MenuA.ogg", "menu intro"}, {"bgm/MenuB.ogg", "loop"}})));
    // Loaded without a holder, as the program's own audio is. It doesn't count as held, and so no
    // case's unload can free it.
    loader->LoadSound("Click", "sfx/Click");
    loader->LoadMusic("Menu", "bgm/Menu");
    EXPECT_FALSE(loader->IsSoundHeld("Click"));
    EXPECT_FALSE(loader->IsMusicHeld("Menu"));

    // The three values are equal on purpose: a holder is told apart by its address, not by its
    // content. They must therefore be separate variables.
    const int oldCase = 0;
    const int newCase = 0;
    const int caseWithoutTheClip = 0;
    ASSERT_TRUE(loader->LoadCachedCase(Archive("old.qmrcase", {{"voice/Objection.ogg", "old"}})));
    loader->LoadDialog("voice/Objection", "voice/Objection", &oldCase);
    ASSERT_TRUE(loader->LoadCachedCase(Archive("new.qmrcase", {{"voice/Objection.ogg", "new"}})));
    loader->LoadDialog("voice/Objection", "voice/Objection", &newCase);
    ASSERT_TRUE(loader->LoadCachedCase(Archive("none.qmrcase", {{"placeholder.txt", ""}})));
    // The clip isn't in the open archive, so this load fails and doesn't make the caller a holder.
    // The clip loaded before stays in place.
    loader->LoadDialog("voice/Objection", "voice/Objection", &caseWithoutTheClip);
    EXPECT_EQ(audio.dialogs["voice/Objection"], "new");

    // None of these four calls may free anything. The first caller never held the clip, the second
    // leaves newCase as a holder, and the last two ids have no case holder at all.
    loader->UnloadDialog("voice/Objection", &caseWithoutTheClip);
    loader->UnloadDialog("voice/Objection", &oldCase);
    loader->UnloadSound("Click", &oldCase);
    loader->UnloadMusic("Menu", &oldCase);
    EXPECT_TRUE(audio.calls.empty());
    // The last holder lets go, and only now does the audio layer get the call.
    loader->UnloadDialog("voice/Objection", &newCase);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"UnloadDialog voice/Objection"}));
    // Once gone, a second unload by the same holder frees nothing more.
    loader->UnloadDialog("voice/Objection", &newCase);
    EXPECT_EQ(audio.calls.size(), 1u);
    loader->SetAudioTarget(nullptr);
}

TEST_F(ResourceLoaderTest, MusicIsRegisteredOnlyWithBothPartsFromOneArchive)
{
    struct MusicCase
    {
        const char* name;
        std::vector<ArchiveEntry> common;
        std::vector<ArchiveEntry> caseArchive;
        bool registered;
        const char* intro;
        const char* loop;
    };
    // Music is two files, the path followed by "A.ogg" and by "B.ogg". Both have to come from the
    // same archive: an intro in one and a loop in the other register nothing, and the common
    // archive wins when both have the pair.
    const MusicCase cases[] = {
        {"both in common", {{"bgm/ThemeA.ogg", "cA"}, {"bgm/ThemeB.ogg", "cB"}}, {}, true, "cA", "cB"},
        {"both in the case", {}, {{"bgm/ThemeA.ogg", "kA"}, {"bgm/ThemeB.ogg", "kB"}}, true, "kA", "kB"},
        {"intro in common, loop in the case", {{"bgm/ThemeA.ogg", "cA"}}, {{"bgm/ThemeB.ogg", "kB"}}, false, "", ""},
        {"both in both", {{"bgm/ThemeA.ogg", "cA"}, {"bgm/ThemeB.ogg", "cB"}},
         {{"bgm/ThemeA.ogg", "kA"}, {"bgm/ThemeB.ogg", "kB"}}, true, "cA", "cB"},
        {"intro only", {}, {{"bgm/ThemeA.ogg", "kA"}}, false, "", ""},
        {"loop only", {{"bgm/ThemeB.ogg", "cB"}}, {{"bgm/ThemeB.ogg", "kB"}}, false, "", ""},
        {"a separator is no part of the name", {{"bgm/Theme_A.ogg", "cA"}, {"bgm/Theme_B.ogg", "cB"}}, {}, false, "",
         ""},
    };
    int round = 0;
    for (const MusicCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new file name for each round, so that an archive the loader still has open isn't
        // overwritten.
        const std::string suffix = std::to_string(round++);
        FakeAudioTarget audio;
        loader->SetAudioTarget(&audio);
        std::vector<ArchiveEntry> common = c.common;
        // Gives the archive at least one entry, because some rows list none for one of the two.
        common.push_back({"placeholder.txt", ""});
        std::vector<ArchiveEntry> caseEntries = c.caseArchive;
        caseEntries.push_back({"placeholder.txt", ""});
        ASSERT_TRUE(loader->LoadCommonResources(Archive("common" + suffix + ".dat", common)));
        ASSERT_TRUE(loader->LoadCachedCase(Archive("case" + suffix + ".qmrcase", caseEntries)));

        loader->LoadMusic("Theme", "bgm/Theme", &gCaseHolder);
        // An assertion that ends the test, because the lookups below would otherwise create an
        // empty entry with null streams and read from it.
        ASSERT_EQ(audio.music.count("Theme"), c.registered ? 1u : 0u);
        if (c.registered)
        {
            // The streams stay readable after the load: the loader keeps the bytes while the music lives.
            loader->UnloadCase();
            EXPECT_EQ(ReadStream(audio.music["Theme"].first), c.intro);
            EXPECT_EQ(ReadStream(audio.music["Theme"].second), c.loop);
        }
        // Called for every row, registered or not, to show that an unload of music that was never
        // accepted doesn't reach the audio layer.
        loader->UnloadMusic("Theme", &gCaseHolder);
        // Music never registered is not the holder's: there is nothing to remove.
        EXPECT_EQ(audio.calls, c.registered ? std::vector<std::string>{"RemoveMusic Theme"} : std::vector<std::string>{});
        // Each round has its own fake, which is destroyed at the end of the loop body, so the
        // loader has to let go of it here.
        loader->SetAudioTarget(nullptr);
    }
}

TEST_F(ResourceLoaderTest, MusicLoadedASecondTimeKeepsTheBytesOfThePairThatStaysRegistered)
{
    FakeAudioTarget audio;
    loader->SetAudioTarget(&audio);
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"placeholder.txt", ""}})));
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("first.qmrcase", {{"bgm/ThemeA.ogg", "first intro"}, {"bgm/ThemeB.ogg", "first loop"}})));
    loader->LoadMusic("Theme", "bgm/Theme", &gCaseHolder);
    // ReadMusic goes back to the start of both streams, so the same pair can be checked again
    // after the later loads.
    ASSERT_EQ(audio.ReadMusic("Theme"), std::make_pair(std::string("first intro"), std::string("first loop")));

    // A refused pair: the first music stays, and so do the bytes it reads from.
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("refused.qmrcase", {{"bgm/ThemeA.ogg", "refused intro"}, {"bgm/ThemeB.ogg", "refused loop"}})));
    // From here the fake turns pairs down and closes their streams. The loader must then drop the
    // new bytes and not those the first pair still reads.
    audio.refuseMusic = true;
    loader->LoadMusic("Theme", "bgm/Theme", &gCaseHolder);
    // With the archive closed, the streams can be served from nothing but the bytes the loader
    // kept.
    loader->UnloadCase();
    EXPECT_EQ(audio.ReadMusic("Theme"), std::make_pair(std::string("first intro"), std::string("first loop")));

    // An accepted pair replaces the music and the bytes together.
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("second.qmrcase", {{"bgm/ThemeA.ogg", "second intro"}, {"bgm/ThemeB.ogg", "second loop"}})));
    // Now the new pair is taken and the fake closes the old streams, so the old bytes may go only
    // after that has happened.
    audio.refuseMusic = false;
    loader->LoadMusic("Theme", "bgm/Theme", &gCaseHolder);
    loader->UnloadCase();
    EXPECT_EQ(audio.ReadMusic("Theme"), std::make_pair(std::string("second intro"), std::string("second loop")));

    loader->UnloadMusic("Theme", &gCaseHolder);
    loader->SetAudioTarget(nullptr);
}

// The same with the real audio layer, whose music streams from the kept bytes while it plays: under AddressSanitizer
// a freed buffer would be reported as soon as the old music is played.
TEST_F(ResourceLoaderTest, MusicStillPlaysAfterASecondPairOfTheSameIdIsRefused)
{
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    // No audio target is set in this test, so the loads go to AudioPlayer, and all that follows
    // needs it to be running.
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    const std::string intro = testsupport::ReadWholeFile(mediafixtures::Path("intro.ogg"));
    const std::string loop = testsupport::ReadWholeFile(mediafixtures::Path("loop.ogg"));
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"placeholder.txt", ""}})));

    struct SecondPair
    {
        const char* name;
        std::string intro;
        std::string loop;
    };
    // The second load uses the id of music that is already registered. One pair is well formed and
    // the other can't be decoded, and after both the id must still have music that plays.
    const SecondPair secondPairs[] = {
        {"a good pair", intro, loop},
        {"a pair that is not Ogg", "not an Ogg file", "nor is this"},
    };
    int round = 0;
    for (const SecondPair& second : secondPairs)
    {
        SCOPED_TRACE(second.name);
        const std::string suffix = std::to_string(round++);
        ASSERT_TRUE(loader->LoadCachedCase(
            Archive("first" + suffix + ".qmrcase", {{"bgm/ThemeA.ogg", intro}, {"bgm/ThemeB.ogg", loop}})));
        loader->LoadMusic("Theme", "bgm/Theme", &gCaseHolder);
        ASSERT_TRUE(AudioPlayer::HasMusic("Theme"));
        ASSERT_TRUE(loader->LoadCachedCase(Archive("second" + suffix + ".qmrcase",
                                                   {{"bgm/ThemeA.ogg", second.intro}, {"bgm/ThemeB.ogg", second.loop}})));
        loader->LoadMusic("Theme", "bgm/Theme", &gCaseHolder);
        // Closes the archive before playing, so the decoder depends on the kept bytes alone.
        loader->UnloadCase();

        ASSERT_TRUE(AudioPlayer::HasMusic("Theme"));
        ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
        // The intro plays to its end from the kept bytes, and the loop part follows.
        EXPECT_TRUE(mediafixtures::WaitUntil([] { return std::string(Mix_GetMusicTitleTag(nullptr)) == "Loop"; }));
        // Stopped before the unload, so the bytes aren't released under music that is still
        // playing.
        EXPECT_TRUE(AudioPlayer::StopMusic());
        loader->UnloadMusic("Theme", &gCaseHolder);
        EXPECT_FALSE(AudioPlayer::HasMusic("Theme"));
    }
    AudioPlayer::Quit();
}

// Fonts: the family a loaded font names tells which file it was opened from.
class ResourceLoaderFontTest : public ResourceLoaderTest
{
protected:
    void SetUp() override
    {
        // The base class provides the loader; its SetUp has to be called by hand because this one
        // replaces it.
        ResourceLoaderTest::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        sans = testsupport::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        serif = testsupport::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    }
    void TearDown() override
    {
        // The loader goes first, while the font library still runs. The fonts a test opened are
        // locals of its body and are closed by then.
        ResourceLoaderTest::TearDown();
        TTF_Quit();
    }

    // Reads the family name stored in the font itself, so it identifies the file even when two
    // archives use the same entry name.
    static std::string Family(const ArchivedFont& font) { return TTF_FontFaceFamilyName(font.Get()); }
    // Gives the text's width in pixels, or -1 on failure, which no successful measurement can
    // equal.
    static int Width(const ArchivedFont& font, const char* text)
    {
        int width = 0;
        return TTF_SizeUTF8(font.Get(), text, &width, nullptr) == 0 ? width : -1;
    }

    std::string sans;
    std::string serif;
};

TEST_F(ResourceLoaderFontTest, FontsComeFromTheCommonArchiveFirstAndMatchTheirNameInAnyCase)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"fonts/Shared.ttf", sans}})));
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("case.qmrcase", {{"fonts/Shared.ttf", serif}, {"fonts/Own.ttf", serif}})));

    // The request differs from the entry in letter case, and both archives have it. The sans font
    // proves that the common archive answered.
    const std::unique_ptr<ArchivedFont> shared = loader->LoadFont("FONTS/shared.TTF", 20);
    ASSERT_TRUE(shared);
    EXPECT_EQ(Family(*shared), "DejaVu Sans");
    EXPECT_EQ(shared->PointSize(), 20);
    // The expected height comes from the same font file opened directly at 20 points, so the test
    // doesn't depend on a number that changes with the version of the library.
    EXPECT_EQ(TTF_FontHeight(shared->Get()), [&] {
        TTF_Font* direct = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
        const int height = TTF_FontHeight(direct);
        TTF_CloseFont(direct);
        return height;
    }()) << "opened at the point size asked for";
    const std::unique_ptr<ArchivedFont> own = loader->LoadFont("fonts/Own.ttf", 20);
    ASSERT_TRUE(own);
    EXPECT_EQ(Family(*own), "DejaVu Serif");
}

TEST_F(ResourceLoaderFontTest, MissingAndUndecodableFontsAreNone)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"fonts/Broken.ttf", "not a font"}})));
    EXPECT_EQ(loader->LoadFont("fonts/Missing.ttf", 20), nullptr);
    EXPECT_EQ(loader->LoadFont("fonts/Broken.ttf", 20), nullptr);
    // The first 200 bytes begin like a real font but lack nearly all of its data, so the failure
    // comes later than for plain text. The result is null all the same.
    ASSERT_TRUE(loader->LoadCachedCase(Archive("case.qmrcase", {{"fonts/Cut.ttf", sans.substr(0, 200)}})));
    EXPECT_EQ(loader->LoadFont("fonts/Cut.ttf", 20), nullptr);
}

// The font library reads a font's bytes for as long as it is open: they must outlive the archive they came from and
// the loader itself (under AddressSanitizer a freed buffer shows at the first glyph read).
TEST_F(ResourceLoaderFontTest, AFontKeepsItsBytesAfterItsArchiveAndTheLoaderAreGone)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"fonts/Sans.ttf", sans}})));
    ASSERT_TRUE(loader->LoadCachedCase(Archive("case.qmrcase", {{"fonts/Serif.ttf", serif}})));
    const std::unique_ptr<ArchivedFont> common = loader->LoadFont("fonts/Sans.ttf", 30);
    const std::unique_ptr<ArchivedFont> own = loader->LoadFont("fonts/Serif.ttf", 30);
    ASSERT_TRUE(common && own);
    // Measured while archives and loader still exist, as the reference for the same measurement
    // after they are gone.
    const int commonWidth = Width(*common, "Quillmere");
    const int ownWidth = Width(*own, "Quillmere");
    ASSERT_GT(commonWidth, 0);

    loader->UnloadCase();
    ResourceLoader::DestroyInstance();
    // The fixture's pointer refers to the destroyed loader until it is set again here.
    loader = ResourceLoader::GetInstance();
    // Glyphs not measured before are read from the bytes now.
    EXPECT_EQ(Width(*common, "Quillmere"), commonWidth);
    EXPECT_EQ(Width(*own, "Quillmere"), ownWidth);
    EXPECT_GT(Width(*common, "jazz WORKS 0123"), 0);
    EXPECT_GT(Width(*own, "jazz WORKS 0123"), 0);
    // Drawing needs the outlines of the glyphs and not just their widths, so it reads further
    // parts of the kept bytes.
    SDL_Surface* picture = TTF_RenderUTF8_Blended(own->Get(), "Vexing", SDL_Color{255, 255, 255, 255});
    EXPECT_NE(picture, nullptr);
    SDL_FreeSurface(picture);
}

TEST_F(ResourceLoaderFontTest, FontsOfOneCommonFileShareItsBytesWhileOneIsOpen)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"fonts/Sans.ttf", sans}})));
    std::unique_ptr<ArchivedFont> first = loader->LoadFont("fonts/Sans.ttf", 20);
    const std::unique_ptr<ArchivedFont> second = loader->LoadFont("fonts/sans.ttf", 48);
    ASSERT_TRUE(first && second);
    // The addresses are compared, not the contents: both fonts use one block, although they differ
    // in point size and in the letter case of the name.
    EXPECT_EQ(&first->Bytes(), &second->Bytes());
    EXPECT_EQ(first->Bytes().size, sans.size());

    // A new common archive is read afresh: a font opened before keeps the bytes it has.
    ASSERT_TRUE(loader->LoadCommonResources(Archive("other.dat", {{"fonts/Sans.ttf", serif}})));
    const std::unique_ptr<ArchivedFont> third = loader->LoadFont("fonts/Sans.ttf", 20);
    ASSERT_TRUE(third);
    EXPECT_EQ(Family(*third), "DejaVu Serif");
    EXPECT_EQ(Family(*first), "DejaVu Sans");
    // Closing one of the two sharing fonts must not release the block, since the other still reads
    // glyphs from it.
    first.reset();
    EXPECT_GT(Width(*second, "still open"), 0);
}

TEST_F(ResourceLoaderTest, DocumentsComeFromTheCaseArchiveOnly)
{
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"common.xml", "<Common/>"}})));
    // Null also when no case is open at all.
    EXPECT_EQ(loader->LoadDocument("case.xml"), nullptr);
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"case.xml", "<Case><Title>A</Title></Case>"},
                                                             {"broken.xml", "<Case><Title>"}})));
    // Unlike ReadFile, this doesn't look in the common archive.
    EXPECT_EQ(loader->LoadDocument("common.xml"), nullptr);
    EXPECT_EQ(loader->LoadDocument("missing.xml"), nullptr);
    EXPECT_NE(loader->LoadDocument("CASE.xml"), nullptr);
    // A document that is present but malformed throws, so null keeps the single meaning of not
    // found.
    EXPECT_THROW(loader->LoadDocument("broken.xml"), QuillmereException);
}

TEST_F(ResourceLoaderTest, XmlReaderFindsTheCaseArchiveBeforeTheDisk)
{
    // The same relative name on disk (from the working folder) and in the archive: the archive answers.
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so the old one is kept and put back at the
    // end, before the temporary folder is removed.
    std::filesystem::current_path(folder.Path());
    testsupport::WriteWholeFile(folder.Path() / "case.xml", "<Case><Title>disk</Title></Case>");
    {
        // A loader exists here but has no case open, so the reader falls back to the disk.
        XmlReader fromDisk("case.xml");
        fromDisk.StartElement("Case");
        EXPECT_EQ(fromDisk.ReadTextElement("Title"), "disk");
    }
    ASSERT_TRUE(loader->LoadCachedCase(Archive("a.qmrcase", {{"case.xml", "<Case><Title>archive</Title></Case>"}})));
    {
        XmlReader fromArchive("case.xml");
        fromArchive.StartElement("Case");
        EXPECT_EQ(fromArchive.ReadTextElement("Title"), "archive");
    }
    // Without any loader the reader still has to work and goes straight to the disk, although the
    // archive with the same entry exists as a file.
    ResourceLoader::DestroyInstance();
    {
        XmlReader withoutLoader("case.xml");
        withoutLoader.StartElement("Case");
        EXPECT_EQ(withoutLoader.ReadTextElement("Title"), "disk");
    }
    std::filesystem::current_path(previous);
}

TEST_F(ResourceLoaderTest, SurfacesComeFromTheCommonArchiveOnly)
{
    ASSERT_TRUE(loader->LoadCommonResources(
        Archive("common.dat", {{"image/Icon.png", testsupport::SolidPng(3, 2, 255, 0, 0)}})));
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("a.qmrcase", {{"image/CaseIcon.png", testsupport::SolidPng(3, 2, 255, 0, 0)}})));
    // Found in any letter case, like other entries. A picture that exists only in the case archive
    // gives null below.
    const SurfacePointer surface = loader->LoadSurface("image/icon.png");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 3);
    EXPECT_EQ(surface->h, 2);
    EXPECT_EQ(loader->LoadSurface("image/CaseIcon.png"), nullptr);
}

TEST_F(ResourceLoaderTest, LoadedImageWaitsForItsTextureEvenOnTheMainThread)
{
    testsupport::ScopedSoftwareRenderer renderer;
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("a.qmrcase", {{"image/Sheet.png", testsupport::SolidPng(8, 4, 0, 255, 0)}})));
    EXPECT_EQ(loader->LoadImage("image/Missing.png"), nullptr);
    std::unique_ptr<Image> image = loader->LoadImage("image/Sheet.png");
    ASSERT_NE(image, nullptr);
    // The size is known as soon as the picture is decoded; only the texture is put off, even on
    // the main thread.
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_FALSE(image->IsReady());
    EXPECT_TRUE(loader->HasImagesToFinish());
    loader->FinishOneImage();
    EXPECT_TRUE(image->IsReady());
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(ResourceLoaderTest, ReloadedImageRereadsItsFileAndAMissingFileUnloadsIt)
{
    testsupport::ScopedSoftwareRenderer renderer;
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("a.qmrcase", {{"image/Sheet.png", testsupport::SolidPng(8, 4, 0, 255, 0)}})));
    std::unique_ptr<Image> image = loader->LoadImage("image/Sheet.png");
    loader->FinishOneImage();
    ASSERT_TRUE(image->IsReady());

    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("b.qmrcase", {{"image/Sheet.png", testsupport::SolidPng(5, 6, 0, 255, 0)}})));
    // The image remembers its entry name and not the archive, so it takes the picture from
    // whichever case is open now. It gives up its texture and waits in the queue once more.
    image->Reload();
    EXPECT_FALSE(image->IsReady());
    EXPECT_EQ(image->GetWidth(), 5);
    loader->FinishOneImage();
    EXPECT_TRUE(image->IsReady());

    loader->UnloadCase();
    // With no case open the file can't be found, so the image loses its texture and isn't queued.
    // It keeps the width of its last picture, 5.
    image->Reload();
    EXPECT_FALSE(image->IsReady());
    EXPECT_FALSE(loader->HasImagesToFinish());
    EXPECT_EQ(image->GetWidth(), 5);
}

TEST_F(ResourceLoaderTest, RemovingAnImageDropsEveryOneOfItsQueueEntries)
{
    testsupport::ScopedSoftwareRenderer renderer;
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(2, 2, 1, 2, 3), false);
    std::unique_ptr<Image> other = Image::CreateFromSurface(testsupport::MakeSolidSurface(2, 2, 1, 2, 3), false);
    // The image was queued when it was made, so the queue now holds image, other, image.
    loader->QueueImageForTexture(image.get());
    loader->RemoveImageToFinish(image.get());
    // A single call reaches the other image, which shows that both entries of the removed one are
    // gone.
    loader->FinishOneImage();
    EXPECT_TRUE(other->IsReady());
    EXPECT_FALSE(image->IsReady());
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(ResourceLoaderTest, StepsRunOnceEachInTheOrderFirstQueued)
{
    RecordingCaseServices services;
    CaseServices::Set(&services);
    // Of these seven calls three leave a step: load Sheet1, delete Sheet1 and load Sheet2. Repeats
    // of a waiting step and empty ids are dropped, and a step keeps the place of its first call.
    loader->AddImageIdToLoadList("Sheet1");
    loader->AddImageIdToLoadList("Sheet1");
    loader->AddImageIdToDeleteList("Sheet1");
    loader->AddImageIdToLoadList("");
    loader->AddImageIdToDeleteList("");
    loader->AddImageIdToLoadList("Sheet2");
    loader->AddImageIdToDeleteList("Sheet1");
    // Steps wait until FlushSteps releases them; adding alone makes nothing ready.
    EXPECT_FALSE(loader->HasReadySteps());

    loader->FlushSteps();
    // A step already released does not stop a new one of the same kind.
    loader->AddImageIdToLoadList("Sheet1");
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    EXPECT_EQ(services.calls, (std::vector<std::string>{"load Sheet1", "delete Sheet1", "load Sheet2"}));

    loader->FlushSteps();
    loader->RunOneStep();
    EXPECT_FALSE(loader->HasReadySteps());
    // With nothing ready the call does nothing: the record stays at four entries.
    loader->RunOneStep();
    EXPECT_EQ(services.calls.back(), "load Sheet1");
    EXPECT_EQ(services.calls.size(), 4u);
}

TEST_F(ResourceLoaderTest, StepQueuedWhileItsTwinIsReadyRunsAfterIt)
{
    RecordingCaseServices services;
    CaseServices::Set(&services);
    loader->AddImageIdToLoadList("Sheet1");
    loader->FlushSteps();
    // The first load is already released but hasn't run. The new delete and load must queue behind
    // it, because dropping the second load as a repeat would leave the sheet deleted at the end.
    loader->AddImageIdToDeleteList("Sheet1");
    loader->AddImageIdToLoadList("Sheet1");
    loader->FlushSteps();
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    EXPECT_EQ(services.calls, (std::vector<std::string>{"load Sheet1", "delete Sheet1", "load Sheet1"}));
}

// Threads that load, queue and switch archives beside the main thread.
class ResourceLoaderThreadedTest : public ResourceLoaderTest
{
};

TEST_F(ResourceLoaderThreadedTest, ImageMadeOnAWorkerStaysQueuedUntilTheMainThreadFinishesIt)
{
    testsupport::ScopedSoftwareRenderer renderer;
    ASSERT_TRUE(loader->LoadCachedCase(
        Archive("a.qmrcase", {{"image/Sheet.png", testsupport::SolidPng(8, 4, 0, 255, 0)}})));
    std::unique_ptr<Image> fromXml;
    std::unique_ptr<Image> fromArchive;
    std::thread worker([&] {
        // Even an image that asks for its texture at once waits when it is made off the main thread.
        fromXml = Image::CreateFromSurface(testsupport::MakeSolidSurface(4, 4, 9, 9, 9), true);
        fromArchive = loader->LoadImage("image/Sheet.png");
    });
    // Joining first makes the worker's writes to both pointers visible here, so the checks need no
    // further locking.
    worker.join();
    ASSERT_NE(fromArchive, nullptr);
    EXPECT_FALSE(fromXml->IsReady());
    EXPECT_FALSE(fromArchive->IsReady());
    EXPECT_TRUE(loader->HasImagesToFinish());

    // Images are finished one per call in the order they were queued, so the first one made gets
    // its texture first.
    loader->FinishOneImage();
    EXPECT_TRUE(fromXml->IsReady());
    EXPECT_FALSE(fromArchive->IsReady());
    loader->FinishOneImage();
    EXPECT_TRUE(fromArchive->IsReady());
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(ResourceLoaderThreadedTest, TextureOfAnImageDestroyedOnAWorkerIsDestroyedOnTheMainThread)
{
    testsupport::ScopedSoftwareRenderer renderer;
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(4, 4, 9, 9, 9), true);
    ASSERT_TRUE(image->IsReady());
    EXPECT_FALSE(loader->HasImagesToFinish());
    // An SDL renderer has to be used from the thread that made it, so the worker may only hand the
    // texture over and not destroy it.
    std::thread worker([&] { image.reset(); });
    worker.join();
    // The texture waits for the main thread, which counts as work for it.
    EXPECT_TRUE(loader->HasImagesToFinish());
    loader->FinishOneImage();
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(ResourceLoaderThreadedTest, TextureGivenUpOnAWorkerWithoutALoaderWaitsForTheMainThread)
{
    testsupport::ScopedSoftwareRenderer renderer;
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(4, 4, 9, 9, 9), true);
    ASSERT_TRUE(image->IsReady());
    // The image outlives the loader here, so its texture can't be handed to one when the worker
    // destroys it.
    ResourceLoader::DestroyInstance();
    std::thread worker([&] { image.reset(); });
    worker.join();
    // FindInstance looks without creating, while GetInstance would make a loader and spoil the
    // check.
    EXPECT_EQ(ResourceLoader::FindInstance(), nullptr) << "no loader is made off the main thread";

    // The loader made later on the main thread destroys it as its next piece of work.
    loader = ResourceLoader::GetInstance();
    EXPECT_TRUE(loader->HasImagesToFinish());
    // One call is enough for the single texture that was waiting, and afterwards the loader has no
    // work left.
    loader->FinishOneImage();
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(ResourceLoaderThreadedTest, TexturesStillGivenUpAtShutDownGoBeforeTheRenderer)
{
    SDL_Window* window = SDL_CreateWindow("given up", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    // The globals are filled by hand instead of by ScopedSoftwareRenderer, because
    // DestroyRendererAndWindow has to be what takes them down.
    gWindow = window;
    gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(gRenderer, nullptr);
    // The code under test tells the main thread by this id, so it has to be set before the image
    // is made; otherwise the texture might be put off.
    gMainThreadId = SDL_ThreadID();
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(4, 4, 9, 9, 9), true);
    ASSERT_TRUE(image->IsReady());
    std::thread worker([&] { image.reset(); });
    worker.join();
    ASSERT_TRUE(loader->HasImagesToFinish());

    // SDL_DestroyRenderer also frees the renderer's textures, so the ones given up have to be
    // destroyed first. Doing it afterwards would use freed memory.
    DestroyRendererAndWindow();
    EXPECT_FALSE(loader->HasImagesToFinish());
}

TEST_F(ResourceLoaderThreadedTest, WorkersReadQueueAndDestroyWhileTheMainThreadFinishesAndSwitches)
{
    testsupport::ScopedSoftwareRenderer renderer;
    // Steps run in RunOneStep, which only the main thread calls here, so the record needs no lock.
    RecordingCaseServices services;
    CaseServices::Set(&services);
    const std::string png = testsupport::SolidPng(4, 4, 0, 0, 255);
    ASSERT_TRUE(loader->LoadCommonResources(Archive("common.dat", {{"image/Common.png", png}})));
    const std::string first = Archive("a.qmrcase", {{"case.xml", "a"}});
    const std::string second = Archive("b.qmrcase", {{"case.xml", "b"}});
    ASSERT_TRUE(loader->LoadCachedCase(first));

    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
    {
        // The worker number is captured by value, because the loop changes its variable while the
        // threads are already running.
        workers.emplace_back([&, w] {
            for (int i = 0; i < 40; ++i)
            {
                // Destroyed at the end of each pass, so the worker may drop an image that is still
                // queued or one whose texture the main thread has just made.
                std::unique_ptr<Image> image = loader->LoadImage("image/Common.png");
                EXPECT_NE(image, nullptr);
                const std::string text = AsText(loader->ReadFile("case.xml"));
                // A read must see one of the two archives whole. "<missing>" would mean that it
                // fell between closing one and opening the other.
                EXPECT_TRUE(text == "a" || text == "b") << text;
                loader->AddImageIdToLoadList("Sheet" + std::to_string(w));
                loader->AddImageIdToDeleteList("Sheet" + std::to_string(w));
            }
        });
    }
    // Joins the workers on a thread of its own, so that the main thread can go on finishing images
    // and switching archives while they run.
    std::thread finisher([&] {
        for (auto& worker : workers)
        {
            worker.join();
        }
        done.store(true);
    });
    int round = 0;
    // Goes on after the workers are done until the queue is empty, since their last images may
    // have left textures to destroy.
    while (!done.load() || loader->HasImagesToFinish())
    {
        loader->FinishOneImage();
        // Alternates between the two archives, starting with the second, and unloads only after a
        // successful load. Each round therefore ends with the first case open again.
        if (loader->TemporarilyLoadCase(round++ % 2 == 0 ? second : first))
        {
            loader->UnloadTemporaryCase();
        }
        loader->FlushSteps();
        while (loader->HasReadySteps())
        {
            loader->RunOneStep();
        }
    }
    finisher.join();
    // A worker may have added steps after the last flush inside the loop, so they are released and
    // run once more here.
    loader->FlushSteps();
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    EXPECT_FALSE(services.calls.empty());
    // After all the temporary switches the case opened at the start is the one in place.
    EXPECT_EQ(AsText(loader->ReadFile("case.xml")), "a");
}

}
