// The per-user files: options, completed cases and seen-dialog lists, read all or nothing and written whole.
#include "shell/PerUserFiles.h"

#include "platform/FileSystem.h"
#include "shell/FileFunctions.h"

#include "FakePlatform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using testsupport::ReadWholeFile;
using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

// Found by argument lookup, so beside Configuration in the global namespace.
bool operator==(const Configuration& a, const Configuration& b)
{
    // Volumes are compared exactly, so a saved volume has to read back as the very same double. A
    // field left out here would go unchecked in every test that compares whole configurations.
    return a.enableTutorials == b.enableTutorials && a.enableHints == b.enableHints &&
           a.enableFullscreen == b.enableFullscreen && a.enableSkippingUnseenDialog == b.enableSkippingUnseenDialog &&
           a.backgroundMusicVolume == b.backgroundMusicVolume && a.soundEffectsVolume == b.soundEffectsVolume &&
           a.voiceVolume == b.voiceVolume;
}

// GoogleTest prints a Configuration through this when a comparison fails; without it the message
// would show only raw bytes. The four switches come out as 0 or 1 in a row, then the volumes.
std::ostream& operator<<(std::ostream& out, const Configuration& c)
{
    return out << c.enableTutorials << c.enableHints << c.enableFullscreen << c.enableSkippingUnseenDialog << " "
               << c.backgroundMusicVolume << " " << c.soundEffectsVolume << " " << c.voiceVolume;
}

namespace
{

// Saved files begin with exactly this text, with no line break after it. Reading does not depend
// on it: some seen lists below are written without it and still load.
constexpr char gDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The letters are upper case on purpose: the completed-case test lowers one of them to show that
// ids are compared case by case.
constexpr char gCaseA[] = "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D";
constexpr char gCaseB[] = "FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF";

// Options unlike the defaults in every field, so that a read that changes nothing can be told from one that resets.
const Configuration gChanged{false, false, true, true, 0.9, 0.1, 0.3};

// The members below are set up before the constructor's body runs, so the fake folders are already
// in place when the file paths are worked out. The options and both lists are globals that outlive
// a test, which is why they are reset on the way in and again on the way out.
class PerUserFilesTest : public ::testing::Test
{
protected:
    PerUserFilesTest()
    {
        // The paths come first, since the folders are created at them.
        FileFunctions::SetUpFilePaths();
        FileFunctions::CreateUserFolders();
        FileFunctions::SetConfiguration(gDefaultConfiguration);
        gCompletedCaseUuids.clear();
        gDialogsSeenList.clear();
    }
    ~PerUserFilesTest() override
    {
        FileFunctions::SetConfiguration(gDefaultConfiguration);
        gCompletedCaseUuids.clear();
        gDialogsSeenList.clear();
    }

    // These paths are spelled out by hand instead of being asked of FileFunctions, so a file that
    // moves or changes its name on disk makes the tests fail.
    std::string ConfigPath() const { return user + "Config.xml"; }
    std::string CompletedPath() const { return user + "CompletedCases.xml"; }
    std::string SeenListPath(const std::string& uuid) const { return user + "DialogSeenLists/" + uuid + ".xml"; }

    // The order of these three members matters: user is built from folder, and folders from both.
    // Moving folder down would have the others read it before it is constructed.
    TemporaryFolder folder;
    const std::string user = folder.PathWithSlash() + "home/data/Quillmere/";
    testsupport::FakeFolders folders{user, folder.PathWithSlash() + "machine/", "/opt/quillmere/", "/tmp/"};
};

}

TEST_F(PerUserFilesTest, DefaultsStayWithoutAConfigFile)
{
    EXPECT_FALSE(FileFunctions::ConfigFileExists());
    FileFunctions::LoadConfigurations();
    // The literal pins the shipped defaults, in field order: tutorials, hints, fullscreen,
    // skipping unseen dialog, then music, effects and voice volume. The next line ties
    // gDefaultConfiguration to the same values, so changing a default means changing this line
    // too.
    EXPECT_EQ(FileFunctions::GetConfiguration(), (Configuration{true, true, false, false, 0.2, 0.67, 0.5}));
    EXPECT_EQ(gDefaultConfiguration, FileFunctions::GetConfiguration());
}

