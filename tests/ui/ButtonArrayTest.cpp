// The option buttons and their array: building from the options, the first shown index, the layout figures, the
// slide-in stagger and the hide order, clicks reported only by the array that shows the Button, listening only while
// shown, scrolling, the BACK tab, the unlocking animation, and the marks drawn beside the text.
#include "ui/ButtonArray.h"

#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/Font.h"
#include "foundation/QuillmereException.h"
#include "foundation/Sprite.h"

#include "WidgetTestFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Keeps the sender with each id, because arrays number their options alike and the id alone would
// not tell which array reported.
class ChoiceRecorder : public ButtonArrayEventListener
{
public:
    void OnButtonArrayButtonClicked(ButtonArray* sender, int id) override { choices.emplace_back(sender, id); }
    void OnButtonArrayCanceled(ButtonArray* sender) override { cancels.push_back(sender); }
    std::vector<std::pair<ButtonArray*, int>> choices;
    std::vector<ButtonArray*> cancels;
};

// Plain options without marks, which tests then change by index. The ids that the array reports
// are these same positions, so option 3 is the one labelled "Option 3".
std::vector<ButtonArrayLoadParameters> Options(int count)
{
    std::vector<ButtonArrayLoadParameters> options;
    for (int i = 0; i < count; i++)
    {
        ButtonArrayLoadParameters option;
        option.text = "Option " + std::to_string(i);
        options.push_back(option);
    }
    return options;
}

// Only addresses are compared and nothing is called through the pointer, so a test can also ask
// about the address of an array that has just been destroyed.
bool IsListening(ButtonArray* array)
{
    const auto listeners = EventProviders::ButtonEventListeners.GetListeners();
    return std::count(listeners.begin(), listeners.end(), static_cast<ButtonEventListener*>(array)) > 0;
}

// The lock sheet is replaced by one of solid magenta and the check mark is green, so the marks can be found.
class ButtonArrayTest : public WidgetTest
{
protected:
    ButtonArrayTest()
        : arrowHorizontal(SolidImage(16, 24, 255, 255, 255)), arrowVertical(SolidImage(24, 16, 255, 255, 255)),
          tabImage(SolidImage(183, 38, 0, 0, 255)), checkMark(SolidImage(24, 24, 0, 255, 0))
    {
        // The font belongs to the display, while the images are owned by the fixture and handed
        // out as bare pointers. The Initialize calls set static state, so they must come before a
        // test builds its arrays.
        font = display.GetFont("DialogFont");
        Arrow::Initialize(arrowHorizontal.get(), arrowVertical.get());
        Tab::Initialize(325, 502, tabImage.get(), tabImage.get(), display.GetFont("TabFont"));
        Button::Initialize(font);
        ButtonArray::Initialize(font, checkMark.get());
        // The whole sheet has one colour, so a lock pixel is magenta whichever frame of the
        // unlocking is on show. A lock is drawn 40 by 36, which makes 5 by 4 = 20 frames of the
        // 200 by 144 sheet.
        CommonCaseResources::GetInstance()->GetSpriteManager()->AddImage("__LockSpriteSheet",
                                                                         SolidImage(200, 144, 255, 0, 255));
        EventProviders::AddListener(EventProviders::ButtonArrayEventListeners, &recorder);
        // The Case's sprites draw nothing while pictures wait for their textures.
        display.FinishTextures();
    }

    // Frames of 25 ms until the time has passed.
    void Run(ButtonArray& array, int milliseconds)
    {
        // A time that is no multiple of 25 is rounded up to whole frames: 110 gives five frames,
        // 125 ms. Ending the mouse frame after each Update keeps a click from lasting into the
        // next one.
        for (int t = 0; t < milliseconds; t += 25)
        {
            array.Update(25);
            mouse.EndFrame();
        }
    }

    void ClickOn(ButtonArray& array, const Button& button)
    {
        // The point is taken from the click rectangle before the Update. The call itself moves the
        // array on by 25 ms, which counts in the tests that add up times.
        const Rectangle r = button.GetClickRect();
        mouse.Click(Vector2(r.x + 5, r.y + 10));
        array.Update(25);
        mouse.EndFrame();
    }

