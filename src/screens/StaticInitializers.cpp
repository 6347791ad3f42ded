// The rows of the start-up initialiser table, in their fixed order.
#include "screens/StaticInitializers.h"

#include "case/CommonCaseResources.h"
#include "case/DialogCharacter.h"
#include "case/SpriteManager.h"
#include "conversation/Confrontation.h"
#include "conversation/Dialog.h"
#include "conversation/Encounter.h"
#include "field/Location.h"
#include "foundation/Display.h"
#include "foundation/FontManager.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "shell/MouseHelper.h"
#include "shell/ScreenManager.h"
#include "ui/Arrow.h"
#include "ui/ButtonArray.h"
#include "ui/EvidenceDescription.h"
#include "ui/EvidenceSelector.h"
#include "ui/Notification.h"
#include "ui/PartnerInformation.h"
#include "ui/PromptButton.h"
#include "ui/PromptOverlay.h"
#include "ui/Selector.h"
#include "ui/Slider.h"
#include "ui/Tab.h"

namespace
{

// Fills the class-wide pictures and fonts of the UI, conversation and case classes from one table
// of captureless lambdas. RunStaticInitializers walks the table forwards and passes the same
// StartupResources to each row, which typically loads its files, looks up its fonts and calls the
// class's static Initialize. Pictures asked for through LoadSharedImage go through a map, so rows
// naming the same path get the same Image. The release column is not called here: it is reached
// through GetStaticInitializers, and it resets a class by passing nulls to Initialize or by a
// release function of the class.
SpriteManager* SharedSprites()
{
    return CommonCaseResources::GetInstance()->GetSpriteManager();
}

// The rows run in this order; those still to come take their places between their neighbours: SpriteManager,
// Arrow, SkipArrow, Slider, Selector, Tab, ButtonArray, Button, EvidenceSelector, EvidenceDescription, Dialog,
// Notification, Location, Confrontation, Encounter, PartnerInformation, PromptButton, PromptOverlay, DialogCharacter,
// and the cursors last.
const StaticInitializer gStaticInitializers[] = {
    {"SpriteManager",
     [](StartupResources& resources) {
         // The sprite manager receives the picture as a unique_ptr and so becomes its owner, which
         // is why this row has no release function. LoadSharedImage would give the ownership to
         // the screen manager instead.
         SharedSprites()->AddImage("MultipleChoiceDarkening", resources.LoadImage("image/MultipleChoiceDarkening.png"));
     },
     nullptr},
    {"Arrow",
     [](StartupResources& resources) {
         // C++ leaves the evaluation order of function arguments open, so loading into locals
         // first fixes the order in which the files are loaded. That order is not the argument
         // order: the vertical picture is loaded first but passed second.
         Image* vertical = resources.LoadSharedImage("image/ArrowVertical.png");
         Image* horizontal = resources.LoadSharedImage("image/ArrowHorizontal.png");
         Arrow::Initialize(horizontal, vertical);
     },
     [] { Arrow::Initialize(nullptr, nullptr); }},
    {"SkipArrow",
     [](StartupResources& resources) {
         // Six parameters of the same type follow each other in Initialize, so the compiler cannot
         // catch a swap. The locals are passed in the exact reverse of their loading order.
         Image* skipOn = resources.LoadSharedImage("image/SkipOn.png");
         Image* fastForwardOn = resources.LoadSharedImage("image/FFwdOn.png");
         Image* skipOff = resources.LoadSharedImage("image/SkipOff.png");
         Image* fastForwardOff = resources.LoadSharedImage("image/FFwdOff.png");
         Image* doubleArrowInverted = resources.LoadSharedImage("image/ArrowHorizontalDoubleInverted.png");
         Image* doubleArrow = resources.LoadSharedImage("image/ArrowHorizontalDouble.png");
         SkipArrow::Initialize(doubleArrow, doubleArrowInverted, fastForwardOff, skipOff, fastForwardOn, skipOn);
     },
     [] { SkipArrow::Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"Slider",
     [](StartupResources& resources) {
         Image* thumb = resources.LoadSharedImage("image/OptionsScreen/SliderThumb.png");
         Image* track = resources.LoadSharedImage("image/OptionsScreen/SliderTrack.png");
         Slider::Initialize(resources.GetFont("HandwritingMediumFont"), track, thumb);
     },
     [] { Slider::Initialize(nullptr, nullptr, nullptr); }},
    {"Selector",
     [](StartupResources& resources) {
         Image* divider = resources.LoadSharedImage("image/CaseSelectionScreen/LeftDivider.png");
         Image* highlight = resources.LoadSharedImage("image/CaseSelectionScreen/SelectionHighlight.png");
         Image* star = resources.LoadSharedImage("image/CaseSelectionScreen/CaseCompletedStar.png");
         Selector::Initialize(divider, highlight, star);
     },
     [] { Selector::Initialize(nullptr, nullptr, nullptr); }},
    {"Tab",
     [](StartupResources& resources) {
         // Both rows are measured from the bottom edge, so they move with gScreenHeight: a height
         // of 540 would put the upper one at 540 - 180 - 35 = 325 and the lower one at 540 - 38 =
         // 502.
         Image* tabTop = resources.LoadSharedImage("image/TabTop.png");
         Image* tab = resources.LoadSharedImage("image/Tab.png");
         // The upper row stands above the dialog box (180 high, with the tab's 35 pixels); the lower row sits the
         // tab's height above the bottom.
         Tab::Initialize(gScreenHeight - 180 - 35, gScreenHeight - 38, tab, tabTop, resources.GetFont("TabFont"));
     },
     Tab::Release},
    {"ButtonArray",
     [](StartupResources& resources) {
         // The same "DialogFont" id is looked up again by the Button, Dialog and Notification
         // rows; the font itself stays with the shared registry.
         ButtonArray::Initialize(resources.GetFont("DialogFont"), resources.LoadSharedImage("image/CheckMark.png"));
     },
     ButtonArray::Release},
    {"Button",
     [](StartupResources& resources) { Button::Initialize(resources.GetFont("DialogFont")); },
     [] { Button::Initialize(nullptr); }},
    {"EvidenceSelector",
     [](StartupResources& resources) {
         Image* item = resources.LoadSharedImage("image/EvidenceSelectorItem.png");
         Image* selection = resources.LoadSharedImage("image/EvidenceSelectorItemSelection.png");
         EvidenceSelector::Initialize(item, selection);
     },
     [] { EvidenceSelector::Initialize(nullptr, nullptr); }},
    {"EvidenceDescription",
     [](StartupResources& resources) {
         EvidenceDescription::Initialize(resources.LoadSharedImage("image/EvidenceSelectorDescription.png"),
                                         resources.GetFont("EvidenceSelectorNameFont"),
                                         resources.GetFont("EvidenceSelectorDescriptionFont"));
     },
     [] { EvidenceDescription::Initialize(nullptr, nullptr, nullptr); }},
    {"Dialog",
     [](StartupResources& resources) {
         // The box fills the bottom 180 pixels but for a 3-pixel margin; the text is padded inside it.
         Dialog::Initialize(3, gScreenHeight - 170, gScreenWidth - 6, 167, 30, resources.GetFont("DialogFont"));
     },
     Dialog::Release},
    {"Notification",
     [](StartupResources& resources) {
         // The message is centred in the dialog box's text area; the evidence panels above it.
         Notification::Initialize(3, 363, 954, 174, 30, resources.GetFont("DialogFont"), 480, 199,
                                  resources.LoadSharedImage("image/ArrowVerticalDouble.png"));
     },
     Notification::Release},
    {"Location",
     [](StartupResources& resources) {
         Location::Initialize(resources.LoadSharedImage("image/LocationFadeBackground.png"));
     },
     [] { Location::Initialize(nullptr); }},
    {"Confrontation",
     [](StartupResources& resources) {
         // These two loads may happen in either order, which makes no difference because each path
         // has its own map entry. The dark background is entered in the map here, and the later
         // PromptOverlay row then finds it instead of loading it again.
         Confrontation::Initialize(resources.LoadSharedImage("image/ConfrontationDarkBackground.png"),
                                   resources.LoadSharedImage("image/ConfrontationHealthCircle.png"),
                                   resources.GetFont("ConfrontationNumberingFont"));
     },
     [] { Confrontation::Initialize(nullptr, nullptr, nullptr); }},
    {"Encounter",
     [](StartupResources& resources) {
         Image* dialogBackground = resources.LoadSharedImage("image/DialogBackground.png");
         Image* darkBackground = resources.LoadSharedImage("image/EncounterDarkBackground.png");
         Encounter::Initialize(dialogBackground, darkBackground);
     },
     [] { Encounter::Initialize(nullptr, nullptr); }},
    {"PartnerInformation",
     [](StartupResources& resources) {
         PartnerInformation::Initialize(resources.LoadSharedImage("image/PartnerInfoBackground.png"),
                                        resources.GetFont("TabFont"), resources.GetFont("PartnerInformationFont"));
     },
     [] { PartnerInformation::Initialize(nullptr, nullptr, nullptr); }},
    {"PromptButton",
     [](StartupResources& resources) { PromptButton::Initialize(resources.GetFont("PromptOverlayFont")); },
     [] { PromptButton::Initialize(nullptr); }},
    {"PromptOverlay",
     [](StartupResources& resources) {
         // The confrontation's picture of the same file.
         PromptOverlay::Initialize(resources.GetFont("PromptOverlayFont"), resources.GetTextFieldFont(),
                                   resources.LoadSharedImage("image/ConfrontationDarkBackground.png"));
     },
     [] { PromptOverlay::Initialize(nullptr, nullptr, nullptr); }},
    {"DialogCharacter",
     [](StartupResources& resources) {
         DialogCharacter::Initialize(resources.LoadSharedImage("image/BreakdownFlashForeground.png"));
     },
     [] { DialogCharacter::Initialize(nullptr); }},
    // The cursors come last: the mouse-over texts use the shared fonts, and the cursor sheet shares the texture
    // queue with the pictures above.
    {"MouseHelper", [](StartupResources&) { MouseHelper::LoadCursors(); }, MouseHelper::ForgetCursors},
};

}

// Returns the remembered pointer for a known path; otherwise loads the picture, hands its
// ownership to the screen manager and remembers the plain pointer. The map lives as long as this
// StartupResources, so sharing works only between rows run with the same object.
Image* StartupResources::LoadSharedImage(const std::string& path)
{
    const auto found = sharedImages.find(path);
    // The test is for a map entry, not for a non-null picture, so a path whose file was missing
    // also ends here and gives null without another attempt to load it.
    if (found != sharedImages.end())
    {
        return found->second;
    }
    Image* image = manager.KeepSharedImage(LoadImage(path));
    sharedImages.emplace(path, image);
    return image;
}

std::unique_ptr<Image> StartupResources::LoadImage(const std::string& path)
{
    return ResourceLoader::GetInstance()->LoadImage(path);
}

// The lookup happens while a row runs, so the fonts have to be registered before
// RunStaticInitializers is called; the rows pass a null on without checking it.
Font* StartupResources::GetFont(const std::string& fontId)
{
    return CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId(fontId);
}

// The span refers to a constant array with static storage, so it stays valid for the rest of the
// run, and its length follows the number of rows.
std::span<const StaticInitializer> GetStaticInitializers()
{
    return gStaticInitializers;
}

void RunStaticInitializers(StartupResources& resources)
{
    for (const StaticInitializer& row : gStaticInitializers)
    {
        // Called without a null check, so a new row must supply run; only release may be null.
        row.run(resources);
    }
}
