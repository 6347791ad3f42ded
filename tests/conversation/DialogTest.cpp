// The dialog box: reveal timing with pauses and speed changes, events raised at their letters, completing the text
// early, clicks, letter blips, the pauses at voice volume 0, and the voice clip on the real mixer.
#include "conversation/Dialog.h"

#include "conversation/ConversationState.h"
#include "foundation/AudioPlayer.h"
#include "foundation/ResourceLoader.h"
#include "shell/PerUserFiles.h"
#include "ui/EvidenceSelector.h"

#include "CaseContentFakes.h"
#include "DialogTestSupport.h"
#include "MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using dialogtest::Describe;
using dialogtest::RecordingListener;

// Fixture for the dialog tests. It extends the case-data fixture with the dialog font, a fixed
// voice volume and a conversation state. The tests advance time by calling Update with chosen
// frame lengths, so the reveal results don't depend on the speed of the machine.
class DialogTest : public casefakes::CaseDataTest
{
protected:
    void SetUp() override
    {
        CaseDataTest::SetUp();
        dialogtest::InitializeDialogFont();
        // The volume is a global that outlives the test. Saving it here and restoring it in
        // TearDown lets a test set it freely, even if an assertion ends that test early.
        savedVoiceVolume = gVoiceVolume;
        // A volume above zero gives the normal pause lengths and no letter blips. Tests of the
        // silent behaviour set it to 0 themselves before they create the line.
        gVoiceVolume = 1;
    }

    void TearDown() override
    {
        gVoiceVolume = savedVoiceVolume;
        CaseDataTest::TearDown();
    }

    // Makes an unvoiced line with the special modes off. A delay of -1 gives a line that waits for
    // a click; 0 or more gives one that goes on by itself and ignores clicks.
    static std::unique_ptr<Dialog> Line(const std::string& text, int delay = -1)
    {
        return Dialog::CreateFromText(text, "", 0, delay, false, false, false, false, false, false, true);
    }

    // Revealed letters after each frame of the given length.
    static std::vector<int> Reveal(Dialog& dialog, int frameMs, int frames)
    {
        // The counts are running totals, not letters per frame, so they stop growing once the text
        // is complete.
        std::vector<int> counts;
        for (int i = 0; i < frames; ++i)
        {
            dialog.Update(frameMs);
            counts.push_back(dialog.GetRevealedLetterCount());
        }
        return counts;
    }

    // Milliseconds of 1 ms frames until the line is ready; -1 if it never is within the limit.
    static int MsUntilReady(Dialog& dialog, int limit = 20000)
    {
        // Counting starts at 1 because the result includes the frame that made the line ready: a
        // line ready after its first update gives 1, not 0. Begin must have been called before.
        for (int ms = 1; ms <= limit; ++ms)
        {
            dialog.Update(1);
            if (dialog.IsReadyToContinue())
            {
                return ms;
            }
        }
        return -1;
    }

    // Handed by pointer to each Begin. As a fixture member it is new for each test but shared by
    // the dialogs within one, so flags set through one line are still there for the next. It
    // outlives the dialogs, which are locals of the test bodies.
    ConversationState state;
    double savedVoiceVolume = 1;
};

TEST_F(DialogTest, LettersAppearEvery33MsFromTheThirdFrameOfSixteen)
{
    auto dialog = Line("abcdefghij");
    dialog->Begin(&state);
    EXPECT_EQ(dialog->GetMsPerLetter(), 33);
    // The sums of the 16 ms frames are 16, 32, 48, 64, 80, 96, 112 and 128. Divided by 33 and
    // rounded down they give 0, 0, 1, 1, 2, 2, 3, 3: time left over from one frame carries into
    // the next.
    EXPECT_EQ(Reveal(*dialog, 16, 8), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));

    auto fast = Line("abcdefghij");
    fast->Begin(&state);
    // A long frame reveals several letters at once: 100 / 33 gives 3, 200 gives 6, 300 gives 9. At
    // 400 ms the time would cover 12 letters, but the count stops at the ten there are.
    EXPECT_EQ(Reveal(*fast, 100, 4), (std::vector<int>{3, 6, 9, 10}));
    EXPECT_TRUE(fast->IsReadyToContinue());
    EXPECT_EQ(fast->GetVisibleText(), "abcdefghij");
}

