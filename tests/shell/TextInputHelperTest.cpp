// Key and text sequences through the editor: insertion, the editing keys, Enter and Escape, key repeat, caret blink,
// dropped non-ASCII input and the width limit.
#include "shell/TextInputHelper.h"

#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"

#include "ArchiveFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include <string>
#include <vector>

namespace
{

enum class Op
{
    Type,     // a text-input event with the text
    Press,    // key down and up at once
    Down,     // key down
    Up,       // key up
    Tick,     // TextInputHelper::Update with the milliseconds
};

// One step of a key sequence. Type uses only the text; the other operations use only the value.
struct Action
{
    Op op;
    std::string text = {};
    int value = 0;  // key code or milliseconds
};

Action Type(const std::string& text)
{
    return {Op::Type, text};
}
Action Press(int key)
{
    return {Op::Press, {}, key};
}
Action Down(int key)
{
    return {Op::Down, {}, key};
}
Action Up(int key)
{
    return {Op::Up, {}, key};
}
Action Tick(int milliseconds)
{
    return {Op::Tick, {}, milliseconds};
}

// A sequence together with the complete editor state expected after its last action.
struct SequenceCase
{
    const char* name;
    std::vector<Action> actions;
    const char* text;
    int caret;
    bool confirmed;
    bool cancelled;
    bool caretVisible;
};

// Each case starts from an empty text. In the Backspace case the press leaves seven letters, the
// two ticks of 250 ms add up to exactly 500 and remove nothing, and the ticks of 1 and 16 ms
// remove one letter each, whatever their length, leaving "abcde". After the release another 616 ms
// pass without an edit, so the caret has blinked once and is hidden.
const SequenceCase sequenceCases[] = {
    {"typing a, b and c", {Type("a"), Type("b"), Type("c")}, "abc", 3, false, false, true},
    {"two Lefts and a Backspace at the start",
     {Type("a"), Type("b"), Type("c"), Press(SDLK_LEFT), Press(SDLK_LEFT), Press(SDLK_BACKSPACE)},
     "bc", 0, false, false, true},
    {"Backspace at the start does nothing",
     {Type("b"), Type("c"), Press(SDLK_LEFT), Press(SDLK_LEFT), Press(SDLK_BACKSPACE)}, "bc", 0, false, false, true},
    {"Delete at the start removes the next letter",
     {Type("b"), Type("c"), Press(SDLK_LEFT), Press(SDLK_LEFT), Press(SDLK_DELETE)}, "c", 0, false, false, true},
    {"Delete at the end keeps the text", {Type("a"), Type("b"), Press(SDLK_DELETE)}, "ab", 2, false, false, true},
    {"typing in the middle inserts at the caret", {Type("a"), Type("c"), Press(SDLK_LEFT), Type("b")}, "abc", 2,
     false, false, true},
    {"Right stops at the end and Left at the start",
     {Type("a"), Press(SDLK_RIGHT), Press(SDLK_LEFT), Press(SDLK_LEFT)}, "a", 0, false, false, true},
    {"Enter on an empty text does not confirm", {Press(SDLK_RETURN)}, "", 0, false, false, true},
    {"Enter on a one-letter text confirms", {Type("x"), Press(SDLK_RETURN)}, "x", 1, true, false, true},
    {"Escape cancels", {Type("x"), Press(SDLK_ESCAPE)}, "x", 1, false, true, true},
    {"the keypad's Enter and other keys are ignored", {Type("x"), Press(SDLK_KP_ENTER), Press(SDLK_a), Press(SDLK_UP)},
     "x", 1, false, false, true},
    {"non-ASCII characters are dropped whole",
     {Type("\xc3\xa9"), Type("a\xc3\xa9 b"), Type("\xe2\x82\xac"), Type("\t"), Type("\x7f")}, "a b", 3, false, false,
     true},
    {"an event of several letters moves the caret past them all", {Type("ad"), Press(SDLK_LEFT), Type("bc")}, "abcd",
     3, false, false, true},
    {"holding Backspace: one at the press, none for 500 ms, then one each frame",
     {Type("abcdefgh"), Down(SDLK_BACKSPACE), Tick(250), Tick(250), Tick(1), Tick(16), Up(SDLK_BACKSPACE), Tick(16),
      Tick(600)},
     "abcde", 5, false, false, false},
    {"a second press restarts the repeat count",
     {Type("abcdefgh"), Down(SDLK_LEFT), Tick(400), Down(SDLK_LEFT), Tick(400), Up(SDLK_LEFT)}, "abcdefgh", 6, false,
     false, true},
    {"releasing another key does not stop the repeat",
     {Type("abcdefgh"), Down(SDLK_LEFT), Up(SDLK_RIGHT), Tick(501), Tick(1), Up(SDLK_LEFT), Tick(1)}, "abcdefgh", 5,
     false, false, true},
    {"Enter and Escape do not repeat",
     {Type("abc"), Down(SDLK_BACKSPACE), Up(SDLK_BACKSPACE), Down(SDLK_ESCAPE), Tick(501), Tick(1)}, "ab", 2, false,
     true, false},
};

// The editor's state is static, so the fixture puts it back before and after each test.
class TextInputHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A negative limit means no limit. Limit and font are set explicitly because Reset is not
        // meant to clear the limit.
        TextInputHelper::gWidthLimit = -1;
        TextInputHelper::gFont = nullptr;
        TextInputHelper::Init();
    }
    void TearDown() override
    {
        TextInputHelper::gWidthLimit = -1;
        TextInputHelper::gFont = nullptr;
        TextInputHelper::Init();
    }

    static void Run(const std::vector<Action>& actions)
    {
        for (const Action& action : actions)
        {
            switch (action.op)
            {
            case Op::Type:
                TextInputHelper::OnTextInput(action.text);
                break;
            // Down and up follow each other with no Update between them, so a press acts once and
            // can never repeat.
            case Op::Press:
                TextInputHelper::OnKeyDown(action.value);
                TextInputHelper::OnKeyUp(action.value);
                break;
            case Op::Down:
                TextInputHelper::OnKeyDown(action.value);
                break;
            case Op::Up:
                TextInputHelper::OnKeyUp(action.value);
                break;
            case Op::Tick:
                TextInputHelper::Update(action.value);
                break;
            }
        }
    }
};

