// The prompt overlay: no input while fading in, answers from buttons, OK, Enter, Cancel and Escape, no second answer
// while fading out, the fade-out reset, the layout figures, a header wrapped inside the screen, and the dimming and
// caret drawn at the prompt's opacity.
#include "ui/PromptOverlay.h"

#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"
#include "shell/TextInputHelper.h"

#include "WidgetTestFixture.h"

#include <SDL.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Drives a prompt through its life, frame by frame: Begin, a fade-in of 300 ms, an answer, a
// fade-out of 300 ms. Clicks come from the fake mouse and keys from TextInputHelper; both take
// effect in the prompt's next Update, and the answer reaches the recorder through the event
// provider's listeners. The fixture sets the static fonts, background and text input state anew
// for each test, since some tests change them. Layout tests compare positions with sums over font
// heights and widths, and one drawing test reads pixels.
class AnswerRecorder : public PromptOverlayEventListener
{
public:
    void OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value) override
    {
        answers.emplace_back(sender, value);
        // The reset is called from inside the callback, while the prompt is still handing out its
        // answer. It calls off the fade-out that the answer would otherwise bring.
        if (keepShown)
        {
            sender->ResetFadeOut();
        }
    }
    std::vector<std::pair<PromptOverlay*, std::string>> answers;
    bool keepShown = false;
};

class PromptOverlayTest : public WidgetTest
{
protected:
    PromptOverlayTest() : background(ResourceLoader::GetInstance()->LoadImage("image/ConfrontationDarkBackground.png"))
    {
        display.FinishTextures();
        headerFont = display.GetFont("PromptOverlayFont");
        textFont = display.GetFont("");
        // The fonts and the background are shared by all buttons and prompts. One test sets them
        // to null, so each fixture has to set them again.
        PromptButton::Initialize(headerFont);
        PromptOverlay::Initialize(headerFont, textFont, background.get());
        EventProviders::AddListener(EventProviders::PromptOverlayEventListeners, &recorder);
        TextInputHelper::Init();
        // These two outlive a prompt: a limit set by one test's Begin would otherwise refuse typed
        // text in a later one.
        TextInputHelper::gWidthLimit = -1;
        TextInputHelper::gFont = nullptr;
    }

    // The centre of the button's text.
    static Vector2 CentreOf(const PromptButton& button)
    {
        // The click rectangle depends on the button's position, so the buttons must be laid out
        // before this is asked.
        const Rectangle r = button.GetClickRect();
        return Vector2(r.x + r.width / 2, r.y + r.height / 2);
    }

    // One frame: the click (if any) lands, the prompt updates, the frame's click is forgotten.
    void Frame(PromptOverlay& prompt, int msDelta)
    {
        prompt.Update(msDelta);
        mouse.EndFrame();
    }

    std::unique_ptr<Image> background;
    Font* headerFont = nullptr;
    Font* textFont = nullptr;
    AnswerRecorder recorder;
};

// Button 0 is Yes and button 1 is No. LayOutButtons comes last because a button added after it is
// not taken into the row.
std::unique_ptr<PromptOverlay> YesNo()
{
    auto prompt = std::make_unique<PromptOverlay>("Really quit? Your game will be saved.", false);
    prompt->AddButton("Yes");
    prompt->AddButton("No");
    prompt->LayOutButtons();
    return prompt;
}

TEST_F(PromptOverlayTest, ClicksWhileFadingInAreIgnoredAndTheFrameTheFadeEndsTakesInput)
{
    auto prompt = YesNo();
    mouse.Click(CentreOf(*prompt->GetButtons()[0]));
    // Time passing before Begin starts no fade, and the click is lost, not saved up for later.
    Frame(*prompt, 100);
    EXPECT_TRUE(recorder.answers.empty()) << "not begun";

    prompt->Begin("");
    EXPECT_TRUE(prompt->isShown);
    EXPECT_DOUBLE_EQ(prompt->GetOpacity(), 0);
    mouse.Click(CentreOf(*prompt->GetButtons()[0]));
    Frame(*prompt, 100);
    // 100 of the 300 ms have passed, so the opacity is 100 / 300.
    EXPECT_NEAR(prompt->GetOpacity(), 1.0 / 3, 1e-9);
    mouse.Click(CentreOf(*prompt->GetButtons()[0]));
    // This brings the fade to 299 ms, one short of its end, so the click is still ignored.
    Frame(*prompt, 199);
    EXPECT_TRUE(recorder.answers.empty());

    mouse.Click(CentreOf(*prompt->GetButtons()[1]));
    // The last millisecond completes the fade, and the click is taken in the same Update. Input is
    // therefore looked at after the fade has moved on, not before.
    Frame(*prompt, 1);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].first, prompt.get());
    EXPECT_EQ(recorder.answers[0].second, "No");
    // One sound for four clicks: the three ignored ones made no noise either.
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"ButtonClick3"});
}