    // A frame with a click on the arrow, wherever it stands now.
    void ClickOn(ButtonArray& array, const Arrow& arrow)
    {
        // The arrow's rectangle covers its whole bounce, 34 by 26 for the vertical arrows, so a
        // point 10 in from the corner hits at whatever phase the bounce is.
        const Rectangle r = arrow.GetClickRect();
        mouse.Click(Vector2(r.x + 10, r.y + 10));
        array.Update(25);
        mouse.EndFrame();
    }

    std::unique_ptr<Image> arrowHorizontal;
    std::unique_ptr<Image> arrowVertical;
    std::unique_ptr<Image> tabImage;
    std::unique_ptr<Image> checkMark;
    Font* font = nullptr;
    ChoiceRecorder recorder;
};

// Load puts a disabled placeholder in the list instead of leaving it empty, so there is a button
// to show and lay out even without options.
TEST_F(ButtonArrayTest, AnEmptyListGivesOneGreyOptionThatNeverHoversOrClicks)
{
    ButtonArray array;
    array.Load({});
    ASSERT_EQ(array.GetButtons().size(), 1u);
    const Button& only = *array.GetButtons()[0];
    EXPECT_EQ(only.id, 0);
    EXPECT_EQ(only.text, "(no conversation options)");
    EXPECT_TRUE(only.isDisabled);
    array.Show();
    // The option has slid in by then, so the missing hover, click and sound come from its being
    // disabled and not from the slide.
    Run(array, 400);
    ClickOn(array, only);
    mouse.MoveTo(Vector2(only.x + 5, only.y + 5));
    array.Update(25);
    EXPECT_FALSE(only.isMouseOver);
    EXPECT_TRUE(recorder.choices.empty());
    EXPECT_TRUE(sounds.Played().empty());
}

// Load drops the marks of a disabled option. They are set to values other than the defaults here,
// so the zeros and the empty id show that they were really cleared.
TEST_F(ButtonArrayTest, ADisabledOptionCarriesNoMarks)
{
    ButtonArrayLoadParameters option;
    option.text = "Locked away";
    option.isDisabled = true;
    option.isCheckMarked = true;
    option.lockCount = 2;
    option.unlockingCount = 1;
    option.iconSpriteId = "SomeIcon";
    ButtonArray array;
    array.Load({option});
    const Button& button = *array.GetButtons()[0];
    EXPECT_TRUE(button.isDisabled);
    EXPECT_FALSE(button.isCheckMarked);
    EXPECT_EQ(button.lockCount, 0);
    EXPECT_EQ(button.unlockingCount, 0);
    EXPECT_EQ(button.iconSpriteId, "");
}

// An option being unlocked wins over an earlier fresh one; otherwise the first option neither
// checked nor locked is taken, or 0 if there is none. The result is held to count - slots, so that
// no slot stays empty while options remain above: option 4 of 5 with 2 slots gives 3.
TEST_F(ButtonArrayTest, ShowStartsAtTheOptionBeingUnlockedElseTheFirstFreshOne)
{
    struct Mark
    {
        bool checked;
        int locks;
        int unlocking;
    };
    struct ShowCase
    {
        const char* name;
        std::vector<Mark> marks;
        unsigned slots;
        unsigned first;
        bool upEnabled;
        bool downEnabled;
    };
    const Mark fresh{false, 0, 0};
    const Mark checked{true, 0, 0};
    const Mark locked{false, 1, 0};
    const Mark unlocking{false, 1, 1};
    const ShowCase cases[] = {
        {"unlocking option 3", {fresh, fresh, fresh, unlocking, fresh}, 2, 3, true, false},
        {"all checked or locked", {checked, locked, checked}, 2, 0, false, true},
        {"clamped to what fits", {checked, checked, fresh}, 3, 0, false, false},
        {"first fresh", {checked, locked, fresh, fresh, fresh}, 2, 2, true, true},
        {"first fresh, clamped", {checked, checked, checked, checked, fresh}, 2, 3, true, false},
        {"one option", {checked}, 2, 0, false, false},
    };
    for (const ShowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ButtonArrayLoadParameters> options = Options(static_cast<int>(c.marks.size()));
        for (size_t i = 0; i < c.marks.size(); i++)
        {
            options[i].isCheckMarked = c.marks[i].checked;
            options[i].lockCount = c.marks[i].locks;
            options[i].unlockingCount = c.marks[i].unlocking;
        }
        // The arguments are the slots, then left, top, width and height of the panel, and a last
        // figure that stays the same throughout these tests.
        ButtonArray array(c.slots, 3, 370, 954, 167, 30);
        array.Load(options);
        array.Show();
        EXPECT_EQ(array.GetFirstVisibleIndex(), c.first);
        // With fewer options than slots the count follows the options: one option in two slots
        // gives 1.
        EXPECT_EQ(array.GetVisibleButtonCount(), std::min<unsigned>(c.slots, c.marks.size()));
        EXPECT_EQ(array.GetVisibleButton(0), array.GetButtons()[c.first].get());
        // Up is enabled when the first index is above 0, Down when first + slots is below the
        // count. "First fresh" has 2 + 2 < 5 and so both; "unlocking option 3" has 3 + 2 = 5 and
        // so only Up.
        EXPECT_EQ(array.GetUpArrow().isEnabled, c.upEnabled);
        EXPECT_EQ(array.GetDownArrow().isEnabled, c.downEnabled);
    }
}