TEST_F(PerUserFilesTest, SavedOptionsHoldAllSevenKeysInOrderAndReadBack)
{
    ASSERT_TRUE(FileFunctions::SaveConfigurations());
    EXPECT_TRUE(FileFunctions::ConfigFileExists());
    // The whole file is compared, so the order of the keys, the lower-case true and false, the
    // short form of the numbers (0.67, with no trailing digits) and the absence of white space are
    // all fixed here.
    EXPECT_EQ(ReadWholeFile(ConfigPath()),
              std::string(gDeclaration) +
                  "<Configurations><EnableTutorials>true</EnableTutorials><EnableHints>true</EnableHints>"
                  "<EnableFullscreen>false</EnableFullscreen>"
                  "<EnableSkippingUnseenDialog>false</EnableSkippingUnseenDialog>"
                  "<BackgroundMusicVolume>0.2</BackgroundMusicVolume><SoundEffectsVolume>0.67</SoundEffectsVolume>"
                  "<VoiceVolume>0.5</VoiceVolume></Configurations>");

    FileFunctions::SetConfiguration(gChanged);
    ASSERT_TRUE(FileFunctions::SaveConfigurations());
    // Memory goes back to the defaults between saving and loading. Otherwise a load that did
    // nothing would still leave gChanged there and pass.
    FileFunctions::SetConfiguration(gDefaultConfiguration);
    FileFunctions::LoadConfigurations();
    EXPECT_EQ(FileFunctions::GetConfiguration(), gChanged);
}

// A value that does not read costs that setting alone (its default), never the others the player had set.
TEST_F(PerUserFilesTest, OptionsAreReadValueByValue)
{
    struct ConfigCase
    {
        const char* name;
        std::string contents;
        // The complete configuration after loading, not just the options named in the file,
        // because each case starts with gChanged in memory.
        Configuration expected;
    };
    const std::string open = std::string(gDeclaration) + "<Configurations>";
    const std::string close = "</Configurations>";
    // Copies gChanged and applies the edit, so an expectation lists only what the file alters. An
    // option whose key is absent keeps the value in memory; it does not go back to its default.
    auto changed = [](auto&& edit) {
        Configuration configuration = gChanged;
        edit(configuration);
        return configuration;
    };
    const Configuration onlyVoice = changed([](Configuration& c) { c.voiceVolume = 0.75; });
    const ConfigCase cases[] = {
        {"only one key changes only that option", open + "<VoiceVolume>0.75</VoiceVolume>" + close, onlyVoice},
        {"one number that does not convert among good ones falls back to its default alone",
         open + "<EnableTutorials>true</EnableTutorials><EnableHints>true</EnableHints>"
                "<BackgroundMusicVolume>0.4</BackgroundMusicVolume><SoundEffectsVolume>1e999</SoundEffectsVolume>"
                "<VoiceVolume>0.75</VoiceVolume>" +
             close,
         changed([](Configuration& c) {
             c.enableTutorials = true;
             c.enableHints = true;
             c.backgroundMusicVolume = 0.4;
             // 1e999 is too large for a double, so this setting takes its default 0.67 and not the
             // 0.1 that memory held. Fullscreen and skipping have no key in this file and stay
             // true from gChanged.
             c.soundEffectsVolume = 0.67;
             c.voiceVolume = 0.75;
         })},
        {"an empty EnableHints falls back to its default alone",
         open + "<EnableHints></EnableHints><EnableFullscreen>false</EnableFullscreen><VoiceVolume>0.75</VoiceVolume>" +
             close,
         changed([](Configuration& c) {
             // The default true, where memory held false: an empty element counts as a bad value,
             // not as a missing key.
             c.enableHints = true;
             c.enableFullscreen = false;
             c.voiceVolume = 0.75;
         })},
        {"two bad values each fall back, the good one between them is kept",
         open + "<EnableFullscreen/><BackgroundMusicVolume>0.4</BackgroundMusicVolume>"
                "<SoundEffectsVolume>loud</SoundEffectsVolume>" +
             close,
         changed([](Configuration& c) {
             // A self-closed element is treated like an empty one: the default false replaces the
             // true in memory.
             c.enableFullscreen = false;
             c.backgroundMusicVolume = 0.4;
             c.soundEffectsVolume = 0.67;
         })},
        {"True and 1 read as false",
         open + "<EnableTutorials>true</EnableTutorials><EnableFullscreen>True</EnableFullscreen>"
                "<EnableSkippingUnseenDialog>1</EnableSkippingUnseenDialog>" +
             close,
         Configuration{true, false, false, false, 0.9, 0.1, 0.3}},
        {"volumes of 5 and -1 are clamped to 0..1",
         open + "<BackgroundMusicVolume>5</BackgroundMusicVolume><SoundEffectsVolume>-1</SoundEffectsVolume>" + close,
         changed([](Configuration& c) {
             // A number out of range still reads as a number, so it is moved to the nearest end: 5
             // becomes 1 and -1 becomes 0, not the defaults 0.2 and 0.67.
             c.backgroundMusicVolume = 1;
             c.soundEffectsVolume = 0;
         })},
        {"another root changes nothing", std::string(gDeclaration) + "<Options><VoiceVolume>0.75</VoiceVolume></Options>",
         gChanged},
        {"a malformed file changes nothing", open + "<VoiceVolume>0.75</VoiceVolume>", gChanged},
        {"an empty file changes nothing", "", gChanged},
        {"unknown elements are ignored", open + "<Other>x</Other><VoiceVolume>0.75</VoiceVolume>" + close, onlyVoice},
    };
    for (const ConfigCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loading merges the file into memory, so without this reset a case would start from the
        // result of the one before.
        FileFunctions::SetConfiguration(gChanged);
        WriteWholeFile(ConfigPath(), c.contents);
        FileFunctions::LoadConfigurations();
        EXPECT_EQ(FileFunctions::GetConfiguration(), c.expected);
    }
}

