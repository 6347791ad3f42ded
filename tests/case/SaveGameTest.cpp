// Save games of the case in play: the file as written, the state read back, names, the screenshot, and saves that
// are refused whole.
#include "case/SaveGame.h"

#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/XmlReader.h"
#include "platform/FileSystem.h"

#include "CaseFileFixtures.h"
#include "PictureFixtures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

using casefakes::CaseXml;
using casefakes::FakeArea;
using casefakes::FakeConversation;
using casefakes::FakeFieldCutscene;
using casefakes::FakeLocation;
using casefakes::SmallCaseElements;

// The clock for these tests. It is a global because the timestamp source is a plain function
// pointer and cannot carry state. With it held still, saving the same state under the same name
// gives the same text.
int64_t gFixedTimestamp = 1700000000;
int64_t FixedTimestamp()
{
    return gFixedTimestamp;
}

// An area that paints the top-left 100 by 50 pixels red when it is drawn for a screenshot, and notes whether the
// image layer was in thumbnail mode then.
class PaintingArea : public FakeArea
{
public:
    using FakeArea::FakeArea;

    // The base call comes first and keeps the fake's count of draws going. The thumbnail mode has
    // to be noted during the draw, since it is switched off again by the time a test can look.
    void DrawForScreenshot() override
    {
        FakeArea::DrawForScreenshot();
        wasThumbnailMode = gIsThumbnailMode;
        SDL_SetRenderDrawColor(gRenderer, 255, 0, 0, 255);
        const SDL_Rect corner{0, 0, 100, 50};
        SDL_RenderFillRect(gRenderer, &corner);
    }

    // Installed as the area reader in SetUp, so the areas of a loaded case are of this class. The
    // cast in the fixture's Area() depends on that.
    static std::unique_ptr<CaseArea> Read(XmlReader& reader)
    {
        reader.StartElement("Area");
        auto area = std::make_unique<PaintingArea>(casefakes::ReadName(reader));
        reader.EndElement();
        return area;
    }

    bool wasThumbnailMode = false;
};

class SaveGameTest : public casefakes::CaseFileTest
{
protected:
    // The area reader has to be installed before the case is loaded, because the load is what
    // builds the areas. The time is set back here since some tests move it.
    void SetUp() override
    {
        CaseFileTest::SetUp();
        CaseArea::SetReader(&PaintingArea::Read);
        SaveGame::SetTimestampSource(&FixedTimestamp);
        gFixedTimestamp = 1700000000;
        caseArchive = WriteCaseArchive(CaseXml(SmallCaseElements()));
        StartNewGame();
    }

    void TearDown() override
    {
        SaveGame::SetTimestampSource(nullptr);
        CaseFileTest::TearDown();
    }

    // Loads the case afresh on a loading thread, then resets and starts it on this one.
    void StartNewGame()
    {
        // The result is filled in on the other thread and read here once that thread has ended. A
        // test that calls this again gets a freshly loaded case, so references to locations or
        // conversations must be fetched anew afterwards.
        CaseResult result;
        casefakes::RunOnSdlThread("LoadCaseThread", [&] { result = Case::LoadCaseOnLoadingThread(caseArchive); });
        ASSERT_TRUE(result.succeeded) << result.message;
        Case::DeleteRetiredInstances();
        // Loading alone does not put the case in play. Reset and Start follow on this thread and
        // give the starting state: the area Town, the location Street and no partner.
        Case::GetInstance()->Reset();
        Case::GetInstance()->Start();
    }

    static Case& Current() { return *Case::GetInstance(); }
    // The id must exist in the small case, because the result is dereferenced unchecked. The cast
    // holds since the fixture reads locations as fakes.
    static FakeLocation& Location(const std::string& id)
    {
        return static_cast<FakeLocation&>(*Current().GetContentManager()->GetLocationFromId(id));
    }
    static FakeConversation& Conversation(const std::string& id)
    {
        return static_cast<FakeConversation&>(*Current().GetContentManager()->GetConversationFromId(id));
    }
    static PaintingArea& Area() { return static_cast<PaintingArea&>(*Current().GetCurrentArea()); }

