// The case and save list: the installed sample case variants in their three sections with the unreadable ones left
// out, the title order, the completed case's picture and star, rows that do not fit, scrolling, clicks and hover,
// deletion, the save order, and the case archive that was open before the listing still open after it.
#include "ui/Selector.h"

#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseInstallation.h"
#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"

#include "ArchiveFixtures.h"
#include "FakePlatform.h"
#include "TestSupport.h"
#include "WidgetTestFixture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Fills a Selector either from case archives installed into a temporary folder or by hand with
// save rows, then clicks, scrolls, deletes and draws it. The recorder keeps each announced
// selection in order, which shows what was announced as well as what stayed silent. The tests over
// installed cases are built when the sample case folder is defined; the others need no archive,
// but must call SelectFirstItem themselves, as PopulateWithCases is not there to do it. The
// fixture saves the global version and clears the global case lists, so no test sees another's
// cases.
class SelectionRecorder : public SelectorEventListener
{
public:
    void OnSelectorSelectionChanged(Selector* sender, SelectorItem* item) override
    {
        // A null item means that nothing is selected, as in an empty list. The title is kept as
        // text because the row itself may be deleted before the test looks.
        events.emplace_back(sender, item != nullptr ? item->GetTitle() : "(none)");
    }
    std::vector<std::pair<Selector*, std::string>> events;
};

// The sample variants add a remark in brackets to this title, so sorting them comes down to
// comparing the remarks.
const std::string gOfficialTitle = "The Lamplighter's Letter";

// The content builder's sample case variants.
std::string SampleCasePath(const std::string& name)
{
#ifdef QUILLMERE_SAMPLE_CASES_DIR
    // The name is joined on directly, so the folder must end with a slash.
    return std::string(QUILLMERE_SAMPLE_CASES_DIR) + name;
#else
    return name;
#endif
}

// The save name is what the row returns as its title, which the recorder then writes down.
std::unique_ptr<SaveLoadSelectorItem> SaveRow(const std::string& name, int64_t timestamp = 0)
{
    auto item = std::make_unique<SaveLoadSelectorItem>();
    item->saveName = name;
    item->timestamp = timestamp;
    return item;
}

// The rows are numbered from 0 within the section; a different prefix keeps the titles of two
// sections apart.
std::unique_ptr<SelectorSection> Section(const std::string& title, int rows, const std::string& prefix = "Save ")
{
    auto section = std::make_unique<SelectorSection>();
    section->title = title;
    for (int i = 0; i < rows; i++)
    {
        section->items.push_back(SaveRow(prefix + std::to_string(i)));
    }
    return section;
}

#ifdef QUILLMERE_SAMPLE_CASES_DIR
// Only the tests over the built sample cases read the titles.
std::vector<std::string> TitlesOf(const SelectorSection& section)
{
    std::vector<std::string> titles;
    for (const auto& item : section.items)
    {
        titles.push_back(item->GetTitle());
    }
    return titles;
}
#endif

class SelectorTest : public WidgetTest
{
protected:
    // Each picture has its own plain colour or size, so a single pixel tells what was drawn there:
    // red for the star, blue for the divider, yellow for the highlight. The paper covers the whole
    // screen.
    SelectorTest()
        : arrowHorizontal(SolidImage(16, 24, 255, 255, 255)), arrowVertical(SolidImage(24, 16, 255, 255, 255)),
          divider(SolidImage(248, 4, 0, 0, 255)), highlight(SolidImage(248, 40, 255, 255, 0)),
          star(SolidImage(20, 20, 255, 0, 0)), paper(SolidImage(960, 540, 255, 255, 255))
    {
        // The members are built before this body runs, so the fake folders are in place and the
        // paths lead into the temporary folder.
        FileFunctions::SetUpFilePaths();
        // Signature results are remembered by path, and one left by an earlier test must not
        // decide the section of a case here.
        gCaseSignatureValidByPath.clear();
        gCompletedCaseUuids.clear();
        // One test changes the program's version, so the value found here is put back in the
        // destructor.
        savedVersion = gVersion;
        gVersion = Version(QUILLMERE_PROGRAM_VERSION);
        Arrow::Initialize(arrowHorizontal.get(), arrowVertical.get());
        Selector::Initialize(divider.get(), highlight.get(), star.get());
        EventProviders::AddListener(EventProviders::SelectorEventListeners, &recorder);
        largeFont = display.GetFont("HandwritingLargeFont");
        mediumFont = display.GetFont("HandwritingMediumFont");
        display.FinishTextures();
    }

