// The panel that shows one item of evidence or one profile: its large picture, its name and its wrapped
// description, read from the current case's evidence manager on the first draw after the id was set. No input.
// Main thread.
#pragma once

#include "foundation/Vector2.h"

#include <string>
#include <vector>

class Font;
class Image;
class Sprite;

class EvidenceDescription
{
public:
    // Descriptions wrap strictly below this width, in pixels of the description font.
    static constexpr int WrapWidth = 669;

    // Called once at start-up. Any may be null; that part is then not drawn (no description font, no lines).
    static void Initialize(Image* backgroundImage, Font* nameFont, Font* descriptionFont);
    // The panel's picture, which gives its size; null when start-up had none.
    static Image* GetBackgroundImage();

    // Marks the panel for rebuilding, also when the id is unchanged.
    void SetEvidenceId(const std::string& id);
    void Rebuild();
    // Rebuilds when needed; the top-left corner at position.
    void Draw(Vector2 position);

    const std::string& GetEvidenceId() const { return evidenceId; }
    const std::string& GetName() const { return name; }
    const std::vector<std::string>& GetLines() const { return lines; }
    // The top of the first of lineCount description lines for a panel whose top is at panelY.
    static int GetFirstLineY(double panelY, int lineCount);

private:
    std::string evidenceId;
    Sprite* largeSprite = nullptr;  // not owned
    std::string name;
    std::vector<std::string> lines;
    bool isUpToDate = false;
};
