// The real game program with the sample content in a real window, under Xvfb: logo, title, New Game, the sample
// case started at the street corner, where the arrival gives the inspector his partner, a walk with her following to
// the lamplighter whose encounter is talked through, a walk east through the exit into the alley, Quit through its
// prompt (which writes the autosave), and Load Game listing that autosave. Then the street lamp's close-up that
// gives the letter and the witness's topics; and the whole road to the verdict: her testimony pressed (revealing a
// hidden statement) and contradicted by the letter, the confrontation lost once, restarted and won, the case ended
// and completed, back at the title, and the case list. Screenshots of every stage are kept beside the test's log
// when QUILLMERE_KEEP_SCREENSHOTS names a folder.
#include "field/Location.h"
#include "field/ZoomedView.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "ui/ButtonArray.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

#include "GameStartupFixture.h"
#include "GameWindowRun.h"
#include "PictureFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using GameEndToEndTest = screenstest::GameStartupTest;
using testsupport::PicturePixels;

std::string Centre(const Rectangle& rectangle)
{
    return std::to_string(static_cast<int>(rectangle.x + rectangle.width / 2)) + " " +
           std::to_string(static_cast<int>(rectangle.y + rectangle.height / 2));
}

// The colour of a pixel of one of common.dat's pictures, as the window tool takes it.
std::string CommonPictureColour(const std::string& path, int x, int y)
{
    const auto surface = ResourceLoader::GetInstance()->LoadSurface(path);
    const PicturePixels pixels = testsupport::PixelsOf(surface.get());
    if (x >= pixels.width || y >= pixels.height)
    {
        return "";
    }
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(pixels.At(x, y) >> 8));
    return text;
}

// The colour a tab's picture shows 10 pixels in from its corner, where the tab stands: the probe that tells the
// script the tab is shown.
std::string CornerProbe(const Rectangle& rectangle, const std::string& picture)
{
    return std::to_string(static_cast<int>(rectangle.x) + 10) + " " +
           std::to_string(static_cast<int>(rectangle.y) + 10) + " " + CommonPictureColour(picture, 10, 10);
}

// The probe that tells the script a conversation is open: the dialog box is up.
std::string DialogProbe()
{
    return "20 530 " + CommonPictureColour("image/DialogBackground.png", 20, 530);
}

// The script's steps over one run's window. Screenshots go beside the run's log, or to the folder
// QUILLMERE_KEEP_SCREENSHOTS names so that they outlive the test.
class WindowSteps
{
public:
    WindowSteps(const screenstest::GameWindowRun& run, std::string dialogProbe)
        : shots(ScreenshotFolder(run)), tool(run.tool), title(run.title), dialogProbe(std::move(dialogProbe))
    {
    }

    std::string Click(const std::string& at, int seconds) const
    {
        return tool + " click " + title + " " + at + " || exit 1; sleep " + std::to_string(seconds) + "; ";
    }

    std::string Shot(const std::string& name) const
    {
        return tool + " screenshot " + title + " '" + shots + name + ".png' || exit 1; echo " + name + "; ";
    }

    std::string WaitFor(const std::string& probe, int seconds, const std::string& what) const
    {
        return tool + " waitcolour " + title + " " + probe + " " + std::to_string(seconds) + " || { echo no " + what +
               "; exit 1; }; ";
    }

    // A click on the dialog box every two seconds, only while the box is up, until the probe shows: the first
    // click may only finish revealing a line, clicks while the box slides are dropped, and a click that came after
    // the box had gone would walk the player.
    std::string TalkUntil(const std::string& probe, const std::string& what) const
    {
        return "n=0; until " + tool + " waitcolour " + title + " " + probe + " 0; do n=$((n+1)); [ $n -le 30 ] || " +
               "{ echo " + what + " did not end; exit 1; }; if " + tool + " waitcolour " + title + " " + dialogProbe +
               " 0; then " + tool + " click " + title + " 480 480 || exit 1; fi; sleep 2; done; sleep 1; ";
    }