// Each file holds a good document followed by zero bytes (where reading stops), made sparse so that nothing is
// written: at its bound it is read, one byte past it the file is treated as absent.
TEST_F(PerUserFilesTest, EachFileIsTreatedAsAbsentPastItsSizeBound)
{
    // The three files have different loaders and different places for their result. Holding both
    // as functions lets a single loop check the bound for all of them.
    struct BoundCase
    {
        const char* name;
        std::string path;
        size_t maxBytes;
        std::string document;
        std::function<void()> load;
        std::function<bool()> isRead;
    };
    const BoundCase cases[] = {
        {"options", ConfigPath(), gConfigFileMaxBytes,
         "<Configurations><VoiceVolume>0.75</VoiceVolume></Configurations>", FileFunctions::LoadConfigurations,
         [] { return gVoiceVolume == 0.75; }},
        {"completed cases", CompletedPath(), gCompletedCasesFileMaxBytes,
         "<CompletedCaseList><Case><UUID>A</UUID></Case></CompletedCaseList>", FileFunctions::LoadCompletedCases,
         [] { return gCompletedCaseUuids == std::vector<std::string>{"A"}; }},
        {"seen dialog", SeenListPath(gCaseA), gDialogSeenListFileMaxBytes,
         "<DialogsSeenList><Dialog><Id>Intro</Id></Dialog></DialogsSeenList>",
         [] { FileFunctions::LoadDialogSeenList(gCaseA); },
         [] { return gDialogsSeenList == std::vector<std::string>{"Intro"}; }},
    };
    for (const BoundCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const size_t size : {c.maxBytes, c.maxBytes + 1})
        {
            SCOPED_TRACE(size);
            // Filled again for each size. Otherwise the values read at the bound would still be in
            // memory one byte past it, and isRead would wrongly report a read.
            FileFunctions::SetConfiguration(gChanged);
            gCompletedCaseUuids = {"kept"};
            gDialogsSeenList = {"Earlier"};
            WriteWholeFile(c.path, std::string(gDeclaration) + c.document);
            // Growing the file pads it with zero bytes up to the wanted size, so the document at
            // its start is unchanged.
            std::filesystem::resize_file(c.path, size);
            c.load();
            EXPECT_EQ(c.isRead(), size == c.maxBytes);
        }
        // Absent: the options and the completed cases keep what memory holds; a case's seen list starts empty.
        EXPECT_EQ(FileFunctions::GetConfiguration(), gChanged);
        // The last size tried was one byte past the bound, so what is checked here is the state
        // after a file that was not read.
        EXPECT_EQ(gCompletedCaseUuids, std::vector<std::string>{"kept"});
        // Only the seen-dialog case calls the loader that clears this list; in the other two cases
        // it still holds "Earlier". Both sides are therefore true for the former and false for the
        // latter.
        EXPECT_EQ(gDialogsSeenList.empty(), c.path == SeenListPath(gCaseA));
    }
}