    ~SelectorTest() override
    {
        // The recorder goes away with the fixture, and the provider would otherwise keep a pointer
        // to it.
        EventProviders::RemoveListener(EventProviders::SelectorEventListeners, &recorder);
        // Closes an archive that is still open before the temporary folder, a member, is destroyed
        // after this body.
        ResourceLoader::GetInstance()->UnloadCase();
        gCaseSignatureValidByPath.clear();
        gCompletedCaseUuids.clear();
        gVersion = savedVersion;
    }

    // The heights the tests expect, taken from the fonts: a header is its line plus 10 pixels, a
    // row its line plus 16, with the row's text starting 8 pixels below its top.
    int HeaderHeight() const { return mediumFont->GetLineHeight() + 6 + 4; }
    int RowHeight() const { return largeFont->GetLineHeight() + 16; }

    // Installs the sample case variant as case installation does; its installed path.
    std::string Install(const std::string& variant)
    {
        const std::string path = SampleCasePath(variant);
        std::string uuid;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one. Validation also fills in the uuid that names the installed
        // file.
        EXPECT_TRUE(FileFunctions::ValidateCaseFile(path, uuid)) << variant;
        EXPECT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(path, uuid)) << variant;
        // Leaves no case open, so a later check of the open archive sees the one the test opened
        // itself.
        ResourceLoader::GetInstance()->UnloadCase();
        return cases + uuid + ".qmrcase";
    }

    // Reads from whichever archive is open at the moment, which makes it the probe for whether a
    // listing put the earlier one back. The size is passed along because the bytes need not end
    // with a zero.
    static std::string OpenCaseXml()
    {
        const std::optional<FileBytes> bytes = ResourceLoader::GetInstance()->ReadFile("case.xml");
        return bytes ? std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size) : "(none)";
    }

    void Frame(Selector& selector)
    {
        selector.Update(16);
        mouse.EndFrame();
    }

    void ClickRow(Selector& selector, double top)
    {
        // Without the wait, two rows clicked in a row could count as one double click.
        mouse.WaitOutDoubleClick();
        // A point well inside the list's width, 5 pixels below the row's top.
        mouse.Click(Vector2(193 + 100, top + 5));
        Frame(selector);
    }

    // Whether any pixel of the rectangle is drawn black (the text colour) over the white paper.
    bool HasText(int x, int y, int width, int height) const
    {
        for (int py = y; py < y + height; py++)
        {
            for (int px = x; px < x + width; px++)
            {
                // Pure black is asked for, so the grey edge of a letter does not count, nor do the
                // coloured pictures.
                if (display.PixelAt(px, py) == Rgb(0, 0, 0))
                {
                    return true;
                }
            }
        }
        return false;
    }

    void DrawOnPaper(Selector& selector)
    {
        // The cleared screen is black like the text, so white has to go underneath before text can
        // be found.
        paper->Draw(Vector2(0, 0));
        selector.Draw();
    }

    // The order of these members matters: the paths and the fake folders below are built from this
    // folder, and it is destroyed after them.
    testsupport::TemporaryFolder folder;
    const std::string machine = folder.PathWithSlash() + "machine/";
    const std::string cases = machine + "Cases/";
    testsupport::FakeFolders folders{folder.PathWithSlash() + "user/", machine, "/opt/quillmere/", "/tmp/"};
    // Arrow and Selector are given bare pointers to these pictures, so the fixture owns them for
    // as long as a test draws.
    std::unique_ptr<Image> arrowHorizontal;
    std::unique_ptr<Image> arrowVertical;
    std::unique_ptr<Image> divider;
    std::unique_ptr<Image> highlight;
    std::unique_ptr<Image> star;
    std::unique_ptr<Image> paper;
    Font* largeFont = nullptr;
    Font* mediumFont = nullptr;
    Version savedVersion;
    SelectionRecorder recorder;
};

