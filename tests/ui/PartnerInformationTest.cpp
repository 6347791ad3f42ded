// The partner panel: an unknown partner draws nothing and is tried again, the partner and its wrapped abilities
// read again when the current partner changes, a profile picture that names no sprite leaving the text, the
// centring of the ability lines in their bands and of the name in its rectangle.
#include "ui/PartnerInformation.h"

#include "case/Case.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "foundation/Font.h"

#include "CaseContentFakes.h"
#include "WidgetTestFixture.h"

#include <string>

namespace
{

// Loads partners from small XML texts into the shared Case, draws the panel and reads its state
// and the display's pixels back. The fixture builds a new Case for each test and hands the panel
// class its background and fonts. Draw is the step that looks up the partner named by partnerId
// and wraps its texts, so the tests set the id and draw before they look at the partner, the lines
// or the screen. Two tests need no drawing and check the layout arithmetic alone.
class PartnerInformationTest : public WidgetTest
{
protected:
    // The solid dark blue is the paper the tests compare against: inside the panel, a pixel of
    // another colour is picture or text.
    PartnerInformationTest() : background(SolidImage(840, 270, 0, 0, 96))
    {
        // A Case left by an earlier test would bring its partners along, and the unknown partner
        // would then be known.
        Case::DeleteInstance();
        CaseDataServices::Register();
        casefakes::RegisterFakeContent(true);
        nameFont = display.GetFont("TabFont");
        textFont = display.GetFont("PartnerInformationFont");
        PartnerInformation::Initialize(background.get(), nameFont, textFont);
        SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
        sprites->AddImage("TestPartnerSheet", SolidImage(220, 210, 255, 128, 0));
        sprites->AddSprite("WrenProfile", "TestPartnerSheet", Rectangle(0, 0, 220, 210));
        display.FinishTextures();
    }

    ~PartnerInformationTest() override
    {
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        // The case data's services stay registered, as the shared display set them up for every test.
        casefakes::RegisterFakeContent(false);
    }

    // The id serves as map key, partner id and shown name alike. The arguments go into the XML
    // unescaped, so they must hold no markup characters such as & or <.
    static std::string Partner(const std::string& id, const std::string& profileSprite, const std::string& passive,
                               const std::string& active)
    {
        return "<Entry><Id>" + id + "</Id><Partner><Id>" + id + "</Id><Name>" + id +
               "</Name><ProfileImageSpriteId>" + profileSprite + "</ProfileImageSpriteId><PassiveAbilityDescription>" +
               passive + "</PassiveAbilityDescription><ActiveAbilityDescription>" + active +
               "</ActiveAbilityDescription><PartnerConversations/></Partner></Entry>";
    }

    // Takes one or more Entry elements joined together, as Partner returns them.
    static void LoadPartners(const std::string& entries)
    {
        const auto reader = casefakes::ReaderOn("<Root><PartnerManager><PartnerByIdHashMap>" + entries +
                                                "</PartnerByIdHashMap></PartnerManager></Root>");
        Case::GetInstance()->GetPartnerManager()->LoadFromXml(*reader);
    }

    // The comparison is exact, so the smoothed edge of a letter counts as ink too. The right and
    // bottom edges lie outside the searched area.
    bool HasInk(int x, int y, int width, int height, uint32_t paper) const
    {
        for (int py = y; py < y + height; py++)
        {
            for (int px = x; px < x + width; px++)
            {
                if (display.PixelAt(px, py) != paper)
                {
                    return true;
                }
            }
        }
        return false;
    }

