// Dialog cutscenes: frames that move and tint shared elements and cross-fade the background, advanced by the
// conversation, drawn over the case's solid-colour sprites.
#include "case/DialogCutsceneAnimation.h"

#include "case/DialogCutsceneManager.h"

#include "CaseSpriteFixtures.h"

#include <gtest/gtest.h>

namespace
{

using casefakes::Black;
using casefakes::Blue;
using casefakes::Green;
using casefakes::Red;

using testsupport::White;

// Builds one position entry of a frame. The id goes into the XML unescaped, so it must hold no
// markup characters.
std::string PositionEntry(const std::string& id, int x, int y)
{
    return "<Entry><Id>" + id + "</Id><PositionChange><Vector2><X>" + std::to_string(x) + "</X><Y>" +
           std::to_string(y) + "</Y></Vector2></PositionChange></Entry>";
}

// Builds one shared element with all four tint parts at 255, so it starts opaque and in its
// sprite's own colours; whatever tint a test sees later comes from a frame.
std::string ElementEntry(const std::string& id, const std::string& sprite, int x, int y)
{
    return "<Entry><Id>" + id + "</Id><DialogCutsceneAnimationElement><SpriteId>" + sprite +
           "</SpriteId><OriginalXPosition>" + std::to_string(x) + "</OriginalXPosition><OriginalYPosition>" +
           std::to_string(y) +
           "</OriginalYPosition><OriginalATint>255</OriginalATint><OriginalRTint>255</OriginalRTint>"
           "<OriginalGTint>255</OriginalGTint><OriginalBTint>255</OriginalBTint></DialogCutsceneAnimationElement>"
           "</Entry>";
}

// "Story" on the green background: the red lamp from (0, 0) and the white cat at (200, 100). Frame 0 moves the lamp
// to (100, 50) over 1000 ms (its first target is overridden by a later entry); frame 1 fades the cat out and the
// background over to blue over 400 ms; frame 2 moves the lamp home over 100 ms and names an element that does not
// exist. "Empty" has no frames and shares the lamp.
const std::string gCutscenes =
    "<Case><DialogCutsceneManager><IdToAnimationHashMap>"
    "<Entry><Id>Story</Id><DialogCutsceneAnimation><Id>Story</Id><BackgroundSpriteId>Portrait</BackgroundSpriteId>"
    "<ElementIdList><Entry><ElementId>Lamp</ElementId></Entry><Entry><ElementId>Ghost</ElementId></Entry>"
    "<Entry><ElementId>Cat</ElementId></Entry></ElementIdList><FrameList>"
    "<Entry><DialogCutsceneAnimationFrame><MsDuration>1000</MsDuration><PositionChangeHashMap>" +
    PositionEntry("Lamp", 300, 300) + PositionEntry("Lamp", 100, 50) +
    "</PositionChangeHashMap><TintChangeHashMap /></DialogCutsceneAnimationFrame></Entry>"
    "<Entry><DialogCutsceneAnimationFrame><MsDuration>400</MsDuration><PositionChangeHashMap />"
    "<TintChangeHashMap><Entry><Id>Cat</Id><TintChange><Color><A>0</A><R>255</R><G>255</G><B>255</B></Color>"
    "</TintChange></Entry></TintChangeHashMap><NewBackgroundSpriteId>WrenIcon</NewBackgroundSpriteId>"
    "</DialogCutsceneAnimationFrame></Entry>"
    "<Entry><DialogCutsceneAnimationFrame><MsDuration>100</MsDuration><PositionChangeHashMap>" +
    PositionEntry("Lamp", 0, 0) + PositionEntry("Nobody", 5, 5) +
    "</PositionChangeHashMap><TintChangeHashMap /></DialogCutsceneAnimationFrame></Entry>"
    "</FrameList></DialogCutsceneAnimation></Entry>"
    "<Entry><Id>Empty</Id><DialogCutsceneAnimation><Id>Empty</Id><BackgroundSpriteId>Portrait</BackgroundSpriteId>"
    "<ElementIdList><Entry><ElementId>Lamp</ElementId></Entry></ElementIdList><FrameList />"
    "</DialogCutsceneAnimation></Entry>"
    "</IdToAnimationHashMap><IdToElementHashMap>" +
    ElementEntry("Lamp", "StreetLamp", 0, 0) + ElementEntry("Cat", "AlleyCat", 200, 100) +
    "</IdToElementHashMap></DialogCutsceneManager></Case>";

// Loads the sprites and the cutscenes above into the Case singleton before each test, and keeps
// pointers to the story and its two elements so that tests can check both positions and drawn
// pixels.
class DialogCutsceneAnimationTest : public casefakes::CaseSpritesTest
{
protected:
    void SetUp() override
    {
        CaseSpritesTest::SetUp();
        // The pixel checks need real textures, so the sheets holding the sprites named above are
        // requested first and RunStepsAndTextures follows, before anything is drawn.
        for (const char* sheet : {"Street", "Portraits", "WrenSheet", "Alley"})
        {
            Sprites()->LoadImageFromFilePath(sheet);
        }
        RunStepsAndTextures();
        auto reader = casefakes::ReaderOn(gCutscenes, "Case");
        Cutscenes()->LoadFromXml(*reader);
        story = Cutscenes()->GetAnimationFromId("Story");
        lamp = Cutscenes()->GetElementFromId("Lamp");
        cat = Cutscenes()->GetElementFromId("Cat");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use these
        // three pointers without checking them again.
        ASSERT_NE(story, nullptr);
        ASSERT_NE(lamp, nullptr);
        ASSERT_NE(cat, nullptr);
    }