TEST_F(DialogTest, PausesHoldTheLettersAndSpeedChangesTakeEffectAtTheirLetter)
{
    // A line's markup and the time it should need, written as letters times their speed, plus
    // pauses, plus the 1 ms frame that passes the limit. The fullstop tag adds a letter of its own
    // and 500 ms, so "a{fullstop}b" takes 3 * 33 + 500 + 1 = 600. A speed of zero or below shows
    // letters at once, leaving only pauses to cost time.
    struct TimingCase
    {
        const char* markup;
        int readyAfterMs;
    };
    // Letters cost 33 ms each; a letter is shown once its time has fully passed.
    const TimingCase cases[] = {
        {"abcd", 4 * 33 + 1},
        {"ab{pause:100}cd", 4 * 33 + 100 + 1},
        {"{speed:10}abcd", 4 * 10 + 1},
        {"ab{speed:10}cd", 2 * 33 + 2 * 10 + 1},
        {"a{fullstop}b", 3 * 33 + 500 + 1},
        {"{speed:0}abcdef", 1},
        {"{speed:-5}abc{pause:40}def", 41},
    };
    for (const TimingCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        auto dialog = Line(c.markup);
        dialog->Begin(&state);
        // The tolerance is smaller than the cheapest timed letter in the table, 10 ms, so a letter
        // or pause counted once too often or too seldom still fails.
        EXPECT_NEAR(MsUntilReady(*dialog), c.readyAfterMs, 4);
    }
}

TEST_F(DialogTest, APauseCutsTheVisibleTextAtItsLetterUntilItEnds)
{
    auto dialog = Line("ab{pause:200}cdef");
    dialog->Begin(&state);
    // One long frame runs past the pause: 150 / 33 gives 4 letters by time, while the pause sits
    // after the second. The revealed count therefore reads 4 although the visible text is cut at
    // "ab".
    dialog->Update(150);
    EXPECT_EQ(dialog->GetRevealedLetterCount(), 4);
    EXPECT_EQ(dialog->GetVisibleText(), "ab");
    EXPECT_GT(dialog->GetPauseRemainingMs(), 0);
    // The pause is split in two at a voice; the part with the mouth shut holds the text too.
    dialog->Update(100);
    EXPECT_EQ(dialog->GetVisibleText(), "ab");
    EXPECT_GT(dialog->GetAudioPauseRemainingMs(), 0);
    // The pause ends mid-frame: the rest of the frame counts toward letters, which come in the next frame.
    dialog->Update(130);
    EXPECT_EQ(dialog->GetPauseRemainingMs(), 0);
    EXPECT_EQ(dialog->GetVisibleText(), "ab");
    // Even a 1 ms frame is enough now, because the four letters were already counted before the
    // pause; lifting the cut shows "abcd" in one go.
    dialog->Update(1);
    EXPECT_EQ(dialog->GetVisibleText(), "abcd");
}

TEST_F(DialogTest, EventsAreRaisedAsTheRevealReachesThemAndAPauseStopsTheRest)
{
    // Registered before the first update so that no event is missed. Being declared before the
    // dialog, it is also destroyed after it.
    RecordingListener listener;
    auto dialog = Line("a{shake}b{zoom}{pause:100}{endzoom}c");
    dialog->Begin(&state);
    dialog->Update(16);
    EXPECT_TRUE(listener.heard.empty());
    // The total is now 36 ms, past the 33 of the first letter, which reaches the shake at position
    // 1. The next frame brings it to 69, past 66, and reaches the zoom at position 2.
    dialog->Update(20);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Shake"}));
    dialog->Update(33);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Shake", "Zoom"}));
    // The pause's two parts hold back the event after them until both have passed.
    dialog->Update(120);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Shake", "Zoom"}));
    dialog->Update(70);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Shake", "Zoom", "EndZoom"}));
}

