// The dialog markup: plain text, events at their letters, colour runs, wrapping to the box, the end pause and the
// errors of bad tags.
#include "conversation/Dialog.h"

#include "conversation/ConversationState.h"
#include "foundation/Font.h"
#include "foundation/QuillmereException.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

using dialogtest::Describe;

// Builds dialogs straight from markup, without a conversation, and looks at what the parser made
// of them: text, events and colour runs.
class DialogMarkupTest : public testing::Test
{
protected:
    void SetUp() override { font = dialogtest::InitializeDialogFont(); }

    // A click-driven line without voice.
    static std::unique_ptr<Dialog> Line(const std::string& text)
    {
        // The -1 is the delay before continuing and means that the line waits for a click. A value
        // of 0 or more would add a pause at the end and so change the events these tests list.
        return Dialog::CreateFromText(text, "", 0, -1, false, false, false, false, false, false, true);
    }

    // Gives the message of the failure, or a fixed text if the line could be built, so that a tag
    // which is wrongly accepted shows up as a plain difference between strings.
    static std::string ErrorOf(const std::string& text)
    {
        try
        {
            Line(text);
        }
        catch (const QuillmereException& error)
        {
            return error.what();
        }
        return "(no error)";
    }

    // The font the dialogs wrap with, kept so that the tests measure lines by the same widths.
    Font* font = nullptr;
    // The start-up box: 954 wide, padded by 30 on each side.
    static constexpr int AvailableWidth = 954 - 60;
};

TEST_F(DialogMarkupTest, MarkedUpLinesGiveTheirPlainText)
{
    struct TextCase
    {
        const char* markup;
        const char* text;
    };
    // Tag names ignore case. The parameter of a full stop or half stop replaces its letter, while
    // an ellipsis ignores its parameter. Braces that stand apart from a tag are ordinary letters,
    // and double spaces survive.
    const TextCase cases[] = {
        {"Hello{fullstop} World", "Hello. World"},
        {"Hello{fullstop:!} World", "Hello! World"},
        {"Yes{halfstop} no", "Yes, no"},
        {"Yes{HalfStop:;} no", "Yes; no"},
        {"Wait{ellipsis}", "Wait..."},
        {"Wait{ellipsis:ignored}", "Wait..."},
        {"{aside}I think{/aside} so", "I think so"},
        {"{Speed:20}Fast {emotion:Angry}now{pause:300}!", "Fast now!"},
        {"a  b", "a  b"},
        {"{ lone brace", "{ lone brace"},
        {"lone } brace", "lone } brace"},
        {"", ""},
        {"{playsound:Ding}{shake}{screenshake:5}{nextframe}{zoom}{endzoom}x", "x"},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        // Building also wraps the text and StripEvents does not, so the two agree here because
        // these lines are short enough for one row.
        EXPECT_EQ(Line(c.markup)->GetText(), c.text);
        EXPECT_EQ(Dialog::StripEvents(c.markup), c.text);
    }
}

TEST_F(DialogMarkupTest, EventsStandAtTheirLettersInTheOrderOfTheirTags)
{
    struct EventCase
    {
        const char* markup;
        std::vector<std::string> events;
    };
    // A position is an index into the plain text. In "Hello. World" the stop is letter 5, so the
    // mouth shuts at 5, the pause stands behind it at 6, and the mouth opens at 7, past the space.
    // Without the space it opens at 6. After a final ellipsis no letter follows, so it does not
    // open again. Shake strengths are held between 0 and 100, and a pause reads the number its
    // parameter starts with, or 0 if there is none.
    const EventCase cases[] = {
        {"Hello{fullstop} World", {"Mouth 5 closed", "Pause 6 500", "Mouth 7 open"}},
        {"Hello{fullstop}World", {"Mouth 5 closed", "Pause 6 500", "Mouth 6 open"}},
        {"Wait{ellipsis}", {"Mouth 4 closed", "Pause 5 150", "Pause 6 150", "Pause 7 150"}},
        {"{aside}I think{/aside} so", {"Mouth 0 closed", "Mouth 8 open"}},
        {"{Speed:20}a{SPEED:20}b", {"Speed 0 20", "Speed 1 20"}},
        {"{emotion:Angry}a{otheremotion:Calm}", {"Emotion 0 Angry", "OtherEmotion 1 Calm"}},
        {"{mouth:ON}a{mouth:off}", {"Mouth 0 open", "Mouth 1 closed"}},
        {"{screenshake:250}{screenshake:-5}{screenshake:12.7}", {"ScreenShake 0 100", "ScreenShake 0 0",
                                                                   "ScreenShake 0 12.7"}},
        {"{pause:250ms}{audiopause:x}", {"Pause 0 250", "AudioPause 0 0"}},
        {"{playbgm:Chase}{playbgmpermanently:Calm}", {"PlayBgm 0 Chase", "PlayBgm 0 Calm permanent"}},
        {"{stopbgm}{stopbgmpermanently}{stopbgminstantly}{stopbgminstantlypermanently}",
         {"StopBgm 0", "StopBgm 0 permanent", "StopBgm 0 instant", "StopBgm 0 instant permanent"}},
        {"a{damageplayer}b{damageopponent}{beginbreakdown}{endbreakdown}",
         {"PlayerDamaged 1", "OpponentDamaged 2", "BeginBreakdown 2", "EndBreakdown 2"}},
        {"ab {playsound:Ding}cd {nextframe}", {"Sound 3 Ding", "NextFrame 6"}},
    };
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Describe(Line(c.markup)->GetEvents()), c.events);
    }
}

