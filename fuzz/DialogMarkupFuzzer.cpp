// Arbitrary bytes as a dialog line's marked-up text: checked as the case loader checks it, stripped for measuring,
// and wrapped and parsed into a dialog with the game's dialog font on the headless display.
#include "FuzzSupport.h"

#include "HeadlessDisplay.h"
#include "conversation/Dialog.h"
#include "foundation/QuillmereException.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = [] {
        fuzzsupport::SetUpHeadlessGame();
        // The dialog box of the game's start-up.
        Dialog::Initialize(3, 540 - 170, 960 - 6, 167, 30, testsupport::HeadlessDisplay::Get().GetFont("DialogFont"));
        return true;
    }();
    (void)initialized;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Dialog::StripEvents(text);
    try
    {
        Dialog::CheckMarkup(text);
    }
    catch (const QuillmereException&)
    {
    }
    for (const bool isInterrogation : {false, true})
    {
        try
        {
            Dialog::CreateFromText(text, "", 0, isInterrogation ? 0 : 500, isInterrogation, false, false,
                                   isInterrogation, isInterrogation, false, false);
        }
        catch (const QuillmereException&)
        {
        }
    }
    try
    {
        Dialog::CreateFromPlainText(text);
    }
    catch (const QuillmereException&)
    {
    }
    return 0;
}
