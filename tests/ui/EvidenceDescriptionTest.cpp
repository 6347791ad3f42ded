// The evidence description panel: rebuilding from the evidence manager, the background alone for no item, the
// picture, name and centred lines of an item, and an item whose picture names no sprite keeping its text.
#include "ui/EvidenceDescription.h"

#include "case/Case.h"
#include "case/EvidenceManager.h"
#include "case/SpriteManager.h"
#include "foundation/Font.h"

#include "CaseContentFakes.h"
#include "WidgetTestFixture.h"

#include <string>

namespace
{

// Runs the panel against a real evidence manager loaded with three items, each standing for one
// case: "Letter" has a registered picture, "Ghost" names a sprite that is never added, and "Blank"
// has an empty description.
class EvidenceDescriptionTest : public WidgetTest
{
protected:
    // The background is 842 by 135 in a dark green that no other test picture uses, so a pixel of
    // that colour means bare panel.
    EvidenceDescriptionTest() : background(SolidImage(842, 135, 0, 64, 0))
    {
        // A case left by an earlier test must go first, because the GetInstance calls below have
        // to reach a case that holds only this fixture's sprites and evidence.
        Case::DeleteInstance();
        CaseDataServices::Register();
        casefakes::RegisterFakeContent(true);
        nameFont = display.GetFont("EvidenceSelectorNameFont");
        descriptionFont = display.GetFont("EvidenceSelectorDescriptionFont");
        EvidenceDescription::Initialize(background.get(), nameFont, descriptionFont);
        SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
        // The sheet is solid magenta and "LetterLarge" covers all of its 128 by 128 pixels, so any
        // magenta pixel on the display comes from the item's picture.
        sprites->AddImage("TestEvidenceSheet", SolidImage(128, 128, 255, 0, 255));
        sprites->AddSprite("LetterLarge", "TestEvidenceSheet", Rectangle(0, 0, 128, 128));
        const auto reader = casefakes::ReaderOn(
            "<Case><EvidenceManager><IdToItemDictionary>" + Item("Letter", "LetterLarge", "Found under the lamp.") +
            Item("Ghost", "NoSuchSprite", "A picture nobody drew.") + Item("Blank", "LetterLarge", "") +
            "</IdToItemDictionary><IdPairToCombinationConversationDictionary/><IdList/>"
            "<WrongCombinationConversation><Conversation/></WrongCombinationConversation></EvidenceManager></Case>",
            "Case");
        Case::GetInstance()->GetEvidenceManager()->LoadFromXml(*reader);
        display.FinishTextures();
    }

    ~EvidenceDescriptionTest() override
    {
        // Outstanding steps run while the case still exists; the fake content is switched off only
        // after the case is gone.
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        // The case data's services stay registered, as the shared display set them up for every test.
        casefakes::RegisterFakeContent(false);
    }

    // Builds one dictionary entry. The name is derived from the id, so "Letter" is shown as "The
    // Letter". The texts go into the XML unescaped and must not contain markup characters.
    static std::string Item(const std::string& id, const std::string& largeSprite, const std::string& description)
    {
        return "<Entry><Id>" + id + "</Id><Evidence><SmallSpriteId>None</SmallSpriteId><LargeSpriteId>" +
               largeSprite + "</LargeSpriteId><Name>The " + id + "</Name><Description>" + description +
               "</Description><IsProfile>false</IsProfile><IsEnabled>true</IsEnabled><IsHidden>false</IsHidden>"
               "</Evidence></Entry>";
    }

    // Whether anything but the background colour is drawn in the rectangle.
    bool HasInk(int x, int y, int width, int height) const
    {
        // Stops at the first pixel that differs from the panel's green. The black display around
        // the panel differs too, so the rectangle has to lie inside the panel for the answer to
        // mean text or a picture.
        for (int py = y; py < y + height; py++)
        {
            for (int px = x; px < x + width; px++)
            {
                if (display.PixelAt(px, py) != Rgb(0, 64, 0))
                {
                    return true;
                }
            }
        }
        return false;
    }