    // The case's save folder, as the save screen names it.
    std::string SaveFolder() const { return FileFunctions::GetSaveFolderPathForCase("CASE-UUID"); }

    // Saves as new into the case's save folder and returns the one new file's path.
    std::string SaveAsNew(const std::string& name)
    {
        // The name of a new save is not known beforehand, so the folder is listed before and after
        // and the extra file is returned. Saving an identical text twice adds no file and would
        // fail here; tests of that case call SaveToSaveFile directly.
        const auto before = platform::ListFiles(SaveFolder());
        EXPECT_TRUE(Current().SaveToSaveFile(SaveFolder(), ".sav", name));
        for (const std::string& file : platform::ListFiles(SaveFolder()))
        {
            if (std::find(before.begin(), before.end(), file) == before.end())
            {
                return SaveFolder() + file;
            }
        }
        ADD_FAILURE() << "no new save file";
        return "";
    }

    // Screenshots need a renderer to draw into. As a member it exists before SetUp runs and lasts
    // until after TearDown.
    testsupport::ScopedSoftwareRenderer renderer;
    std::string caseArchive;
};

// The save's text with the screenshot's Base64 replaced by "PNG".
std::string Masked(const std::string& text)
{
    // The pattern takes everything up to the next "<". Base64 does not use that character, and the
    // line breaks inside it are matched as well.
    return std::regex_replace(text, std::regex("<Screenshot>[^<]*</Screenshot>"), "<Screenshot>PNG</Screenshot>");
}

// What play changes and a save holds, as text: managers, the area and location in play, where the characters are.
std::string PlayStateOf(Case& played)
{
    // Name, time and screenshot are left out, so the states of two different moments compare equal
    // when play is the same. Saving does not go through the file, which lets a test take this
    // before and after a load.
    std::string state = casefakes::SaveText([&](XmlWriter& writer) {
        played.GetContentManager()->SaveToSaveFile(writer);
        played.GetEvidenceManager()->SaveToSaveFile(writer);
        played.GetFieldCutsceneManager()->SaveToSaveFile(writer);
        played.GetFlagManager()->SaveToSaveFile(writer);
        played.GetPartnerManager()->SaveToSaveFile(writer);
        if (played.GetCurrentArea() != nullptr)
        {
            played.GetCurrentArea()->SaveToSaveFile(writer);
        }
    });
    return state;
}