    static SpriteManager* Sprites() { return Case::GetInstance()->GetSpriteManager(); }
    static DialogCutsceneManager* Cutscenes() { return Case::GetInstance()->GetDialogCutsceneManager(); }

    // Begins the story quietly (its element list names one element that does not exist).
    void BeginStory()
    {
        // GoogleTest allows one stdout capture at a time, so BeginStory must not be called while a
        // test has its own capture open.
        testing::internal::CaptureStdout();
        story->Begin();
        testing::internal::GetCapturedStdout();
    }

    // Draws the story alone and reads a pixel back.
    uint32_t DrawnAt(int x, int y)
    {
        // Clearing first means that the pixel comes from this draw alone. Without it a moved lamp
        // would still show at its earlier place.
        ClearScreen();
        story->Draw();
        return renderer.PixelAt(x, y);
    }

    // Borrowed from the case's cutscene manager. The story moves and tints these same element
    // objects, so their getters show its progress directly.
    DialogCutsceneAnimation* story = nullptr;
    DialogCutsceneAnimationElement* lamp = nullptr;
    DialogCutsceneAnimationElement* cat = nullptr;
};

// Covers the lamp's 1000 ms move from (0, 0) to (100, 50), split into updates of 499, 1 and 500 ms
// to show that elapsed time adds up across calls.
TEST_F(DialogCutsceneAnimationTest, AMoveRunsLinearlyAndIsDrawnAtWholePixelsTowardZero)
{
    BeginStory();
    EXPECT_EQ(story->GetFrameIndex(), 0);
    // 49.9 and 24.95 after 499 of 1000 ms.
    story->Update(499);
    EXPECT_EQ(lamp->GetX(), 49);
    EXPECT_EQ(lamp->GetY(), 24);
    EXPECT_EQ(DrawnAt(49, 24), Red);
    // Black is the cleared screen: the background sprite covers (0, 0) but does not reach this
    // far. Red at (49, 24) with black to its left and above pins the lamp's top left corner to
    // that pixel.
    EXPECT_EQ(DrawnAt(48, 24), Black);
    EXPECT_EQ(DrawnAt(49, 23), Black);
    // Now 500 of 1000 ms have passed, so the lamp is exactly halfway, at (50, 25).
    story->Update(1);
    EXPECT_EQ(DrawnAt(50, 25), Red);
    EXPECT_EQ(DrawnAt(49, 25), Black);
    story->Update(500);
    EXPECT_EQ(lamp->GetX(), 100);
    EXPECT_EQ(lamp->GetY(), 50);
    // The background stays as first drawn, the cat where it started.
    EXPECT_EQ(DrawnAt(0, 0), Green);
    EXPECT_EQ(DrawnAt(200, 100), White);
}

// Advancing finishes the running frame instead of dropping it: at 200 ms the lamp is only at (20,
// 10), yet it jumps to (100, 50) before frame 1 begins.
TEST_F(DialogCutsceneAnimationTest, AdvancingPutsARunningMoveAtItsTargetAndTheNextMoveStartsThere)
{
    BeginStory();
    story->Update(200);
    story->AdvanceToNextFrame();
    EXPECT_EQ(lamp->GetX(), 100);
    EXPECT_EQ(lamp->GetY(), 50);
    story->AdvanceToNextFrame();
    // Frame 2 takes 100 ms from (100, 50) to (0, 0), so 50 ms gives (50, 25). Had the lamp been
    // left at (20, 10), this would give (10, 5).
    story->Update(50);
    EXPECT_EQ(lamp->GetX(), 50);
    EXPECT_EQ(lamp->GetY(), 25);
}

// Frame 1 lasts 400 ms and fades two things on the same clock: the background towards blue and the
// cat's alpha towards 0. The test looks at it halfway and at the end.
TEST_F(DialogCutsceneAnimationTest, ANewBackgroundFadesInOverTheFrameAndThenReplacesTheOldOne)
{
    BeginStory();
    story->AdvanceToNextFrame();
    story->Update(200);
    EXPECT_DOUBLE_EQ(story->GetNewBackgroundOpacity(), 0.5);
    // The lamp stands at (100, 50) during this frame, so (2, 2) shows only the two backgrounds.
    // The limit 0x70 is 112, a little under half of 255, which leaves room for rounding in the
    // blend.
    const uint32_t mixed = DrawnAt(2, 2);
    EXPECT_GE((mixed >> 8) & 0xFF, 0x70u);   // blue half in
    EXPECT_GE((mixed >> 16) & 0xFF, 0x70u);  // green half out
    // The cat's alpha falls from 255 with it: 127.5 is drawn as 127.
    EXPECT_NEAR(cat->GetTint().GetA(), 127 / 255.0, 1e-12);
    // The frame's target keeps red at 255, so only the alpha changes.
    EXPECT_DOUBLE_EQ(cat->GetTint().GetR(), 1.0);

    story->Update(200);
    // The opacity goes back to 0 and does not stay at 1: once the fade is over, the new sprite is
    // the background and no second one is being faded in.
    EXPECT_EQ(story->GetNewBackgroundOpacity(), 0.0);
    EXPECT_EQ(DrawnAt(2, 2), Blue);
    // The cat's alpha has reached 0, and the background does not extend to this point, so the
    // cleared screen shows.
    EXPECT_EQ(DrawnAt(200, 100), Black);
}

// Both ways of cutting a frame short are tried at 100 of 400 ms: finishing it in place, then
// moving on to the next frame.
TEST_F(DialogCutsceneAnimationTest, AdvancingOrFinishingTheFrameEarlyPutsTheNewBackgroundInPlaceAtOnce)
{
    BeginStory();
    story->AdvanceToNextFrame();
    story->Update(100);
    story->FinishCurrentFrame();
    EXPECT_EQ(DrawnAt(2, 2), Blue);
    EXPECT_EQ(cat->GetTint().GetA(), 0.0);

    // Beginning again without a Reset is enough to bring back the first background and the cat's
    // tint for the second half.
    BeginStory();
    story->AdvanceToNextFrame();
    story->Update(100);
    // This advance enters frame 2, which names the missing element "Nobody"; the capture keeps
    // that line out of the test output.
    testing::internal::CaptureStdout();
    story->AdvanceToNextFrame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(DrawnAt(2, 2), Blue);
}

// Separates the two calls: Reset puts the elements back but leaves the frame index at 1, and Begin
// is what returns it to 0.
TEST_F(DialogCutsceneAnimationTest, ResetAndBeginStartAgainFromTheFirstBackgroundAndTheStartingPlaces)
{
    BeginStory();
    story->AdvanceToNextFrame();
    story->Update(400);
    // Makes sure that the background really was replaced, as the Green check at the end would
    // otherwise prove nothing.
    ASSERT_EQ(DrawnAt(2, 2), Blue);
    story->Reset();
    EXPECT_EQ(story->GetFrameIndex(), 1);
    EXPECT_EQ(lamp->GetX(), 0);
    EXPECT_EQ(cat->GetTint().GetA(), 1.0);
    BeginStory();
    EXPECT_EQ(story->GetFrameIndex(), 0);
    EXPECT_EQ(DrawnAt(2, 2), Red);  // the lamp at its start, over the background
    // After 500 ms the lamp is at (50, 25) and no longer covers (2, 2), so the first background
    // can be seen there again.
    story->Update(500);
    EXPECT_EQ(DrawnAt(2, 2), Green);
}

// The third advance leaves frame 2, the last one. A further advance and a long update must then
// change nothing, and the elements are still drawn where they ended.
TEST_F(DialogCutsceneAnimationTest, PastTheLastFrameTheCutsceneIsFinishedAndStaysSo)
{
    BeginStory();
    testing::internal::CaptureStdout();
    story->AdvanceToNextFrame();
    story->AdvanceToNextFrame();
    story->Update(100);
    story->AdvanceToNextFrame();
    EXPECT_TRUE(story->IsFinished());
    story->AdvanceToNextFrame();
    story->Update(1000);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(story->IsFinished());
    EXPECT_EQ(lamp->GetX(), 0);
    EXPECT_EQ(lamp->GetY(), 0);
    EXPECT_EQ(DrawnAt(2, 2), Red);
}

TEST_F(DialogCutsceneAnimationTest, ACutsceneWithoutFramesIsFinishedAtOnceWithEverythingAtItsStart)
{
    BeginStory();
    // Runs frame 0 to its end so that the lamp is at (100, 50), away from its start, before the
    // other cutscene begins.
    story->Update(1000);
    DialogCutsceneAnimation* empty = Cutscenes()->GetAnimationFromId("Empty");
    ASSERT_NE(empty, nullptr);
    empty->Begin();
    EXPECT_TRUE(empty->IsFinished());
    // The lamp is shared: beginning the other cutscene put it back for both.
    EXPECT_EQ(lamp->GetX(), 0);
    ClearScreen();
    empty->Draw();
    EXPECT_EQ(renderer.PixelAt(2, 2), Red);
}

// The unknown id is left out of the list and the others keep their order.
TEST_F(DialogCutsceneAnimationTest, ElementsThatDoNotExistAreSkippedWithALine)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(story->GetElements(), (std::vector<DialogCutsceneAnimationElement*>{lamp, cat}));
    story->Begin();
    story->AdvanceToNextFrame();
    story->AdvanceToNextFrame();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("\"Ghost\""), std::string::npos) << output;
    // First and last match are the same position, so the line about "Ghost" appears once although
    // GetElements, Begin and two advances all ran inside the capture.
    EXPECT_EQ(output.find("\"Ghost\""), output.rfind("\"Ghost\""));
    EXPECT_NE(output.find("\"Nobody\""), std::string::npos) << output;
}

