// The notification box: its phases (arriving, waiting, leaving, gone), the message held back 200 ms behind a partner
// or a new item, the click and skip rules, the sound, the centred message, and a second run after Reset or without.
#include "ui/Notification.h"

#include "case/Case.h"
#include "foundation/Font.h"

#include "CaseContentFakes.h"
#include "WidgetTestFixture.h"

#include <string>
#include <vector>

namespace
{

// Drives notifications frame by frame and measures how long each phase takes. Durations come in
// steps of 25 ms, the default frame length.
class NotificationTest : public WidgetTest
{
protected:
    // The case stays without evidence. The tests look at the panels' presence, offsets and
    // background colour, not at an item's text.
    NotificationTest()
        : arrowHorizontal(SolidImage(16, 24, 255, 255, 255)), arrowVertical(SolidImage(24, 16, 255, 255, 255)),
          changeArrow(SolidImage(32, 40, 255, 255, 0)), evidenceBackground(SolidImage(842, 135, 0, 64, 0))
    {
        Case::DeleteInstance();
        CaseDataServices::Register();
        casefakes::RegisterFakeContent(true);
        font = display.GetFont("DialogFont");
        Arrow::Initialize(arrowHorizontal.get(), arrowVertical.get());
        EvidenceDescription::Initialize(evidenceBackground.get(), nullptr, nullptr);
        PartnerInformation::Initialize(nullptr, nullptr, nullptr);
        // The box starts at (3, 363) and is 954 by 174, which puts its centre at (480, 450). A
        // margin of 30 on both sides leaves 894 pixels for a line. The evidence panels are placed
        // around (480, 199).
        Notification::Initialize(3, 363, 954, 174, 30, font, 480, 199, changeArrow.get());
        display.FinishTextures();
    }

    ~NotificationTest() override
    {
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        // The case data's services stay registered, as the shared display set them up for every test.
        casefakes::RegisterFakeContent(false);
    }

    void Frame(Notification& notification, int msDelta = 25, bool skip = false)
    {
        notification.Update(msDelta, skip);
        mouse.EndFrame();
    }

    // Frames until the notification waits for a click; the time it took.
    int ArriveAndWait(Notification& notification)
    {
        // Returns 0 if it is already waiting. The limit of 2000 ms makes a notification that never
        // arrives fail its check instead of hanging the test.
        int elapsed = 0;
        while (!notification.IsWaiting() && elapsed < 2000)
        {
            Frame(notification);
            elapsed += 25;
        }
        return elapsed;
    }

    // Frames until it is finished; the time it took.
    int LeaveAndFinish(Notification& notification)
    {
        // Counts from the frame after the click, since the tests run the click's own frame before
        // they call this.
        int elapsed = 0;
        while (!notification.isFinished && elapsed < 2000)
        {
            Frame(notification);
            elapsed += 25;
        }
        return elapsed;
    }

    std::unique_ptr<Image> arrowHorizontal;
    std::unique_ptr<Image> arrowVertical;
    std::unique_ptr<Image> changeArrow;
    std::unique_ptr<Image> evidenceBackground;
    Font* font = nullptr;
};

// A message eases in for 200 ms; a partner id or a new item adds 200 ms of delay before that. The
// departure keeps the same timing.
TEST_F(NotificationTest, TheMessageFollowsAPartnerOrANewItemBy200Ms)
{
    struct DelayCase
    {
        const char* partnerId;
        const char* oldEvidenceId;
        const char* newEvidenceId;
        int arrival;  // until the first waiting frame
        const char* sound;
        bool hasPartnerPanel;
        bool hasNewPanel;
    };
    const DelayCase cases[] = {
        {"", "", "", 200, "NewAddition", false, false},
        {"Wren", "", "", 400, "NewPartner", true, false},
        // "None" shows no panel but still holds the message back.
        {"None", "", "", 400, "NewAddition", false, false},
        {"", "", "Key", 400, "NewAddition", false, true},
        // An old item alone is no reason to wait.
        {"", "Letter", "", 200, "NewAddition", false, false},
    };
    for (const DelayCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.partnerId) + "/" + c.oldEvidenceId + "/" + c.newEvidenceId);
        sounds.Clear();
        Notification notification("The key was added.", c.partnerId, c.oldEvidenceId, c.newEvidenceId);
        EXPECT_EQ(notification.GetPartnerInformation() != nullptr, c.hasPartnerPanel);
        EXPECT_EQ(notification.GetNewEvidenceDescription() != nullptr, c.hasNewPanel);
        notification.Begin();
        EXPECT_EQ(sounds.Played(), std::vector<std::string>{c.sound});
        // The message starts 960 pixels to the right and moves to offset 0.
        EXPECT_EQ(notification.GetTextOffset(), 960);
        // Half of a 200 ms ease brings an offset from 960 to 480. A message that is held back has
        // not moved yet, which tells the two arrivals apart.
        Frame(notification, 100);
        EXPECT_EQ(notification.GetPartnerOffset(), 480) << "the panels move at once";
        EXPECT_EQ(notification.GetTextOffset(), c.arrival == 400 ? 960 : 480);
        // The 100 ms already spent are added back: an arrival of 400 leaves 300 ms, or twelve
        // frames, for the helper to count.
        EXPECT_EQ(ArriveAndWait(notification) + 100, c.arrival) << "waiting from the update that ends the last ease";
        EXPECT_EQ(notification.GetTextOffset(), 0);