TEST_F(DialogTest, FinishingEarlyRaisesOnlyTheEventsThatMustStillTakeEffect)
{
    // Mixes lasting effects with momentary ones. Shake, mouth, pause and screen shake mean nothing
    // once the text is complete and are dropped; emotion, zoom, frame, damage and breakdown change
    // the scene and must still be raised, in markup order.
    const std::string markup = "a{shake}{mouth:on}{emotion:Glad}{pause:50}{zoom}{playsound:Ding}{screenshake:9}"
                               "{speed:5}{nextframe}{damageplayer}{beginbreakdown}b";
    {
        RecordingListener listener;
        testsupport::SoundLog sounds;
        auto dialog = Line(markup);
        dialog->Begin(&state);
        // The argument allows the sounds of the skipped part to play. The speed change is applied
        // as well, which the 5 ms per letter below shows.
        dialog->FinishRevealing(true);
        EXPECT_EQ(listener.heard,
                  (std::vector<std::string>{"Emotion Glad", "Zoom", "NextFrame", "PlayerDamaged", "BeginBreakdown"}));
        EXPECT_EQ(sounds.Count("Ding"), 1);
        EXPECT_EQ(dialog->GetMsPerLetter(), 5);
        EXPECT_TRUE(dialog->IsReadyToContinue());
        EXPECT_TRUE(dialog->GetIsFinished());
        EXPECT_TRUE(state.skipOneTimeEmotions);
    }
    {
        // Fast-forwarding leaves the sounds out; so does finishing without them.
        testsupport::SoundLog sounds;
        state.isFastForwarding = true;
        auto dialog = Line(markup);
        dialog->Begin(&state);
        dialog->FinishRevealing(true);
        // Cleared before the second line so that only the false argument can silence that one.
        // Left set, it would hide a fault in how the argument is handled.
        state.isFastForwarding = false;
        auto quiet = Line(markup);
        quiet->Begin(&state);
        quiet->FinishRevealing(false);
        EXPECT_EQ(sounds.Count("Ding"), 0);
    }
    {
        // Events already raised are not raised again.
        RecordingListener listener;
        auto dialog = Line("{zoom}ab{endzoom}");
        dialog->Begin(&state);
        // The first frame reveals no letter after 1 ms, but it already raises the event at
        // position 0. Finishing then has only EndZoom left to raise.
        dialog->Update(1);
        dialog->FinishRevealing(true);
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"Zoom", "EndZoom"}));
    }
}

TEST_F(DialogTest, AClickCompletesTheTextAndOnACompleteLineAsksToContinue)
{
    auto dialog = Line("Some words{fullstop}");
    dialog->Begin(&state);
    dialog->Update(40);
    // True means the click was used up by the line, here to complete the text. False means the
    // line made no use of it, so the caller may go on to the next line.
    EXPECT_TRUE(dialog->HandleClick());
    EXPECT_EQ(dialog->GetVisibleText(), "Some words.");
    EXPECT_TRUE(dialog->IsReadyToContinue());
    EXPECT_FALSE(dialog->HandleClick());

    // With a delay of 0 the line runs by itself. A click neither completes it nor shows a letter,
    // and the false result here doesn't mean that the text is complete.
    auto automatic = Line("Later", 0);
    automatic->Begin(&state);
    EXPECT_FALSE(automatic->HandleClick());
    EXPECT_EQ(automatic->GetRevealedLetterCount(), 0);

    // Plain text is fully visible right after Begin, without an update, so its first click already
    // asks to continue.
    auto plain = Dialog::CreateFromPlainText("All at once");
    plain->Begin(&state);
    EXPECT_EQ(plain->GetVisibleText(), "All at once");
    EXPECT_FALSE(plain->HandleClick());
}