    // The script's end: the window closed and the game's exit status logged.
    std::string Close() const { return tool + " close " + title + " || exit 1; wait $pid; echo ended $?"; }

    // Where the screenshots go.
    const std::string shots;

private:
    static std::string ScreenshotFolder(const screenstest::GameWindowRun& run)
    {
        const char* keep = std::getenv("QUILLMERE_KEEP_SCREENSHOTS");
        return keep != nullptr ? std::string(keep) + "/" : run.root.PathWithSlash();
    }

    const std::string tool;
    const std::string title;
    const std::string dialogProbe;
};

// Whether the picture is there at the window's size and shows more than one colour along its middle row.
bool IsShownPicture(const PicturePixels& picture)
{
    bool varied = false;
    for (int x = 1; x < picture.width && !varied; ++x)
    {
        varied = picture.At(x, picture.height / 2) != picture.At(0, picture.height / 2);
    }
    return picture.width == 960 && picture.height == 540 && varied;
}

// The mean of the red, green and blue values over the picture's upper half (above the encounter's dialog box).
double UpperHalfBrightness(const PicturePixels& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height / 2; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            sum += picture.Red(x, y) + picture.Green(x, y) + picture.Blue(x, y);
        }
    }
    return picture.width > 0 ? sum / (3.0 * picture.width * (picture.height / 2)) : -1;
}

// Where Wren stands on the picture: the mean column of the pixels of her pure magenta sheet (cells, their darker
// frames and the shade of every other cell all have red and blue alike and next to no green, as nothing else in the
// streets does), or -1 when fewer than a sixth of her 80 by 160 frame shows.
double WrenColumn(const PicturePixels& picture)
{
    double columns = 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            const int red = picture.Red(x, y);
            const int green = picture.Green(x, y);
            const int blue = picture.Blue(x, y);
            if (red > 90 && std::abs(red - blue) < 24 && green * 4 < red)
            {
                columns += x;
                ++count;
            }
        }
    }
    return count * 6 >= 80 * 160 ? columns / count : -1;
}

