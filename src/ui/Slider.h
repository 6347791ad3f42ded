// A labelled horizontal track with a thumb that the player drags to choose a value from 0 to 1 (the options
// screen's volumes). Only a held press starts a drag, so a quick click on the track changes nothing. Main thread.
#pragma once

#include <string>

class Font;
class Image;

class Slider
{
public:
    // Called once at start-up with the label font and the two pictures; any may be null (then it is not drawn, and
    // a missing track has no width to drag along).
    static void Initialize(Font* font, Image* trackImage, Image* thumbImage);

    Slider(const std::string& label, int x, int y);

    // Clamped to 0 to 1.
    void SetValue(double value);
    // msDelta is not used.
    void Update(int msDelta);
    void Draw(double opacity);
    void Draw();
    // Ends a drag.
    void Reset();

    // The track's left end and the thumb's top.
    int GetTrackX() const;
    int GetTrackY() const;
    double GetValue() const { return value; }
    int GetThumbOffset() const { return thumbOffset; }
    bool IsDragging() const { return isDragging; }

private:
    static int TrackWidth();
    static int ThumbHeight();

    std::string label;
    int x;
    int y;
    bool isDragging = false;
    // The thumb centre's distance from the track's left end, 0 to the track width.
    int thumbOffset = 0;
    double value = 0;
};