#ifdef QUILLMERE_SAMPLE_CASES_DIR

TEST_F(SelectorTest, ListsTheInstalledCasesInThreeSectionsAndLeavesTheUnreadableOut)
{
    for (const char* variant :
         {"SampleCase.qmrcase", "SampleCaseUnsigned.qmrcase", "SampleCaseSignatureOfOtherBytes.qmrcase",
          "SampleCaseNeedsNewerVersion.qmrcase", "SampleCaseWithoutRequiredVersion.qmrcase"})
    {
        Install(variant);
    }
    // Installation refuses a case without a readable case.xml; one put into the folder by other means is still
    // listed from its metadata.
    std::string refusedUuid;
    EXPECT_FALSE(FileFunctions::ValidateCaseFile(SampleCasePath("SampleCaseWithoutCaseXml.qmrcase"), refusedUuid));
    // Even the refused validation is followed by an unload, so the archive it looked at is not
    // left open.
    ResourceLoader::GetInstance()->UnloadCase();
    ASSERT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(SampleCasePath("SampleCaseWithoutCaseXml.qmrcase"),
                                                        "0BCDEF01-2345-5678-9ABC-DEF012345678"));
    // A picture is only decoded when its row is shown large: one that does not decode leaves its case listed.
    Install("SampleCasePictureNotDecoding.qmrcase");
    // Installation refuses a case whose metadata the lists cannot show; put there by other means, it is left out
    // with a line.
    std::vector<std::string> leftOut;
    // Becomes the last digit of the uuid, which keeps its usual length for up to ten variants.
    int unlistedCount = 0;
    for (const char* variant :
         {"SampleCaseMetadataWithoutRoot.qmrcase", "SampleCaseMetadataWithoutTitle.qmrcase",
          "SampleCaseMetadataMalformed.qmrcase", "SampleCaseWithoutMetadata.qmrcase"})
    {
        SCOPED_TRACE(variant);
        std::string uuid;
        EXPECT_FALSE(FileFunctions::ValidateCaseFile(SampleCasePath(variant), uuid));
        ResourceLoader::GetInstance()->UnloadCase();
        uuid = "1BCDEF01-2345-5678-9ABC-DEF01234567" + std::to_string(unlistedCount++);
        ASSERT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(SampleCasePath(variant), uuid));
        leftOut.push_back(cases + uuid + ".qmrcase");
    }
    // A file that is no archive cannot be opened: left out without a word.
    const std::string notAZip = cases + "ABCDEF01-2345-5678-9ABC-DEF012345678.qmrcase";
    ASSERT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(SampleCasePath("SampleCaseNotAZip.qmrcase"),
                                                        "ABCDEF01-2345-5678-9ABC-DEF012345678"));

    const std::string playing = folder.PathWithSlash() + "playing.qmrcase";
    // Stands for a game in progress: the listing has to open other archives, and this one must be
    // the open one afterwards.
    testsupport::WriteZipArchive(playing, {{"case.xml", "<Case>playing</Case>"}});
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(playing));

    Selector selector(193, 76, 248, 377);
    // Capturing starts after the installations, so what they print is not taken for the listing's
    // output.
    testing::internal::CaptureStdout();
    selector.PopulateWithCases(false);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(OpenCaseXml(), "<Case>playing</Case>") << "the case archive that was open is open again";
    ASSERT_EQ(selector.sections.size(), 3u);
    EXPECT_EQ(selector.sections[0]->title, "Official Cases");
    EXPECT_EQ(selector.sections[1]->title, "Custom Cases");
    EXPECT_EQ(selector.sections[2]->title, "Incompatible Cases");
    // Of the readable cases this one has both a valid signature and a version that fits. Those
    // failing the signature are custom, and a version that is too new goes to the third section.
    EXPECT_EQ(TitlesOf(*selector.sections[0]), std::vector<std::string>{gOfficialTitle});
    // A shorter title that begins the longer one comes first.
    EXPECT_EQ(TitlesOf(*selector.sections[1]),
              (std::vector<std::string>{gOfficialTitle + " (no case.xml)", gOfficialTitle + " (no required version)",
                                        gOfficialTitle + " (picture not decoding)",
                                        gOfficialTitle + " (signature of other bytes)",
                                        gOfficialTitle + " (unsigned)"}));
    EXPECT_EQ(TitlesOf(*selector.sections[2]), std::vector<std::string>{gOfficialTitle + " (needs a newer version)"});

    // Each case that opened but could not be shown must be named by its path, so that its owner
    // can find the file.
    for (const std::string& path : leftOut)
    {
        EXPECT_NE(printed.find(path), std::string::npos) << path << " left out without a line:\n" << printed;
    }
    EXPECT_EQ(printed.find(notAZip), std::string::npos);

    const auto& official = static_cast<const CaseSelectorItem&>(*selector.sections[0]->items[0]);
    EXPECT_TRUE(official.isCompatible);
    EXPECT_FALSE(official.isCompleted);
    EXPECT_EQ(official.filePath, cases + official.uuid + ".qmrcase");
    EXPECT_FALSE(official.description.empty());
    ASSERT_NE(official.image, nullptr);
    // The small picture for the row is 246 pixels wide, the large one 960, the width of the
    // screen.
    EXPECT_EQ(official.image->GetWidth(), 246);
    ASSERT_NE(official.fullSizeImage, nullptr);
    EXPECT_EQ(official.fullSizeImage->GetWidth(), 960);
    EXPECT_EQ(official.requiredVersion, gVersion);
    // Row 1 of the custom section is the one without a required version, as the sorted titles
    // above show.
    const auto& withoutVersion = static_cast<const CaseSelectorItem&>(*selector.sections[1]->items[1]);
    // A missing version is read as 0.9.0, which the program's own version satisfies.
    EXPECT_EQ(withoutVersion.requiredVersion, Version(0, 9, 0));
    EXPECT_TRUE(withoutVersion.isCompatible);
    const auto& newer = static_cast<const CaseSelectorItem&>(*selector.sections[2]->items[0]);
    EXPECT_FALSE(newer.isCompatible);
    EXPECT_EQ(newer.requiredVersion, Version(gVersion.major, gVersion.minor, gVersion.revision + 1));

    // Five archives were left out and seven listed, yet there is one announcement: the first row,
    // once the list is complete.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], std::make_pair(&selector, gOfficialTitle));
}