TEST_F(DialogTest, LetterBlipsSoundOnlyWithoutAVoiceAndAtMostEvery50Ms)
{
    testsupport::SoundLog sounds;
    gVoiceVolume = 0;
    auto dialog = Line("abcdefghijklmnopqrstuvwxyz");
    dialog->Begin(&state);
    std::vector<int> blipsAfterFrame;
    for (int i = 0; i < 8; ++i)
    {
        dialog->Update(16);
        blipsAfterFrame.push_back(sounds.Count(Dialog::LetterBlipSoundId));
    }
    // The first frame's step reveals nothing yet but sounds; the next blips wait for 50 ms and a revealing frame.
    EXPECT_EQ(blipsAfterFrame, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));

    sounds.Clear();
    // This line has no clip either, so it's the volume above zero that silences the blips. The 40
    // frames make 640 ms, time for 19 letters that would otherwise sound several times.
    gVoiceVolume = 0.5;
    auto voiced = Line("abcdefghijklmnopqrstuvwxyz");
    voiced->Begin(&state);
    Reveal(*voiced, 16, 40);
    EXPECT_EQ(sounds.Count(Dialog::LetterBlipSoundId), 0);
}

TEST_F(DialogTest, PausesAreSplitForTheMouthByTheVoiceVolume)
{
    // A volume, a delay and a markup with the events the run should hold after Begin. Above zero
    // the last 300 ms of these pauses become an AudioPause: 1000 splits into 700 and 300, and the
    // 500 of a full stop into 200 and 300. At zero there is no split, and a pause on a clicked
    // line becomes one AudioPause of 500.
    struct VolumeCase
    {
        double volume;
        int delay;
        const char* markup;
        std::vector<std::string> events;
    };
    const VolumeCase cases[] = {
        {0.5, -1, "a{fullstop}", {"Mouth 1 closed", "Pause 2 200", "AudioPause 2 300"}},
        {0.5, -1, "a{pause:1000}", {"Pause 1 700", "AudioPause 1 300"}},
        {0, -1, "a{pause:2000}b{halfstop}", {"AudioPause 1 500", "Mouth 2 closed", "AudioPause 3 500"}},
        {0, -1, "a{audiopause:80}", {"AudioPause 1 80"}},
        {0, 300, "a{pause:2000}", {"AudioPause 1 2000", "AudioPause 1 300"}},
    };
    for (const VolumeCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        // Set before the line is created and begun, since the events to play are prepared by the
        // time Begin returns.
        gVoiceVolume = c.volume;
        auto dialog = Line(c.markup, c.delay);
        dialog->Begin(&state);
        EXPECT_EQ(Describe(dialog->GetPlaybackEvents()), c.events);
    }
}

TEST_F(DialogTest, AtVoiceVolumeZeroEachPauseOfAClickedLineLasts500Ms)
{
    gVoiceVolume = 0;
    auto longPause = Line("a{pause:2000}b");
    longPause->Begin(&state);
    auto halfStop = Line("a{halfstop}b");
    halfStop->Begin(&state);
    // Two letters and one pause of 500 ms each.
    EXPECT_NEAR(MsUntilReady(*longPause), 2 * 33 + 500 + 1, 4);
    EXPECT_NEAR(MsUntilReady(*halfStop), 3 * 33 + 500 + 1, 4);

    // An automatic line has no click to move it along, so its written pause sets the pace and
    // isn't shortened: 66 + 2000 + 1 = 2067 ms.
    auto automatic = Line("a{pause:2000}b", 0);
    automatic->Begin(&state);
    EXPECT_NEAR(MsUntilReady(*automatic), 2 * 33 + 2000 + 1, 4);
}