    // The panel class is handed a bare pointer to this image, so the fixture owns it for the whole
    // test body.
    std::unique_ptr<Image> background;
    Font* nameFont = nullptr;
    Font* descriptionFont = nullptr;
};

TEST_F(EvidenceDescriptionTest, AnEmptyIdDrawsOnlyTheBackground)
{
    EvidenceDescription panel;
    panel.SetEvidenceId("");
    panel.Draw(Vector2(59, 187));
    // Drawn at (59, 187), the panel covers x 59 to 900 and y 187 to 321. Both end corners are
    // probed, and the pixel just left of it must stay black.
    EXPECT_EQ(display.PixelAt(59, 187), Rgb(0, 64, 0));
    EXPECT_EQ(display.PixelAt(59 + 841, 187 + 134), Rgb(0, 64, 0));
    EXPECT_EQ(display.PixelAt(58, 187), Rgb(0, 0, 0));
    EXPECT_FALSE(HasInk(59, 187, 842, 135));
}

TEST_F(EvidenceDescriptionTest, AnItemShowsItsPictureNameAndDescription)
{
    EvidenceDescription panel;
    panel.SetEvidenceId("Letter");
    panel.Draw(Vector2(59, 187));
    EXPECT_EQ(panel.GetName(), "The Letter");
    EXPECT_EQ(panel.GetLines(), std::vector<std::string>{"Found under the lamp."});
    // The picture sits 3 pixels inside the panel and is 128 wide and high, so offsets 3 and 130
    // are its first and last pixels on both axes.
    EXPECT_EQ(display.PixelAt(59 + 3, 187 + 3), Rgb(255, 0, 255));
    EXPECT_EQ(display.PixelAt(59 + 130, 187 + 130), Rgb(255, 0, 255));
    EXPECT_TRUE(HasInk(59 + 138, 187 + 8, 200, nameFont->GetLineHeight())) << "the name";
    // The first line's height depends on the number of lines, so the probe asks the panel's own
    // formula instead of repeating it.
    const int firstLineY = EvidenceDescription::GetFirstLineY(187, 1);
    EXPECT_TRUE(HasInk(59 + 148, firstLineY, 300, descriptionFont->GetLineHeight())) << "the line";
}

TEST_F(EvidenceDescriptionTest, LinesAreCentredBelowTheName)
{
    const int nameHeight = nameFont->GetLineHeight();
    const int lineHeight = descriptionFont->GetLineHeight();
    for (int count : {0, 1, 3, 9})
    {
        SCOPED_TRACE(count);
        // Halved toward zero, also when the lines need more room than the panel has.
        EXPECT_EQ(EvidenceDescription::GetFirstLineY(187, count), 187 + (nameHeight + 135 - count * lineHeight) / 2);
    }
    // Proves that nine lines really overflow with this font, so the loop above has covered a
    // negative numerator.
    EXPECT_LT(EvidenceDescription::GetFirstLineY(0, 9), 0);
}

TEST_F(EvidenceDescriptionTest, AnItemWhosePictureNamesNoSpriteKeepsItsText)
{
    EvidenceDescription panel;
    panel.SetEvidenceId("Ghost");
    panel.Draw(Vector2(59, 187));
    // Offset (10, 10) lies within the 3 to 130 range a picture would fill, so green here means
    // that none was drawn.
    EXPECT_EQ(display.PixelAt(59 + 10, 187 + 10), Rgb(0, 64, 0)) << "no picture";
    EXPECT_TRUE(HasInk(59 + 138, 187 + 8, 200, nameFont->GetLineHeight())) << "the name";
    EXPECT_TRUE(HasInk(59 + 148, EvidenceDescription::GetFirstLineY(187, 1), 300, descriptionFont->GetLineHeight()));
}

TEST_F(EvidenceDescriptionTest, SettingTheIdRebuildsOnTheNextDraw)
{
    EvidenceDescription panel;
    panel.SetEvidenceId("Letter");
    // SetEvidenceId only notes the id; the name and lines are filled in by Draw. Code that reads
    // them straight after setting an id still sees the former content.
    EXPECT_TRUE(panel.GetLines().empty()) << "nothing is read before the draw";
    panel.Draw(Vector2(59, 187));
    ASSERT_EQ(panel.GetLines().size(), 1u);
    // Going from an item with one line to an item with none shows that the rebuild drops the old
    // lines instead of adding to them.
    panel.SetEvidenceId("Blank");
    panel.Draw(Vector2(59, 187));
    EXPECT_EQ(panel.GetName(), "The Blank");
    EXPECT_TRUE(panel.GetLines().empty()) << "an empty description gives no lines";
}

}
