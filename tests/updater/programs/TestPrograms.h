// What the launcher and the updater built for the end-to-end test change from the real programs: the address of the
// versions list (the test's own loopback server, from QUILLMERE_TEST_VERSIONS_LIST_URL), the elevation helper
// (QUILLMERE_TEST_ELEVATION_HELPER, used for every elevated start), and message boxes that answer "Yes" and only
// print, since nobody is there to click under Xvfb.
#pragma once

#include "platform/Platform.h"
#include "updater/UpdateCheck.h"

#include <cstdio>
#include <cstdlib>

namespace testprograms
{

class AnsweringMessageBoxes final : public platform::MessageBoxes
{
public:
    void Show(platform::MessageBoxIcon, const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    bool AskYesNo(const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s\nYes\n", title.c_str(), text.c_str());
        return true;
    }
};

inline void UseTestSettings(AnsweringMessageBoxes& boxes)
{
    if (const char* url = std::getenv("QUILLMERE_TEST_VERSIONS_LIST_URL"))
    {
        gVersionsListUrl = url;
    }
    if (const char* helper = std::getenv("QUILLMERE_TEST_ELEVATION_HELPER"))
    {
        platform::SetElevationHelper(helper, true);
    }
    platform::SetMessageBoxes(&boxes);
}

}