TEST_F(ButtonArrayTest, TheDefaultPanelCentresTwoOptionsAndPlacesItsArrowsAndBackTab)
{
    ButtonArray array;
    array.Load(Options(3));
    array.Show();
    const Button& first = *array.GetVisibleButton(0);
    const Button& second = *array.GetVisibleButton(1);
    // The text is centred on 480, the middle of the 960-pixel screen. The rows are 36 pixels
    // apart, 421 and 457.
    EXPECT_EQ(first.x, 480 - font->GetWidth("Option 0") / 2);
    EXPECT_EQ(first.y, 421);
    EXPECT_EQ(second.x, 480 - font->GetWidth("Option 1") / 2);
    EXPECT_EQ(second.y, 457);
    // Both arrows are centred on the same 480: the rectangle is 34 wide, and 480 - 17 = 463.
    EXPECT_EQ(array.GetUpArrow().GetClickRect(), Rectangle(463, 370, 34, 26));
    EXPECT_EQ(array.GetDownArrow().GetClickRect(), Rectangle(463, 507, 34, 26));
    // The tab ends at the right edge of the screen: 960 minus the 183 pixels of its picture is
    // 777.
    EXPECT_EQ(array.GetBackTab().GetClickRect().x, 777);
}

TEST_F(ButtonArrayTest, ButtonsSlideIn125MsApartAndTakeTheMouseOnceIn)
{
    ButtonArray array(3, 3, 370, 954, 167, 30);
    array.Load(Options(3));
    array.Show();
    for (unsigned slot = 0; slot < 3; slot++)
    {
        EXPECT_EQ(array.GetVisibleButton(slot)->GetShowEase().GetStartDelay(), static_cast<int>(slot) * 125);
        EXPECT_EQ(array.GetVisibleButton(slot)->GetHideEase().GetStartDelay(), static_cast<int>(slot) * 125);
    }
    // At 300 ms the first option has finished, the second has moved for only 175 ms and the third
    // for 50. Readiness is asked of the single Button, not of the whole array.
    Run(array, 300);
    EXPECT_TRUE(array.GetVisibleButton(0)->IsReady());
    EXPECT_FALSE(array.GetVisibleButton(1)->IsReady());
    EXPECT_GT(array.GetVisibleButton(2)->slideOffset, 0);
    ClickOn(array, *array.GetVisibleButton(1));
    EXPECT_TRUE(recorder.choices.empty()) << "still sliding";
    ClickOn(array, *array.GetVisibleButton(0));
    ASSERT_EQ(recorder.choices.size(), 1u) << "the first option can be chosen while later ones slide in";
    EXPECT_EQ(recorder.choices[0], std::make_pair(&array, 0));
    EXPECT_TRUE(array.GetIsClosing());
    // A single sound, because the click on the sliding option was dropped without one.
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"ButtonClick3"});
}