TEST_F(SelectorTest, OnlyTheRowShownLargeHoldsItsDecodedPictures)
{
    Install("SampleCase.qmrcase");
    const std::string notDecoding = Install("SampleCasePictureNotDecoding.qmrcase");
    Install("SampleCaseUnsigned.qmrcase");
    const std::string playing = folder.PathWithSlash() + "playing.qmrcase";
    testsupport::WriteZipArchive(playing, {{"case.xml", "<Case>playing</Case>"}});
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(playing));

    Selector selector(193, 76, 248, 377);
    selector.PopulateWithCases(false);
    ASSERT_EQ(selector.GetItemCount(), 3);
    // Gives the widths of the small and the large picture of each row, with 0 for a picture the
    // row does not hold.
    const auto pictureWidths = [&selector] {
        std::vector<std::pair<int, int>> widths;
        for (int i = 0; i < selector.GetItemCount(); i++)
        {
            const auto* item = static_cast<const CaseSelectorItem*>(selector.GetItem(i));
            widths.emplace_back(item->image != nullptr ? item->image->GetWidth() : 0,
                                item->fullSizeImage != nullptr ? item->fullSizeImage->GetWidth() : 0);
        }
        return widths;
    };
    using Widths = std::vector<std::pair<int, int>>;
    EXPECT_EQ(pictureWidths(), (Widths{{246, 960}, {0, 0}, {0, 0}})) << "only the announced first row";

    // Looks the row up in the layout instead of computing its place. A header is passed over
    // before its index is compared, and a row that is not shown fails the test and gives 0.
    const auto rowTop = [&selector](unsigned int globalIndex) {
        for (const Selector::Placement& placement : selector.LayOut())
        {
            if (!placement.isHeader && placement.globalIndex == globalIndex)
            {
                return placement.top;
            }
        }
        ADD_FAILURE() << "row " << globalIndex << " is not shown";
        return 0.0;
    };
    ASSERT_EQ(selector.GetItem(1)->GetTitle(), gOfficialTitle + " (picture not decoding)");
    testing::internal::CaptureStdout();
    // Two things happen in this click: the first row gives up its pictures, and the new row tries
    // to decode its own and fails, which prints a line with its path.
    ClickRow(selector, rowTop(1));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(selector.GetSelectedIndex(), 1u);
    EXPECT_EQ(pictureWidths(), (Widths{{0, 0}, {0, 0}, {0, 0}})) << "a picture that does not decode shows none";
    EXPECT_NE(printed.find(notDecoding), std::string::npos) << printed;

    ClickRow(selector, rowTop(2));
    EXPECT_EQ(pictureWidths(), (Widths{{0, 0}, {0, 0}, {246, 960}}));
    const auto* shown = static_cast<const CaseSelectorItem*>(selector.GetItem(2));
    // The pictures exist right after the click, but being ready to draw is a further step that is
    // completed here.
    display.FinishTextures();
    EXPECT_TRUE(shown->image->IsReady());
    EXPECT_TRUE(shown->fullSizeImage->IsReady());
    EXPECT_EQ(OpenCaseXml(), "<Case>playing</Case>") << "the case archive that was open is open again";
    // One from the listing and one from each of the two clicks; the picture that failed to decode
    // did not stop its row from being announced.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[2].second, gOfficialTitle + " (unsigned)");

    // The row without pictures is selected again, so the pictures seen after the deletion must
    // belong to the row that moved up to index 1.
    ClickRow(selector, rowTop(1));
    selector.DeleteSelectedItem();
    EXPECT_EQ(pictureWidths(), (Widths{{0, 0}, {246, 960}})) << "the row selected after the deletion";
}