// Something exists at the path, but it is a folder. Both the existence check and the loader have
// to treat that as no file, leaving the options in memory alone.
TEST_F(PerUserFilesTest, AFolderInPlaceOfTheConfigFileIsNoFile)
{
    ASSERT_TRUE(platform::CreateFolders(ConfigPath()));
    EXPECT_FALSE(FileFunctions::ConfigFileExists());
    FileFunctions::SetConfiguration(gChanged);
    FileFunctions::LoadConfigurations();
    EXPECT_EQ(FileFunctions::GetConfiguration(), gChanged);
}

TEST_F(PerUserFilesTest, AFailedSaveIsReportedAndKeepsThePreviousFile)
{
    ASSERT_TRUE(FileFunctions::SaveConfigurations());
    const std::string before = ReadWholeFile(ConfigPath());
    FileFunctions::SetConfiguration(gChanged);
    {
        // The XML declaration alone is 38 characters, so neither save can fit within the limit of
        // 16. The block ends the limit before the file is read back.
        testsupport::ScopedFileSizeLimit fullDisk(16);
        EXPECT_FALSE(FileFunctions::SaveConfigurations());
        EXPECT_FALSE(FileFunctions::MarkCaseCompleted(gCaseA));
    }
    EXPECT_EQ(ReadWholeFile(ConfigPath()), before);
    // A failed save does not undo the options in memory; the player's changes stay in force for
    // this run.
    EXPECT_EQ(FileFunctions::GetConfiguration(), gChanged);
}

TEST_F(PerUserFilesTest, FreshAccountGetsItsFoldersAndFiles)
{
    // The per-user folder's parents do not exist before the fixture creates them.
    EXPECT_TRUE(platform::IsDirectory(user));
    EXPECT_TRUE(platform::IsDirectory(user + "DialogSeenLists/"));
    EXPECT_TRUE(platform::IsDirectory(user + "Saves/"));
    // One save for each kind of file shows that a fresh account needs no further folder set-up
    // before its first write.
    gDialogsSeenList = {"Intro"};
    EXPECT_TRUE(FileFunctions::SaveDialogSeenList(gCaseA));
    EXPECT_TRUE(FileFunctions::SaveConfigurations());
    EXPECT_TRUE(FileFunctions::MarkCaseCompleted(gCaseA));
}

TEST_F(PerUserFilesTest, MarkingACaseCompletedTwiceWritesOnce)
{
    EXPECT_FALSE(FileFunctions::CompletedCasesFileExists());
    EXPECT_FALSE(FileFunctions::IsCaseCompleted(gCaseA));
    ASSERT_TRUE(FileFunctions::MarkCaseCompleted(gCaseA));
    EXPECT_TRUE(FileFunctions::CompletedCasesFileExists());
    EXPECT_EQ(ReadWholeFile(CompletedPath()), std::string(gDeclaration) + "<CompletedCaseList><Case><UUID>" +
                                                  gCaseA + "</UUID></Case></CompletedCaseList>");

    // A second mark of the same case leaves the file alone, even one changed behind the game's back.
    WriteWholeFile(CompletedPath(), "left alone");
    // The result is true although nothing is written: the case is already in the list, and that
    // counts as success.
    EXPECT_TRUE(FileFunctions::MarkCaseCompleted(gCaseA));
    EXPECT_EQ(ReadWholeFile(CompletedPath()), "left alone");
    EXPECT_EQ(gCompletedCaseUuids, std::vector<std::string>{gCaseA});

    // A new case writes the whole list from memory, which replaces the "left alone" text. Clearing
    // the list and loading it again then shows that both cases reached the disk, in the order they
    // were marked.
    ASSERT_TRUE(FileFunctions::MarkCaseCompleted(gCaseB));
    gCompletedCaseUuids.clear();
    FileFunctions::LoadCompletedCases();
    EXPECT_EQ(gCompletedCaseUuids, (std::vector<std::string>{gCaseA, gCaseB}));
    EXPECT_TRUE(FileFunctions::IsCaseCompleted(gCaseB));
    std::string lowerCase = gCaseA;
    // The second character of gCaseA is "A"; with "a" in its place the id no longer matches.
    lowerCase[1] = 'a';
    EXPECT_FALSE(FileFunctions::IsCaseCompleted(lowerCase));
}

