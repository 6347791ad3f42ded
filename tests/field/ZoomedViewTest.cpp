// Zoomed views: their XML and copy, the EXIT tab, the elements' update, and what is drawn.
#include "field/ZoomedView.h"

#include "FieldTestSupport.h"
#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"
#include "case/SpriteManager.h"
#include "field/ForegroundElement.h"
#include "foundation/Image.h"
#include "ui/Tab.h"

#include <gtest/gtest.h>

namespace
{

std::string ElementXml(const std::string& name, const std::string& spriteId, const std::string& condition = "")
{
    return "<Entry><ForegroundElement><Name>" + name + "</Name>" + spriteId + "<Position>" +
           FieldXml::Vector(100, 100) + "</Position><AnchorPosition>0</AnchorPosition>"
           "<InteractFromAnywhere>false</InteractFromAnywhere><ClickPolygon>" +
           FieldXml::Polygon({{100, 100}, {120, 100}, {120, 120}, {100, 120}}) +
           "</ClickPolygon><Animations/>" + condition + "</ForegroundElement></Entry>";
}

const std::string gViewXml =
    "<ZoomedView><Id>DeskCloseUp</Id><BackgroundSpriteId>DeskBackground</BackgroundSpriteId><ForegroundElementList>" +
    ElementXml("Letter", "<SpriteId>LetterSprite</SpriteId>", "<Condition/>") + ElementXml("Ink", "") +
    "</ForegroundElementList></ZoomedView>";

std::unique_ptr<Image> SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    return Image::CreateFromSurface(testsupport::MakeSolidSurface(width, height, r, g, b), true);
}

class ZoomedViewTest : public FieldTest
{
protected:
    ZoomedViewTest() : display(testsupport::HeadlessDisplay::Get()), tabImage(SolidImage(183, 38, 0, 255, 0))
    {
        Tab::Initialize(325, 502, tabImage.get(), tabImage.get(), nullptr);
        display.FinishTextures();
        display.Clear();
    }
    // The tab picture goes with the test: later tests draw their tabs without it.
    ~ZoomedViewTest() override { Tab::Initialize(325, 502, nullptr, nullptr, nullptr); }

    static std::unique_ptr<ZoomedView> ReadView()
    {
        const auto reader = FieldXml::ReaderOf(gViewXml);
        return std::make_unique<ZoomedView>(*reader);
    }

    testsupport::HeadlessDisplay& display;
    std::unique_ptr<Image> tabImage;
};

}

TEST_F(ZoomedViewTest, ReadsItsXmlAndHasAnExitTab)
{
    const auto view = ReadView();
    EXPECT_EQ(view->GetId(), "DeskCloseUp");
    EXPECT_EQ(view->GetBackgroundSpriteId(), "DeskBackground");
    ASSERT_EQ(view->GetForegroundElementList().size(), 2u);
    EXPECT_EQ(view->GetForegroundElementList()[1]->GetName(), "Ink");
    ASSERT_NE(view->GetExitTab(), nullptr);
    EXPECT_EQ(view->GetExitTab()->text, "EXIT");
    EXPECT_EQ(view->GetExitTab()->GetClickRect(), Rectangle(777, 502, 183, 38));
    EXPECT_EQ(view->GetExitTab()->GetPosition(), TabPosition::LowerRow);
    EXPECT_EQ(view->GetExitTab()->GetClickSoundId(), "ButtonClick4");
    EXPECT_FALSE(view->IsExitRequested());

    const auto missingList = FieldXml::ReaderOf("<ZoomedView><Id>A</Id><BackgroundSpriteId>B</BackgroundSpriteId>"
                                                "</ZoomedView>");
    EXPECT_THROW(ZoomedView broken(*missingList), QuillmereException);
}

TEST_F(ZoomedViewTest, CopyKeepsTheIdAndBackgroundWithoutElements)
{
    const auto view = ReadView();
    const ZoomedView copy(*view);
    EXPECT_EQ(copy.GetId(), "DeskCloseUp");
    EXPECT_EQ(copy.GetBackgroundSpriteId(), "DeskBackground");
    EXPECT_TRUE(copy.GetForegroundElementList().empty());
    ASSERT_NE(copy.GetExitTab(), nullptr);
    EXPECT_NE(copy.GetExitTab(), view->GetExitTab());
}

TEST_F(ZoomedViewTest, ExitTabClickRequestsLeaving)
{
    const auto view = ReadView();
    testsupport::ScriptedMouse mouse;
    mouse.MoveTo(Vector2(110, 110));
    view->Update(16);
    // The elements are hover-tested without a camera offset.
    EXPECT_TRUE(view->GetForegroundElementList()[0]->IsMouseOver());
    EXPECT_TRUE(view->GetForegroundElementList()[1]->IsMouseOver());
    EXPECT_FALSE(view->IsExitRequested());

    mouse.Click(Vector2(800, 520));
    view->Update(16);
    EXPECT_TRUE(view->IsExitRequested());
    mouse.EndFrame();
    view->ClearExitRequest();
    EXPECT_FALSE(view->IsExitRequested());
}

TEST_F(ZoomedViewTest, DrawsTheBackgroundEveryElementAndTheTab)
{
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddImage("BackgroundSheet", SolidImage(960, 540, 0, 0, 255));
    sprites->AddSprite("DeskBackground", "BackgroundSheet", Rectangle(0, 0, 960, 540));
    sprites->AddImage("LetterSheet", SolidImage(20, 20, 255, 0, 0));
    sprites->AddSprite("LetterSprite", "LetterSheet", Rectangle(0, 0, 20, 20));
    display.FinishTextures();

    const auto view = ReadView();
    // The letter's condition does not hold, so a location would not draw it; the view does.
    ASSERT_FALSE(view->GetForegroundElementList()[0]->IsVisible());
    view->Draw();
    EXPECT_EQ(display.PixelAt(5, 5), 0x0000FFFFu);
    EXPECT_EQ(display.PixelAt(110, 110), 0xFF0000FFu);
    EXPECT_EQ(display.PixelAt(800, 520), 0x00FF00FFu);
}