TEST_F(DialogMarkupTest, AsidesAndEmphasisMakeColourRuns)
{
    using Range = Dialog::ColorRange;
    struct RangeCase
    {
        const char* markup;
        std::vector<Range> ranges;
    };
    // A run is a style, a start and an end that is not included; style 0 is plain, 1 an aside and
    // 2 emphasis. A run is written when a tag changes the style, so "a" to "d" of the nested line
    // get runs and the "e" after the last tag gets none. An aside at the very start leaves an
    // empty plain run in front of it.
    const RangeCase cases[] = {
        {"{aside}I think{/aside} so", {{0, 0, 0}, {1, 0, 7}}},
        {"It {emphasis}is{/emphasis} red", {{0, 0, 3}, {2, 3, 5}}},
        {"a{aside}b{emphasis}c{/emphasis}d{/aside}e", {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {1, 3, 4}}},
        // A closing tag that does not close the open style does nothing; an aside left open has no run of its own.
        {"x{/aside}y", {}},
        {"{aside}a{/emphasis}b", {{0, 0, 0}}},
        {"ab{aside}cd", {{0, 0, 2}}},
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Line(c.markup)->GetColorRanges(), c.ranges);
    }
}

TEST_F(DialogMarkupTest, BadTagsFailWhenTheLineIsReadAndMeasuringNeverFails)
{
    // The message names the tag as the line has it.
    struct Failing
    {
        const char* text;
        const char* tag;
    };
    // Unknown names fail, and so do speed and emotion without their parameter. In the last case a
    // closing brace comes before the opening one in the same word, and everything up to it is
    // reported as the tag. A closing brace in a word without an opening one is just a letter.
    const Failing failing[] = {
        {"{foo}", "{foo}"}, {"a {Bogus:1} b", "{Bogus:1}"}, {"{speed}", "{speed}"},
        {"{emotion}", "{emotion}"}, {"x}y{pause:1}", "x}"},
    };
    for (const auto& [text, tag] : failing)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf(text), std::string("Unknown event. The tag is \"") + tag + "\".");
        // The check made at load has to reject the same lines as building does, while StripEvents
        // must cope with them.
        EXPECT_THROW(Dialog::CheckMarkup(text), QuillmereException);
        EXPECT_NO_THROW(Dialog::StripEvents(text));
    }
    EXPECT_NO_THROW(Dialog::CheckMarkup("Hello{fullstop} {aside}quiet{/aside} {emotion:Sad}"));
    // A tag with a space in it is split into two words, whose braces stay as letters.
    EXPECT_EQ(Line("{emotion:very sad}")->GetText(), "{emotion:very sad}");
    EXPECT_NO_THROW(Dialog::CheckMarkup("{emotion:very sad}"));
}