TEST_F(PerUserFilesTest, ListsAreReadAllOrNothingAndAMissingRootEmptiesThem)
{
    struct ListCase
    {
        const char* name;
        std::string contents;
        // An empty vector is a different expectation from nullopt: the file was read and emptied
        // the list.
        std::optional<std::vector<std::string>> expected;  // nullopt: the list keeps what it held
    };
    // A std::string copy, because the cases join it to literals with +, which two character arrays
    // cannot do.
    const std::string declaration = gDeclaration;
    const ListCase cases[] = {
        {"entries in file order, duplicates and empty ones kept",
         declaration + "<CompletedCaseList><Case><UUID>B</UUID></Case><Case><UUID>A</UUID></Case>"
                       "<Case><UUID>B</UUID></Case><Case><UUID></UUID></Case></CompletedCaseList>",
         std::vector<std::string>{"B", "A", "B", ""}},
        {"an entry without its UUID is skipped",
         declaration + "<CompletedCaseList><Case><UUID>A</UUID></Case><Case><Other>x</Other></Case>"
                       "<Case><UUID>C</UUID></Case></CompletedCaseList>",
         std::vector<std::string>{"A", "C"}},
        {"a missing root empties the list", declaration + "<Cases><Case><UUID>A</UUID></Case></Cases>",
         std::vector<std::string>{}},
        {"an empty root empties the list", declaration + "<CompletedCaseList></CompletedCaseList>",
         std::vector<std::string>{}},
        {"a malformed file changes nothing", declaration + "<CompletedCaseList><Case><UUID>A</UUID>", std::nullopt},
    };
    for (const ListCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Put back before each load, so that a list left alone ("kept") can be told from one that
        // was emptied or replaced.
        gCompletedCaseUuids = {"kept"};
        WriteWholeFile(CompletedPath(), c.contents);
        FileFunctions::LoadCompletedCases();
        EXPECT_EQ(gCompletedCaseUuids, c.expected.value_or(std::vector<std::string>{"kept"}));
    }
    // No file at all keeps the list, unlike a well-formed file with the wrong root, which empties
    // it.
    platform::RemoveFile(CompletedPath());
    FileFunctions::LoadCompletedCases();
    EXPECT_EQ(gCompletedCaseUuids, std::vector<std::string>{"kept"});
}

TEST_F(PerUserFilesTest, SeenDialogListRoundTripsPerCase)
{
    // The middle id holds characters that XML reserves. They have to be escaped in the file and
    // come back unchanged.
    gDialogsSeenList = {"Intro", "Line & <more>", "Outro"};
    ASSERT_TRUE(FileFunctions::SaveDialogSeenList(gCaseA));
    EXPECT_TRUE(FileFunctions::DialogSeenListFileExists(gCaseA));
    EXPECT_FALSE(FileFunctions::DialogSeenListFileExists(gCaseB));
    EXPECT_EQ(ReadWholeFile(SeenListPath(gCaseA)),
              std::string(gDeclaration) + "<DialogsSeenList><Dialog><Id>Intro</Id></Dialog><Dialog><Id>Line &amp; "
                                          "&lt;more&gt;</Id></Dialog><Dialog><Id>Outro</Id></Dialog></DialogsSeenList>");
    // Emptied first, so that the entries compared below can only have come from the file.
    gDialogsSeenList.clear();
    FileFunctions::LoadDialogSeenList(gCaseA);
    EXPECT_EQ(gDialogsSeenList, (std::vector<std::string>{"Intro", "Line & <more>", "Outro"}));
}

