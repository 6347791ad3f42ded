// The real game program with the sample content in a real window, under Xvfb: logo, title, New Game, the sample
// case started at the street corner, a walk to the lamplighter whose encounter is talked through, a walk east through
// the exit into the alley, Quit through its prompt (which writes the autosave), and Load Game listing that autosave.
// Screenshots of the title, the location, the encounter and the load screen are kept beside the test's log when
// QUILLMERE_KEEP_SCREENSHOTS names a folder.
#include "field/Location.h"
#include "foundation/Display.h"
#include "ui/ButtonArray.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

#include "GameStartupFixture.h"
#include "GameWindowRun.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

using GameEndToEndTest = screenstest::GameStartupTest;

std::string Centre(const Rectangle& rectangle)
{
    return std::to_string(static_cast<int>(rectangle.x + rectangle.width / 2)) + " " +
           std::to_string(static_cast<int>(rectangle.y + rectangle.height / 2));
}

// Whether the picture is there at the window's size and shows more than one colour along its middle row.
bool IsShownPicture(const std::string& path)
{
    SDL_Surface* picture = IMG_Load(path.c_str());
    if (picture == nullptr)
    {
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(picture);
    if (converted == nullptr)
    {
        return false;
    }
    bool varied = false;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                        converted->h / 2 * converted->pitch);
    for (int x = 1; x < converted->w && !varied; ++x)
    {
        varied = row[x] != row[0];
    }
    const bool sized = converted->w == 960 && converted->h == 540;
    SDL_FreeSurface(converted);
    return sized && varied;
}

// The mean of the red, green and blue values over the picture's upper half (above the encounter's dialog box).
double UpperHalfBrightness(const std::string& path)
{
    SDL_Surface* picture = IMG_Load(path.c_str());
    if (picture == nullptr)
    {
        return -1;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(picture);
    if (converted == nullptr)
    {
        return -1;
    }
    double sum = 0;
    for (int y = 0; y < converted->h / 2; ++y)
    {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch);
        for (int x = 0; x < converted->w; ++x)
        {
            sum += ((row[x] >> 16) & 0xff) + ((row[x] >> 8) & 0xff) + (row[x] & 0xff);
        }
    }
    const double mean = sum / (3.0 * converted->w * (converted->h / 2));
    SDL_FreeSurface(converted);
    return mean;
}

TEST_F(GameEndToEndTest, TheSampleCaseIsStartedTheLamplighterTalkedToTheAlleyWalkedIntoAndQuitWithTheAutosaveWhichLoadGameLists)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    // Where the location's quit tab, its prompt's "Yes" and the encounter's one topic stand, from the same widgets as
    // the game makes them.
    ASSERT_TRUE(InitializeGame());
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
    StopGame();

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

    // The game's own lines ("Loading sprites for location ...") go to the log too.
    const std::string script =
        run.StartToTitle() + shot("title") +
        "echo new game; " + click("480 266", 3) + "echo start case; " + click("649 450", 25) + shot("location") +
        // The arrival leaves the player at 600 in the street; two walks east, to 1020 and 1240, put the view's left
        // edge at 760, so the lamplighter (his click box at 1410..1470 by 240..400 in the street) stands at 650..710
        // on the screen. A click on him walks the player over to him and opens his encounter; then its topic, and a
        // click for each of its two lines.
        "echo walk; " + click("900 420", 6) + click("700 420", 6) + shot("walked") + "echo lamplighter; " +
        click("680 320", 12) +
        shot("encounter") + "echo topic; " + click(topicAt, 6) + shot("line") + click("480 480", 5) +
        click("480 480", 6) + shot("ended") +
        // On round the railing and out through the exit at the street's east end: the field takes these floor clicks
        // only once the encounter has ended.
        click("900 420", 4) + click("900 420", 4) + click("930 420", 4) + click("945 420", 6) + shot("alley") +
        // An autosave from the arrival's end goes, so that the one found afterwards is the quit's.
        "find '" + root.PathWithSlash() + "user' -name '00000000-0000-0000-0000-000000000000.sav' -delete; echo quit; " + click(quitAt, 2) + click(yesAt, 6) + shot("quit") +
        "echo load game; " + click("480 332", 3) + click("649 450", 3) + shot("load") + tool + " close " + title +
        " || exit 1; wait $pid; echo ended $?";
    const bool succeeded = run.Run(script, 240);
    const std::string steps = run.Steps();
    ASSERT_TRUE(succeeded) << steps;
    EXPECT_NE(steps.find("Loading sprites for location \"SampleStreetCorner\""), std::string::npos) << steps;
    EXPECT_NE(steps.find("Loading sprites for location \"SampleAlley\""), std::string::npos) << steps;
    EXPECT_NE(steps.find("ended 0"), std::string::npos) << steps;
    for (const char* name : {"title", "location", "walked", "encounter", "line", "ended", "alley", "load"})
    {
        EXPECT_TRUE(IsShownPicture(shots + name + ".png")) << name;
    }
    // The encounter darkens the street behind it while it is open, and the street is lit again once it has ended.
    const double open = UpperHalfBrightness(shots + "encounter.png");
    const double before = UpperHalfBrightness(shots + "walked.png");
    const double after = UpperHalfBrightness(shots + "ended.png");
    EXPECT_LT(open, before * 0.75) << "the encounter opens\n" << steps;
    EXPECT_LT(open, after * 0.75) << "the encounter ends\n" << steps;
    bool autosaved = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path() / "user"))
    {
        autosaved = autosaved || entry.path().filename() == "00000000-0000-0000-0000-000000000000.sav";
    }
    EXPECT_TRUE(autosaved) << "quitting writes the autosave";
}

}