TEST_F(SelectorTest, TheRequiredVersionDecidesAgainstTheProgramsVersion)
{
    const std::string newer = Install("SampleCaseNeedsNewerVersion.qmrcase");
    const std::string withoutVersion = Install("SampleCaseWithoutRequiredVersion.qmrcase");
    struct VersionCase
    {
        Version program;
        std::vector<std::string> sections;
    };
    // Worked out before the loop changes gVersion. For a program 1.2.3 it would be 1.2.4, the
    // version that the newer sample asks for.
    const Version needed(gVersion.major, gVersion.minor, gVersion.revision + 1);
    // At the needed version both cases fit, the signed one as official and the other as custom. At
    // 0.9.0 the newer one drops out, while the other still fits because equal versions are enough.
    // At 0.8.9 both are incompatible, and sections without rows do not appear.
    const VersionCase versionCases[] = {
        {needed, {"Official Cases", "Custom Cases"}},
        // A case without a required version needs 0.9.0.
        {Version(0, 9, 0), {"Custom Cases", "Incompatible Cases"}},
        {Version(0, 8, 9), {"Incompatible Cases"}},
    };
    for (const VersionCase& c : versionCases)
    {
        SCOPED_TRACE(c.program.ToString());
        gVersion = c.program;
        Selector selector(193, 76, 248, 377);
        selector.PopulateWithCases(false);
        std::vector<std::string> titles;
        for (const auto& section : selector.sections)
        {
            titles.push_back(section->title);
        }
        EXPECT_EQ(titles, c.sections);
    }
}