TEST_F(GameEndToEndTest, TheSampleCaseIsStartedTheLamplighterTalkedToWithThePartnerFollowingTheAlleyWalkedIntoAndQuitWithTheAutosaveWhichLoadGameLists)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    // Where the location's quit tab, its prompt's "Yes" and the encounter's one topic stand, from the same widgets as
    // the game makes them, and the colours that tell the script that the field takes clicks (its top tabs are shown)
    // and that a conversation is open (the dialog box is up).
    ASSERT_TRUE(InitializeGame());
    // The widgets' shared fonts and pictures, which start-up makes behind the logo.
    gScreenManager->FinishLoading();
    std::string topicAt;
    {
        // The lamplighter's two topics: the lamps, then where to look next.
        ButtonArray topics;
        ButtonArrayLoadParameters topic;
        topic.text = "The lamps";
        ButtonArrayLoadParameters next;
        next.text = "What next";
        topics.Load({topic, next});
        topics.Show();
        ASSERT_NE(topics.GetVisibleButton(0), nullptr);
        topicAt = Centre(topics.GetVisibleButton(0)->GetClickRect());
        topics.Reset();
    }
    Tab quitTab(gScreenWidth - 190, true, "QUIT", false, TabPosition::Top, false);
    PromptOverlay quitPrompt(Location::QuitPromptHeaderText, false);
    quitPrompt.AddButton(Location::QuitPromptYesText);
    quitPrompt.AddButton(Location::QuitPromptNoText);
    quitPrompt.LayOutButtons();
    const std::string quitAt = Centre(quitTab.GetClickRect());
    const std::string yesAt = Centre(quitPrompt.GetButtons().front()->GetClickRect());
    const std::string tabProbe = CornerProbe(quitTab.GetClickRect(), "image/TabTop.png");
    const std::string dialogProbe = DialogProbe();
    StopGame();
    ASSERT_EQ(tabProbe.size(), std::string("780 10 RRGGBB").size()) << tabProbe;
    ASSERT_EQ(dialogProbe.size(), std::string("20 530 RRGGBB").size()) << dialogProbe;

    const screenstest::GameWindowRun run;
    const testsupport::TemporaryFolder& root = run.root;
    const WindowSteps window(run, dialogProbe);
    const std::string& shots = window.shots;
    // Talked through until the field takes clicks again.
    const auto talkThrough = [&](const std::string& what) { return window.TalkUntil(tabProbe, what); };

    // The game's own lines ("Loading sprites for location ...") go to the log too.
    const std::string script =
        run.StartToTitle() + window.Shot("title") + "echo new game; " + window.Click("480 266", 3) +
        "echo start case; " + window.Click("649 450", 0) +
        // The arrival ends on the inspector's line to Wren, who is his partner from then on.
        window.WaitFor(dialogProbe, 90, "arrival line") + "sleep 3; " + window.Shot("arrival") + "echo partner; " +
        talkThrough("the arrival") + window.Shot("location") +
        // The arrival leaves the player at 600 in the street; two walks east, to 1020 and 1240, put the view's left
        // edge at 760, so the lamplighter (his click box at 1410..1470 by 240..400 in the street) stands at 650..710
        // on the screen. A click on him walks the player over to him and opens his encounter; then its topic, and a
        // click for each of its two lines.
        "echo walk; " + window.Click("900 420", 6) + window.Click("700 420", 6) + window.Shot("walked") +
        "echo lamplighter; " + window.Click("680 320", 0) + window.WaitFor(dialogProbe, 30, "encounter") + "sleep 2; " +
        window.Shot("encounter") + "echo topic; " + window.Click(topicAt, 4) + window.Shot("line") +
        talkThrough("the encounter") + window.Shot("ended") +
        // On round the railing and out through the exit at the street's east end.
        window.Click("900 420", 4) + window.Click("900 420", 4) + window.Click("930 420", 4) +
        window.Click("945 420", 6) + window.Shot("alley") +
        // An autosave from the arrival's end goes, so that the one found afterwards is the quit's.
        "find '" + root.PathWithSlash() +
        "user' -name '00000000-0000-0000-0000-000000000000.sav' -delete; echo quit; " + window.Click(quitAt, 2) +
        window.Click(yesAt, 6) + window.Shot("quit") + "echo load game; " + window.Click("480 332", 3) +
        window.Click("649 450", 3) + window.Shot("load") + window.Close();
    const bool succeeded = run.Run(script, 300);
    const std::string steps = run.Steps();
    ASSERT_TRUE(succeeded) << steps;
    EXPECT_NE(steps.find("Loading sprites for location \"SampleStreetCorner\""), std::string::npos) << steps;
    EXPECT_NE(steps.find("Loading sprites for location \"SampleAlley\""), std::string::npos) << steps;
    EXPECT_NE(steps.find("ended 0"), std::string::npos) << steps;
    std::map<std::string, PicturePixels> pictures;
    for (const char* name : {"title", "arrival", "location", "walked", "encounter", "line", "ended", "alley", "load"})
    {
        pictures[name] = testsupport::ReadPicturePixels(shots + name + ".png");
        EXPECT_TRUE(IsShownPicture(pictures[name])) << name;
    }
    // The encounter darkens the street behind it while it is open, and the street is lit again once it has ended.
    const double open = UpperHalfBrightness(pictures["encounter"]);
    EXPECT_LT(open, UpperHalfBrightness(pictures["walked"]) * 0.75) << "the encounter opens\n" << steps;
    EXPECT_LT(open, UpperHalfBrightness(pictures["ended"]) * 0.75) << "the encounter ends\n" << steps;
    // Wren stands by the inspector once the arrival has ended and is still by him after the two walks east, which
    // moved the view 760 pixels: she followed him. She comes into the alley with him.
    EXPECT_LT(WrenColumn(pictures["arrival"]), 0) << "Wren is not the partner before the line\n" << steps;
    EXPECT_GE(WrenColumn(pictures["location"]), 0) << "Wren is the partner after the arrival\n" << steps;
    const double wrenWalked = WrenColumn(pictures["walked"]);
    EXPECT_GT(wrenWalked, 240) << "Wren followed the inspector\n" << steps;
    EXPECT_LT(wrenWalked, 720) << "Wren followed the inspector\n" << steps;
    EXPECT_GE(WrenColumn(pictures["alley"]), 0) << "Wren came into the alley\n" << steps;
    bool autosaved = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path() / "user"))
    {
        autosaved = autosaved || entry.path().filename() == "00000000-0000-0000-0000-000000000000.sav";
    }
    EXPECT_TRUE(autosaved) << "quitting writes the autosave";
}