TEST_F(ButtonArrayTest, TheChosenOptionLeavesFirstAndTheOthersFollowInSlotOrder)
{
    ButtonArray array(3, 3, 370, 954, 167, 30);
    array.Load(Options(3));
    array.Show();
    array.OrderHideAnimations(1);
    // The order runs on from the chosen slot and then wraps to the top: slot 1 at 0 ms, slot 2 at
    // 125, slot 0 at 250. Code that changes this must keep the delays 125 ms apart and the chosen
    // one at 0.
    const int expected[] = {250, 0, 125};
    for (unsigned slot = 0; slot < 3; slot++)
    {
        EXPECT_EQ(array.GetVisibleButton(slot)->GetHideEase().GetStartDelay(), expected[slot]) << slot;
    }
    // The options are in place before the closing starts, so the times below measure the leaving
    // alone.
    Run(array, 600);
    array.Close();
    // The array stops listening at once in Close, well before its last option has left and
    // IsClosed turns true.
    EXPECT_FALSE(IsListening(&array));
    // The last option starts at 250 ms, so at 550 it has been leaving for 300 ms and is not done;
    // 50 ms more are enough.
    Run(array, 550);
    EXPECT_FALSE(array.IsClosed()) << "the last one leaves 250 ms later";
    Run(array, 50);
    EXPECT_TRUE(array.IsClosed());
}

// The chosen id is looked up among the shown Buttons. Before Show there are none, so even id 0
// throws; with two slots at index 0, id 1 is found and id 3 is not.
TEST_F(ButtonArrayTest, AnIdThatNoShownButtonHasThrows)
{
    const std::string message = "Something very bad has happened - a button not being shown has been clicked.";
    ButtonArray array;
    array.Load(Options(4));
    try
    {
        array.OrderHideAnimations(0);
        ADD_FAILURE() << "nothing shown yet";
    }
    catch (const QuillmereException& e)
    {
        // The expected text is a std::string, so this compares the contents and not the addresses
        // of two C strings.
        EXPECT_EQ(e.what(), message);
    }
    array.Show();
    EXPECT_NO_THROW(array.OrderHideAnimations(1));
    try
    {
        array.OrderHideAnimations(3);
        ADD_FAILURE() << "option 3 is not shown";
    }
    catch (const QuillmereException& e)
    {
        EXPECT_EQ(e.what(), message);
    }

    ButtonArray single;
    single.Load(Options(1));
    single.Show();
    // With one option there is no order to work out, and the id is not checked: 42 passes. The
    // delay of 500 set beforehand proves that the call puts it back to 0.
    single.GetVisibleButton(0)->GetHideEase().SetStartDelay(500);
    EXPECT_NO_THROW(single.OrderHideAnimations(42));
    EXPECT_EQ(single.GetVisibleButton(0)->GetHideEase().GetStartDelay(), 0);
}

// Both arrays listen to the same provider and both number their options 0 and 1, so an id alone
// would match in either of them. What tells them apart is the Button that was clicked.
TEST_F(ButtonArrayTest, AnotherArraysClickNeverReachesThisOne)
{
    ButtonArray topics;
    ButtonArray answers(2, 3, 100, 954, 167, 30);
    topics.Load(Options(2));
    answers.Load(Options(2));
    topics.Show();
    answers.Show();
    Run(topics, 450);
    Run(answers, 450);
    // Only the answers array is updated here, but the click event still goes to the listeners in
    // common, which include the topics array.
    ClickOn(answers, *answers.GetVisibleButton(1));
    ASSERT_EQ(recorder.choices.size(), 1u);
    EXPECT_EQ(recorder.choices[0], std::make_pair(&answers, 1));
    EXPECT_FALSE(topics.GetIsClosing());
    EXPECT_TRUE(answers.GetIsClosing());

    // A Button that is not one of the array's shown ones, whatever its id, is ignored.
    Button stranger(0, "Stranger");
    topics.OnButtonClicked(&stranger, 0);
    // The Button is a shown one but the id is not its own. Both have to fit before a choice is
    // reported, so the count stays at the one from above.
    topics.OnButtonClicked(topics.GetVisibleButton(0), 7);
    EXPECT_EQ(recorder.choices.size(), 1u);
}

