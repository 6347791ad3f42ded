// The evidence description panel: rebuilding from the evidence manager and drawing.
#include "ui/EvidenceDescription.h"

#include "case/Case.h"
#include "case/EvidenceManager.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/Sprite.h"
#include "ui/TextWrapping.h"

namespace
{

// Keeps a cached view of one item. SetEvidenceId only stores the id and clears isUpToDate; the
// next Draw calls Rebuild, which reads sprite, name and wrapped lines from the current case, so
// GetName and GetLines still return the previous item's values until then. The background and both
// fonts are shared by all panels.
Image* gBackgroundImage = nullptr;
Font* gNameFont = nullptr;
Font* gDescriptionFont = nullptr;

int LineHeightOf(const Font* font)
{
    return font != nullptr ? font->GetLineHeight() : 0;
}

}

void EvidenceDescription::Initialize(Image* backgroundImage, Font* nameFont, Font* descriptionFont)
{
    gBackgroundImage = backgroundImage;
    gNameFont = nameFont;
    gDescriptionFont = descriptionFont;
}

Image* EvidenceDescription::GetBackgroundImage()
{
    return gBackgroundImage;
}

void EvidenceDescription::SetEvidenceId(const std::string& id)
{
    evidenceId = id;
    isUpToDate = false;
}

void EvidenceDescription::Rebuild()
{
    if (isUpToDate)
    {
        return;
    }
    isUpToDate = true;
    lines.clear();
    // An empty id is settled before the case is asked for, so an empty panel needs no evidence
    // manager.
    if (evidenceId.empty())
    {
        largeSprite = nullptr;
        name.clear();
        return;
    }
    EvidenceManager* evidence = Case::GetInstance()->GetEvidenceManager();
    largeSprite = evidence->GetLargeSpriteForId(evidenceId);
    name = evidence->GetNameForId(evidenceId);
    lines = WrapByPieces(gDescriptionFont, evidence->GetDescriptionForId(evidenceId), WrapWidth);
}

int EvidenceDescription::GetFirstLineY(double panelY, int lineCount)
{
    // Centres the lines in whole numbers: with line heights 20 and 18 and three lines, (20 + 135 -
    // 54) / 2 is 50. Ten lines give -12, so a long description starts above panelY.
    return static_cast<int>(panelY + (LineHeightOf(gNameFont) + 135 - lineCount * LineHeightOf(gDescriptionFont)) / 2);
}

void EvidenceDescription::Draw(Vector2 position)
{
    Rebuild();
    const double x = position.x;
    const double y = position.y;
    if (gBackgroundImage != nullptr)
    {
        gBackgroundImage->Draw(position);
    }
    if (evidenceId.empty())
    {
        return;
    }
    // An item whose picture names no sprite still shows its name and description.
    if (largeSprite != nullptr)
    {
        largeSprite->Draw(Vector2(x + 3, y + 3));
    }
    if (gNameFont != nullptr)
    {
        gNameFont->Draw(name, Vector2(x + 138, y + 8));
    }
    if (gDescriptionFont != nullptr)
    {
        double lineY = GetFirstLineY(y, static_cast<int>(lines.size()));
        for (const std::string& line : lines)
        {
            gDescriptionFont->Draw(line, Vector2(x + 148, lineY));
            lineY += gDescriptionFont->GetLineHeight();
        }
    }
}