TEST_F(GameEndToEndTest, TheStreetLampsCloseUpGivesTheLetterAndTheWitnessListsHerTestimony)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    // The colours that tell the script that the field takes clicks (its top tabs are shown), that a conversation is
    // open (the dialog box is up) and that the close-up takes clicks (its EXIT tab is shown in the lower row).
    ASSERT_TRUE(InitializeGame());
    // The widgets' shared fonts and pictures, which start-up makes behind the logo.
    gScreenManager->FinishLoading();
    Tab quitTab(gScreenWidth - 190, true, "QUIT", false, TabPosition::Top, false);
    const std::string tabProbe = CornerProbe(quitTab.GetClickRect(), "image/TabTop.png");
    Tab exitTab(ZoomedView::GetExitTabX(), true, "EXIT", true, TabPosition::LowerRow);
    const Rectangle exitRect = exitTab.GetClickRect();
    const std::string exitAt = Centre(exitRect);
    const std::string exitProbe = CornerProbe(exitRect, "image/Tab.png");
    const std::string dialogProbe = DialogProbe();
    StopGame();
    ASSERT_EQ(exitProbe.size(), std::string("787 512 RRGGBB").size()) << exitProbe;

    const screenstest::GameWindowRun run;
    const WindowSteps window(run, dialogProbe);
    const std::string& shots = window.shots;

    const std::string script =
        run.StartToTitle() + "echo new game; " + window.Click("480 266", 3) + "echo start case; " +
        window.Click("649 450", 0) + window.WaitFor(dialogProbe, 90, "arrival line") + "sleep 2; " +
        window.TalkUntil(tabProbe, "the arrival") +
        // The arrival leaves the inspector by the street lamp, which stands at 480..512 by 300..364 on the screen
        // (the view's left edge at 120): a click on it opens its close-up.
        "echo lamp; " + window.Click("496 332", 0) + window.WaitFor(exitProbe, 30, "close-up") + "sleep 1; " +
        window.Shot("closeup") +
        // The letter in the grate (448..512 by 300..364, the close-up does not scroll): its line, then the close-up
        // again, and its EXIT tab back to the street.
        "echo letter; " + window.Click("480 332", 0) + window.WaitFor(dialogProbe, 30, "letter line") + "sleep 2; " +
        window.Shot("letter") + window.TalkUntil(exitProbe, "the letter") + window.Shot("found") + "echo exit; " +
        window.Click(exitAt, 0) + window.WaitFor(tabProbe, 30, "street") + "sleep 1; " + window.Shot("street") +
        // The witness by the corner (her click box at 310..370 by 80..240 in the street, 190..250 on the screen):
        // the inspector walks over and her encounter opens on her topics.
        "echo witness; " + window.Click("220 160", 0) + window.WaitFor(dialogProbe, 30, "witness encounter") +
        "sleep 3; " + window.Shot("witness") + window.Close();
    const bool succeeded = run.Run(script, 300);
    const std::string steps = run.Steps();
    ASSERT_TRUE(succeeded) << steps;
    EXPECT_NE(steps.find("ended 0"), std::string::npos) << steps;
    std::map<std::string, PicturePixels> pictures;
    for (const char* name : {"closeup", "letter", "found", "street", "witness"})
    {
        pictures[name] = testsupport::ReadPicturePixels(shots + name + ".png");
        EXPECT_TRUE(IsShownPicture(pictures[name])) << name;
    }
    // The close-up covers the street: its picture differs from the street's where the street has its tabs.
    EXPECT_NE(pictures["closeup"].At(400, 100), pictures["street"].At(400, 100)) << steps;
    // Her encounter darkens the street behind it.
    EXPECT_LT(UpperHalfBrightness(pictures["witness"]), UpperHalfBrightness(pictures["street"]) * 0.75) << steps;
}