TEST_F(ButtonArrayTest, ListensOnlyBetweenShowAndCloseOrReset)
{
    auto array = std::make_unique<ButtonArray>();
    EXPECT_FALSE(IsListening(array.get()));
    array->Load(Options(2));
    // Showing twice must not register twice, or one click would be reported as two choices.
    array->Show();
    array->Show();
    EXPECT_EQ(EventProviders::ButtonEventListeners.GetListeners().size(), 1u);
    array->Reset();
    EXPECT_FALSE(IsListening(array.get()));
    EXPECT_TRUE(array->GetButtons().empty());
    array->Load(Options(2));
    array->Show();
    // The address is kept apart because the unique_ptr is null after its reset.
    ButtonArray* gone = array.get();
    // This is the pointer's own reset, which destroys the array while it is shown, unlike Reset
    // above, which only empties it. The destructor has to take it off the listeners, or the
    // provider would go on calling a dead object.
    array.reset();
    EXPECT_FALSE(IsListening(gone));
}

TEST_F(ButtonArrayTest, ArrowsScrollOnceTheShownButtonsAreReady)
{
    ButtonArray array;
    array.Load(Options(4));
    array.Show();
    // The array is one frame old and its options are still sliding, so the arrow's click must not
    // move the first index.
    ClickOn(array, array.GetDownArrow());
    EXPECT_EQ(array.GetFirstVisibleIndex(), 0u) << "the arrows wait for the Buttons";
    Run(array, 450);
    // Four options in two slots end at index 4 - 2 = 2. The third click finds the arrow disabled
    // and changes nothing.
    for (unsigned expected : {1u, 2u, 2u})
    {
        ClickOn(array, array.GetDownArrow());
        EXPECT_EQ(array.GetFirstVisibleIndex(), expected);
    }
    // Scrolling skips the slide-in, since sliding Buttons would block the arrows again between two
    // clicks.
    EXPECT_TRUE(array.GetVisibleButton(1)->IsReady()) << "newly shown Buttons are in place at once";
    EXPECT_EQ(array.GetVisibleButton(1)->slideOffset, 0);
    EXPECT_FALSE(array.GetDownArrow().isEnabled);
    ClickOn(array, array.GetUpArrow());
    EXPECT_EQ(array.GetFirstVisibleIndex(), 1u);
}

TEST_F(ButtonArrayTest, TheBackTabCancelsOnlyWhenTheArrayIsCancelable)
{
    ButtonArray array;
    array.Load(Options(2));
    array.Show();
    Run(array, 450);
    // The refusal is tried first, because the accepted click sets the array closing. The one sound
    // at the end also shows that the refused click was silent.
    for (bool cancelable : {false, true})
    {
        array.isCancelable = cancelable;
        // This point lies in the BACK tab, whose left edge is at 777.
        mouse.Click(Vector2(800, 340));
        array.Update(25);
        mouse.EndFrame();
        EXPECT_EQ(recorder.cancels.size(), cancelable ? 1u : 0u);
    }
    EXPECT_TRUE(array.GetIsClosing());
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"ButtonClick4"});
}

