// The partner information panel: resolving the partner, wrapping its abilities and drawing.
#include "ui/PartnerInformation.h"

#include "case/Case.h"
#include "case/PartnerManager.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/Rectangle.h"
#include "foundation/Sprite.h"
#include "ui/TextWrapping.h"

#include <cmath>

namespace
{

// Draws one partner's panel from pictures and fonts shared by all panels and borrowed through
// Initialize. Each Draw first calls GetPartner, which looks the id up and rewraps the ability
// texts if the partner has changed; the rest of Draw relies on the partner and lines it leaves
// behind. Positions are fixed for a panel at the origin and shifted by the offsets passed in.
Image* gBackgroundImage = nullptr;
Font* gNameFont = nullptr;
Font* gTextFont = nullptr;

const Vector2 gBackgroundPosition(60, 45);
const Rectangle gNameRect(63, 47, 220, 42);
const Vector2 gProfileImagePosition(63, 92);
const Vector2 gPassiveHeadingPosition(305, 64);
const Vector2 gPassiveTextPosition(312, 106);
const Vector2 gActiveHeadingPosition(305, 185);
const Vector2 gActiveTextPosition(312, 228);

void DrawBand(const std::vector<std::string>& lines, Vector2 bandTop)
{
    // Reads the text font without a null test, so the caller has to make it first, as Draw does.
    const double firstOffset = PartnerInformation::GetFirstLineOffset(static_cast<int>(lines.size()));
    const int step = gTextFont->GetLineHeight() + PartnerInformation::LineGap;
    for (size_t i = 0; i < lines.size(); i++)
    {
        gTextFont->Draw(lines[i], Vector2(bandTop.x, bandTop.y + firstOffset + static_cast<double>(i) * step));
    }
}

}

void PartnerInformation::Initialize(Image* backgroundImage, Font* nameFont, Font* textFont)
{
    gBackgroundImage = backgroundImage;
    gNameFont = nameFont;
    gTextFont = textFont;
}

Partner* PartnerInformation::GetPartner()
{
    Partner* found = Case::GetInstance()->GetPartnerManager()->GetPartnerFromId(partnerId);
    // The pointers are compared, not the ids, so wrapping is done only when another partner object
    // is found. When the id stops matching, the partner becomes null and the old lines are
    // dropped.
    if (found != partner)
    {
        partner = found;
        passiveLines.clear();
        activeLines.clear();
        if (partner != nullptr)
        {
            passiveLines = WrapByWholeLine(gTextFont, partner->GetPassiveAbilityDescription(), WrapWidth);
            activeLines = WrapByWholeLine(gTextFont, partner->GetActiveAbilityDescription(), WrapWidth);
        }
    }
    return partner;
}

double PartnerInformation::GetFirstLineOffset(int lineCount)
{
    const int lineHeight = gTextFont != nullptr ? gTextFont->GetLineHeight() : 0;
    return (BandHeight - lineCount * lineHeight - (lineCount - 1) * LineGap) * 0.5;
}

Vector2 PartnerInformation::GetNamePosition(const std::string& partnerName)
{
    const int width = gNameFont != nullptr ? gNameFont->GetWidth(partnerName) : 0;
    const int height = gNameFont != nullptr ? gNameFont->GetTextHeight(partnerName) : 0;
    // A name 101 wide and 25 high lands at x = 63 + 110 - 50 = 123 and y = 47 + 21 - 12 - 1 = 55;
    // the integer halves drop the odd pixel.
    const double x = gNameRect.x + gNameRect.width * 0.5 - width / 2;
    const double y = gNameRect.y + gNameRect.height * 0.5 - height / 2 - 1;
    return Vector2(std::floor(x + 0.5), std::floor(y + 0.5));
}

void PartnerInformation::Draw(int xOffset, int yOffset)
{
    if (GetPartner() == nullptr)
    {
        return;
    }
    const Vector2 origin(xOffset, yOffset);
    if (gBackgroundImage != nullptr)
    {
        gBackgroundImage->Draw(origin + gBackgroundPosition);
    }
    if (gNameFont != nullptr)
    {
        gNameFont->Draw(partner->GetName(), origin + GetNamePosition(partner->GetName()));
    }
    // A profile picture that names no sprite is left out; the texts stay.
    if (Sprite* profile = partner->GetProfileImageSprite())
    {
        profile->Draw(origin + gProfileImagePosition);
    }
    if (gTextFont != nullptr)
    {
        DrawBand(passiveLines, origin + gPassiveTextPosition);
        DrawBand(activeLines, origin + gActiveTextPosition);
    }
    if (gNameFont != nullptr)
    {
        gNameFont->Draw("Passive ability", origin + gPassiveHeadingPosition);
        gNameFont->Draw("Active ability", origin + gActiveHeadingPosition);
    }
}

void PartnerInformation::Draw(int xOffset)
{
    Draw(xOffset, 0);
}