TEST_F(DialogTest, ARunCanBeRepeatedWithFreshEventCopies)
{
    RecordingListener listener;
    auto dialog = Line("{shake}ab");
    // Reset after each run returns the line to a state from which Begin can start again. A run
    // must not use up the events parsed from the markup; otherwise the second would be silent and
    // the list checked at the end empty.
    for (int run = 0; run < 2; ++run)
    {
        dialog->Begin(&state);
        MsUntilReady(*dialog);
        dialog->Reset();
    }
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Shake", "Shake"}));
    EXPECT_EQ(Describe(dialog->GetEvents()), (std::vector<std::string>{"Shake 0"}));
}

TEST_F(DialogTest, AMustPresentLineOpensItsSelectorOnceCompleteAndEndsWhenItCloses)
{
    RecordingListener listener;
    auto dialog = Dialog::CreateFromText("Show me", "", 0, -1, false, false, false, false, false, true, true);
    dialog->Begin(&state);
    dialog->FinishRevealing(true);
    // Completing the text doesn't open the selector by itself; the test gives the line a frame to
    // do so.
    dialog->Update(16);
    EXPECT_TRUE(dialog->IsEvidenceSelectorShowing());
    // While the selector is open the line reports clicks as used, so a caller can't move past it
    // before evidence is chosen.
    EXPECT_TRUE(dialog->HandleClick());
    dialog->GetEvidenceSelector()->Hide();
    // Hiding may take several frames. The limit of 40, or 640 ms, keeps a selector that never
    // closes from hanging the test; the assertion after the loop reports that case.
    for (int i = 0; i < 40 && dialog->IsEvidenceSelectorShowing(); ++i)
    {
        dialog->Update(16);
    }
    ASSERT_FALSE(dialog->IsEvidenceSelectorShowing());
    dialog->Update(16);
    dialog->Update(16);
    EXPECT_TRUE(dialog->GetIsFinished());
    // The request is heard twice, so a listener must cope with getting it more than once for the
    // same line.
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "EndRequested"), 2);
}

TEST_F(DialogTest, AnInterrogationLineEnablesItsTabsOnceCompleteAndItsArrowsAsAllowed)
{
    // Whether the line belongs to a confrontation, and whether its end tab should become usable.
    // The same flag also picks the label of that tab.
    struct TabCase
    {
        bool inConfrontation;
        bool endEnabled;
    };
    // No confrontation runs, so one counts no open topics: its end tab stays off.
    const TabCase cases[] = {{false, true}, {true, false}};
    for (const TabCase& c : cases)
    {
        SCOPED_TRACE(c.inConfrontation);
        auto dialog =
            Dialog::CreateFromText("A statement", "", 0, -1, true, false, c.inConfrontation, true, false, false, true);
        EXPECT_EQ(dialog->GetEndInterrogationTab().text, c.inConfrontation ? "BACK TO TOPICS" : "END INTERROGATION");
        dialog->Begin(&state);
        dialog->Update(16);
        EXPECT_FALSE(dialog->GetPressForInfoTab().isEnabled);
        EXPECT_FALSE(dialog->GetEndInterrogationTab().isEnabled);
        dialog->FinishRevealing(true);
        // Tabs are switched on in an update, not by completing the text, so this frame has to come
        // before the checks.
        dialog->Update(16);
        EXPECT_TRUE(dialog->GetPressForInfoTab().isEnabled);
        // The case holds no evidence to present.
        EXPECT_FALSE(dialog->GetPresentEvidenceTab().isEnabled);
        EXPECT_EQ(dialog->GetEndInterrogationTab().isEnabled, c.endEnabled);
        EXPECT_TRUE(dialog->GetNavigateBackArrow().isEnabled);
        EXPECT_FALSE(dialog->GetNavigateForwardArrow().isEnabled);
        // A complete statement with nothing clicked asks to continue.
        EXPECT_FALSE(dialog->HandleClick());
    }
}