TEST_F(TextInputHelperTest, KeyAndTextSequencesEditTheText)
{
    for (const SequenceCase& c : sequenceCases)
    {
        // Adds the case name to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        // Without this the text, caret and flags of the previous case would carry over.
        TextInputHelper::Reset();
        Run(c.actions);
        EXPECT_EQ(TextInputHelper::gText, c.text);
        EXPECT_EQ(TextInputHelper::gCaret, c.caret);
        EXPECT_EQ(TextInputHelper::gConfirmed, c.confirmed);
        EXPECT_EQ(TextInputHelper::gCancelled, c.cancelled);
        EXPECT_EQ(TextInputHelper::gCaretVisible, c.caretVisible);
    }
}

TEST_F(TextInputHelperTest, CaretBlinksEvery500MillisecondsAfterAnEdit)
{
    // Each pair is a tick and the visibility after it. The caret flips when 500 ms are full: 499
    // leaves it shown and 1 more hides it. A tick of 1500 holds three flips, an odd number, so the
    // shown caret ends up hidden.
    const std::vector<std::pair<int, bool>> ticks = {
        {499, true}, {1, false}, {499, false}, {1, true}, {1500, false}, {250, false}, {250, true}};
    for (size_t i = 0; i < ticks.size(); ++i)
    {
        TextInputHelper::Update(ticks[i].first);
        EXPECT_EQ(TextInputHelper::gCaretVisible, ticks[i].second) << "tick " << i;
    }

    // An edit shows the caret and restarts the half-period, also a Delete that changes nothing.
    TextInputHelper::Update(400);
    // The text is empty, so Delete has nothing to remove. If the 400 ms were still counted, the
    // following 499 would pass 500 and hide the caret.
    TextInputHelper::OnKeyDown(SDLK_DELETE);
    EXPECT_TRUE(TextInputHelper::gCaretVisible);
    TextInputHelper::Update(499);
    EXPECT_TRUE(TextInputHelper::gCaretVisible);
    // Delete is still held, now for exactly 500 ms. The repeat starts only beyond that, so it does
    // not show the caret again here.
    TextInputHelper::Update(1);
    EXPECT_FALSE(TextInputHelper::gCaretVisible);
}

TEST_F(TextInputHelperTest, ResetClearsTheStateButKeepsTheWidthLimit)
{
    TextInputHelper::gWidthLimit = 120;
    // Leaves everything dirty at once: text, both flags, and a Left key still held 300 ms into its
    // delay.
    Run({Type("abc"), Press(SDLK_RETURN), Press(SDLK_ESCAPE), Down(SDLK_LEFT), Tick(300)});
    TextInputHelper::Reset();
    EXPECT_EQ(TextInputHelper::gText, "");
    EXPECT_EQ(TextInputHelper::gCaret, 0);
    EXPECT_FALSE(TextInputHelper::gConfirmed);
    EXPECT_FALSE(TextInputHelper::gCancelled);
    EXPECT_TRUE(TextInputHelper::gCaretVisible);
    EXPECT_EQ(TextInputHelper::gWidthLimit, 120);
    // No key is held any more: nothing repeats.
    Run({Type("ab"), Tick(1000)});
    // Had Left still counted as held, the 1000 ms tick would have moved the caret back from 2.
    EXPECT_EQ(TextInputHelper::gCaret, 2);
}

