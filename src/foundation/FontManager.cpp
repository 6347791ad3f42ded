// The shared font registry.
#include "foundation/FontManager.h"

std::unique_ptr<Font> FontManager::AddFont(const std::string& id, std::unique_ptr<Font> font)
{
    std::unique_ptr<Font>& slot = fonts[id];
    // Emptied first, because assigning over a filled slot would delete the old font.
    std::unique_ptr<Font> previous = std::move(slot);
    slot = std::move(font);
    return previous;
}

Font* FontManager::GetFontFromId(const std::string& id) const
{
    // Unlike the indexing in AddFont, find leaves no empty entry behind for an unknown id.
    const auto found = fonts.find(id);
    return found != fonts.end() ? found->second.get() : nullptr;
}