        mouse.Click(Vector2(10, 10));
        Frame(notification);
        EXPECT_FALSE(notification.IsWaiting());
        // The hide eases run as long as the show eases did; finished in the update after they end.
        EXPECT_EQ(LeaveAndFinish(notification), c.arrival + 25);
        // The message leaves on the side opposite to where it came from, so the offset runs from
        // 960 through 0 to -960.
        EXPECT_EQ(notification.GetTextOffset(), -960);
    }
}

TEST_F(NotificationTest, ClicksCountOnlyWhileWaiting)
{
    Notification notification("Noted.");
    notification.Begin();
    mouse.Click(Vector2(500, 300));
    Frame(notification);
    ArriveAndWait(notification);
    EXPECT_TRUE(notification.IsWaiting()) << "a click during the arrival is ignored";
    // Rules out that the early click was stored and is acted on once the waiting begins.
    Frame(notification);
    EXPECT_TRUE(notification.IsWaiting()) << "it waits without a click";
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(500, 300));
    Frame(notification);
    mouse.WaitOutDoubleClick();
    // Takes the departure to its middle, 100 of 200 ms, where a restarted ease would show in the
    // offset.
    Frame(notification, 100);
    const int halfway = notification.GetTextOffset();
    mouse.Click(Vector2(500, 300));
    // A frame of 0 ms moves nothing by itself, so any change of the offset could only come from
    // the click.
    Frame(notification, 0);
    EXPECT_EQ(notification.GetTextOffset(), halfway) << "further clicks change nothing";
    // The 100 ms left of the ease, plus one more frame of 25 ms in which the end is noticed.
    EXPECT_EQ(LeaveAndFinish(notification), 125);
}

TEST_F(NotificationTest, SkipLeavesAsSoonAsItHasArrived)
{
    Notification notification("Noted.");
    notification.Begin();
    int frames = 0;
    while (!notification.IsWaiting() && frames < 100)
    {
        Frame(notification, 25, true);
        frames++;
    }
    // Eight frames of 25 ms are the full 200 ms, so holding skip does not shorten the arrival.
    EXPECT_EQ(frames, 8);
    Frame(notification, 25, true);
    EXPECT_FALSE(notification.IsWaiting()) << "the waiting lasts one frame";
    // Skip stands in for the click only; the departure still has to run.
    EXPECT_FALSE(notification.isFinished);
}

TEST_F(NotificationTest, ASecondRunAfterResetIsLikeTheFirst)
{
    Notification notification("Noted.", "Wren");
    for (int run = 0; run < 2; run++)
    {
        SCOPED_TRACE(run);
        sounds.Clear();
        // Called before the first run as well, so both passes go through the same steps and a
        // fresh notification has to bear a Reset.
        notification.Reset();
        notification.Begin();
        EXPECT_EQ(sounds.Count("NewPartner"), 1);
        // 200 ms of delay for the partner plus 200 ms for the message; the departure below adds
        // its closing frame and takes 425.
        EXPECT_EQ(ArriveAndWait(notification), 400);
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(10, 10));
        Frame(notification);
        EXPECT_EQ(LeaveAndFinish(notification), 425);
    }
}