// An option being unlocked is ready only once its lock animation has ended, and AreButtonsReady,
// on which the arrows depend, waits for it too. The next option is ready after its own slide-in.
TEST_F(ButtonArrayTest, AnOptionBeingUnlockedWaitsForItsLockWhileTheNextOneCanBeChosen)
{
    std::vector<ButtonArrayLoadParameters> options = Options(5);
    options[3].lockCount = 1;
    options[3].unlockingCount = 1;
    ButtonArray array;
    array.Load(options);
    array.Show();
    // Option 3 of 5 is also the last possible start with two slots, so the slots hold options 3
    // and 4.
    ASSERT_EQ(array.GetFirstVisibleIndex(), 3u);
    Button& unlocking = *array.GetVisibleButton(0);
    Button& next = *array.GetVisibleButton(1);
    Run(array, 450);
    EXPECT_TRUE(next.IsReady());
    EXPECT_FALSE(unlocking.IsReady());
    EXPECT_FALSE(array.AreButtonsReady());

    // Both clicks are ignored but each takes a 25 ms frame, so with the 450 ms before and the 150
    // after, 650 ms have passed when the sound is checked.
    ClickOn(array, unlocking);
    ClickOn(array, array.GetUpArrow());
    EXPECT_TRUE(recorder.choices.empty());
    EXPECT_EQ(array.GetFirstVisibleIndex(), 3u) << "the arrows wait for the lock";

    Run(array, 150);
    EXPECT_EQ(sounds.Count("Unlocking"), 1) << "frame 6 is reached 5 x 42 ms after the slide-in";
    Run(array, 600);
    ASSERT_NE(unlocking.GetLockAnimation(), nullptr);
    ASSERT_TRUE(unlocking.GetLockAnimation()->IsFinished());
    // The animation stays at its last frame, index 19 of 20, and does not start over. The sound
    // count is still 1 for the same reason.
    EXPECT_EQ(unlocking.GetLockAnimation()->GetFrameIndex(), 19);
    EXPECT_TRUE(unlocking.IsReady());
    EXPECT_EQ(sounds.Count("Unlocking"), 1);
    ClickOn(array, next);
    ASSERT_EQ(recorder.choices.size(), 1u);
    EXPECT_EQ(recorder.choices[0].second, 4);
}

// The shown option's unlock is not moved by another one beyond the slots, which plays its own once scrolled in.
TEST_F(ButtonArrayTest, TwoOptionsUnlockedWithOneBeyondTheSlotsEachPlayTheirOwnUnlockAndSound)
{
    std::vector<ButtonArrayLoadParameters> options = Options(5);
    options[1].unlockingCount = 1;
    options[4].unlockingCount = 1;
    ButtonArray array;
    array.Load(options);
    array.Show();
    // The first of the two options being unlocked decides the start, not the later one, which
    // stays out of sight in this view.
    ASSERT_EQ(array.GetFirstVisibleIndex(), 1u);
    const Button& shown = *array.GetVisibleButton(0);
    const Button& beyond = *array.GetButtons()[4];
    ASSERT_EQ(shown.id, 1);
    ASSERT_NE(shown.GetLockAnimation(), nullptr);
    ASSERT_NE(beyond.GetLockAnimation(), nullptr);
    // Each option needs its own animation object. With a shared one, updating either option would
    // move the other's lock on and bring its sound at the wrong time.
    ASSERT_NE(shown.GetLockAnimation(), beyond.GetLockAnimation());

    Run(array, 300);
    EXPECT_EQ(shown.GetLockAnimation()->GetFrameIndex(), 0) << "the unlock begins once the option has slid in";
    EXPECT_EQ(sounds.Count("Unlocking"), 0);
    Run(array, 250);
    EXPECT_EQ(sounds.Count("Unlocking"), 1) << "frame 6 of the shown option's own unlock";
    // The sixth frame has index 5. At 42 ms a frame it is reached 210 ms after the slide-in, which
    // is before 550 ms, while the end at index 19 is still far off.
    EXPECT_GE(shown.GetLockAnimation()->GetFrameIndex(), 5);
    EXPECT_FALSE(shown.GetLockAnimation()->IsFinished());
    EXPECT_FALSE(shown.IsReady());
    display.Clear();
    array.Draw();
    EXPECT_EQ(display.PixelAt(shown.x - 42, shown.y - 9), Rgb(255, 0, 255)) << "the lock is drawn while it opens";

    Run(array, 600);
    EXPECT_TRUE(shown.GetLockAnimation()->IsFinished());
    EXPECT_EQ(shown.GetLockAnimation()->GetFrameIndex(), 19);
    EXPECT_TRUE(shown.IsReady());
    EXPECT_EQ(sounds.Count("Unlocking"), 1);
    EXPECT_EQ(beyond.GetLockAnimation()->GetFrameIndex(), 0) << "beyond the slots, its unlock waits";

    // Both clicks need the first unlock to be over, as the arrows do nothing before. From index 1
    // they lead to 3, where the slots hold options 3 and 4.
    for (unsigned expected : {2u, 3u})
    {
        ClickOn(array, array.GetDownArrow());
        ASSERT_EQ(array.GetFirstVisibleIndex(), expected);
    }
    ASSERT_EQ(array.GetVisibleButton(1), &beyond);
    // A scrolled-in option has no slide to wait for, so 20 frames of 42 ms, 840 ms, fit into this
    // time.
    Run(array, 900);
    EXPECT_TRUE(beyond.GetLockAnimation()->IsFinished());
    EXPECT_EQ(sounds.Count("Unlocking"), 2) << "scrolled into view, it plays its own unlock and sound";
}