TEST_F(SaveGameTest, TheSavedTextIsElementByElementTheFileFormat)
{
    Current().GetFlagManager()->SetFlag("MetTheWitness");
    // The result is ignored on purpose: asking is enough to record the flag, and it must appear in
    // the save as unset.
    Current().GetFlagManager()->IsFlagSet("OnlyAskedAbout");
    Current().GetEvidenceManager()->EnableEvidence("Key");
    // One condition is made and none of them is met, which appears in the text as the single entry
    // Flag0 with HasHandledMetCondition false.
    Conversation("Chat").SetUnlockConditions(1, 0);
    Location("Street").player = {1234.5678, 20, "Left", "DiagonalUp"};
    Location("Street").bgm = "Night";

    const std::string path = SaveAsNew("Evening <&> walk");
    const std::string text = testsupport::ReadWholeFile(path);
    // The comparison covers the whole file, so a change in element order or in the spelling of a
    // value shows here. The sorted ids, None for an absent partner or ambiance, and 1234.5678
    // written as 1234.57 are all part of the format.
    EXPECT_EQ(Masked(text),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Case><ContentManager><Conversations><Conversation><Id>Chat"
              "</Id><IsEnabled>true</IsEnabled><UnlockConditions><Entry><FlagSetUnlockCondition><HasHandledMetCondition>"
              "false</HasHandledMetCondition><FlagId>Flag0</FlagId></FlagSetUnlockCondition></Entry></UnlockConditions>"
              "<HasBeenCompleted>false</HasBeenCompleted><WrongPartnerUsed>false</WrongPartnerUsed></Conversation>"
              "<Conversation><Id>Quarrel</Id><IsEnabled>false</IsEnabled><UnlockConditions></UnlockConditions>"
              "<HasBeenCompleted>false</HasBeenCompleted><WrongPartnerUsed>false</WrongPartnerUsed></Conversation>"
              "</Conversations><Locations><Location><Id>Alley</Id><HiddenForegroundElementList>"
              "</HiddenForegroundElementList></Location><Location><Id>Street</Id><HiddenForegroundElementList><Entry>"
              "<Name>Coin</Name><IsDiscovered>false</IsDiscovered></Entry><Entry><Name>Button</Name><IsDiscovered>false"
              "</IsDiscovered></Entry></HiddenForegroundElementList></Location></Locations></ContentManager>"
              "<EvidenceManager><EvidenceList><Evidence><Id>Key</Id><IsEnabled>true</IsEnabled><IsHidden>false"
              "</IsHidden></Evidence><Evidence><Id>Letter</Id><IsEnabled>true</IsEnabled><IsHidden>false</IsHidden>"
              "</Evidence></EvidenceList></EvidenceManager><FieldCutsceneManager><FieldCutsceneList><FieldCutscene><Id>"
              "Arrival</Id><IsEnabled>true</IsEnabled><IsFinished>false</IsFinished><HasCompleted>false</HasCompleted>"
              "</FieldCutscene></FieldCutsceneList></FieldCutsceneManager><FlagManager><FlagList><Flag><Id>"
              "MetTheWitness</Id><IsSet>true</IsSet></Flag><Flag><Id>OnlyAskedAbout</Id><IsSet>false</IsSet></Flag>"
              "</FlagList></FlagManager><PartnerManager><CurrentPartnerId>None</CurrentPartnerId></PartnerManager>"
              "<CurrentAreaId>Town</CurrentAreaId><CurrentLocationId>Street</CurrentLocationId>"
              "<PlayerCharacterPosition><X>1234.57</X><Y>20</Y></PlayerCharacterPosition><PlayerCharacterDirection>Left"
              "</PlayerCharacterDirection><PlayerFieldCharacterDirection>DiagonalUp</PlayerFieldCharacterDirection>"
              "<CurrentBgm>Night</CurrentBgm><CurrentAmbiance>None</CurrentAmbiance></Case><CaseMetadata><SaveName>"
              "Evening &lt;&amp;&gt; walk</SaveName><Timestamp>1700000000</Timestamp><Screenshot>PNG</Screenshot>"
              "</CaseMetadata>");
    // Base64 in lines of 72 characters, each ended by a line break.
    std::smatch screenshot;
    ASSERT_TRUE(std::regex_search(text, screenshot, std::regex("<Screenshot>([^<]*)</Screenshot>")));
    const std::string base64 = screenshot[1];
    // A full line is 72 characters and its break, 73 in all. More than that proves there is a
    // second line, so the break at index 72 is not just the end of the text.
    ASSERT_GT(base64.size(), 73u);
    EXPECT_EQ(base64[72], '\n');
    EXPECT_EQ(base64.back(), '\n');

    const SaveGame::Metadata metadata = SaveGame::ReadMetadata(path);
    // The name comes back with its markup characters, so reading undoes the escaping seen in the
    // text above.
    EXPECT_EQ(metadata.saveName, "Evening <&> walk");
    EXPECT_EQ(metadata.timestamp, 1700000000);
}