    // PartnerInformation is given the bare pointer, so the image has to live as long as the test
    // draws.
    std::unique_ptr<Image> background;
    Font* nameFont = nullptr;
    Font* textFont = nullptr;
};

TEST_F(PartnerInformationTest, AnUnknownPartnerDrawsNothingAndIsTriedAgain)
{
    PartnerInformation panel;
    panel.partnerId = "Wren";
    panel.Draw(0);
    EXPECT_EQ(panel.GetPartner(), nullptr);
    // Black is the untouched screen: without a partner even the background is left out.
    EXPECT_EQ(display.PixelAt(100, 100), Rgb(0, 0, 0));

    LoadPartners(Partner("Wren", "WrenProfile", "Notices things.", "Reads ink."));
    // The same panel object draws again with the same id, so finding the partner now shows that
    // the failed lookup was not kept.
    panel.Draw(0);
    ASSERT_NE(panel.GetPartner(), nullptr);
    // This point lies left of and above the picture, whose top left corner is at (63, 92), so it
    // shows the bare background.
    EXPECT_EQ(display.PixelAt(60, 45), Rgb(0, 0, 96));
    EXPECT_EQ(display.PixelAt(63, 92), Rgb(255, 128, 0)) << "the profile picture";
    EXPECT_EQ(panel.GetPassiveLines(), std::vector<std::string>{"Notices things."});
}

TEST_F(PartnerInformationTest, AChangedPartnerIsReadAndWrappedAgain)
{
    // Both partners share one sprite, so the ability lines are what tells them apart.
    LoadPartners(Partner("Wren", "WrenProfile", "Notices things.", "Reads ink.") +
                 Partner("Ada", "WrenProfile", "Knows the streets.", "Opens doors."));
    PartnerManager* partners = Case::GetInstance()->GetPartnerManager();
    partners->SetCurrentPartner("Wren");
    PartnerInformation panel;
    // The field writes the current partner's id each time the panel opens.
    panel.partnerId = partners->GetCurrentPartnerId();
    panel.Draw(0);
    EXPECT_EQ(panel.GetActiveLines(), std::vector<std::string>{"Reads ink."});

    partners->SetCurrentPartner("Ada");
    panel.partnerId = partners->GetCurrentPartnerId();
    // The lines wrapped for Wren are still held here; the changed id must replace them.
    panel.Draw(0);
    EXPECT_EQ(panel.GetPartner(), partners->GetCurrentPartner());
    EXPECT_EQ(panel.GetPassiveLines(), std::vector<std::string>{"Knows the streets."});
    EXPECT_EQ(panel.GetActiveLines(), std::vector<std::string>{"Opens doors."});
}

TEST_F(PartnerInformationTest, AProfilePictureThatNamesNoSpriteLeavesTheText)
{
    LoadPartners(Partner("Wren", "NoSuchSprite", "Notices things.", "Reads ink."));
    PartnerInformation panel;
    panel.partnerId = "Wren";
    display.Clear();
    panel.Draw(0);
    const uint32_t paper = Rgb(0, 0, 96);
    // The picture would cover 220 by 210 pixels from (63, 92), so a point 100 pixels in from both
    // edges would show it if it were drawn.
    EXPECT_EQ(display.PixelAt(63 + 100, 92 + 100), paper) << "no picture";
    const Vector2 name = PartnerInformation::GetNamePosition("Wren");
    EXPECT_TRUE(HasInk(static_cast<int>(name.x), static_cast<int>(name.y), 100, nameFont->GetLineHeight(), paper));
    // The passive band begins at y 106, and a single line starts below that by half the height it
    // leaves free.
    const int passiveTop = 106 + static_cast<int>(PartnerInformation::GetFirstLineOffset(1));
    EXPECT_TRUE(HasInk(312, passiveTop, 200, textFont->GetLineHeight(), paper)) << "the passive line";
    EXPECT_TRUE(HasInk(305, 64, 200, nameFont->GetLineHeight(), paper)) << "the heading";
}

TEST_F(PartnerInformationTest, AbilityLinesAreCentredInTheirBandAndGrowBothWays)
{
    const int lineHeight = textFont->GetLineHeight();
    for (int count : {1, 2, 6})
    {
        SCOPED_TRACE(count);
        const double offset = PartnerInformation::GetFirstLineOffset(count);
        // The band is 63 pixels high with 5 pixels between lines. With a line height of 20, two
        // lines take 45 pixels and start at 9, while six take 145 and start at -41, above the
        // band.
        EXPECT_DOUBLE_EQ(offset, (63 - count * lineHeight - (count - 1) * 5) * 0.5);
        // The block's middle is the band's middle.
        EXPECT_DOUBLE_EQ(offset + (count * lineHeight + (count - 1) * 5) / 2.0, 31.5);
    }
    EXPECT_LT(PartnerInformation::GetFirstLineOffset(6), 0);
}

TEST_F(PartnerInformationTest, TheNameIsCentredInItsRectangle)
{
    const std::string name = "Wren Ashby";
    const int w = nameFont->GetWidth(name);
    const int h = nameFont->GetTextHeight(name);
    const Vector2 position = PartnerInformation::GetNamePosition(name);
    // The rectangle is 220 by 42 pixels from (63, 47). Half the text size is an integer division:
    // a width of 101 counts as 50 and gives x = 123, and a height of 21 counts as 10 and gives y =
    // 57, one pixel above the centred place.
    EXPECT_DOUBLE_EQ(position.x, std::floor(63 + 110 - w / 2 + 0.5));
    EXPECT_DOUBLE_EQ(position.y, std::floor(47 + 21 - h / 2 - 1 + 0.5));
}

}