TEST_F(ButtonArrayTest, LocksCheckMarksAndIconsAreDrawnLeftOfTheText)
{
    SpriteManager* caseSprites = Case::GetInstance()->GetSpriteManager();
    caseSprites->AddImage("TestIcons", SolidImage(30, 20, 255, 255, 0));
    // The sprite takes in the whole 30 by 20 image, and the option finds it through the id given
    // below.
    caseSprites->AddSprite("Magnifier", "TestIcons", Rectangle(0, 0, 30, 20));

    // Every option gets one kind of mark to be drawn, and two of them a second kind that must give
    // way: the icon goes before the locks, and the locks before the check mark.
    std::vector<ButtonArrayLoadParameters> options = Options(3);
    options[0].lockCount = 1;
    options[0].unlockingCount = 1;
    options[0].isCheckMarked = true;  // the locks take precedence
    options[1].isCheckMarked = true;
    options[2].iconSpriteId = "Magnifier";
    options[2].lockCount = 1;  // the icon takes precedence
    ButtonArray array(3, 3, 300, 954, 237, 30);
    array.Load(options);
    array.Show();
    // Long enough for the last slot to slide in and for the unlock to end. The lock being removed
    // is still drawn afterwards, in its last frame.
    Run(array, 1500);
    display.Clear();
    array.Draw();

    const Button& locks = *array.GetVisibleButton(0);
    const Button& checked = *array.GetVisibleButton(1);
    const Button& icon = *array.GetVisibleButton(2);
    const uint32_t magenta = Rgb(255, 0, 255);
    // Stops the test here if the sprite id was not resolved, as the pixel checks of the icon would
    // then say little.
    ASSERT_NE(icon.GetIconSprite(), nullptr);
    // The lock 42 pixels left of the text, the lock being removed 84 pixels left, both 9 above it.
    EXPECT_EQ(display.PixelAt(locks.x - 42, locks.y - 9), magenta);
    // The lower right pixel of the lock: columns -42 to -3 and rows -9 to 26 from the text make 40
    // by 36. Each lock takes 42 pixels, which leaves a gap of 2.
    EXPECT_EQ(display.PixelAt(locks.x - 3, locks.y + 26), magenta);
    EXPECT_EQ(display.PixelAt(locks.x - 84, locks.y - 9), magenta);
    EXPECT_EQ(display.PixelAt(locks.x - 85, locks.y), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(locks.x - 24, locks.y - 10), Rgb(0, 0, 0));
    // The check mark ends at the text and stands 4 above it.
    EXPECT_EQ(display.PixelAt(checked.x - 24, checked.y - 4), Rgb(0, 255, 0));
    EXPECT_EQ(display.PixelAt(checked.x - 25, checked.y - 4), Rgb(0, 0, 0));
    // The icon 4 pixels left of the text, centred on a 36-pixel band from 4 above it.
    EXPECT_EQ(display.PixelAt(icon.x - 34, icon.y + 4), Rgb(255, 255, 0));
    // The band is 36 high and the icon 20, so it starts (36 - 20) / 2 = 8 below the band's top:
    // rows -4 + 8 = 4 to 23, columns -34 to -5.
    EXPECT_EQ(display.PixelAt(icon.x - 5, icon.y + 23), Rgb(255, 255, 0));
    EXPECT_EQ(display.PixelAt(icon.x - 4, icon.y + 10), Rgb(0, 0, 0));
    EXPECT_NE(display.PixelAt(icon.x - 42, icon.y - 9), magenta) << "no lock beside an icon";
}