TEST_F(TextInputHelperTest, SeededTextAndCaretAreEdited)
{
    // The second argument is the caret; 6 is the end of "Save 1", so Backspace removes the digit.
    ASSERT_TRUE(TextInputHelper::SetText("Save 1", 6));
    Run({Press(SDLK_BACKSPACE), Type("2")});
    EXPECT_EQ(TextInputHelper::gText, "Save 2");
    // A caret left outside the text by its seeder is kept inside while editing.
    TextInputHelper::gCaret = 40;
    Run({Type("!")});
    // The caret of 40 is pulled back to the text's length, 6, so the sign goes to the end and the
    // caret to 7.
    EXPECT_EQ(TextInputHelper::gText, "Save 2!");
    EXPECT_EQ(TextInputHelper::gCaret, 7);
    TextInputHelper::gCaret = -3;
    Run({Press(SDLK_DELETE)});
    // A caret of -3 counts as 0, so Delete removes the first letter.
    EXPECT_EQ(TextInputHelper::gText, "ave 2!");
    EXPECT_EQ(TextInputHelper::gCaret, 0);
}

// Adds a real font, because the width limit is measured in rendered text.
class TextInputWidthLimitTest : public TextInputHelperTest
{
protected:
    void SetUp() override
    {
        // Comes first because it sets the font pointer to null; called later, it would undo the
        // assignment at the end.
        TextInputHelperTest::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        const auto archive = folder.Path() / "common.dat";
        // Packs the system's DejaVu Sans into a temporary archive. These tests need that file at
        // this path, and the entry name must match the one given to Font below.
        testsupport::WriteZipArchive(
            archive, {{"fonts/Sans.ttf", testsupport::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}});
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive.string()));
        font = std::make_unique<Font>("fonts/Sans.ttf", 30, 0, false);
        TextInputHelper::gFont = font.get();
    }
    void TearDown() override
    {
        // Clears the editor's font pointer before the font is deleted. The font goes before
        // TTF_Quit, since SDL_ttf fonts must be closed while the library is still running.
        TextInputHelperTest::TearDown();
        font.reset();
        ResourceLoader::DestroyInstance();
        TTF_Quit();
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<Font> font;
};

TEST_F(TextInputWidthLimitTest, InputThatWouldPassTheLimitIsDroppedWhole)
{
    // Makes sure that a limit one below the width of "abcd" still leaves room for "abc".
    ASSERT_GT(font->GetWidth("abcd"), font->GetWidth("abc"));
    TextInputHelper::gWidthLimit = font->GetWidth("abcd") - 1;
    Run({Type("abc"), Type("d"), Type("de")});
    // Both "d" and "de" are refused, and the caret stays put as well.
    EXPECT_EQ(TextInputHelper::gText, "abc");
    EXPECT_EQ(TextInputHelper::gCaret, 3);
    // Exactly the limit fits.
    TextInputHelper::gWidthLimit = font->GetWidth("abcd");
    Run({Type("d")});
    EXPECT_EQ(TextInputHelper::gText, "abcd");
    // SetText obeys the same limit: it returns false and leaves the old text in place.
    EXPECT_FALSE(TextInputHelper::SetText("abcdefgh", 8));
    EXPECT_EQ(TextInputHelper::gText, "abcd");
    EXPECT_TRUE(TextInputHelper::SetText("ab", 1));
}

TEST_F(TextInputWidthLimitTest, EditsThatStillFitAreAllowedAndALimitBelowZeroIsNone)
{
    TextInputHelper::gWidthLimit = font->GetWidth("WW");
    // Room for exactly two wide letters, so the third W is dropped.
    Run({Type("W"), Type("W"), Type("W")});
    EXPECT_EQ(TextInputHelper::gText, "WW");
    // Left puts the caret between the letters, Backspace removes the first W, and the space gained
    // holds two narrow letters: "iiW".
    Run({Press(SDLK_LEFT), Press(SDLK_BACKSPACE), Type("i"), Type("i")});
    EXPECT_EQ(TextInputHelper::gText, "iiW");
    TextInputHelper::gWidthLimit = -1;
    Run({Type("WWWWWWWWWWWWWWWWWWWW")});
    // The 3 letters already there plus 20 new ones, far wider than the former limit.
    EXPECT_EQ(TextInputHelper::gText.size(), 23u);
}

}