TEST_F(SelectorTest, ACompletedCaseShowsItsAfterPictureAndTheStar)
{
    const std::string path = Install("SampleCase.qmrcase");
    // An installed case's file is named after its uuid, so the name without its extension is the
    // entry the completed list needs.
    gCompletedCaseUuids.push_back(FileFunctions::GetFileNameWithoutExtension(path));
    Selector selector(193, 76, 248, 377);
    selector.PopulateWithCases(false);
    ASSERT_EQ(selector.sections.size(), 1u);
    const auto& item = static_cast<const CaseSelectorItem&>(*selector.sections[0]->items[0]);
    EXPECT_TRUE(item.isCompleted);
    EXPECT_TRUE(item.IsCompleted());
    ASSERT_NE(item.image, nullptr);
    ASSERT_NE(item.fullSizeImage, nullptr);

    DrawOnPaper(selector);
    // Left of the first row's title, centred on its line and 2 pixels higher.
    const int top = 76 + HeaderHeight() + 8;
    // The star is 20 pixels high: half of that brings its middle to the line's middle, and 2 more
    // lift it.
    const int starY = top + largeFont->GetLineHeight() / 2 - 10 - 2;
    // It covers the 20 columns from 171 to 190, which leaves 2 free before the list begins at 193.
    // The checks take its top left and bottom right corners and the column just outside.
    EXPECT_EQ(display.PixelAt(193 - 22, starY), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(193 - 3, starY + 19), Rgb(255, 0, 0));
    EXPECT_NE(display.PixelAt(193 - 23, starY), Rgb(255, 0, 0));
}

TEST_F(SelectorTest, OnlyCasesWithSavesCanLeaveTheListEmptyAndSaySo)
{
    Install("SampleCase.qmrcase");
    Selector selector(193, 76, 248, 377);
    // The case is installed but has no save, and with true such a case is not listed.
    selector.PopulateWithCases(true);
    EXPECT_TRUE(selector.sections.empty());
    // An empty list still announces itself, with a null item, so listeners can clear what they
    // show.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].second, "(none)") << "no screen keeps a row of an earlier list";
    display.Clear();
    selector.Draw();
    EXPECT_EQ(display.PixelAt(193 + 100, 76 + 30), Rgb(0, 0, 0));
}

#endif

TEST_F(SelectorTest, TitlesAreOrderedByByteWithAPrefixFirst)
{
    struct OrderCase
    {
        std::string first;
        std::string second;
        bool isBefore;
    };
    // Equal titles must give false in either order, as a sorting comparison has to be strict. The
    // byte C3 is 195, or -61 as a signed character, so the accented title comes before z, which is
    // 122.
    const OrderCase orderCases[] = {
        {"Alpha", "Beta", true},
        {"Beta", "alpha", true},  // capitals first
        {"alpha", "Beta", false},
        {"Lamp", "Lamplighter", true},
        {"Lamplighter", "Lamp", false},
        {"Same", "Same", false},
        {"", "A", true},
        {"A", "", false},
        {"\xC3\xA9t\xC3\xA9", "z", true},  // bytes above 127 compare as negative signed characters
    };
    for (const OrderCase& c : orderCases)
    {
        SCOPED_TRACE(c.first + " / " + c.second);
        EXPECT_EQ(IsTitleBefore(c.first, c.second), c.isBefore);
    }
}

TEST_F(SelectorTest, RowsThatDoNotFitAreNeitherDrawnNorClickable)
{
    Selector selector(193, 76, 248, 377);
    selector.sections.push_back(Section("Save files", 20));
    selector.SelectFirstItem();
    // Selecting the first row was announced as well; dropping that leaves the clicks below to be
    // counted alone.
    recorder.events.clear();
    // A row fits when its bottom stays below 377, not when it reaches it, hence the 1. With a
    // header of 40 and rows of 48, seven rows end at 376 and fit; with a header of 41 they would
    // end at 377, so six are shown.
    const int fitting = (377 - HeaderHeight() - 1) / RowHeight();
    ASSERT_LT(fitting, 20);
    const std::vector<Selector::Placement> placements = selector.LayOut();
    // The one header takes a placement too.
    ASSERT_EQ(placements.size(), static_cast<size_t>(fitting + 1));
    for (const Selector::Placement& placement : placements)
    {
        EXPECT_LT(placement.top - 76 + (placement.isHeader ? HeaderHeight() : RowHeight()), 377);
    }

    DrawOnPaper(selector);
    const int firstRowTop = 76 + HeaderHeight();
    const int lastTop = firstRowTop + (fitting - 1) * RowHeight();
    const int nextTop = lastTop + RowHeight();
    EXPECT_TRUE(HasText(193, lastTop + 8, 248, largeFont->GetLineHeight())) << "the last row that fits";
    // The search runs from where the next row's text would start down to the list's lower edge at
    // 76 + 377.
    EXPECT_FALSE(HasText(193, nextTop + 8, 248, 377 + 76 - nextTop - 8)) << "the row that does not fit";

    // This place may still lie inside the list's rectangle, but without a row there the click must
    // change nothing.
    ClickRow(selector, nextTop);
    EXPECT_EQ(selector.GetSelectedIndex(), 0u);
    EXPECT_TRUE(recorder.events.empty());
    ClickRow(selector, lastTop);
    EXPECT_EQ(selector.GetSelectedIndex(), static_cast<unsigned int>(fitting - 1));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].second, "Save " + std::to_string(fitting - 1));
    EXPECT_EQ(sounds.Count("ButtonClick2"), 1);

    // Clicking the selected row again plays nothing and says nothing.
    ClickRow(selector, lastTop);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(sounds.Count("ButtonClick2"), 1);
}