TEST_F(GameEndToEndTest, TheWitnessIsPressedContradictedAndConfrontedLosingOnceUntilTheVerdictAndTheCaseListsItCompleted)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    // Where the widgets the road clicks stand, from the same classes as the game makes them, and the colours that
    // tell the script which state the game is in.
    ASSERT_TRUE(InitializeGame());
    // The widgets' shared fonts and pictures, which start-up makes behind the logo.
    gScreenManager->FinishLoading();
    Tab quitTab(gScreenWidth - 190, true, "QUIT", false, TabPosition::Top, false);
    const std::string tabProbe = CornerProbe(quitTab.GetClickRect(), "image/TabTop.png");
    const std::string dialogProbe = DialogProbe();
    // The close-up's EXIT tab in the lower row.
    const std::string exitProbe = "787 512 " + CommonPictureColour("image/Tab.png", 10, 10);
    std::string firstSlotAt;
    std::string secondSlotAt;
    std::string downArrowAt;
    std::string listProbe;
    {
        // The witness's first three topics: two shown, the down arrow under them.
        ButtonArray topics;
        std::vector<ButtonArrayLoadParameters> options(3);
        options[0].text = "The letter";
        options[1].text = "The knock";
        options[2].text = "The testimony (Interrogation)";
        topics.Load(options);
        topics.Show();
        ASSERT_NE(topics.GetVisibleButton(1), nullptr);
        firstSlotAt = Centre(topics.GetVisibleButton(0)->GetClickRect());
        secondSlotAt = Centre(topics.GetVisibleButton(1)->GetClickRect());
        const Rectangle arrow = topics.GetDownArrow().GetClickRect();
        downArrowAt = Centre(arrow);
        topics.Reset();
        const auto arrowPicture = ResourceLoader::GetInstance()->LoadSurface("image/ArrowVertical.png");
        ASSERT_NE(arrowPicture, nullptr);
        listProbe = Centre(arrow) + " " +
                    CommonPictureColour("image/ArrowVertical.png", arrowPicture->w / 2, arrowPicture->h / 4);
    }
    const Rectangle pressRect = Tab(gScreenWidth - 563, true, "PRESS FOR INFO").GetClickRect();
    const std::string pressAt = Centre(pressRect);
    // The interrogation's tabs are up: a statement is shown.
    const std::string statementProbe = CornerProbe(pressRect, "image/Tab.png");
    const std::string presentEvidenceAt = Centre(Tab(gScreenWidth - 373, true, "PRESENT EVIDENCE").GetClickRect());
    const std::string presentAt = Centre(Tab(gScreenWidth - 183 - 190, true, "PRESENT").GetClickRect());
    const auto item = ResourceLoader::GetInstance()->LoadSurface("image/EvidenceSelectorItem.png");
    ASSERT_NE(item, nullptr);
    // The first cell of the evidence selector, where the letter is: the only evidence held that is no profile.
    const std::string firstCellAt = std::to_string(128 + item->w / 2) + " " + std::to_string(47 + item->h / 2);
    StopGame();
    ASSERT_EQ(listProbe.size(), std::string("480 519 RRGGBB").size()) << listProbe;

    const screenstest::GameWindowRun run;
    const WindowSteps window(run, dialogProbe);
    const std::string& shots = window.shots;
    const std::string exitAt =
        Centre(Tab(ZoomedView::GetExitTabX(), true, "EXIT", true, TabPosition::LowerRow).GetClickRect());
    // One line on: a click on the text box (the first may only finish revealing it), then its picture.
    const auto line = [&](const std::string& name) { return window.Click("100 450", 3) + window.Shot(name); };

    const std::string script =
        run.StartToTitle() + "echo new game; " + window.Click("480 266", 3) + "echo start case; " +
        window.Click("649 450", 0) + window.WaitFor(dialogProbe, 90, "arrival line") + "sleep 2; " +
        window.TalkUntil(tabProbe, "the arrival") +
        // The letter from the street lamp's close-up, as the test before this one walks it.
        window.Click("496 332", 0) + window.WaitFor(exitProbe, 30, "close-up") + "sleep 1; " +
        window.Click("480 332", 0) + window.WaitFor(dialogProbe, 30, "letter line") + "sleep 2; " +
        window.TalkUntil(exitProbe, "the letter") +
        window.Click(exitAt, 0) +
        window.WaitFor(tabProbe, 30, "street") + "sleep 1; " +
        // The witness; her testimony is the third topic, below the first two.
        window.Click("220 160", 0) + window.WaitFor(listProbe, 30, "witness topics") + "sleep 1; " +
        window.Click(downArrowAt, 2) + window.Shot("road01-topics") + window.Click(secondSlotAt, 0) +
        window.WaitFor(statementProbe, 30, "testimony") + "sleep 2; " + window.Shot("road02-statement") +
        // The first statement pressed: her answer, then the statement the press revealed.
        window.Click(pressAt, 4) + window.Shot("road03-press") + line("road04-answer") + line("road05-hidden") +
        // On to the lie, and the letter presented: the letter falls (the dialog cutscene) behind the line.
        line("road06-lie") + window.Click(presentEvidenceAt, 3) + window.Shot("road07-selector") +
        window.Click(firstCellAt, 2) + window.Click(presentAt, 5) + window.Shot("road08-contradiction") +
        // Back at her topics, the confrontation now among them.
        window.TalkUntil(listProbe, "the contradiction") + window.Shot("road09-topics") + window.Click(downArrowAt, 2) +
        window.Click(secondSlotAt, 8) + window.Shot("road10-confrontation") +
        // The knock raised rashly: her answer costs the inspector his one point; she gloats and it restarts.
        window.Click(firstSlotAt, 4) + window.Shot("road11-rash") + line("road12") + line("road13-defeat") +
        line("road14") + line("road15") + "sleep 3; " + window.Shot("road16-restarted") +
        // The knock again, which hits home; the letter follows by itself, then the verdict ends the case.
        window.Click(firstSlotAt, 4) + line("road17") + line("road18") + line("road19") + line("road20") +
        line("road21") + line("road22-verdict") + line("road23") + "sleep 5; " + window.Shot("road24-title") +
        // The case list: the sample case with its picture after completion.
        window.Click("480 266", 4) + window.Shot("road25-cases") + window.Close();
    const bool succeeded = run.Run(script, 420);
    const std::string steps = run.Steps();
    ASSERT_TRUE(succeeded) << steps;
    EXPECT_NE(steps.find("ended 0"), std::string::npos) << steps;
    for (const char* name : {"road02-statement", "road08-contradiction", "road16-restarted", "road24-title",
                             "road25-cases"})
    {
        EXPECT_TRUE(IsShownPicture(testsupport::ReadPicturePixels(shots + name + ".png"))) << name;
    }
    // The verdict recorded the case, installed under its id, as completed.
    std::string caseId;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILLMERE_TEST_MACHINE_DIR) + "Cases"))
    {
        caseId = entry.path().extension() == ".qmrcase" ? entry.path().stem().string() : caseId;
    }
    ASSERT_FALSE(caseId.empty());
    const std::string completed =
        testsupport::ReadWholeFile(run.root.PathWithSlash() + "user/Quillmere/CompletedCases.xml");
    EXPECT_NE(completed.find("<UUID>" + caseId + "</UUID>"), std::string::npos) << completed << steps;
}
}