// The voice clips on the real mixer, from the sample case that the content builder makes.
class DialogVoiceTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
#ifndef QUILLMERE_SAMPLE_CASES_DIR
        // Skipping in SetUp leaves out the test body, but TearDown still runs, so it must cope
        // with neither audio nor case having been set up.
        GTEST_SKIP() << "the build makes no content";
#else
        // Audio has to be enabled before Init. The assertion after it ends the set-up if the mixer
        // couldn't be opened, as the tests wait for real playback.
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        ASSERT_TRUE(AudioPlayer::IsEnabled());
        // The folder and the file name are joined as they are, so the folder must end with a
        // separator.
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(std::string(QUILLMERE_SAMPLE_CASES_DIR) +
                                                                  "SampleCase.qmrcase"));
#endif
    }

    void TearDown() override
    {
        // The test's dialogs are already destroyed here, as they are locals of its body. The case
        // goes before the audio that played its clips, and the base fixture last, the reverse of
        // SetUp.
        ResourceLoader::GetInstance()->UnloadCase();
        AudioPlayer::Quit();
        AudioPlayer::SetEnabled(false);
        DialogTest::TearDown();
    }

    // Two letters need only about 66 ms, so in these tests it's the voice that keeps a line from
    // being ready, not the text.
    static std::unique_ptr<Dialog> Voiced(const std::string& path, int leadIn)
    {
        return Dialog::CreateFromText("Hi", path, leadIn, -1, false, false, false, false, false, false, true);
    }
};

TEST_F(DialogVoiceTest, TheVoiceStartsAfterItsLeadInAndHoldsTheLineUntilItEnds)
{
    auto dialog = Voiced("Voice/SampleCase/WitnessKnock", 100);
    dialog->Begin(&state);
    dialog->Update(60);
    EXPECT_EQ(AudioPlayer::GetPlayingDialog(), "");
    // The total of 120 ms passes the 100 ms lead-in. The letters didn't wait for the voice: both
    // are shown, yet the line isn't ready while the clip plays.
    dialog->Update(60);
    EXPECT_EQ(AudioPlayer::GetPlayingDialog(), "Voice/SampleCase/WitnessKnock");
    EXPECT_EQ(dialog->GetRevealedLetterCount(), 2);
    EXPECT_FALSE(dialog->IsReadyToContinue());
    // The clip plays in real time, so the test has to wait for it. No update follows, which shows
    // that readiness is asked of the player and not remembered from the last frame.
    ASSERT_TRUE(mediafixtures::WaitUntil([] { return AudioPlayer::GetPlayingDialog().empty(); }));
    EXPECT_TRUE(dialog->IsReadyToContinue());
}

TEST_F(DialogVoiceTest, AClickStopsTheVoiceAndAClipMissingFromTheArchiveCountsAsUnvoiced)
{
    auto dialog = Voiced("Voice/SampleCase/WitnessKnock", 0);
    dialog->Begin(&state);
    dialog->Update(16);
    ASSERT_EQ(AudioPlayer::GetPlayingDialog(), "Voice/SampleCase/WitnessKnock");
    EXPECT_TRUE(dialog->HandleClick());
    EXPECT_EQ(AudioPlayer::GetPlayingDialog(), "");
    EXPECT_TRUE(dialog->IsReadyToContinue());

    auto missing = Voiced("Voice/SampleCase/Nowhere", 0);
    missing->Begin(&state);
    missing->Update(16);
    // At 116 ms both letters are out. A missing clip must not leave the line waiting for a voice
    // that never starts.
    missing->Update(100);
    EXPECT_TRUE(missing->IsReadyToContinue());
}

