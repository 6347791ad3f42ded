// The rows of the start-up initialiser table, in their fixed order.
#include "screens/StaticInitializers.h"

#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/FontManager.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "shell/MouseHelper.h"
#include "shell/ScreenManager.h"
#include "ui/Slider.h"

namespace
{

SpriteManager* SharedSprites()
{
    return CommonCaseResources::GetInstance()->GetSpriteManager();
}

// Rows still to come take their places in this order, each between its neighbours: Arrow, SkipArrow, (Slider),
// Selector, Tab, ButtonArray, Button, EvidenceSelector, EvidenceDescription, Dialog, Notification, Location,
// Confrontation, Encounter, PartnerInformation, PromptButton, PromptOverlay, DialogCharacter; then the cursors.
const StaticInitializer gStaticInitializers[] = {
    {"SpriteManager",
     [](StartupResources& resources) {
         SharedSprites()->AddImage("MultipleChoiceDarkening", resources.LoadImage("image/MultipleChoiceDarkening.png"));
     }},
    {"Slider",
     [](StartupResources& resources) {
         Image* thumb = resources.LoadSharedImage("image/OptionsScreen/SliderThumb.png");
         Image* track = resources.LoadSharedImage("image/OptionsScreen/SliderTrack.png");
         Slider::Initialize(resources.GetFont("HandwritingMediumFont"), track, thumb);
     }},
    // The cursors come last: the mouse-over texts use the shared fonts, and the cursor sheet shares the texture
    // queue with the pictures above.
    {"MouseHelper", [](StartupResources&) { MouseHelper::LoadCursors(); }},
};

}

Image* StartupResources::LoadSharedImage(const std::string& path)
{
    return manager.KeepSharedImage(LoadImage(path));
}

std::unique_ptr<Image> StartupResources::LoadImage(const std::string& path)
{
    return ResourceLoader::GetInstance()->LoadImage(path);
}

Font* StartupResources::GetFont(const std::string& fontId)
{
    return CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId(fontId);
}

std::span<const StaticInitializer> GetStaticInitializers()
{
    return gStaticInitializers;
}

void RunStaticInitializers(StartupResources& resources)
{
    for (const StaticInitializer& row : gStaticInitializers)
    {
        row.run(resources);
    }
}
