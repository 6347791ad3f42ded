// The widget gallery: one frame with every widget in its states (tabs, arrows, skip arrows, image buttons, sliders,
// a text-entry prompt shown small, and two button arrays with their marks), written as a PNG to the path given, and
// a second frame, when a second path is given, with the panels over the sample case's content (the evidence
// selector while combining, the partner panel, a notification of a changed item and the case and save selector),
// each shown at half size in a quarter of the frame.
#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/EvidenceManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "conversation/ContentRegistration.h"
#include "foundation/Animation.h"
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "shell/TextInputHelper.h"
#include "ui/Arrow.h"
#include "ui/ButtonArray.h"
#include "ui/EvidenceSelector.h"
#include "ui/ImageButton.h"
#include "ui/Notification.h"
#include "ui/PartnerInformation.h"
#include "ui/PromptOverlay.h"
#include "ui/Selector.h"
#include "ui/Slider.h"
#include "ui/Tab.h"

#include "HeadlessDisplay.h"
#include "ScriptedMouse.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

std::vector<std::unique_ptr<Image>> gImages;

// The common picture, kept for the run as start-up keeps it (null when missing).
Image* Load(const std::string& path)
{
    gImages.push_back(ResourceLoader::GetInstance()->LoadImage(path));
    return gImages.back().get();
}

std::unique_ptr<Image> LoadOwned(const std::string& path)
{
    return ResourceLoader::GetInstance()->LoadImage(path);
}

// The widgets' static initialisers with the pictures and fonts start-up hands them.
void InitializeWidgets(testsupport::HeadlessDisplay& display)
{
    Image* arrowVertical = Load("image/ArrowVertical.png");
    Image* arrowHorizontal = Load("image/ArrowHorizontal.png");
    Arrow::Initialize(arrowHorizontal, arrowVertical);
    Image* skipOn = Load("image/SkipOn.png");
    Image* fastForwardOn = Load("image/FFwdOn.png");
    Image* skipOff = Load("image/SkipOff.png");
    Image* fastForwardOff = Load("image/FFwdOff.png");
    Image* doubleInverted = Load("image/ArrowHorizontalDoubleInverted.png");
    Image* doubleArrow = Load("image/ArrowHorizontalDouble.png");
    SkipArrow::Initialize(doubleArrow, doubleInverted, fastForwardOff, skipOff, fastForwardOn, skipOn);
    Image* thumb = Load("image/OptionsScreen/SliderThumb.png");
    Image* track = Load("image/OptionsScreen/SliderTrack.png");
    Slider::Initialize(display.GetFont("HandwritingMediumFont"), track, thumb);
    Image* tabTop = Load("image/TabTop.png");
    Image* tab = Load("image/Tab.png");
    Tab::Initialize(gScreenHeight - 180 - 35, gScreenHeight - 38, tab, tabTop, display.GetFont("TabFont"));
    ButtonArray::Initialize(display.GetFont("DialogFont"), Load("image/CheckMark.png"));
    Button::Initialize(display.GetFont("DialogFont"));
    PromptButton::Initialize(display.GetFont("PromptOverlayFont"));
    PromptOverlay::Initialize(display.GetFont("PromptOverlayFont"), display.GetFont(""),
                              Load("image/ConfrontationDarkBackground.png"));
    Selector::Initialize(Load("image/CaseSelectionScreen/LeftDivider.png"),
                         Load("image/CaseSelectionScreen/SelectionHighlight.png"),
                         Load("image/CaseSelectionScreen/CaseCompletedStar.png"));
    EvidenceSelector::Initialize(Load("image/EvidenceSelectorItem.png"), Load("image/EvidenceSelectorItemSelection.png"));
    EvidenceDescription::Initialize(Load("image/EvidenceSelectorDescription.png"),
                                    display.GetFont("EvidenceSelectorNameFont"),
                                    display.GetFont("EvidenceSelectorDescriptionFont"));
    Notification::Initialize(3, 363, 954, 174, 30, display.GetFont("DialogFont"), 480, 199,
                             Load("image/ArrowVerticalDouble.png"));
    PartnerInformation::Initialize(Load("image/PartnerInfoBackground.png"), display.GetFont("TabFont"),
                                   display.GetFont("PartnerInformationFont"));
    display.FinishTextures();
}