TEST_F(DialogVoiceTest, AClipSharedByTwoLiveDialogsStaysUntilTheLastOneGoes)
{
    auto first = Voiced("Voice/SampleCase/WitnessHoldOn", 0);
    auto second = Voiced("Voice/SampleCase/WitnessHoldOn", 0);
    // Creating a dialog already counts it as a user of its clip; neither has begun yet.
    EXPECT_EQ(Dialog::GetVoiceClipUserCount("Voice/SampleCase/WitnessHoldOn"), 2);
    first.reset();
    EXPECT_EQ(Dialog::GetVoiceClipUserCount("Voice/SampleCase/WitnessHoldOn"), 1);
    second->Begin(&state);
    second->Update(16);
    EXPECT_EQ(AudioPlayer::GetPlayingDialog(), "Voice/SampleCase/WitnessHoldOn");
    // Playback is stopped first, so the clip isn't sounding when its last user goes.
    AudioPlayer::StopDialog();
    second.reset();
    EXPECT_EQ(Dialog::GetVoiceClipUserCount("Voice/SampleCase/WitnessHoldOn"), 0);
    // With no user left the clip is unloaded, so the player can't start it by its path any more.
    EXPECT_FALSE(AudioPlayer::PlayDialog("Voice/SampleCase/WitnessHoldOn"));
}

}

namespace
{

// The colour of the most covered pixel in the columns [fromX, toX) of the first text line.
uint32_t BrightestPixel(const testsupport::HeadlessDisplay& display, int fromX, int toX)
{
    uint32_t brightest = 0;
    // Below any possible sum, so that even a black pixel replaces the start value. An empty column
    // range leaves the result at 0.
    int best = -1;
    for (int x = fromX; x < toX; ++x)
    {
        // The rows start at the box's top plus its padding, 370 + 30 = 400, and take in the first
        // line of text.
        for (int y = 400; y < 450; ++y)
        {
            const uint32_t pixel = display.PixelAt(x, y);
            // Adds red, green and blue and leaves out alpha. Edge pixels of a letter are blended
            // with the darker box, so the highest sum belongs to a pixel that shows the pure text
            // colour.
            const int sum = int(pixel >> 24) + int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF);
            if (sum > best)
            {
                best = sum;
                brightest = pixel;
            }
        }
    }
    return brightest;
}

// Each channel within 2 of the expected 0xRRGGBBAA (the colours' bytes may be rounded either way).
testing::AssertionResult IsNear(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The channels are compared as signed numbers, since an unsigned difference would wrap
        // when the actual value is the smaller. For an expected 0x87, 0x85 passes and 0x84
        // doesn't. Alpha is checked too.
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (a - e > 2 || e - a > 2)
        {
            return testing::AssertionFailure() << std::hex << actual << " is not " << expected;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(DialogTest, TheTextIsDrawnInTheColoursOfItsRuns)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    Font* font = dialogtest::InitializeDialogFont();
    display.FinishTextures();
    display.Clear();
    auto dialog = Line("{aside}HHHH{/aside}HHHH {emphasis}HHHH{/emphasis}");
    dialog->Begin(&state);
    dialog->FinishRevealing(false);
    dialog->Draw(0, 0);
    // The left edge of the text: the box's x of 3 plus its padding of 30.
    const int x0 = 33;
    const int aside = font->GetWidth("HHHH");
    // Includes the space, so this is where the emphasised run begins. That run is again four
    // letters, so its width equals that of the aside.
    const int normal = font->GetWidth("HHHHHHHH ");
    // The margins keep a neighbour's pixels out of each range. They matter because the brightest
    // pixel wins: white sums to 765 against 576 for the aside colour and 357 for the emphasis, so
    // one stray white pixel would fail the check.
    EXPECT_TRUE(IsNear(BrightestPixel(display, x0 + 2, x0 + aside - 2), 0x87CEEBFFu));
    EXPECT_TRUE(IsNear(BrightestPixel(display, x0 + aside + 2, x0 + normal - 4), 0xFFFFFFFFu));
    EXPECT_TRUE(IsNear(BrightestPixel(display, x0 + normal + 2, x0 + normal + aside - 2), 0xFF3333FFu));
}

}