TEST_F(SaveGameTest, EveryManagersStateComesBackFromTheSave)
{
    struct RoundTrip
    {
        const char* what;
        std::string partnerId;  // "" for none
    };
    const RoundTrip trips[] = {{"with a partner", "Wren"}, {"without a partner", ""}};
    for (const RoundTrip& trip : trips)
    {
        SCOPED_TRACE(trip.what);
        // Each trip starts from a new game, so nothing that the first trip changed can help the
        // second.
        StartNewGame();
        Conversation("Chat").SetIsEnabled(false);
        Conversation("Quarrel").SetHasBeenCompleted(true);
        Conversation("Quarrel").SetWrongPartnerUsed(true);
        Conversation("Quarrel").unlockConditions = {{"PartnerPresent", "Wren", true, false},
                                                    {"FlagSet", "Knows <&> tells", false, false}};
        // Index 1 is the second hidden element of Street. The first stays undiscovered, so a load
        // that mixed them up would be noticed.
        Location("Street").SetHiddenElementDiscovered(1, true);
        Current().GetEvidenceManager()->EnableEvidence("Key");
        Current().GetEvidenceManager()->DisableEvidence("Letter");
        CaseFieldCutscene* arrival = Current().GetFieldCutsceneManager()->GetCutsceneFromId("Arrival");
        arrival->SetIsFinished(true);
        arrival->SetHasCompleted(true);
        Current().GetFlagManager()->SetFlag("Flag <&> with marks");
        // For the trip without a partner the id is empty, which matches nobody and leaves no
        // current partner.
        Current().GetPartnerManager()->SetCurrentPartner(trip.partnerId);
        Current().GetCurrentArea()->SetCurrentLocationById("Alley", false);
        // The values differ from those of a new game: another location, a negative coordinate and
        // other directions. What a load forgets would therefore stand out.
        Location("Alley").player = {1234.5678, -3.25, "Left", "Side"};
        Location("Alley").showsPartner = !trip.partnerId.empty();
        Location("Alley").partner = {40, 50, "Right", "DiagonalDown"};
        Location("Alley").ambiance = "Rain";
        const std::string played = PlayStateOf(Current());
        const std::string path = SaveAsNew("Round trip");

        StartNewGame();
        // Guards the test itself. If a new game already equalled the played state, the comparison
        // after the load would prove nothing.
        ASSERT_NE(PlayStateOf(Current()), played);
        const CaseResult loaded = Current().LoadFromSaveFile(path);
        ASSERT_TRUE(loaded.succeeded) << loaded.message;
        EXPECT_EQ(PlayStateOf(Current()), played);
        // Positions keep six significant digits.
        EXPECT_EQ(Location("Alley").player.x, 1234.57);
        EXPECT_EQ(Location("Alley").showsPartner, !trip.partnerId.empty());
        EXPECT_EQ(Current().GetPartnerManager()->GetCurrentPartnerId(), trip.partnerId);
        EXPECT_TRUE(static_cast<FakeArea&>(Area()).isLoadingSave);
        EXPECT_EQ(Conversation("Quarrel").unlockConditions,
                  (std::vector<casefakes::FakeUnlockCondition>{{"PartnerPresent", "Wren", true, false},
                                                               {"FlagSet", "Knows <&> tells", false, false}}));
        EXPECT_EQ(Current().GetLoadStage(), "");
        EXPECT_FALSE(Current().GetIsFinished());
    }
}

TEST_F(SaveGameTest, TheSameTextGetsTheSameFileNameAndTheAutosaveItsFixedOne)
{
    const std::string first = SaveAsNew("Same");
    // State, name and time are unchanged, so the text is identical, gets the same file name and
    // replaces the first file. The folder still holds one save.
    EXPECT_TRUE(Current().SaveToSaveFile(SaveFolder(), ".sav", "Same"));
    EXPECT_EQ(platform::ListFiles(SaveFolder()).size(), 1u);
    EXPECT_EQ(first.substr(first.size() - 4), ".sav");

    // Another second is another text, so another file.
    gFixedTimestamp += 1;
    const std::string second = SaveAsNew("Same");
    EXPECT_NE(second, first);

    // Overwriting a listed save keeps its name whatever it now holds.
    Current().GetFlagManager()->SetFlag("Later");
    // With an empty ending the first argument is the complete path of a file, not a folder. The
    // text now differs, but the name is kept and the number of files stays at two.
    EXPECT_TRUE(Current().SaveToSaveFile(first, "", "Overwritten"));
    EXPECT_EQ(SaveGame::ReadMetadata(first).saveName, "Overwritten");
    EXPECT_EQ(platform::ListFiles(SaveFolder()).size(), 2u);

    // Two autosaves share one fixed name, so together they add a single file to the two already
    // there.
    EXPECT_TRUE(Current().SaveAutosave());
    EXPECT_TRUE(Current().SaveAutosave());
    const std::string autosave = SaveFolder() + "00000000-0000-0000-0000-000000000000.sav";
    EXPECT_EQ(SaveGame::ReadMetadata(autosave).saveName, "Autosave");
    EXPECT_EQ(platform::ListFiles(SaveFolder()).size(), 3u);
}