TEST_F(DialogMarkupTest, LinesWrapToTheBoxAndKeepEveryWord)
{
    std::string markup;
    std::string plain;
    for (int i = 0; i < 40; ++i)
    {
        const std::string word = "word" + std::to_string(i);
        // Words 3, 10, 17 and so on are emphasised, so a wrap that counted the tags as part of the
        // width would break these rows too early.
        markup += (i ? " " : "") + (i % 7 == 3 ? "{emphasis}" + word + "{/emphasis}" : word);
        plain += (i ? " " : "") + word;
    }
    std::unique_ptr<Dialog> dialog = Line(markup);
    const std::string& text = dialog->GetText();
    // Without at least one break the checks below would have nothing to test.
    ASSERT_NE(text.find('\n'), std::string::npos);
    std::string joined = text;
    // A break takes the place of the space between two words, so turning breaks back into spaces
    // must give the original text.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, plain);
    std::size_t start = 0;
    // The loop ends because the last row sets end to the size of the text, which puts start one
    // past it.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(font->GetWidth(line), AvailableWidth) << line;
        // The next word would not have fitted.
        if (end < text.size())
        {
            const std::size_t nextEnd = text.find_first_of(" \n", end + 1);
            // For the last word nextEnd is npos; the length is then a huge unsigned number, which
            // substr cuts off at the end of the text.
            const std::string longer = line + " " + text.substr(end + 1, nextEnd - end - 1);
            // The 5 is a tolerance: a row may also break when the next word would have fitted with
            // less than 5 to spare.
            EXPECT_GT(font->GetWidth(longer), AvailableWidth - 5) << longer;
        }
        start = end + 1;
    }
}

TEST_F(DialogMarkupTest, AWordWiderThanTheBoxIsSplitButNeverInsideATag)
{
    std::string word;
    for (int i = 0; i < 60; ++i)
    {
        word += "MW";
        // True for 2, 7, 12 and so on up to 57, which puts twelve tags into one unbroken word of
        // 120 letters.
        if (i % 5 == 2)
        {
            word += "{emotion:Thinking}";
        }
    }
    std::unique_ptr<Dialog> dialog = Line(word);
    const std::string& text = dialog->GetText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') >= 2, true) << text;
    std::string joined = text;
    // Breaks inside a word are added and replace no space, so here they are removed and not turned
    // into spaces.
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(joined, Dialog::StripEvents(word));
    // All twelve tags survived as events.
    EXPECT_EQ(dialog->GetEvents().size(), 12u);
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        EXPECT_LE(font->GetWidth(text.substr(start, end - start)), AvailableWidth);
        start = end + 1;
    }
}

TEST_F(DialogMarkupTest, AReopenedMouthIsCarriedToTheFirstLetterOfTheWrappedWord)
{
    // Enough filler that "no" is the first word of the second line.
    for (int filler = 1; filler < 200; ++filler)
    {
        // How many filler words fill a row depends on the font, so the test tries one more each
        // time until the last word is the one that wraps.
        std::string markup;
        for (int i = 0; i < filler; ++i)
        {
            markup += "aa ";
        }
        markup += "Yes{halfstop} no";
        std::unique_ptr<Dialog> dialog = Line(markup);
        const std::string& text = dialog->GetText();
        const std::size_t wrapped = text.find("\nno");
        if (wrapped == std::string::npos)
        {
            continue;
        }
        const std::vector<std::string> events = Describe(dialog->GetEvents());
        // The half stop shuts the mouth, pauses and opens the mouth again, and these are the
        // line's only events.
        ASSERT_EQ(events.size(), 3u);
        // The index found is that of the line break, so one more is the "n". The mouth opens at
        // the letter, not at the break.
        EXPECT_EQ(events.back(), "Mouth " + std::to_string(wrapped + 1) + " open");
        return;
    }
    FAIL() << "no filler wrapped the last word";
}

TEST_F(DialogMarkupTest, LinesThatGoOnByThemselvesEndWithAPause)
{
    const std::string text = "Done{fullstop}";
    // "Done." has its stop at letter 4. A line that waits for a click has just the closed mouth
    // and the stop's own pause, with nothing added at the end.
    EXPECT_EQ(Describe(Line(text)->GetEvents()).size(), 2u);
    auto automatic = Dialog::CreateFromText(text, "", 0, 0, false, false, false, false, false, false, true);
    // A delay of 0 still adds its pause, so the end pause depends on the delay not being -1 and
    // not on its length.
    EXPECT_EQ(Describe(automatic->GetEvents()).back(), "Pause 5 0");
    auto delayed = Dialog::CreateFromText(text, "", 0, 750, false, false, false, false, false, false, true);
    EXPECT_EQ(Describe(delayed->GetEvents()).back(), "Pause 5 750");
    auto plain = Dialog::CreateFromPlainText("Done{emotion:Happy}");
    // Tags are read in this kind of line too. The emotion and the end pause share position 4 and
    // keep their order, the pause last.
    EXPECT_EQ(Describe(plain->GetEvents()), (std::vector<std::string>{"Emotion 4 Happy", "Pause 4 0"}));
    EXPECT_TRUE(plain->GetIsNonInteractive());
}

}