TEST_F(PromptOverlayTest, NoSecondAnswerWhileFadingOutAndHiddenWhenTheFadeEnds)
{
    auto prompt = YesNo();
    prompt->Begin("");
    Frame(*prompt, 300);
    mouse.Click(CentreOf(*prompt->GetButtons()[0]));
    // The answer falls in this frame, but its 16 ms do not count towards the fade-out: after 150
    // ms more the opacity is exactly 0.5.
    Frame(*prompt, 16);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].second, "Yes");

    mouse.Click(CentreOf(*prompt->GetButtons()[1]));
    Frame(*prompt, 150);
    EXPECT_EQ(recorder.answers.size(), 1u);
    EXPECT_DOUBLE_EQ(prompt->GetOpacity(), 0.5);
    EXPECT_TRUE(prompt->isShown);
    // 150 + 150 ms complete the fade-out, and the prompt hides in that very update.
    Frame(*prompt, 150);
    EXPECT_FALSE(prompt->isShown);
    mouse.Click(CentreOf(*prompt->GetButtons()[1]));
    Frame(*prompt, 16);
    EXPECT_EQ(recorder.answers.size(), 1u) << "nothing after the fade-out until the next Begin";
}

TEST_F(PromptOverlayTest, ResettingTheFadeOutKeepsThePromptUpAndTakingAnswers)
{
    recorder.keepShown = true;
    auto prompt = YesNo();
    prompt->Begin("");
    Frame(*prompt, 300);
    mouse.Click(CentreOf(*prompt->GetButtons()[0]));
    Frame(*prompt, 16);
    // These 300 ms would have been the whole fade-out, had the listener not reset it.
    Frame(*prompt, 300);
    EXPECT_TRUE(prompt->isShown);
    EXPECT_DOUBLE_EQ(prompt->GetOpacity(), 1);
    // The second answer needs no new Begin, since the prompt stayed fully shown.
    mouse.Click(CentreOf(*prompt->GetButtons()[1]));
    Frame(*prompt, 16);
    ASSERT_EQ(recorder.answers.size(), 2u);
    EXPECT_EQ(recorder.answers[1].second, "No");
}

TEST_F(PromptOverlayTest, EveryListenerHearsTheAnswerWithItsSender)
{
    // Registered beside the fixture's recorder, so two listeners wait for the same prompt.
    AnswerRecorder other;
    EventProviders::AddListener(EventProviders::PromptOverlayEventListeners, &other);
    auto prompt = YesNo();
    prompt->Begin("");
    Frame(*prompt, 300);
    mouse.Click(CentreOf(*prompt->GetButtons()[0]));
    Frame(*prompt, 16);
    // The pairs hold the sender's address as well as the text. Two empty lists would also be
    // equal, hence the count that follows.
    EXPECT_EQ(recorder.answers, other.answers);
    EXPECT_EQ(other.answers.size(), 1u);
}

TEST_F(PromptOverlayTest, EmptyTextKeepsOkGreyAndDeafAndEnterDoesNothing)
{
    PromptOverlay prompt("Enter save name:", true);
    // A prompt with text entry brings its own OK and Cancel; the test adds no button.
    ASSERT_EQ(prompt.GetButtons().size(), 2u);
    EXPECT_EQ(prompt.GetButtons()[0]->text, "OK");
    EXPECT_EQ(prompt.GetButtons()[1]->text, "Cancel");
    prompt.Begin("");
    Frame(prompt, 300);
    EXPECT_FALSE(prompt.GetButtons()[0]->isEnabled);

    mouse.Click(CentreOf(*prompt.GetButtons()[0]));
    Frame(prompt, 16);
    // Enter with an empty text is dropped like the click on the grey OK, and the prompt stays up
    // for the typing below.
    TextInputHelper::HandleKey(SDLK_RETURN);
    Frame(prompt, 16);
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_FALSE(prompt.GetButtons()[0]->isClicked);
    EXPECT_TRUE(sounds.Played().empty()) << "a disabled OK plays no click";

    // The text and Enter arrive between the same two updates. OK was still grey in the last frame,
    // so Enter must go by the text as it is now, not by the button's earlier state.
    TextInputHelper::OnTextInput("Case 1");
    TextInputHelper::HandleKey(SDLK_RETURN);
    Frame(prompt, 16);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].second, "Case 1");
}