TEST_F(SaveGameTest, TheSaveFolderIsMadeWhenMissing)
{
    // Nothing has been saved yet, so the folder must not exist. Without this check the test could
    // pass without the save having created it.
    ASSERT_FALSE(std::filesystem::exists(SaveFolder()));
    EXPECT_TRUE(Current().SaveAutosave());
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "00000000-0000-0000-0000-000000000000.sav"));
}

TEST_F(SaveGameTest, TheScreenshotIsTheAreaDrawnInThumbnailModeAs246By138Png)
{
    const std::vector<uint8_t> png = Current().TakeScreenshot();
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(Area().wasThumbnailMode);
    // Thumbnail mode is a global setting that was on during the draw. It must be off again
    // afterwards, or later drawing would run in it.
    EXPECT_FALSE(gIsThumbnailMode);
    EXPECT_EQ(Area().screenshotDrawCount, 1);

    // The memory stream reads straight from the vector, so the vector has to outlive the decoding.
    // The argument 1 hands the stream to the call, which closes it.
    SDL_Surface* decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1, "PNG");
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    EXPECT_EQ(decoded->w, 246);
    EXPECT_EQ(decoded->h, 138);
    EXPECT_EQ(decoded->format->BytesPerPixel, 4);
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(decoded->format->format));
    // The pixels are taken out before the surface is freed, and the checks below use this copy.
    const testsupport::PicturePixels pixels = testsupport::PixelsOf(decoded);
    SDL_FreeSurface(decoded);
    ASSERT_FALSE(pixels.IsEmpty());
    EXPECT_EQ(pixels.At(10, 10), testsupport::Red);
    // The area paints nothing here, so the pixel shows the background the screenshot starts from:
    // black, not what was on the screen before.
    EXPECT_EQ(pixels.At(200, 100), testsupport::Black);

    // The save holds the same picture, read back as the save screens read it.
    const std::string path = SaveAsNew("With a picture");
    XmlReader reader;
    reader.ParseXmlContent(testsupport::ReadWholeFile(path));
    // CaseMetadata stands beside Case at the top of the file, not inside it, so it can be opened
    // directly and the state of the case is passed over.
    reader.StartElement("CaseMetadata");
    EXPECT_NE(reader.ReadPngElement("Screenshot"), nullptr);
}

TEST_F(SaveGameTest, TheTimestampIsWrittenAndReadAsSixtyFourBits)
{
    // A time after 2038, past 32 bits.
    gFixedTimestamp = 4102444800;
    const std::string path = SaveAsNew("In 2100");
    // 4102444800 is above 2147483647, the largest signed 32-bit value. A narrower type on either
    // the writing or the reading side would change the number.
    EXPECT_NE(testsupport::ReadWholeFile(path).find("<Timestamp>4102444800</Timestamp>"), std::string::npos);
    EXPECT_EQ(SaveGame::ReadMetadata(path).timestamp, 4102444800);

    struct BadMetadata
    {
        const char* text;
    };
    // The first time has letters after its digits, the second has twenty digits where a signed
    // 64-bit number has at most nineteen, and the last two lack the time or the name. None of them
    // may be read as zero or as an empty name.
    const BadMetadata bad[] = {
        {"<CaseMetadata><SaveName>A</SaveName><Timestamp>12ab</Timestamp></CaseMetadata>"},
        {"<CaseMetadata><SaveName>A</SaveName><Timestamp>99999999999999999999</Timestamp></CaseMetadata>"},
        {"<CaseMetadata><SaveName>A</SaveName></CaseMetadata>"},
        {"<CaseMetadata><Timestamp>1</Timestamp></CaseMetadata>"},
    };
    for (const BadMetadata& c : bad)
    {
        SCOPED_TRACE(c.text);
        testsupport::WriteWholeFile(path, c.text);
        EXPECT_THROW(SaveGame::ReadMetadata(path), QuillmereException);
    }
}