void DrawTabs(testsupport::ScriptedMouse& mouse)
{
    Tab evidence(0, true, "EVIDENCE", false, TabPosition::Top);
    Tab partner(190, true, "PARTNER", false, TabPosition::Top);
    Tab save(380, true, "SAVE", false, TabPosition::Top);
    Tab load(570, true, "LOAD", false, TabPosition::Top);
    Tab quit(777, true, "QUIT", false, TabPosition::Top);
    Tab pulsing(0, true, "PRESENT", false, TabPosition::UpperRow, true);
    Tab withIcon(190, true, "LOCKS", false, TabPosition::UpperRow);
    Tab label(380, false, "A TAB LABEL FAR WIDER THAN ITS TAB", false, TabPosition::UpperRow);
    Tab back(777, true, "BACK", true, TabPosition::UpperRow);
    Tab options(0, true, "OPTIONS", false, TabPosition::LowerRow);

    load.isEnabled = false;
    quit.SetIsHidden(true, true);
    quit.UpdateAnimation(120);
    options.SetIsHidden(true, true);
    options.UpdateAnimation(120);
    pulsing.SetIsPulsing(true);
    pulsing.Update(420);
    withIcon.icon = CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("__LockAnimationSprite01");

    mouse.MoveTo(Vector2(250, 20));
    partner.Update(16);
    mouse.Press(Vector2(400, 20));
    save.Update(16);
    mouse.Release();
    mouse.EndFrame();
    back.isMouseOver = true;
    for (Tab* each : {&evidence, &partner, &save, &load, &quit, &pulsing, &withIcon, &label, &back, &options})
    {
        each->Draw();
    }
}

void DrawImageButtons(testsupport::ScriptedMouse& mouse)
{
    std::vector<std::unique_ptr<ImageButton>> buttons;
    for (int i = 0; i < 4; i++)
    {
        buttons.push_back(std::make_unique<ImageButton>(LoadOwned("image/OptionsScreen/HintsCheckBoxOffMouseOff.png"),
                                                        LoadOwned("image/OptionsScreen/HintsCheckBoxOffMouseOver.png"),
                                                        LoadOwned("image/OptionsScreen/HintsCheckBoxOffMouseDown.png"),
                                                        10, 48 + 50 * i));
    }
    testsupport::HeadlessDisplay::Get().FinishTextures();
    // Normal, mouse over, mouse down, disabled: each drawn right after the mouse state it shows.
    buttons[3]->isEnabled = false;
    for (int i : {0, 3})
    {
        buttons[i]->Update(16);
        buttons[i]->Draw();
    }
    mouse.MoveTo(Vector2(50, 98 + 20));
    buttons[1]->Update(16);
    buttons[1]->Draw();
    mouse.Press(Vector2(50, 148 + 20));
    buttons[2]->Update(16);
    buttons[2]->Draw();
    mouse.Release();
    mouse.EndFrame();
}

void DrawSlidersAndArrows(testsupport::ScriptedMouse& mouse)
{
    Slider music("Music", 285, 42);
    Slider sound("Sound effects", 285, 112);
    music.SetValue(0.3);
    sound.SetValue(0.85);
    music.Draw();
    sound.Draw(0.5);

    // Up, down, left and right: at rest, bounced, hovered, disabled.
    const ArrowDirection directions[] = {ArrowDirection::Up, ArrowDirection::Down, ArrowDirection::Left,
                                         ArrowDirection::Right};
    for (int d = 0; d < 4; d++)
    {
        for (int state = 0; state < 4; state++)
        {
            Arrow arrow(300 + state * 36 + (d >= 2 ? 160 : 0), 210 + (d % 2) * 40, directions[d], 10, true);
            arrow.Update(state == 1 ? 150 : 0);
            if (state == 2)
            {
                arrow.isMouseOver = true;
            }
            arrow.isEnabled = state != 3;
            arrow.Draw();
        }
    }
    // Skip and fast-forward, off and on (a click toggles one on), and a disabled one.
    SkipArrow skipOff(300, 290, 8, true, false);
    SkipArrow skipOn(390, 290, 8, true, false);
    SkipArrow fastForwardOff(480, 290, 8, true, true);
    SkipArrow fastForwardOn(570, 290, 8, true, true);
    mouse.Click(Vector2(400, 300));
    skipOn.Update(0);
    mouse.Click(Vector2(580, 300));
    fastForwardOn.Update(0);
    mouse.EndFrame();
    fastForwardOff.isEnabled = false;
    for (SkipArrow* each : {&skipOff, &skipOn, &fastForwardOff, &fastForwardOn})
    {
        each->Draw();
    }
}