TEST_F(PromptOverlayTest, EscapeAndCancelReturnTheEmptyText)
{
    struct CancelCase
    {
        const char* name;
        bool byEscape;
    };
    for (const CancelCase& c : {CancelCase{"Escape", true}, CancelCase{"Cancel", false}})
    {
        SCOPED_TRACE(c.name);
        // The recorder serves both rounds, while the prompt is new in each.
        recorder.answers.clear();
        PromptOverlay prompt("Enter save name:", true);
        // Begun with a text, so that an empty answer shows the text was dropped and not merely
        // missing.
        prompt.Begin("My save");
        Frame(prompt, 300);
        if (c.byEscape)
        {
            TextInputHelper::HandleKey(SDLK_ESCAPE);
        }
        else
        {
            mouse.Click(CentreOf(*prompt.GetButtons()[1]));
        }
        Frame(prompt, 16);
        ASSERT_EQ(recorder.answers.size(), 1u);
        EXPECT_EQ(recorder.answers[0].second, "");
    }
}

TEST_F(PromptOverlayTest, InitialTextPutsTheCaretAfterItAndEnablesOk)
{
    PromptOverlay prompt("Enter save name:", true);
    prompt.Begin("Quillmere 3");
    EXPECT_EQ(TextInputHelper::gText, "Quillmere 3");
    // The caret counts the characters before it: 9 for the word, 1 for the blank and 1 for the
    // digit.
    EXPECT_EQ(TextInputHelper::gCaret, 11);
    EXPECT_EQ(prompt.GetText(), "Quillmere 3");
    Frame(prompt, 300);
    // Begin alone is not looked at here: the button's state is read after an update.
    EXPECT_TRUE(prompt.GetButtons()[0]->isEnabled);
    mouse.Click(CentreOf(*prompt.GetButtons()[0]));
    Frame(prompt, 16);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].second, "Quillmere 3");
}

TEST_F(PromptOverlayTest, WidthLimitAppliesFromBegin)
{
    PromptOverlay prompt("Enter save name:", true);
    // The limit and its font are set before Begin, since that is where they pass from the prompt
    // to TextInputHelper.
    prompt.maxTextWidth = 100;
    prompt.maxTextWidthFont = display.GetFont("HandwritingLargeFont");
    prompt.Begin("");
    EXPECT_EQ(TextInputHelper::gWidthLimit, 100);
    EXPECT_EQ(TextInputHelper::gFont, prompt.maxTextWidthFont);
    // The letters arrive as one input and are refused as a whole; no shorter part that would fit
    // is kept.
    TextInputHelper::OnTextInput("WWWWWWWWWWWWWWWWWWWW");
    EXPECT_TRUE(TextInputHelper::gText.empty()) << "a text wider than the limit is refused";
}

// Pure arithmetic on a 960 pixel wide screen, so it needs no fixture.
TEST(PromptOverlayLayoutTest, TheRowIsCentredAndEveryButtonTakesTheWidestWidth)
{
    struct RowCase
    {
        std::vector<int> widths;
        std::vector<double> lefts;
    };
    // For widths 40, 80 and 60, each button takes 80 and the gaps 50, so the row is 3 * 80 + 2 *
    // 50 = 340 wide. It starts at (960 - 340) / 2 = 310 and goes on in steps of 130. A half pixel
    // is kept, as in 454.5, and no buttons give no positions.
    const RowCase cases[] = {
        {{40, 80, 60}, {310, 440, 570}},
        {{100}, {430}},
        {{51, 20}, {404, 505}},
        {{51}, {454.5}},
        {{}, {}},
    };
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.widths.size());
        EXPECT_EQ(PromptOverlay::LayOutButtonRow(c.widths), c.lefts);
    }
}

TEST_F(PromptOverlayTest, ButtonsAreCentredInARowOfEqualWidths)
{
    PromptOverlay prompt("Delete this save?", false);
    const std::vector<std::string> texts = {"Yes", "No", "Maybe later"};
    int widest = 0;
    for (const std::string& t : texts)
    {
        prompt.AddButton(t);
        widest = std::max(widest, headerFont->GetWidth(t));
    }
    prompt.LayOutButtons();
    // The row is already laid out, so this button is refused and the second LayOutButtons changes
    // nothing.
    prompt.AddButton("Ignored");
    prompt.LayOutButtons();
    ASSERT_EQ(prompt.GetButtons().size(), 3u);
    const double firstX = (960 - 3 * widest - 2 * 50) * 0.5;
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        // The positions step by the widest text, not by each button's own, so short texts get as
        // much room as long ones.
        EXPECT_DOUBLE_EQ(prompt.GetButtons()[i]->position.x, firstX + i * (widest + 50));
        EXPECT_DOUBLE_EQ(prompt.GetButtons()[i]->position.y, 270 + headerFont->GetLineHeight());
    }
}

