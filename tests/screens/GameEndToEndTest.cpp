// The real game program with the sample content in a real window, under Xvfb: logo, title, New Game, the sample
// case started at the street corner, where the arrival gives the inspector his partner, a walk with her following to
// the lamplighter whose encounter is talked through, a walk east through the exit into the alley, Quit through its
// prompt (which writes the autosave), and Load Game listing that autosave. Screenshots of the title, the arrival, the
// location, the encounter and the load screen are kept beside the test's log when QUILLMERE_KEEP_SCREENSHOTS names
// a folder.
#include "field/Location.h"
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
        ButtonArray topics;
        ButtonArrayLoadParameters topic;
        topic.text = "The lamps";
        topics.Load({topic});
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
    const Rectangle quitRect = quitTab.GetClickRect();
    const std::string tabProbe = std::to_string(static_cast<int>(quitRect.x) + 10) + " " +
                                 std::to_string(static_cast<int>(quitRect.y) + 10) + " " +
                                 CommonPictureColour("image/TabTop.png", 10, 10);
    const std::string dialogProbe = "20 530 " + CommonPictureColour("image/DialogBackground.png", 20, 530);
    StopGame();
    ASSERT_EQ(tabProbe.size(), std::string("780 10 RRGGBB").size()) << tabProbe;
    ASSERT_EQ(dialogProbe.size(), std::string("20 530 RRGGBB").size()) << dialogProbe;

    const screenstest::GameWindowRun run;
    const testsupport::TemporaryFolder& root = run.root;
    const char* keep = std::getenv("QUILLMERE_KEEP_SCREENSHOTS");
    const std::string shots = keep != nullptr ? std::string(keep) + "/" : root.PathWithSlash();
    const std::string& tool = run.tool;
    const std::string& title = run.title;
    const auto click = [&](const std::string& at, int seconds) {
        return tool + " click " + title + " " + at + " || exit 1; sleep " + std::to_string(seconds) + "; ";
    };
    const auto shot = [&](const std::string& name) {
        return tool + " screenshot " + title + " '" + shots + name + ".png' || exit 1; echo " + name + "; ";
    };
    const auto waitFor = [&](const std::string& probe, int seconds, const std::string& what) {
        return tool + " waitcolour " + title + " " + probe + " " + std::to_string(seconds) + " || { echo no " + what +
               "; exit 1; }; ";
    };
    // A click on the dialog box every two seconds, only while the box is up, until the field takes clicks again: the
    // first click may only finish revealing a line, clicks while the box slides are dropped, and a click that came
    // after the box had gone would walk the player.
    const auto talkThrough = [&](const std::string& what) {
        return "n=0; until " + tool + " waitcolour " + title + " " + tabProbe + " 0; do n=$((n+1)); [ $n -le 30 ] || " +
               "{ echo " + what + " did not end; exit 1; }; if " + tool + " waitcolour " + title + " " + dialogProbe +
               " 0; then " + tool + " click " + title + " 480 480 || exit 1; fi; sleep 2; done; sleep 1; ";
    };

    // The game's own lines ("Loading sprites for location ...") go to the log too.
    const std::string script =
        run.StartToTitle() + shot("title") +
        "echo new game; " + click("480 266", 3) + "echo start case; " + click("649 450", 0) +
        // The arrival ends on the inspector's line to Wren, who is his partner from then on.
        waitFor(dialogProbe, 90, "arrival line") + "sleep 3; " + shot("arrival") + "echo partner; " +
        talkThrough("the arrival") + shot("location") +
        // The arrival leaves the player at 600 in the street; two walks east, to 1020 and 1240, put the view's left
        // edge at 760, so the lamplighter (his click box at 1410..1470 by 240..400 in the street) stands at 650..710
        // on the screen. A click on him walks the player over to him and opens his encounter; then its topic, and a
        // click for each of its two lines.
        "echo walk; " + click("900 420", 6) + click("700 420", 6) + shot("walked") + "echo lamplighter; " +
        click("680 320", 0) + waitFor(dialogProbe, 30, "encounter") + "sleep 2; " + shot("encounter") +
        "echo topic; " + click(topicAt, 4) + shot("line") + talkThrough("the encounter") + shot("ended") +
        // On round the railing and out through the exit at the street's east end.
        click("900 420", 4) + click("900 420", 4) + click("930 420", 4) + click("945 420", 6) + shot("alley") +
        // An autosave from the arrival's end goes, so that the one found afterwards is the quit's.
        "find '" + root.PathWithSlash() + "user' -name '00000000-0000-0000-0000-000000000000.sav' -delete; echo quit; " +
        click(quitAt, 2) + click(yesAt, 6) + shot("quit") + "echo load game; " + click("480 332", 3) +
        click("649 450", 3) + shot("load") + tool + " close " + title + " || exit 1; wait $pid; echo ended $?";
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

}