// A text-entry prompt drawn at a third of its size into the top right, with text, caret and a hovered OK.
void DrawPrompt()
{
    PromptOverlay prompt("Enter save name:\nIt names the save in the list.", true);
    prompt.Begin("Quillmere 1");
    prompt.Update(300);
    TextInputHelper::ShowCaret();
    prompt.GetButtons()[0]->isMouseOver = true;
    const SDL_Rect area = {630, 45, 320, 180};
    SDL_RenderSetViewport(gRenderer, &area);
    SDL_RenderSetScale(gRenderer, 1.0f / 3, 1.0f / 3);
    prompt.Draw();
    SDL_RenderSetScale(gRenderer, 1, 1);
    SDL_RenderSetViewport(gRenderer, nullptr);
    SDL_SetRenderDrawColor(gRenderer, 255, 255, 255, 255);
    SDL_RenderDrawRect(gRenderer, &area);
}

// Two arrays side by side over the dialog box: locks, the unlocking animation and check marks on the left; hover,
// press and a disabled option on the right, with the up arrow of a scrolled list.
void DrawButtonArrays()
{
    ButtonArray marks(3, 3, 370, 474, 167, 20);
    ButtonArray states(3, 483, 370, 474, 167, 20);
    auto option = [](const std::string& text, bool checked, int locks, int unlocking, bool disabled) {
        ButtonArrayLoadParameters parameters;
        parameters.text = text;
        parameters.isCheckMarked = checked;
        parameters.lockCount = locks;
        parameters.unlockingCount = unlocking;
        parameters.isDisabled = disabled;
        return parameters;
    };
    marks.Load({option("Being unlocked", false, 1, 1, false), option("Asked before", true, 0, 0, false),
                option("Two locks", false, 2, 0, false), option("Further down", false, 0, 0, false)});
    states.Load({option("Asked before", true, 0, 0, false), option("Hovered", false, 0, 0, false),
                 option("Pressed", false, 0, 0, false), option("Not now", false, 0, 0, true)});
    marks.Show();
    states.Show();
    // Slid in, the lock animation halfway.
    for (int t = 0; t < 600 + 10 * 42; t += 20)
    {
        marks.Update(20);
        states.Update(20);
    }
    states.GetVisibleButton(0)->isMouseOver = true;
    states.GetVisibleButton(1)->isMouseDown = true;
    marks.Draw();
    states.Draw();
}


// The sample case's evidence, partners and sprites, with the panels' sheets loaded; the sample case stays open as
// the case archive.
void LoadSampleCase()
{
    ResourceLoader& loader = *ResourceLoader::GetInstance();
    if (!loader.LoadCachedCase(QUILLMERE_SAMPLE_CASE))
    {
        throw QuillmereException("Couldn't open the sample case " + std::string(QUILLMERE_SAMPLE_CASE));
    }
    const std::optional<FileBytes> caseXml = loader.ReadFile("case.xml");
    if (!caseXml)
    {
        throw QuillmereException("The sample case has no case.xml.");
    }
    RegisterConversationContent();
    XmlReader reader;
    reader.ParseXmlContent(std::string(reinterpret_cast<const char*>(caseXml->data.get()), caseXml->size));
    reader.StartElement("Case");
    Case* sample = Case::GetInstance();
    sample->GetEvidenceManager()->LoadFromXml(reader);
    sample->GetPartnerManager()->LoadFromXml(reader);
    sample->GetSpriteManager()->LoadFromXml(reader);
    reader.EndElement();
    sample->GetSpriteManager()->LoadImageFromFilePath("SampleEvidenceSheet");
    sample->GetSpriteManager()->LoadImageFromFilePath("SamplePanelSheet");
    // Every item held, so that the grid shows evidence and a profile.
    sample->GetEvidenceManager()->EnableEvidence("Key");
    sample->GetPartnerManager()->SetCurrentPartner("Wren");
    testsupport::HeadlessDisplay::Get().FinishTextures();
}

// Draws into a quarter of the frame at half size, with a white frame around it.
template <typename DrawPanel>
void DrawInQuarter(int column, int row, DrawPanel&& draw)
{
    const SDL_Rect area = {column * 480, row * 270, 480, 270};
    SDL_RenderSetViewport(gRenderer, &area);
    SDL_RenderSetScale(gRenderer, 0.5f, 0.5f);
    draw();
    SDL_RenderSetScale(gRenderer, 1, 1);
    SDL_RenderSetViewport(gRenderer, nullptr);
    SDL_SetRenderDrawColor(gRenderer, 255, 255, 255, 255);
    SDL_RenderDrawRect(gRenderer, &area);
}