namespace
{

// Lines made of letters, spaces, braces, colons and tag names in a narrow box: building either succeeds with events
// in order inside the text and runs that join up, or fails with the markup's message, exactly when checking the
// markup at load fails.
TEST_F(DialogMarkupTest, ArbitraryMarkupNeverBreaksTheRules)
{
    Font* font = dialogtest::InitializeDialogFont();
    // The box belongs to Dialog as a whole and not to one line, so this affects all dialogs made
    // from here on, and the width constant of the fixture does not hold in this test.
    Dialog::Initialize(3, 370, 160, 167, 30, font);
    // Loose braces and colons can join with their neighbours into tags by chance, such as "{" +
    // "a" + "}". The space is listed twice to make it more frequent, and the long run of letters
    // forces splits inside a word.
    const char* const pieces[] = {"a", "W", "mm", " ", " ", "{", "}", ":", "{fullstop}", "{halfstop:;}",
                                  "{ellipsis}", "{aside}", "{/aside}", "{emphasis}", "{/emphasis}", "{pause:20}",
                                  "{speed:0}", "{mouth:on}", "{shake}", "{Zoom}", "{foo}", "{pause}",
                                  "MMMMMMMMMMMMMMMM", "{fullstop:{}"};
    // A fixed seed gives the same lines in each run. The generator's numbers are set by the C++
    // standard, and taking the remainder avoids the distributions, whose results differ between
    // libraries.
    std::mt19937 random(20261231);
    for (int round = 0; round < 3000; ++round)
    {
        std::string markup;
        // From 0 to 23 pieces, so the empty line is among the inputs.
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
        {
            markup += pieces[random() % std::size(pieces)];
        }
        SCOPED_TRACE(markup);
        bool checkFails = false;
        try
        {
            Dialog::CheckMarkup(markup);
        }
        catch (const QuillmereException& error)
        {
            checkFails = true;
            // Searching backwards from position 0 can match at the start alone, so this asks
            // whether the message begins with the text.
            EXPECT_EQ(std::string(error.what()).rfind("Unknown event. The tag is \"", 0), 0u) << error.what();
        }
        std::unique_ptr<Dialog> dialog;
        try
        {
            dialog = Line(markup);
        }
        catch (const QuillmereException& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Unknown event. The tag is \"", 0), 0u) << error.what();
        }
        // Holds in both directions: no line passes the check and then fails to build, and none is
        // rejected that could have been built.
        ASSERT_EQ(dialog == nullptr, checkFails);
        if (!dialog)
        {
            continue;
        }
        const int length = static_cast<int>(dialog->GetText().size());
        int previous = 0;
        for (const auto& event : dialog->GetEvents())
        {
            // Events may share a position, and one behind the last letter has the text's length as
            // its position, so both bounds include equality.
            EXPECT_GE(event->position, previous);
            EXPECT_LE(event->position, length);
            previous = event->position;
        }
        int runEnd = 0;
        for (const Dialog::ColorRange& range : dialog->GetColorRanges())
        {
            // The first run starts at 0 and a later one where the run before it ended, without a
            // gap or overlap. Empty runs are allowed.
            EXPECT_EQ(range.start, runEnd);
            EXPECT_LE(range.start, range.end);
            runEnd = range.end;
        }
        // The runs may stop short of the end, because the text after the last change of style has
        // no run.
        EXPECT_LE(runEnd, length);

        // Every such line is revealed in the end: no pause or speed holds it for ever.
        ConversationState state;
        dialog->Begin(&state);
        int frames = 0;
        // The limit is 3000 frames of 16 ms, or 48 seconds of dialog time, so a line that is stuck
        // fails the test and does not hang it.
        while (!dialog->IsReadyToContinue() && frames < 3000)
        {
            dialog->Update(16);
            ++frames;
        }
        EXPECT_TRUE(dialog->IsReadyToContinue());
        EXPECT_EQ(dialog->GetVisibleText(), dialog->GetText());
        // The state is declared after the dialog and is destroyed before it, so the dialog is
        // reset while the state still exists.
        dialog->Reset();
    }
    // Puts the usual box back in place of the narrow one set at the start.
    dialogtest::InitializeDialogFont();
}

}