TEST_F(PromptOverlayTest, ExtraHeaderLinesAndTheTextFieldMoveTheLayoutDown)
{
    const int lineHeight = headerFont->GetLineHeight();
    const int textLineHeight = textFont->GetLineHeight();
    struct LayoutCase
    {
        const char* header;
        bool textEntry;
        size_t lines;
        int offset;
        int buttonY;
        int headerTop;
    };
    // Each header line after the first moves the layout down by half a line, in whole pixels. With
    // a line height of 25, two lines give an offset of 12, buttons at 270 + 25 + 12 = 307 and a
    // header top at 270 - 75 + 12 = 207. A blank line in the middle counts as a line, while a line
    // break at the end adds none. The text field moves the buttons down and the header up.
    const LayoutCase cases[] = {
        {"One line", false, 1, 0, 270 + lineHeight, 270 - 2 * lineHeight},
        {"First\nSecond", false, 2, lineHeight / 2, 270 + lineHeight + lineHeight / 2,
         270 - 3 * lineHeight + lineHeight / 2},
        {"First\n\nThird\n", false, 3, lineHeight, 270 + 2 * lineHeight, 270 - 4 * lineHeight + lineHeight},
        {"Enter save name:", true, 1, 0, 270 + lineHeight + textLineHeight / 2,
         270 - 2 * lineHeight - (2 * textLineHeight) / 3},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.header);
        PromptOverlay prompt(c.header, c.textEntry);
        prompt.AddButton("OK");
        prompt.LayOutButtons();
        EXPECT_EQ(prompt.GetHeaderLines().size(), c.lines);
        EXPECT_EQ(prompt.GetHeaderOffset(), c.offset);
        EXPECT_EQ(prompt.GetButtons()[0]->position.y, c.buttonY);
        EXPECT_EQ(prompt.GetHeaderTop(), c.headerTop);
    }
}

TEST_F(PromptOverlayTest, DimsTheScreenAndDrawsTheCaretAfterTheTextAtItsOpacity)
{
    // On a white screen the dimming can be measured; on black it would not show.
    SDL_SetRenderDrawColor(gRenderer, 255, 255, 255, 255);
    SDL_RenderClear(gRenderer);
    PromptOverlay prompt("Enter save name:", true);
    prompt.Begin("Save");
    Frame(prompt, 300);
    // Makes the caret visible at this moment, so that the pixels do not depend on where its
    // blinking stands.
    TextInputHelper::ShowCaret();
    prompt.Draw();
    // The background's black at 0xC0 alpha, drawn at 0.75: about 44 % of the white stays.
    const uint32_t corner = display.PixelAt(2, 2);
    // 255 - 192 * 0.75 = 111. Black over white mixes to grey, so one colour byte speaks for the
    // others, and the tolerance of 3 leaves room for rounding.
    EXPECT_NEAR(static_cast<int>(corner >> 24), 111, 3);
    const Vector2 textPosition = prompt.GetTextPosition();
    // The caret begins where the measured width of the text ends, in two full columns. The third
    // column after its left edge must be dimmed background again.
    const int caretX = static_cast<int>(textPosition.x) + textFont->GetWidth("Save");
    const int middleY = static_cast<int>(textPosition.y) + textFont->GetLineHeight() / 2;
    EXPECT_EQ(display.PixelAt(caretX, middleY), Rgb(255, 255, 255));
    EXPECT_EQ(display.PixelAt(caretX + 1, middleY), Rgb(255, 255, 255));
    EXPECT_NE(display.PixelAt(caretX + 3, middleY), Rgb(255, 255, 255));
}

TEST_F(PromptOverlayTest, WithoutFontsOrBackgroundItDrawsNothingAndStillAnswers)
{
    // Set after the fixture's own values, so the prompt built below finds neither font nor
    // background.
    PromptButton::Initialize(nullptr);
    PromptOverlay::Initialize(nullptr, nullptr, nullptr);
    PromptOverlay prompt("Enter save name:\nSecond line", true);
    prompt.Begin("Name");
    // Fading and answering must go on without a font to measure with, or the player could not
    // leave the prompt.
    Frame(prompt, 300);
    prompt.Draw();
    TextInputHelper::HandleKey(SDLK_RETURN);
    Frame(prompt, 16);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].second, "Name");
    EXPECT_EQ(display.PixelAt(480, 270), Rgb(0, 0, 0));
}

