// The table of the class-wide initialisers that receive the shared start-up pictures and fonts, run once at start-up
// in a fixed order. Each class adds its row when it is built.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>

class Font;
class Image;
class ScreenManager;

// What a row of the table may use: the pictures it loads and the shared fonts.
class StartupResources
{
public:
    StartupResources(ScreenManager& manager, Font* textFieldFont) : manager(manager), textFieldFont(textFieldFont) {}

    // The picture of the path for a class-wide value, kept alive by the screen manager until the end of the run. A
    // path asked for again gets the picture made the first time: class-wide values only draw their pictures, so
    // one texture serves them all. Null when the file is missing, and then passed on as null.
    Image* LoadSharedImage(const std::string& path);
    // A new picture whose owner the row hands it to.
    std::unique_ptr<Image> LoadImage(const std::string& path);
    // A font of the shared registry, or null.
    Font* GetFont(const std::string& fontId);
    // The one start-up font outside the registry: the prompt overlay's text field.
    Font* GetTextFieldFont() const { return textFieldFont; }

private:
    ScreenManager& manager;
    Font* textFieldFont;
    std::map<std::string, Image*> sharedImages;
};

struct StaticInitializer
{
    // The class whose class-wide values the row fills, for reading the table.
    const char* className;
    void (*run)(StartupResources& resources);
    // Empties what the row filled, at shut-down, in the reverse order of the rows; null for a row that fills only
    // resources with an owner of their own.
    void (*release)();
};

// The rows in the order they run.
std::span<const StaticInitializer> GetStaticInitializers();
void RunStaticInitializers(StartupResources& resources);