// An id that no XML file can hold would make the whole file unreadable next time: the save fails and the list saved
// before stays readable.
TEST_F(PerUserFilesTest, ASeenListThatXmlCannotHoldIsNotSavedAndTheOldListStays)
{
    gDialogsSeenList = {"Intro"};
    ASSERT_TRUE(FileFunctions::SaveDialogSeenList(gCaseA));
    const std::string before = ReadWholeFile(SeenListPath(gCaseA));
    // XML 1.0 does not allow the control character 0x1B, and the byte 0xFF never occurs in UTF-8.
    // The hexadecimal escape in the first string ends at "[", which is not a hexadecimal digit.
    for (const std::string& bad : {std::string("Line\x1B[2J"), std::string("Line\xFF")})
    {
        // The valid "Intro" beside the bad id does not help: the list is saved whole or not at
        // all.
        gDialogsSeenList = {"Intro", bad};
        EXPECT_FALSE(FileFunctions::SaveDialogSeenList(gCaseA));
        EXPECT_FALSE(FileFunctions::MarkCaseCompleted(bad));
        EXPECT_EQ(ReadWholeFile(SeenListPath(gCaseA)), before);
        EXPECT_FALSE(FileFunctions::CompletedCasesFileExists());
        // The next pass starts with no completed cases, whatever the refused mark left in memory.
        gCompletedCaseUuids.clear();
    }
    FileFunctions::LoadDialogSeenList(gCaseA);
    EXPECT_EQ(gDialogsSeenList, std::vector<std::string>{"Intro"});
}

TEST_F(PerUserFilesTest, DialogSeenInOneCaseNeverCountsInAnother)
{
    gDialogsSeenList = {"Intro"};
    ASSERT_TRUE(FileFunctions::SaveDialogSeenList(gCaseA));
    FileFunctions::LoadDialogSeenList(gCaseA);
    // Without "Intro" in memory, the empty list expected for case B would prove nothing.
    ASSERT_EQ(gDialogsSeenList, std::vector<std::string>{"Intro"});

    // Case B has no list yet: it starts with none seen, and its first save holds only its own dialog.
    FileFunctions::LoadDialogSeenList(gCaseB);
    EXPECT_TRUE(gDialogsSeenList.empty());
    gDialogsSeenList.push_back("Other");
    ASSERT_TRUE(FileFunctions::SaveDialogSeenList(gCaseB));
    FileFunctions::LoadDialogSeenList(gCaseB);
    EXPECT_EQ(gDialogsSeenList, std::vector<std::string>{"Other"});

    // A list that cannot be read counts as none seen too.
    FileFunctions::LoadDialogSeenList(gCaseA);
    // The list of case A was loaded just before, so memory is not empty when this cut-off file is
    // read. The loader has to clear it even though the read fails, or dialog seen in case A would
    // count as seen in case B.
    WriteWholeFile(SeenListPath(gCaseB), "<DialogsSeenList><Dialog>");
    FileFunctions::LoadDialogSeenList(gCaseB);
    EXPECT_TRUE(gDialogsSeenList.empty());
}

// A Dialog element without an Id adds nothing, not even an empty entry, and reading goes on to the
// ones after it.
TEST_F(PerUserFilesTest, SeenDialogEntryWithoutIdIsSkipped)
{
    WriteWholeFile(SeenListPath(gCaseA),
                   "<DialogsSeenList><Dialog><Id>First</Id></Dialog><Dialog></Dialog>"
                   "<Dialog><Id>Second</Id></Dialog></DialogsSeenList>");
    FileFunctions::LoadDialogSeenList(gCaseA);
    EXPECT_EQ(gDialogsSeenList, (std::vector<std::string>{"First", "Second"}));
}
