// A menu button drawn from three pictures (mouse off, over and down); a click is raised to every registered
// ImageButtonEventListener with the button as the sender. Main thread.
#pragma once

#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <memory>
#include <string>

class Image;

class ImageButton
{
public:
    // The button owns the three images. A missing (null) image draws nothing; the click area is the normal image's.
    ImageButton(std::unique_ptr<Image> normalImage, std::unique_ptr<Image> mouseOverImage,
                std::unique_ptr<Image> mouseDownImage, int x, int y);
    ~ImageButton();
    ImageButton(const ImageButton&) = delete;
    ImageButton& operator=(const ImageButton&) = delete;

    // The event is raised before the click sound plays. msDelta is not used.
    void Update(int msDelta);
    void Draw();
    void Draw(Vector2 offset);
    void Draw(double opacity);
    void Draw(Vector2 offset, double opacity);
    // Every image that exists has its texture (screens wait for it before they show themselves).
    bool IsReady() const;
    void Reset();
    // The image Draw would use now (null when that image is missing).
    Image* GetCurrentImage() const;
    // Raises the event and plays the click sound, as a click on the button does.
    void Click();

    Rectangle GetClickRect() const;
    bool IsMouseOver() const { return isMouseOver; }
    bool IsMouseDown() const { return isMouseDown; }

    // Owners replace the sound of some buttons and switch the button off.
    std::string clickSoundId = "ButtonClick1";
    bool isEnabled = true;

private:
    std::unique_ptr<Image> normalImage;
    std::unique_ptr<Image> mouseOverImage;
    std::unique_ptr<Image> mouseDownImage;
    bool isMouseOver = false;
    bool isMouseDown = false;
    int x;
    int y;
};