TEST_F(NotificationTest, BeginAloneRunsTheWholeShowingAgain)
{
    Notification notification("Noted.");
    notification.Begin();
    ArriveAndWait(notification);
    mouse.Click(Vector2(10, 10));
    Frame(notification);
    LeaveAndFinish(notification);
    ASSERT_TRUE(notification.isFinished);

    notification.Begin();
    EXPECT_FALSE(notification.isFinished);
    Frame(notification);
    EXPECT_FALSE(notification.isFinished) << "the departure of the last showing is not taken as over";
    // One frame of 25 ms has already run since Begin, which leaves 175 of the 200 ms.
    EXPECT_EQ(ArriveAndWait(notification), 175);
}

TEST_F(NotificationTest, TheMessageIsCentredLineByLine)
{
    EXPECT_TRUE(Notification("").GetLines().empty());

    Notification one("The key was added.");
    ASSERT_EQ(one.GetLines().size(), 1u);
    const int w = font->GetWidth("The key was added.");
    const int h = font->GetTextHeight("The key was added.");
    EXPECT_DOUBLE_EQ(one.GetLinePositions()[0].x, 3 + 477 - w * 0.5);
    EXPECT_DOUBLE_EQ(one.GetLinePositions()[0].y, 363 + 87 - h / 2);

    // Long enough for three lines within 894 pixels; the block is centred, each line on its own.
    std::string text;
    // At 2200 pixels or more the text cannot fit on two lines of 894, which together hold 1788.
    while (font->GetWidth(text) < 2200)
    {
        text += "lantern ";
    }
    text += "end";
    Notification several(text);
    const std::vector<std::string>& lines = several.GetLines();
    ASSERT_GE(lines.size(), 3u);
    double y = 363 + 87;
    for (const std::string& line : lines)
    {
        EXPECT_LT(font->GetWidth(line), 894);
        // Each line's height is halved separately as an integer, and the order of rounding
        // matters: three lines of 25 move the start up by 3 * 12 = 36, where half of the total 75
        // would give 37.
        y -= font->GetTextHeight(line) / 2;
    }
    for (size_t i = 0; i < lines.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(several.GetLinePositions()[i].x, 480 - font->GetWidth(lines[i]) * 0.5);
        EXPECT_DOUBLE_EQ(several.GetLinePositions()[i].y, y);
        y += font->GetTextHeight(lines[i]);
    }
}

TEST_F(NotificationTest, AChangedItemShowsBothPanelsAroundTheBouncingArrow)
{
    Notification changed("The letter changed.", "Letter", "Letter");
    Notification oldOnly("Nothing new.", "Letter", "");
    // Both are brought to the waiting phase, where the panels rest in their final places and can
    // be probed at fixed pixels.
    for (Notification* notification : {&changed, &oldOnly})
    {
        notification->Begin();
        ArriveAndWait(*notification);
    }
    display.Clear();
    changed.Draw(0);
    const uint32_t panel = Rgb(0, 64, 0);
    // The double arrow is 40 high: the old panel ends 13 pixels above the centre, the new one starts 13 below.
    EXPECT_EQ(display.PixelAt(480 - 421, 199 - 135 - 13), panel);
    EXPECT_EQ(display.PixelAt(480 - 421, 199 - 14), panel);
    EXPECT_EQ(display.PixelAt(480 - 421, 199 - 12), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(480 - 421, 199 + 13), panel);
    EXPECT_EQ(display.PixelAt(480, 199), Rgb(255, 255, 0)) << "the double arrow, whatever its bounce";

    display.Clear();
    // The same two places are probed as for the changed item, so black here means that neither
    // panel was drawn.
    oldOnly.Draw(0);
    EXPECT_EQ(display.PixelAt(480 - 421, 199 - 14), Rgb(0, 0, 0)) << "an old item alone is not shown";
    EXPECT_EQ(display.PixelAt(480 - 421, 199 + 13), Rgb(0, 0, 0));
}

}