// A combination under way: the letter is the first pick (greyed and framed), the key selected and described.
void DrawEvidenceSelector(testsupport::ScriptedMouse& mouse)
{
    EvidenceSelector selector(true, true);
    selector.Begin();
    selector.Show();
    for (int t = 0; t < 400; t += 25)
    {
        selector.Update(25);
        mouse.EndFrame();
    }
    const Rectangle combineWith = selector.GetCombineWithTab().GetClickRect();
    mouse.Click(Vector2(combineWith.x + 20, combineWith.y + 20));
    selector.Update(25);
    mouse.EndFrame();
    selector.Update(100);
    selector.Draw();
}

void DrawPartnerInformation()
{
    PartnerInformation panel;
    panel.partnerId = Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
    panel.Draw(0);
}

// The letter before and after a change, waiting for the click.
void DrawNotification()
{
    Notification notification("The letter was updated: the rain washed out one more line, but a name shows through.",
                              "Letter", "Letter");
    notification.Begin();
    for (int t = 0; t < 600; t += 25)
    {
        notification.Update(25, false);
    }
    notification.Draw(0);
}

// The installed sample case (its real title, picture and completion star) above a scrolled list of saves.
void DrawSelector(testsupport::ScriptedMouse& mouse)
{
    Selector selector(193, 76, 248, 377);
    auto cases = std::make_unique<SelectorSection>();
    cases->title = "Official Cases";
    if (std::unique_ptr<CaseSelectorItem> sample = ReadCaseSelectorItem(QUILLMERE_SAMPLE_CASE))
    {
        sample->isCompleted = true;
        cases->items.push_back(std::move(sample));
    }
    selector.sections.push_back(std::move(cases));
    auto saves = std::make_unique<SelectorSection>();
    saves->title = "Save files";
    saves->items.push_back(std::make_unique<NewSaveSelectorItem>());
    for (int i = 1; i <= 8; i++)
    {
        auto save = std::make_unique<SaveLoadSelectorItem>();
        save->saveName = "Quillmere " + std::to_string(i);
        saves->items.push_back(std::move(save));
    }
    selector.sections.push_back(std::move(saves));
    selector.SelectFirstItem();
    testsupport::HeadlessDisplay::Get().FinishTextures();
    // The second row hovered; the arrows enabled for a list taller than the panel.
    mouse.MoveTo(Vector2(250, 76 + 160));
    selector.Update(16);
    mouse.EndFrame();
    selector.Draw();
}

void DrawPanels(testsupport::ScriptedMouse& mouse)
{
    LoadSampleCase();
    // Sprites fetch their sheets on first use; a first pass makes their textures.
    for (int pass = 0; pass < 2; pass++)
    {
        SDL_SetRenderDrawColor(gRenderer, 96, 104, 120, 255);
        SDL_RenderClear(gRenderer);
        DrawInQuarter(0, 0, [&] { DrawEvidenceSelector(mouse); });
        DrawInQuarter(1, 0, [] { DrawPartnerInformation(); });
        DrawInQuarter(0, 1, [] { DrawNotification(); });
        DrawInQuarter(1, 1, [&] { DrawSelector(mouse); });
        testsupport::HeadlessDisplay::Get().FinishTextures();
    }
}
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: %s OUTPUT.png [PANELS.png]\n", argv[0]);
        return 2;
    }
    try
    {
        testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
        display.Show();
        testsupport::ScriptedMouse mouse;
        InitializeWidgets(display);
        std::unique_ptr<Image> dialogBox = LoadOwned("image/DialogBackground.png");
        display.FinishTextures();

        SDL_SetRenderDrawColor(gRenderer, 96, 104, 120, 255);
        SDL_RenderClear(gRenderer);
        if (dialogBox)
        {
            dialogBox->Draw(Vector2(0, 0));
        }
        DrawImageButtons(mouse);
        DrawSlidersAndArrows(mouse);
        DrawPrompt();
        DrawButtonArrays();
        DrawTabs(mouse);
        display.SavePng(argv[1]);
        SDL_RenderPresent(gRenderer);
        if (argc == 3)
        {
            DrawPanels(mouse);
            display.SavePng(argv[2]);
            SDL_RenderPresent(gRenderer);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "widget gallery: %s\n", e.what());
        return 1;
    }
    return 0;
}
