// The start-up fonts: eleven registered under their ids, the text-field font handed out unregistered.
#include "case/StartupFonts.h"

#include "case/CommonCaseResources.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"

#include "HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Walks the start-up table and, for each entry, builds a second font from the same file, size and
// shadow offset; equal line height and text width show that the font handed out was made from that
// entry.
TEST(StartupFontsTest, ElevenAreRegisteredUnderTheirIdsAsTheTableMakesThem)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    FontManager* fonts = CommonCaseResources::GetInstance()->GetFontManager();
    std::set<const Font*> distinct;
    int registered = 0;
    for (const StartupFont& entry : gStartupFonts)
    {
        // An entry with a null registeredId has no id to ask the manager for, so its font comes
        // from the display under the empty id.
        const Font* font = entry.registeredId != nullptr ? fonts->GetFontFromId(entry.registeredId) : display.GetFont("");
        ASSERT_NE(font, nullptr) << (entry.registeredId != nullptr ? entry.registeredId : "text field");
        SCOPED_TRACE(entry.fileName + std::string(" ") + std::to_string(entry.pointSize));
        registered += entry.registeredId != nullptr ? 1 : 0;
        // The set holds addresses, so two entries answered with the same Font object would leave
        // it short of 12: the 11 registered fonts and the text-field font.
        distinct.insert(font);
        // The same file at the same size measures the same.
        const Font reference(entry.fileName, entry.pointSize, entry.shadowOffset, false);
        EXPECT_EQ(font->GetLineHeight(), reference.GetLineHeight());
        EXPECT_EQ(font->GetWidth("Quillmere 1.5"), reference.GetWidth("Quillmere 1.5"));
        EXPECT_EQ(font->HasShadow(), entry.shadowOffset > 0);
    }
    EXPECT_EQ(registered, 11);
    EXPECT_EQ(distinct.size(), 12u);
    EXPECT_TRUE(fonts->GetFontFromId("MouseOverFont")->HasShadow());
}

TEST(StartupFontsTest, TheTextFieldFontIsTheLargerCutOfThePromptFont)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    const Font* prompt = display.GetFont("PromptOverlayFont");
    const Font* textField = display.GetFont("");
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(textField, nullptr);
    // Both comparisons are strict, so two cuts of equal size would fail.
    EXPECT_GT(textField->GetLineHeight(), prompt->GetLineHeight());
    EXPECT_GT(textField->GetWidth("Enter save name:"), prompt->GetWidth("Enter save name:"));
}

}