TEST_F(SelectorTest, HoverMarksAnotherRowAndNeverTheSelectedOne)
{
    Selector selector(193, 76, 248, 377);
    selector.sections.push_back(Section("Save files", 3));
    selector.SelectFirstItem();
    const int firstRowTop = 76 + HeaderHeight();
    mouse.MoveTo(Vector2(250, firstRowTop + RowHeight() + 5));
    Frame(selector);
    EXPECT_EQ(selector.GetHoverIndex(), 1);
    mouse.MoveTo(Vector2(250, firstRowTop + 5));
    Frame(selector);
    // The mouse is over the selected row, which already has its own mark, so -1 for no hover is
    // expected and not 0.
    EXPECT_EQ(selector.GetHoverIndex(), -1);
    // Three pixels above the first row is still the header's area.
    mouse.MoveTo(Vector2(250, firstRowTop - 3));
    Frame(selector);
    EXPECT_EQ(selector.GetHoverIndex(), -1) << "headers take no hover";
}

TEST_F(SelectorTest, TheArrowsScrollOneRowWhileTheContentIsTallerThanTheList)
{
    Selector selector(193, 76, 248, 377);
    // The arrows are 24 pixels wide and centred over the list: 193 + (248 - 24) / 2 = 305. The
    // upper one starts 10 pixels above the list's top, the lower one at its bottom, 76 + 377 =
    // 453.
    EXPECT_EQ(selector.GetUpArrow().GetDrawPosition(0, 0), Vector2(305, 66));
    EXPECT_EQ(selector.GetDownArrow().GetDrawPosition(0, 0), Vector2(305, 453));
    selector.sections.push_back(Section("First", 6, "A"));
    selector.sections.push_back(Section("Second", 6, "B"));
    selector.SelectFirstItem();
    const int content = 2 * HeaderHeight() + 12 * RowHeight();
    ASSERT_GT(content, 377);
    // The arrows are read after an update, which is when they learn how tall the content is.
    Frame(selector);
    EXPECT_FALSE(selector.GetUpArrow().isEnabled);
    EXPECT_TRUE(selector.GetDownArrow().isEnabled);

    // Down while the content from the top row's section header on is taller than the list.
    int steps = 0;
    // The limit of 20 ends the loop should the arrow stay enabled; the list has 12 rows.
    while (selector.GetDownArrow().isEnabled && steps < 20)
    {
        const Rectangle down = selector.GetDownArrow().GetClickRect();
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(down.x + down.width / 2, down.y + down.height / 2));
        // The first frame takes the click; the second, without one, lets the arrows follow the new
        // top row before the loop looks at them.
        Frame(selector);
        Frame(selector);
        steps++;
    }
    const unsigned int top = selector.GetFirstVisibleIndex();
    ASSERT_GT(top, 0u);
    EXPECT_TRUE(selector.GetUpArrow().isEnabled);
    // The section of the top row counts its whole header and only its rows from the top one on.
    const int sectionStart = top < 6 ? 0 : 6;
    const int remaining = HeaderHeight() + RowHeight() * (6 - static_cast<int>(top - sectionStart)) +
                          (top < 6 ? HeaderHeight() + 6 * RowHeight() : 0);
    // Scrolling ends as soon as the rest fits: it must fit now, and with one more row on top it
    // must not.
    EXPECT_LE(remaining, 377);
    EXPECT_GT(remaining + RowHeight(), 377);

    // Scrolled into a section, its header stays on top.
    const std::vector<Selector::Placement> placements = selector.LayOut();
    ASSERT_FALSE(placements.empty());
    // The top row may be in the middle of its section, yet the header is placed first and the row
    // directly after it.
    EXPECT_TRUE(placements[0].isHeader);
    EXPECT_EQ(placements[1].globalIndex, top);
}