TEST_F(SaveGameTest, AFailedWriteKeepsThePreviousFileAndIsReported)
{
    ASSERT_TRUE(Current().SaveAutosave());
    const std::string autosave = SaveFolder() + "00000000-0000-0000-0000-000000000000.sav";
    const std::string before = testsupport::ReadWholeFile(autosave);
    // The state is changed so that the text to be written differs from the file. Otherwise a
    // replaced autosave would look the same as a kept one.
    Current().GetFlagManager()->SetFlag("NotWritten");
    {
        // The limit lasts until the end of this block. Both ways of saving are tried under it:
        // replacing the autosave and making a new file.
        testsupport::ScopedFileSizeLimit fullDisk(64);
        EXPECT_FALSE(Current().SaveAutosave());
        EXPECT_FALSE(Current().SaveToSaveFile(SaveFolder(), ".sav", "Also not written"));
    }
    EXPECT_EQ(testsupport::ReadWholeFile(autosave), before);
    // The autosave is the only file left, so the failed attempts leave neither a partial save nor
    // a temporary file behind.
    EXPECT_EQ(platform::ListFiles(SaveFolder()), std::vector<std::string>{"00000000-0000-0000-0000-000000000000.sav"});

    // A save folder that cannot be made, and a case with no area in play, are failures too.
    testsupport::WriteWholeFile(folder.PathWithSlash() + "AFile", "");
    // AFile is a regular file, so no folder can be made below it, and the save has to report this
    // as a failure.
    EXPECT_FALSE(Current().SaveToSaveFile(folder.PathWithSlash() + "AFile/Saves/", ".sav", "Nowhere"));
    // The instance with the loaded case is gone, so the next call to Current() works on one
    // without an area. Nothing fetched from the old instance may be used after this.
    Case::DeleteInstance();
    EXPECT_FALSE(Current().SaveAutosave());
}

