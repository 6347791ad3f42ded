// The fixture of the widget tests: the shared display cleared, a scripted mouse at rest, a log of the sounds asked
// for, and solid pictures made on the spot.
#pragma once

#include "case/CaseDataServices.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"

#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"

#include <gtest/gtest.h>

#include <memory>

class WidgetTest : public testing::Test
{
protected:
    WidgetTest() : display(testsupport::HeadlessDisplay::Get())
    {
        display.Clear();
        // The shared display's services, which a test that registers fakes of its own removes when it ends: the
        // shared sprites (tab and button icons) are found through them.
        CaseDataServices::Register();
        EventProviders::Initialize();
        gMouseOverText.clear();
    }

    // An opaque picture of one colour, with its texture made at once.
    static std::unique_ptr<Image> SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b)
    {
        return Image::CreateFromSurface(testsupport::MakeSolidSurface(width, height, r, g, b), true);
    }

    // 0xRRGGBBAA of an opaque colour.
    static constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
    {
        return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | 0xFF;
    }

    testsupport::HeadlessDisplay& display;
    testsupport::ScriptedMouse mouse;
    testsupport::SoundLog sounds;
};
