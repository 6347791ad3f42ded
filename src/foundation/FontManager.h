// The registry of the shared fonts by id; it owns them and deletes them when it goes.
// Threads: no lock; used on the main thread.
#pragma once

#include "foundation/Font.h"

#include <map>
#include <memory>
#include <string>

class FontManager
{
public:
    // Stores the font under the id and hands back the font stored there before (null when none): the registry does
    // not delete a font it replaces.
    [[nodiscard]] std::unique_ptr<Font> AddFont(const std::string& id, std::unique_ptr<Font> font);
    // Null for an id that was never added.
    Font* GetFontFromId(const std::string& id) const;

private:
    std::map<std::string, std::unique_ptr<Font>> fonts;
};