TEST_F(SelectorTest, DeletingMovesTheSelectionAndAnEmptyListSaysSo)
{
    Selector selector(193, 76, 248, 377);
    selector.sections.push_back(Section("Save files", 3));
    selector.SelectFirstItem();
    const int firstRowTop = 76 + HeaderHeight();
    ClickRow(selector, firstRowTop + 2 * RowHeight());
    ASSERT_EQ(selector.GetSelectedIndex(), 2u);
    recorder.events.clear();

    selector.DeleteSelectedItem();
    // Row 2 was the last, so the selection falls back to 1. The next deletion takes that row and
    // leaves 0.
    EXPECT_EQ(selector.GetSelectedIndex(), 1u) << "the new last row";
    selector.DeleteSelectedItem();
    EXPECT_EQ(selector.GetSelectedIndex(), 0u);
    EXPECT_EQ(recorder.events, (std::vector<std::pair<Selector*, std::string>>{{&selector, "Save 1"},
                                                                                {&selector, "Save 0"}}));
    selector.DeleteSelectedItem();
    EXPECT_TRUE(selector.sections.empty()) << "the emptied section goes";
    // Removing the last row is announced as well, with a null item, since the selection has
    // changed to none.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[2].second, "(none)");
    // With no row left the call does nothing and stays silent, so it needs no check beforehand.
    selector.DeleteSelectedItem();
    EXPECT_EQ(recorder.events.size(), 3u) << "nothing to delete";
}

TEST_F(SelectorTest, DeletingFromTheEndOfAScrolledListKeepsATopRow)
{
    Selector selector(193, 76, 248, 377);
    selector.sections.push_back(Section("Save files", 14));
    selector.SelectFirstItem();
    // More clicks than the 14 rows can need: once the end is reached, the rest have no effect.
    for (int i = 0; i < 30; i++)
    {
        const Rectangle down = selector.GetDownArrow().GetClickRect();
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(down.x + down.width / 2, down.y + down.height / 2));
        Frame(selector);
    }
    const unsigned int top = selector.GetFirstVisibleIndex();
    ASSERT_GT(top, 0u);
    // Selects the second visible row, so the deletions start below the top row and then shrink the
    // list past it.
    ClickRow(selector, 76 + HeaderHeight() + RowHeight());
    // Ends with one row left, because no index is smaller than the count of an empty list.
    while (selector.GetItemCount() > 1)
    {
        selector.DeleteSelectedItem();
        // A top row beyond the last item would leave nothing to lay out, and the list would look
        // empty while rows remain.
        EXPECT_LT(selector.GetFirstVisibleIndex(), static_cast<unsigned int>(selector.GetItemCount()));
        EXPECT_FALSE(selector.LayOut().empty());
    }
}

TEST_F(SelectorTest, SavesAreOrderedNewestFirst)
{
    std::vector<std::unique_ptr<SaveLoadSelectorItem>> saves;
    // Neither ascending nor descending, so leaving the order alone or sorting oldest first would
    // both be noticed.
    for (int64_t timestamp : {100, 300, 200})
    {
        saves.push_back(SaveRow("at " + std::to_string(timestamp), timestamp));
    }
    // The comparison takes bare pointers and says whether the first save goes before the second,
    // so the newer one must give true. The sort moves the owning pointers, not the rows.
    std::stable_sort(saves.begin(), saves.end(),
                     [](const auto& a, const auto& b) { return CompareSaveLoadSelectorItems(a.get(), b.get()); });
    std::vector<int64_t> order;
    for (const auto& save : saves)
    {
        order.push_back(save->timestamp);
    }
    EXPECT_EQ(order, (std::vector<int64_t>{300, 200, 100}));
}

}