TEST_F(SaveGameTest, ABadSaveChangesNothingAndIsReported)
{
    // The replacements below are matched against the text of this save, so they depend on its
    // state: Saved as the one flag, no partner, and the player at 0, 0 in Street.
    Current().GetFlagManager()->SetFlag("Saved");
    const std::string good = testsupport::ReadWholeFile(SaveAsNew("Good"));
    // Each row turns the good save into a bad one by a single replacement, so the expected message
    // can be traced to that one change.
    struct BadSave
    {
        const char* what;
        std::string from;  // replaced by `to` in the good save's text
        std::string to;
        std::string message;
    };
    // An unknown partner is refused here, although the partner manager alone would accept the id
    // and end with nobody. Doubled elements are made by putting a second one in front of the
    // first, for example an empty FlagList before the real one.
    const BadSave cases[] = {
        {"unknown area", "<CurrentAreaId>Town", "<CurrentAreaId>Village",
         "The save names the area \"Village\", which the case does not have."},
        {"unknown current location", "<CurrentLocationId>Street", "<CurrentLocationId>Pier",
         "The save names the location \"Pier\", which the case does not have."},
        {"unknown listed location", "<Location><Id>Alley", "<Location><Id>Harbour",
         "The save names the location \"Harbour\", which the case does not have."},
        {"unknown conversation", "<Conversation><Id>Quarrel", "<Conversation><Id>Gossip",
         "The save names the conversation \"Gossip\", which the case does not have."},
        {"unknown evidence", "<Evidence><Id>Key", "<Evidence><Id>Ring",
         "The save names the evidence item \"Ring\", which the case does not have."},
        {"no flag manager",
         "<FlagManager><FlagList><Flag><Id>Saved</Id><IsSet>true</IsSet></Flag></FlagList></FlagManager>", "",
         "Element not found."},
        {"no player position", "<PlayerCharacterPosition><X>0</X><Y>0</Y></PlayerCharacterPosition>", "",
         "Element not found."},
        {"position not a number", "<X>0</X>", "<X>left</X>", "Could not convert \"left\" to target type"},
        {"unknown direction", "<PlayerCharacterDirection>Right", "<PlayerCharacterDirection>Up",
         "The save holds the unknown character direction \"Up\"."},
        {"unknown field direction", "<PlayerFieldCharacterDirection>Down", "<PlayerFieldCharacterDirection>Under",
         "The save holds the unknown field character direction \"Under\"."},
        {"unknown unlock condition", "<UnlockConditions></UnlockConditions>",
         "<UnlockConditions><Entry><TimeUnlockCondition /></Entry></UnlockConditions>",
         "Unknown unlock condition type."},
        {"flag without IsSet", "<IsSet>true</IsSet>", "", "Element not found."},
        {"broken XML", "</Case>", "</Kase>", "Error parsing xml."},
        {"boolean neither true nor false", "<IsSet>true</IsSet>", "<IsSet>maybe</IsSet>",
         "The save holds \"maybe\" for \"IsSet\", which is neither true nor false."},
        {"boolean in capitals", "<IsEnabled>true</IsEnabled>", "<IsEnabled>TRUE</IsEnabled>",
         "The save holds \"TRUE\" for \"IsEnabled\", which is neither true nor false."},
        {"unknown partner", "<CurrentPartnerId>None", "<CurrentPartnerId>Ghost",
         "The save names the partner \"Ghost\", which the case does not have."},
        {"doubled content manager", "<EvidenceManager>",
         "<ContentManager><Conversations /><Locations /></ContentManager><EvidenceManager>",
         "The save holds \"ContentManager\" more than once."},
        {"doubled flag list", "<FlagList>", "<FlagList></FlagList><FlagList>",
         "The save holds \"FlagList\" more than once."},
        {"doubled current area", "<CurrentAreaId>", "<CurrentAreaId>Town</CurrentAreaId><CurrentAreaId>",
         "The save holds \"CurrentAreaId\" more than once."},
        {"doubled metadata", "</CaseMetadata>", "</CaseMetadata><CaseMetadata />",
         "The save holds \"CaseMetadata\" more than once."},
        {"no save name", "<SaveName>Good</SaveName>", "", "Element not found."},
        {"timestamp not a number", "<Timestamp>1700000000", "<Timestamp>soon", "Could not convert \"soon"},
    };
    // Play goes on after the save was made.
    Current().GetFlagManager()->SetFlag("AfterTheSave");
    Current().GetEvidenceManager()->EnableEvidence("Key");
    Location("Street").player.x = 77;
    // Taken after play has moved past the save, so it differs from what the save holds. A load
    // that applied even its valid parts before failing would be seen.
    const std::string played = PlayStateOf(Current());
    for (const BadSave& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = good;
        const std::size_t at = text.find(c.from);
        // If the text to replace were not there, the good save would be loaded unchanged. The test
        // stops here instead and names the row.
        ASSERT_NE(at, std::string::npos);
        // This changes the first match only. For IsEnabled that is the first element with the
        // value true, and the others stay valid.
        text.replace(at, c.from.size(), c.to);
        const std::string path = folder.PathWithSlash() + "Bad.sav";
        testsupport::WriteWholeFile(path, text);
        const CaseResult result = Current().LoadFromSaveFile(path);
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(PlayStateOf(Current()), played);
        // Equal state alone could hide a location that was loaded and put back. The count shows
        // that Street was not asked to read the save at all.
        EXPECT_EQ(Location("Street").saveLoadCount, 0);
    }
    // A file that does not exist is reported through the result like a bad one, without an
    // exception reaching the caller.
    const CaseResult missing = Current().LoadFromSaveFile(folder.PathWithSlash() + "NoSuch.sav");
    EXPECT_FALSE(missing.succeeded);
    EXPECT_EQ(PlayStateOf(Current()), played);
}

