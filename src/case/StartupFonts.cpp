// Making and registering the start-up fonts.
#include "case/StartupFonts.h"

#include "case/CommonCaseResources.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"

#include <vector>

std::unique_ptr<Font> MakeStartupFonts()
{
    std::vector<std::unique_ptr<Font>> fonts;
    for (const StartupFont& entry : gStartupFonts)
    {
        fonts.push_back(std::make_unique<Font>(entry.fileName, entry.pointSize, entry.shadowOffset, false));
    }
    FontManager* manager = CommonCaseResources::GetInstance()->GetFontManager();
    std::unique_ptr<Font> unregistered;
    for (size_t i = 0; i < gStartupFonts.size(); i++)
    {
        if (gStartupFonts[i].registeredId == nullptr)
        {
            unregistered = std::move(fonts[i]);
            continue;
        }
        // Start-up registers each id once; a font of an earlier run under the same id is let go here.
        std::unique_ptr<Font> replaced = manager->AddFont(gStartupFonts[i].registeredId, std::move(fonts[i]));
    }
    return unregistered;
}
