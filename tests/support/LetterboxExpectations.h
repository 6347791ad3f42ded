// The check that the letterbox in effect is the one of the renderer's output, whatever size the desktop gave the
// window: shared by the tests that go fullscreen.
#pragma once

#include "foundation/Display.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace testsupport
{

// Callers wrap it in ASSERT_NO_FATAL_FAILURE: without the output's size there is nothing to compare.
inline void ExpectLetterboxOfTheWindow()
{
    int width = 0;
    int height = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(gRenderer, &width, &height), 0) << SDL_GetError();
    const Letterbox expected = ComputeLetterbox(width, height);
    EXPECT_DOUBLE_EQ(gScreenScale, expected.scale);
    EXPECT_EQ(gHorizontalOffset, expected.horizontalOffset);
    EXPECT_EQ(gVerticalOffset, expected.verticalOffset);
}

}