// What lies under a save's name and is no save of a readable size is refused at once, before anything of it is read:
// a pipe would block the reader for ever, a device never ends.
TEST_F(SaveGameTest, WhatIsNoSaveFileIsRefusedAtOnceUnread)
{
    Current().GetFlagManager()->SetFlag("Saved");
    const std::string played = PlayStateOf(Current());
    const std::string base = folder.PathWithSlash();
    ASSERT_EQ(mkfifo((base + "Pipe.sav").c_str(), 0600), 0);
    // The link leads to a device, so the kind of file has to be judged by the target and not by
    // the link.
    std::filesystem::create_directory_symlink("/dev/zero", base + "Zero.sav");
    std::filesystem::create_directory(base + "Folder.sav");
    {
        // Sparse: one byte past the bound costs no disk.
        std::ofstream large(base + "Large.sav", std::ios::binary);
    }
    // One byte over the limit is the smallest size that must be refused, so this checks the exact
    // bound. The stream above is closed by then, as its block has ended.
    std::filesystem::resize_file(base + "Large.sav", SaveGame::MaximumSaveFileSize + 1);
    struct NoSave
    {
        const char* name;
        std::string message;
    };
    const NoSave cases[] = {
        {"Pipe.sav", "is not a regular file."},
        {"Zero.sav", "is not a regular file."},
        {"Folder.sav", "is not a regular file."},
        {"Large.sav", "is larger than 32 MB."},
        {"Missing.sav", "Couldn't load " + base + "Missing.sav"},
    };
    for (const NoSave& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CaseResult result = Current().LoadFromSaveFile(base + c.name);
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(PlayStateOf(Current()), played);
        // The save list uses this second way into a file, and it must refuse the same things. It
        // throws, whereas the load above reports through its result.
        EXPECT_THROW(SaveGame::ReadMetadata(base + c.name), QuillmereException);
    }
}

// Right after a load the game screen reads a save on the loading thread: it is checked there and applied on the
// main thread, where the location it enters may ask for its sprites and listen.
TEST_F(SaveGameTest, ThreadedASaveReadOnTheLoadingThreadIsAppliedOnTheMainThread)
{
    Current().GetFlagManager()->SetFlag("Saved");
    // A new game starts in Street, so a save made in Alley lets the test tell the location entered
    // by the save from the one entered at the start.
    Current().GetCurrentArea()->SetCurrentLocationById("Alley", false);
    const std::string path = SaveAsNew("Pending");
    StartNewGame();

    CaseResult read;
    // The thread makes the difference: on the main thread LoadFromSaveFile applies the save at
    // once, as the earlier tests show, while here it is read and checked and then kept pending.
    casefakes::RunOnSdlThread("LoadCaseThread", [&] { read = Current().LoadFromSaveFile(path); });
    ASSERT_TRUE(read.succeeded) << read.message;
    EXPECT_TRUE(Current().HasPendingSave());
    // This question records Saved as unset in the new game. It does not disturb the test, because
    // applying the save replaces the flags in play.
    EXPECT_FALSE(Current().GetFlagManager()->IsFlagSet("Saved"));
    EXPECT_EQ(Location("Alley").saveLoadCount, 0);

    // The second half of the load runs on this thread. It uses up the pending save, so
    // HasPendingSave is false afterwards.
    const CaseResult applied = Current().ApplyPendingSave();
    ASSERT_TRUE(applied.succeeded) << applied.message;
    EXPECT_FALSE(Current().HasPendingSave());
    EXPECT_TRUE(Current().GetFlagManager()->IsFlagSet("Saved"));
    // One means that the location read the save just once, here, and not a first time on the
    // loading thread.
    EXPECT_EQ(Location("Alley").saveLoadCount, 1);
    EXPECT_EQ(static_cast<FakeArea&>(Area()).currentLocation, &Location("Alley"));
}

}