TEST_F(DialogCutsceneAnimationTest, AnElementWhoseSpriteIsUnknownDrawsNothing)
{
    // The element is built straight from a reader placed inside its Entry, without a manager,
    // because its constructor reads the DialogCutsceneAnimationElement itself.
    auto reader = casefakes::ReaderOn("<Root>" + ElementEntry("Lost", "NoSuchSprite", 0, 0) + "</Root>");
    reader->StartElement("Entry");
    DialogCutsceneAnimationElement lost(*reader);
    lost.Reset();
    ClearScreen();
    lost.Draw();
    EXPECT_EQ(renderer.PixelAt(0, 0), Black);
}

TEST_F(DialogCutsceneAnimationTest, UnknownIdsFindNothingAndAMissingElementFailsTheLoad)
{
    EXPECT_EQ(Cutscenes()->GetAnimationFromId("Nothing"), nullptr);
    EXPECT_EQ(Cutscenes()->GetElementFromId("Nothing"), nullptr);
    auto reader = casefakes::ReaderOn(
        "<Case><DialogCutsceneManager><IdToAnimationHashMap /><IdToElementHashMap><Entry><Id>Half</Id>"
        "<DialogCutsceneAnimationElement><SpriteId>S</SpriteId><OriginalXPosition>1</OriginalXPosition>"
        "</DialogCutsceneAnimationElement></Entry></IdToElementHashMap></DialogCutsceneManager></Case>",
        "Case");
    // A separate manager takes the failing load, so the one in the Case singleton keeps its
    // contents. The element has an X but no Y position, and the message must give the full path to
    // the gap.
    DialogCutsceneManager manager;
    EXPECT_EQ(casefakes::ErrorOf([&] { manager.LoadFromXml(*reader); }),
              "Element not found. \"OriginalYPosition\" in Case/DialogCutsceneManager/IdToElementHashMap/Entry/"
              "DialogCutsceneAnimationElement.");
}

}