// After the release at shut-down the shown options draw no lock, check mark or text of the freed resources.
TEST_F(ButtonArrayTest, AfterTheReleaseTheOptionsDrawNoLockMarkOrText)
{
    std::vector<ButtonArrayLoadParameters> options = Options(2);
    options[0].lockCount = 1;
    options[1].isCheckMarked = true;
    ButtonArray array(2, 3, 300, 954, 237, 30);
    array.Load(options);
    array.Show();
    Run(array, 1500);
    const Button& locked = *array.GetVisibleButton(0);
    const Button& checked = *array.GetVisibleButton(1);
    // Counts the pixels that are not black in a box of 60 by 20 at the start of the text. The
    // screen is 960 wide with 4 bytes a pixel; the fourth is left out, so an opaque black pixel
    // does not count.
    const auto litInText = [this](const Button& button) {
        const std::vector<uint8_t> pixels = display.ReadPixels();
        int lit = 0;
        for (int y = static_cast<int>(button.y); y < static_cast<int>(button.y) + 20; y++)
        {
            for (int x = static_cast<int>(button.x); x < static_cast<int>(button.x) + 60; x++)
            {
                const uint8_t* p = &pixels[(y * 960 + x) * 4];
                lit += (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
            }
        }
        return lit;
    };
    display.Clear();
    array.Draw();
    // These checks prove that the marks and the text were there before the release; without them
    // the black pixels afterwards would mean nothing.
    ASSERT_EQ(display.PixelAt(locked.x - 42, locked.y - 9), Rgb(255, 0, 255));
    ASSERT_EQ(display.PixelAt(checked.x - 24, checked.y - 4), Rgb(0, 255, 0));
    ASSERT_GT(litInText(locked), 0);

    // The call is static and the array is neither reset nor loaded again, so the same Buttons must
    // cope with their resources being gone when drawn.
    ButtonArray::Release();
    display.Clear();
    array.Draw();
    EXPECT_EQ(display.PixelAt(locked.x - 42, locked.y - 9), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(checked.x - 24, checked.y - 4), Rgb(0, 0, 0));
    EXPECT_EQ(litInText(locked), 0);
    EXPECT_EQ(litInText(checked), 0);
}

TEST_F(ButtonArrayTest, ALabelWiderThanThePanelIsCutToIt)
{
    ButtonArrayLoadParameters option;
    option.text = "This option is so very long that no panel of any width on this screen could ever hold it at all";
    // A text wider than 954 also exceeds the 600-pixel panel used below by over 350 pixels, so
    // without the cut it would spill out at the sides.
    ASSERT_GT(font->GetWidth(option.text), 954);
    ButtonArray array(1, 100, 370, 600, 167, 30);
    array.Load({option});
    array.Show();
    Run(array, 450);
    array.Draw();
    const std::vector<uint8_t> pixels = display.ReadPixels();
    bool outside = false;
    bool inside = false;
    // Only the panel's own rows, 370 to 536, are searched, and within them the columns 100 to 699
    // count as inside.
    for (int y = 370; y < 537; y++)
    {
        for (int x = 0; x < 960; x++)
        {
            const uint8_t* p = &pixels[(y * 960 + x) * 4];
            const bool lit = (p[0] | p[1] | p[2]) != 0;
            (x >= 100 && x < 700 ? inside : outside) |= lit;
        }
    }
    // Needed beside the check for outside, as a label that was not drawn at all would pass that
    // one too.
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
}

}

namespace
{

TEST_F(ButtonArrayTest, WithoutFontOrCheckMarkTheOptionsStillWork)
{
    // The fixture has already set a font and a check mark, so these calls replace them with null
    // for both classes before an array is built.
    Button::Initialize(nullptr);
    ButtonArray::Initialize(nullptr, nullptr);
    std::vector<ButtonArrayLoadParameters> options = Options(2);
    options[0].isCheckMarked = true;
    ButtonArray array;
    array.Load(options);
    array.Show();
    Run(array, 450);
    array.Draw();
    EXPECT_TRUE(array.AreButtonsReady());
    // Without a font the text has no width to measure, so the click rectangle is empty across, yet
    // the options still slide in and become ready.
    EXPECT_EQ(array.GetVisibleButton(0)->GetClickRect().width, 0);
}

}