TEST_F(PromptOverlayTest, ResetHidesAtOnce)
{
    auto prompt = YesNo();
    prompt->Begin("");
    Frame(*prompt, 300);
    prompt->Reset();
    // No update lies between Reset and this check, so the prompt cannot have faded out.
    EXPECT_FALSE(prompt->isShown);
    EXPECT_DOUBLE_EQ(prompt->GetOpacity(), 0);
}

// Reset during either fade: the updates after it neither show the prompt again nor let it take a click, until the
// next Begin.
TEST_F(PromptOverlayTest, APromptResetDuringAFadeStaysHiddenAfterAnUpdate)
{
    struct FadeCase
    {
        const char* name;
        bool answerFirst;  // reset while fading out after an answer, else while fading in
    };
    for (const FadeCase& c : {FadeCase{"fading in", false}, FadeCase{"fading out", true}})
    {
        SCOPED_TRACE(c.name);
        recorder.answers.clear();
        auto prompt = YesNo();
        prompt->Begin("");
        // Answering first puts the prompt into its fade-out, so the 100 ms below fall into that
        // fade; otherwise they fall into the fade-in.
        if (c.answerFirst)
        {
            Frame(*prompt, 300);
            mouse.Click(CentreOf(*prompt->GetButtons()[0]));
            Frame(*prompt, 16);
            ASSERT_EQ(recorder.answers.size(), 1u);
        }
        Frame(*prompt, 100);
        prompt->Reset();
        // 30 frames of 16 ms make 480 ms, longer than either fade, so a fade still running would
        // show itself or reach its end here.
        for (int frame = 0; frame < 30; frame++)
        {
            mouse.Click(CentreOf(*prompt->GetButtons()[1]));
            Frame(*prompt, 16);
            ASSERT_FALSE(prompt->isShown) << "frame " << frame;
            ASSERT_DOUBLE_EQ(prompt->GetOpacity(), 0);
        }
        // The one answer of the second round was given before the reset; the 30 clicks after it
        // added nothing.
        EXPECT_EQ(recorder.answers.size(), c.answerFirst ? 1u : 0u);

        // The last of those clicks hit the same button a moment ago, and the next one must count
        // as a click of its own.
        mouse.WaitOutDoubleClick();
        prompt->Begin("");
        EXPECT_TRUE(prompt->isShown);
        Frame(*prompt, 300);
        mouse.Click(CentreOf(*prompt->GetButtons()[1]));
        Frame(*prompt, 16);
        ASSERT_FALSE(recorder.answers.empty());
        EXPECT_EQ(recorder.answers.back().second, "No") << "begun again, it answers as before";
    }
}

}

TEST_F(PromptOverlayTest, AHeaderWiderThanTheScreenIsWrappedInsideItKeepingEveryWord)
{
    // A failed load's message, as the game screen shows it: its own lines, one of them far wider than the screen,
    // and a word (a path) that no blank splits.
    const std::string place = "Location \"Street\": Encounter \"Lamplighter\": Conversation \"Intro\": action 3: "
                              "Element not found. The element looked for was \"ShowDialogAction\" in the case.";
    // Far more letters than fit on one line, without a blank, so the wrapping has to break inside
    // the word.
    const std::string path = "/home/player/.local/share/Quillmere/Cases/" + std::string(120, 'x') + ".qmrcase";
    PromptOverlay prompt("", false);
    prompt.SetHeaderText("The case couldn't be loaded:\n" + place + "\n" + path);

    // A reference into the prompt, not a copy: after the second SetHeaderText it shows the new
    // lines.
    const std::deque<std::string>& lines = prompt.GetHeaderLines();
    // Three lines were written, so more than three means that at least one was broken up.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "The case couldn't be loaded:");
    std::string joined;
    for (const std::string& line : lines)
    {
        SCOPED_TRACE(line);
        // The wrapped lines keep 80 pixels of the screen's width free.
        EXPECT_LE(headerFont->GetWidth(line), gScreenWidth - 80);
        joined += line;
    }
    // Nothing is lost: the words follow one another as written (the blanks the wrapping took aside).
    std::string expected = "The case couldn't be loaded:" + place + path;
    // Blanks go from both sides, since a blank at a break may be dropped. The line breaks were
    // left out when the expected text was put together.
    std::erase(expected, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected);

    // A header that fits keeps its lines as they are.
    prompt.SetHeaderText("Really quit?\nYour game will be saved.");
    // The new text replaces the old lines completely; nothing of the long message is left over.
    EXPECT_EQ(lines, (std::deque<std::string>{"Really quit?", "Your game will be saved."}));
}
