// The panel that shows one partner: name, profile picture and the two wrapped ability texts under their headings.
// The partner is looked up by id in the current case on every draw and its texts are wrapped again whenever the
// partner found differs from the one shown, so a new current partner (or a reloaded case) never shows stale texts.
// No input. Main thread.
#pragma once

#include "foundation/Vector2.h"

#include <string>
#include <vector>

class Font;
class Image;
class Partner;

class PartnerInformation
{
public:
    // Ability texts wrap at this width, in pixels of the text font; a line may reach it exactly.
    static constexpr int WrapWidth = 558;
    // The height of the band each ability's lines are centred in, and the gap between lines.
    static constexpr int BandHeight = 63;
    static constexpr int LineGap = 5;

    // Called once at start-up. Any may be null; that part is then not drawn.
    static void Initialize(Image* backgroundImage, Font* nameFont, Font* textFont);

    // The partner named by partnerId; null (and nothing drawn) while the id names none.
    Partner* GetPartner();
    // The origin at (xOffset, yOffset).
    void Draw(int xOffset, int yOffset);
    void Draw(int xOffset);

    const std::vector<std::string>& GetPassiveLines() const { return passiveLines; }
    const std::vector<std::string>& GetActiveLines() const { return activeLines; }
    // The offset of the first of lineCount lines from the top of its band.
    static double GetFirstLineOffset(int lineCount);
    // The name's top-left corner for a panel at the origin.
    static Vector2 GetNamePosition(const std::string& partnerName);

    // Owners write it.
    std::string partnerId;

private:
    Partner* partner = nullptr;  // not owned
    std::vector<std::string> passiveLines;
    std::vector<std::string> activeLines;
};