namespace
{

using DialogCutsceneSampleCaseTest = casefakes::CaseDataTest;

// The numbers here come from the sample case's own file, so a change to its "LetterFalls" cutscene
// needs a matching change in this test.
TEST_F(DialogCutsceneSampleCaseTest, TheSampleCutsceneMovesItsLetterOverTwoFrames)
{
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    Case* sample = Case::GetInstance();
    sample->GetDialogCutsceneManager()->LoadFromXml(reader);
    sample->GetSpriteManager()->LoadFromXml(reader);
    reader.EndElement();

    DialogCutsceneAnimation* letterFalls = sample->GetDialogCutsceneManager()->GetAnimationFromId("LetterFalls");
    ASSERT_NE(letterFalls, nullptr);
    DialogCutsceneAnimationElement* letter = sample->GetDialogCutsceneManager()->GetElementFromId("FallingLetter");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letterFalls->GetElements(), std::vector<DialogCutsceneAnimationElement*>{letter});
    // The letter holds only a sprite id, which is why the cutscenes could be loaded before the
    // sprites. This checks that the id leads to a real sprite once both are in.
    EXPECT_NE(sample->GetSpriteManager()->GetSpriteFromId(letter->GetSpriteId()), nullptr);

    letterFalls->Begin();
    EXPECT_EQ(letter->GetY(), 120);
    // The letter goes from 120 to 400, so 260 is halfway: 120 + 280 / 2. Advancing then puts it at
    // 400 without waiting for the rest.
    letterFalls->Update(750);
    EXPECT_EQ(letter->GetY(), 260);
    letterFalls->AdvanceToNextFrame();
    EXPECT_EQ(letter->GetY(), 400);
    letterFalls->Update(1000);
    EXPECT_DOUBLE_EQ(letterFalls->GetNewBackgroundOpacity(), 0.5);
    // Leaving the last frame early still completes its tint change, so the letter ends fully
    // transparent.
    letterFalls->AdvanceToNextFrame();
    EXPECT_TRUE(letterFalls->IsFinished());
    EXPECT_EQ(letter->GetTint().GetA(), 0.0);
}

}
