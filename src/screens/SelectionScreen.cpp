// The case-selection, save and load screens: their listing of cases and saves, the buttons and prompts that start a
// case, write, load and delete saves, the full-size picture, and the fades.
#include "screens/SelectionScreen.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/SaveGame.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Utilities.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"
#include "screens/MenuPictures.h"
#include "shell/CaseListings.h"
#include "shell/FileFunctions.h"
#include "shell/MouseHelper.h"
#include "shell/ScreenManager.h"
#include "ui/ImageButton.h"
#include "ui/PromptOverlay.h"
#include "ui/Selector.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace
{

// The right column is 248 wide around its centre at x 649, so it runs from 525 to 773, and 525 is
// also where Draw() puts the screenshot border. The width limits both the wrapped description and
// the name typed into saveNamePrompt.
const int DescriptionWidth = 248;
const int RightColumnCentre = 649;
// A failed save or load leaves the player where they were, told so; the file on disk and the game are as before.
const char* const SaveFailedText = "The game couldn't be saved.\nYour saves are as they were.";
const char* const LoadFailedText = "This save couldn't be loaded.\nThe case goes on as it was.";
// The two %s take the running version first and the required one second; the snprintf in
// OnImageButtonClicked() passes them in that order.
const char* const IncompatibleFormat =
    "This case is incompatible with this version of Quillmere.\n\nCurrent version: %s\nRequired version: %s\n\n"
    "Please update to the latest version to play this case.";

// The background video of every selection screen: the one the screens that have it loaded hold, else a new one.
// Main thread.
std::shared_ptr<Video> SharedBackgroundVideo()
{
    // A weak pointer keeps nothing alive: the video is freed when the last screen holding it
    // unloads, and the next call then finds lock() empty and builds a new one.
    static std::weak_ptr<Video> held;
    std::shared_ptr<Video> video = held.lock();
    if (video == nullptr)
    {
        video = std::make_shared<Video>(true);
        video->SetVideoAttributes("video/CaseSelectionBackground.mov", 4, 167, 960, 540);
        video->LoadFile();
        // Stored only after LoadFile() has returned, so an exception while loading leaves no
        // half-loaded video behind and the next call starts afresh.
        held = video;
    }
    return video;
}

// Builds the three picture paths from one name: "StartCase" gives
// "image/CaseSelectionScreen/StartCaseMouseOff.png", then the MouseOver and MouseDown ones. A new
// button therefore needs all three files under that naming.
std::unique_ptr<ImageButton> MakeButton(const char* name, int x, int y)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    const std::string prefix = std::string("image/CaseSelectionScreen/") + name;
    return std::make_unique<ImageButton>(loader->LoadImage(prefix + "MouseOff.png"),
                                         loader->LoadImage(prefix + "MouseOver.png"),
                                         loader->LoadImage(prefix + "MouseDown.png"), x, y);
}

Font* SharedFont(const char* id)
{
    return CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId(id);
}

// Writes the value only while the ease runs, including the step that finishes it. Afterwards the
// value keeps its last number, so two eases can drive one opacity in turn without overwriting each
// other.
void AdvanceIfRunning(LinearEase& ease, int elapsedMilliseconds, double& value)
{
    if (ease.GetIsStarted() && !ease.GetIsFinished())
    {
        ease.Update(elapsedMilliseconds);
        value = ease.GetCurrentValue();
    }
}

bool IsRunning(const LinearEase& ease)
{
    return ease.GetIsStarted() && !ease.GetIsFinished();
}

}

// Formats clock, day and year separately and joins them with commas.
std::string FormatSaveTime(int64_t timestamp)
{
    const std::time_t time = static_cast<std::time_t>(timestamp);
    std::tm local{};
    // localtime_r fills the caller's own struct rather than a shared one, and returns null for a
    // time whose year cannot be represented; such a timestamp still yields a sentence for the row.
    if (localtime_r(&time, &local) == nullptr)
    {
        return "Save made at an unknown time.";
    }
    char clock[80];
    char day[80];
    char year[80];
    std::strftime(clock, sizeof(clock), "%I:%M %p", &local);
    std::strftime(day, sizeof(day), "%B %d", &local);
    std::strftime(year, sizeof(year), "%Y", &local);
    std::string text = std::string(clock) + ", " + day + ", " + year + ".";
    if (!text.empty() && text[0] == '0')
    {
        text.erase(0, 1);
    }
    return "Save made " + text;
}

// Parses the save's text under gSaveDocumentLimits and reads just the CaseMetadata element. An
// exception from any step passes to the caller, which in ListSaves() drops that one row.
std::unique_ptr<SaveLoadSelectorItem> ReadSaveLoadSelectorItem(const std::string& saveFilePath)
{
    XmlReader reader;
    reader.ParseXmlContent(SaveGame::ReadSaveFileText(saveFilePath), gSaveDocumentLimits);
    reader.StartElement("CaseMetadata");
    auto item = std::make_unique<SaveLoadSelectorItem>();
    const SaveGame::Metadata metadata = SaveGame::ReadMetadata(reader);
    item->saveName = metadata.saveName;
    item->timestamp = metadata.timestamp;
    // The screenshot is read from inside CaseMetadata, so this must stay between StartElement()
    // and EndElement().
    item->screenshot = reader.ReadPngElement("Screenshot");
    reader.EndElement();
    item->description = FormatSaveTime(item->timestamp);
    item->filePath = saveFilePath;
    return item;
}

// Keeps a running width instead of measuring the whole line again for each word. Without a font
// every width counts as 0, so with a positive maxWidth all words end up on one line.
std::vector<std::string> WrapDescription(const std::string& text, const Font* font, int maxWidth)
{
    std::vector<std::string> lines;
    std::string line;
    int lineWidth = 0;
    for (const std::string& word : Split(text, ' '))
    {
        const std::string piece = line.empty() ? word : " " + word;
        const int pieceWidth = font != nullptr ? font->GetWidth(piece) : 0;
        // The test is strict: with a maxWidth of 248, a line of 200 takes a piece of 47 but not
        // one of 48. An empty line accepts any word, so an overlong word cannot loop or vanish.
        if (line.empty() || lineWidth + pieceWidth < maxWidth)
        {
            line += piece;
            lineWidth += pieceWidth;
            continue;
        }
        lines.push_back(line);
        // The word opens the new line without its leading blank and is measured again, because
        // pieceWidth included that blank.
        line = word;
        lineWidth = font != nullptr ? font->GetWidth(word) : 0;
    }
    if (!line.empty())
    {
        lines.push_back(line);
    }
    return lines;
}

// Creates the selector and the prompts, which live as long as the screen, whereas the pictures and
// buttons come and go with LoadResources() and UnloadResources(). The handlers compare the sender
// with this screen's own objects, since the listener lists are shared.
SelectionScreen::SelectionScreen(SelectionScreenMode mode)
    : selector(std::make_unique<Selector>(193, 76, 248, 377)), mode(mode),
      deletePrompt(std::make_unique<PromptOverlay>("Really delete save?", false)),
      saveNamePrompt(std::make_unique<PromptOverlay>("Enter save name:", true)),
      incompatiblePrompt(std::make_unique<PromptOverlay>("", false)),
      failurePrompt(std::make_unique<PromptOverlay>("", false))
{
    deletePrompt->AddButton("Yes");
    deletePrompt->AddButton("No");
    deletePrompt->LayOutButtons();
    incompatiblePrompt->AddButton("OK");
    incompatiblePrompt->LayOutButtons();
    failurePrompt->AddButton("OK");
    failurePrompt->LayOutButtons();
    EventProviders::AddListener(EventProviders::ImageButtonEventListeners, this);
    EventProviders::AddListener(EventProviders::PromptOverlayEventListeners, this);
    EventProviders::AddListener(EventProviders::SelectorEventListeners, this);
}

SelectionScreen::~SelectionScreen()
{
    // Unregistering comes first, so no event can reach the screen while its members are being
    // destroyed. ClearSelection() then drops the raw picture pointers before the selector that
    // owns the pictures goes.
    EventProviders::RemoveListener(EventProviders::SelectorEventListeners, this);
    EventProviders::RemoveListener(EventProviders::PromptOverlayEventListeners, this);
    EventProviders::RemoveListener(EventProviders::ImageButtonEventListeners, this);
    ClearSelection();
    selector.reset();
}

void SelectionScreen::LoadResources()
{
    // False until the last line of this method. IsReady() tests this flag before it touches a
    // button or the video, so a partly loaded screen neither updates nor draws.
    loaded = false;
    fadeImage = SharedMenuPicture("image/TitleScreen/FadeInBackground.png");
    backgroundVideo = SharedBackgroundVideo();
    screenshotBorder = SharedMenuPicture("image/CaseSelectionScreen/ScreenshotBorder.png");
    rightDivider = SharedMenuPicture("image/CaseSelectionScreen/RightDivider.png");
    startCaseButton = MakeButton("StartCase", 580, 426);
    selectCaseButton = MakeButton("SelectCase", 580, 426);
    selectCaseButton->clickSoundId = "ButtonClick3";
    saveGameButton = MakeButton("SaveGame", 587, 426);
    loadGameButton = MakeButton("LoadGame", 587, 426);
    deleteGameButton = MakeButton("DeleteGame", 571, 365);
    backButton = MakeButton("Back", 840, 488);
    backButton->clickSoundId = "ButtonClick4";
    saveNamePrompt->maxTextWidth = DescriptionWidth;
    // The typed name is measured in this font against the column width.
    saveNamePrompt->maxTextWidthFont = SharedFont("HandwritingLargeFont");
    loaded = true;
}

void SelectionScreen::UnloadResources()
{
    loaded = false;
    fadeImage.reset();
    backgroundVideo.reset();
    screenshotBorder.reset();
    rightDivider.reset();
    startCaseButton.reset();
    selectCaseButton.reset();
    saveGameButton.reset();
    loadGameButton.reset();
    deleteGameButton.reset();
    backButton.reset();
}

// Forgets the pictures, which belong to the selector's rows. It has to run before rows are removed
// or replaced, or Draw() would use freed images. The title, selectedPath and saveName are left as
// they are.
void SelectionScreen::ClearSelection()
{
    previewImage = nullptr;
    fullSizeImage = nullptr;
    fullSizeOpacity = 0;
    descriptionLines.clear();
}

// Puts the screen back to its starting state each time it becomes current, as the same object can
// be shown again.
void SelectionScreen::Init()
{
    Screen::Init();
    // Only this thread sets loaded: a screen made current without its resources loads them now.
    if (!loaded)
    {
        LoadResources();
    }
    fadeOpacity = 1;
    fadeInEase.Begin();
    // A fade-out left finished by an earlier visit would make the first Update() set isFinished at
    // once.
    fadeOutEase.Reset();
    backgroundVideo->Reset();
    deletePrompt->Reset();
    saveNamePrompt->Reset();
    incompatiblePrompt->Reset();
    failurePrompt->Reset();
    fullSizeShowEase.Reset();
    fullSizeHideEase.Reset();
    showingSaves = false;
    canDelete = false;
    ClearSelection();
    shownTitle.clear();
    // Saving concerns the case in play, so the list of cases is skipped. The UUID selects the save
    // folder, and the case file path lets ListSaves() read the pictures for the new-save row.
    if (mode == SelectionScreenMode::Save)
    {
        Case* currentCase = Case::GetInstance();
        caseUuid = currentCase->GetCaseUuid();
        gCaseFilePathToLoad = currentCase->GetCaseFilePath();
        isCompatible = true;
        // Goes through the button's handler to reach ListSaves(). The handler ignores a null
        // sender, so the buttons must already be loaded here.
        OnImageButtonClicked(selectCaseButton.get());
    }
    else
    {
        ListCases();
    }
}

void SelectionScreen::ListCases()
{
    ClearSelection();
    selector->PopulateWithCases(mode == SelectionScreenMode::Load);
}

// Copies what the right column and the buttons need out of the selected row; the row's dynamic
// type decides which fields are set. The pictures are borrowed, not copied.
void SelectionScreen::OnSelectorSelectionChanged(Selector* sender, SelectorItem* selectedItem)
{
    canDelete = false;
    isCompatible = true;
    if (sender != selector.get())
    {
        return;
    }
    if (selectedItem == nullptr)
    {
        ClearSelection();
        return;
    }
    std::string description;
    bool wrap = true;
    if (auto* caseItem = dynamic_cast<CaseSelectorItem*>(selectedItem))
    {
        previewImage = caseItem->image.get();
        fullSizeImage = caseItem->fullSizeImage.get();
        description = caseItem->description;
        gCaseFilePathToLoad = caseItem->filePath;
        shownTitle = caseItem->title;
        caseTitle = caseItem->title;
        caseUuid = caseItem->uuid;
        isCompatible = caseItem->isCompatible;
        requiredVersion = caseItem->requiredVersion;
        saveName.clear();
        selectedPath = caseItem->filePath;
        saveSuffix.clear();
    }
    else if (auto* saveItem = dynamic_cast<SaveLoadSelectorItem*>(selectedItem))
    {
        previewImage = saveItem->screenshot.get();
        fullSizeImage = nullptr;
        description = saveItem->description;
        saveName = saveItem->saveName;
        selectedPath = saveItem->filePath;
        saveSuffix.clear();
        // The delete button is offered for save files other than the autosave; the resets at the
        // top of this method cover all other rows.
        canDelete = !FileFunctions::IsAutosaveFile(saveItem->filePath);
    }
    else if (auto* newSaveItem = dynamic_cast<NewSaveSelectorItem*>(selectedItem))
    {
        previewImage = newSaveItem->image.get();
        fullSizeImage = newSaveItem->fullSizeImage.get();
        shownTitle = caseTitle;
        descriptionLines = {"New save file."};
        // The section already holds the new-save row, so the count is the number of listed saves
        // plus one: with two saves the suggested name is "Save 3", with none "Save 1".
        const size_t count = selector->sections.empty() ? 0 : selector->sections.front()->items.size();
        char name[32];
        std::snprintf(name, sizeof(name), "Save %d", static_cast<int>(count));
        saveName = name;
        // For a new save the path is the case's save folder and the suffix ".sav". For an existing
        // save it is the file itself with an empty suffix. SaveToSaveFile() receives both, so the
        // two must be set together.
        selectedPath = FileFunctions::GetSaveFolderPathForCase(caseUuid);
        saveSuffix = ".sav";
        wrap = false;
    }
    else
    {
        return;
    }
    // A row without a large picture must not inherit a visible one: with the opacity still above
    // 0, Update() would keep returning before the list and the buttons.
    if (fullSizeImage == nullptr)
    {
        fullSizeOpacity = 0;
        fullSizeShowEase.Reset();
        fullSizeHideEase.Reset();
    }
    if (wrap)
    {
        descriptionLines = WrapDescription(description, SharedFont("HandwritingSmallFont"), DescriptionWidth);
    }
}

// Rebuilds the selector as a single section: in Save mode the new-save row first, then the
// readable saves in order. It depends on caseUuid, and in Save mode on gCaseFilePathToLoad, being
// set beforehand.
void SelectionScreen::ListSaves()
{
    showingSaves = true;
    const std::vector<std::string> paths = FileFunctions::GetSaveFilePathsForCase(caseUuid);
    ClearSelection();
    selector->ClearSections();
    auto section = std::make_unique<SelectorSection>();
    section->title = "Save files";

    if (mode == SelectionScreenMode::Save)
    {
        // The case's own pictures for the "New Save" row; an archive that cannot be read gives no such row.
        try
        {
            std::unique_ptr<CaseSelectorItem> caseItem = ReadCaseSelectorItem(gCaseFilePathToLoad);
            if (caseItem != nullptr && caseItem->LoadPictures())
            {
                // In Save mode no case row was selected, so the title for the new-save row comes
                // from here, before SelectFirstItem() below.
                caseTitle = caseItem->title;
                auto newSave = std::make_unique<NewSaveSelectorItem>();
                // The pictures move into the new row, because caseItem is destroyed at the end of
                // this block.
                newSave->image = std::move(caseItem->image);
                newSave->fullSizeImage = std::move(caseItem->fullSizeImage);
                section->items.push_back(std::move(newSave));
            }
        }
        catch (const QuillmereException& error)
        {
            std::cout << "No new save entry for " << gCaseFilePathToLoad << ": " << error.what() << std::endl;
        }
    }

    std::vector<std::unique_ptr<SaveLoadSelectorItem>> saves;
    for (const std::string& path : paths)
    {
        // An autosave is not offered as a file to overwrite, but it stays in the list when
        // loading.
        if (mode == SelectionScreenMode::Save && FileFunctions::IsAutosaveFile(path))
        {
            continue;
        }
        // The try is inside the loop so that one unreadable file costs its own row and not the
        // whole list.
        try
        {
            saves.push_back(ReadSaveLoadSelectorItem(path));
        }
        catch (const std::exception& error)
        {
            std::cout << "Leaving the save " << path << " out of the list: " << error.what() << std::endl;
        }
    }
    // The stable sort keeps saves that compare equal in the order the paths were returned.
    std::stable_sort(saves.begin(), saves.end(), [](const auto& first, const auto& second) {
        return CompareSaveLoadSelectorItems(first.get(), second.get());
    });
    for (auto& save : saves)
    {
        section->items.push_back(std::move(save));
    }
    selector->sections.push_back(std::move(section));
    // Selected once the section is in place, since the handler counts the rows of the first
    // section to suggest a name.
    selector->SelectFirstItem();
}

void SelectionScreen::BeginFadeOut()
{
    fadeOutEase.Begin();
}

void SelectionScreen::ShowFailure(const char* text)
{
    failurePrompt->SetHeaderText(text);
    failurePrompt->Begin("");
}

// Acts on the button clicked. Leaving the screen means storing what comes next in nextScreenId and
// the global paths and then starting the fade-out; Update() completes the change when the fade
// ends.
void SelectionScreen::OnImageButtonClicked(ImageButton* sender)
{
    if (sender == nullptr)
    {
        return;
    }
    if (sender == startCaseButton.get())
    {
        if (isCompatible)
        {
            gCaseFilePathToLoad = selectedPath;
            nextScreenId = "GameScreen";
            CommonCaseResources::GetInstance()->GetAudioManager()->StopCurrentBgm(false);
            BeginFadeOut();
        }
        else
        {
            char header[512];
            // snprintf cuts the text to fit the buffer, terminator included. The strings from
            // ToString() live until the end of this statement, long enough for their c_str()
            // pointers.
            std::snprintf(header, sizeof(header), IncompatibleFormat, gVersion.ToString().c_str(),
                          requiredVersion.ToString().c_str());
            incompatiblePrompt->SetHeaderText(header);
            incompatiblePrompt->Begin("");
        }
    }
    else if (sender == selectCaseButton.get())
    {
        ListSaves();
    }
    else if (sender == saveGameButton.get())
    {
        saveNamePrompt->Begin(saveName);
    }
    else if (sender == loadGameButton.get())
    {
        // Three cases: a save of the running case is loaded into it directly, a save of another
        // case ends the running one and leaves its path in gSaveFilePathToLoad, and with no loaded
        // case the path is left for the game screen.
        Case* running = Case::FindInstance();
        if (running != nullptr && running->IsLoaded())
        {
            if (running->GetCaseUuid() == caseUuid)
            {
                const CaseResult result = running->LoadFromSaveFile(selectedPath);
                if (!result.succeeded)
                {
                    // Nothing of the save was applied: the player stays on this screen with the case as it was.
                    std::cerr << "Couldn't load the save " << selectedPath << ": " << result.message << std::endl;
                    ShowFailure(LoadFailedText);
                    return;
                }
                gCaseFilePathToLoad.clear();
            }
            else
            {
                running->SetIsFinished(true);
                gSaveFilePathToLoad = selectedPath;
            }
        }
        else
        {
            gSaveFilePathToLoad = selectedPath;
            nextScreenId = "GameScreen";
        }
        BeginFadeOut();
    }
    else if (sender == deleteGameButton.get())
    {
        deletePrompt->Begin("");
    }
    else if (sender == backButton.get())
    {
        // Back steps from the saves to the list of cases in Load mode. In Save mode there is no
        // such list to return to, so it leaves the screen.
        if (!showingSaves || mode == SelectionScreenMode::Save)
        {
            nextScreenId = "TitleScreen";
            gCaseFilePathToLoad.clear();
            BeginFadeOut();
        }
        else
        {
            showingSaves = false;
            ListCases();
        }
    }
}

void SelectionScreen::OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value)
{
    if (sender == deletePrompt.get())
    {
        if (value != "Yes")
        {
            return;
        }
        // The row is removed only after the file is gone; if the deletion fails, the list still
        // matches the disk.
        if (std::remove(selectedPath.c_str()) != 0)
        {
            std::perror(("Couldn't delete " + selectedPath).c_str());
            return;
        }
        // The row owns the preview shown on the right, so the pointers are cleared before it is
        // deleted.
        ClearSelection();
        selector->DeleteSelectedItem();
        if (selector->sections.empty())
        {
            // With no section left, this acts like a click on Back, which in Load mode returns to
            // the list of cases.
            OnImageButtonClicked(backButton.get());
        }
    }
    else if (sender == saveNamePrompt.get())
    {
        if (value.empty())
        {
            return;
        }
        if (!Case::GetInstance()->SaveToSaveFile(selectedPath, saveSuffix, value))
        {
            // The previous file is intact; the player stays on this screen and may try again or go back.
            std::cerr << "Couldn't write the save \"" << value << "\"." << std::endl;
            // ShownPrompt() looks at the name prompt before the failure prompt, so a name prompt
            // still shown would hide the message.
            saveNamePrompt->Reset();
            ShowFailure(SaveFailedText);
            return;
        }
        BeginFadeOut();
        gCaseFilePathToLoad.clear();
        saveNamePrompt->ResetFadeOut();
    }
}

bool SelectionScreen::IsReady() const
{
    if (!loaded || !backgroundVideo->IsReady() || !IsReadyOrMissing(fadeImage.get()) ||
        !IsReadyOrMissing(screenshotBorder.get()) || !IsReadyOrMissing(rightDivider.get()))
    {
        return false;
    }
    // The buttons are dereferenced unchecked; loaded being true guarantees that they exist.
    for (const ImageButton* button : {startCaseButton.get(), selectCaseButton.get(), saveGameButton.get(),
                                      loadGameButton.get(), deleteGameButton.get(), backButton.get()})
    {
        if (!button->IsReady())
        {
            return false;
        }
    }
    return true;
}

// Update() and Draw() both use this list, so a button that is not drawn cannot be clicked.
std::vector<ImageButton*> SelectionScreen::VisibleButtons() const
{
    std::vector<ImageButton*> buttons;
    if (!showingSaves)
    {
        buttons.push_back(mode == SelectionScreenMode::CaseSelection ? startCaseButton.get() : selectCaseButton.get());
    }
    else if (mode == SelectionScreenMode::Save)
    {
        buttons.push_back(saveGameButton.get());
    }
    else if (mode == SelectionScreenMode::Load && !selector->sections.empty() &&
             !selector->sections.front()->items.empty())
    {
        buttons.push_back(loadGameButton.get());
    }
    if (canDelete)
    {
        buttons.push_back(deleteGameButton.get());
    }
    buttons.push_back(backButton.get());
    return buttons;
}

void SelectionScreen::EndHover()
{
    selector->ResetMouseState();
    for (ImageButton* button : {startCaseButton.get(), selectCaseButton.get(), saveGameButton.get(),
                                loadGameButton.get(), deleteGameButton.get(), backButton.get()})
    {
        button->Reset();
    }
}

// Returns the first prompt shown in this fixed order, or null. Update() and Draw() handle that one
// alone, so two prompts never compete for input.
PromptOverlay* SelectionScreen::ShownPrompt() const
{
    for (PromptOverlay* prompt :
         {deletePrompt.get(), saveNamePrompt.get(), incompatiblePrompt.get(), failurePrompt.get()})
    {
        if (prompt->isShown)
        {
            return prompt;
        }
    }
    return nullptr;
}

// Works from the top layer down: fades, then prompt, then full-size picture, then preview, list
// and buttons. Each layer that takes the input returns before the ones below it.
void SelectionScreen::Update(int elapsedMilliseconds)
{
    if (!IsReady())
    {
        return;
    }
    if (IsRunning(fadeInEase))
    {
        AdvanceIfRunning(fadeInEase, elapsedMilliseconds, fadeOpacity);
    }
    else
    {
        // The fade-out waits for the fade-in: a click 100 ms into the fade-in lets its remaining
        // 200 ms run before the 300 ms fade to black begins.
        AdvanceIfRunning(fadeOutEase, elapsedMilliseconds, fadeOpacity);
    }
    if (fadeOutEase.GetIsFinished())
    {
        if (nextScreenId == "GameScreen")
        {
            // Requested while the screen is fully black and before isFinished is set.
            gScreenManager->LoadGameScreenResources();
        }
        isFinished = true;
        return;
    }

    backgroundVideo->Update(elapsedMilliseconds);
    if (IsRunning(fadeOutEase))
    {
        // Once the screen is leaving, no further input is taken, so a second click cannot change
        // the stored destination.
        return;
    }

    for (LinearEase* ease : {&fullSizeShowEase, &fullSizeHideEase})
    {
        if (IsRunning(*ease))
        {
            AdvanceIfRunning(*ease, elapsedMilliseconds, fullSizeOpacity);
            if (ease->GetIsFinished())
            {
                // Resetting the finished ease makes it ready for the next click; fullSizeOpacity
                // keeps the end value, 1 when shown and 0 when hidden.
                ease->Reset();
            }
        }
    }

    // Nothing under a modal prompt or the full-size picture takes input, and nothing there stays hovered.
    if (PromptOverlay* prompt = ShownPrompt())
    {
        EndHover();
        prompt->Update(elapsedMilliseconds);
        return;
    }
    if (fullSizeOpacity > 0)
    {
        EndHover();
    }

    if (fullSizeOpacity >= 1)
    {
        MouseHelper::SetCursorType(CursorType::Look);
        if (MouseHelper::IsClickedAnywhere())
        {
            // The opacity drops below 1 from the next frame on. Until it reaches 0, the branch
            // below swallows input.
            fullSizeHideEase.Begin();
            AudioPlayer::PlaySound("ButtonClick4");
            MouseHelper::ClearClick();
        }
        return;
    }
    if (fullSizeOpacity > 0)
    {
        MouseHelper::SetCursorType(CursorType::Look);
        return;
    }
    if (fullSizeImage != nullptr && previewImage != nullptr)
    {
        // The corner must match the point where Draw() places previewImage, or the clickable area
        // and the picture drift apart.
        const Rectangle previewRect(526, 77, previewImage->GetWidth(), previewImage->GetHeight());
        if (MouseHelper::IsMouseOver(previewRect) || MouseHelper::IsMouseDown(previewRect) ||
            MouseHelper::IsClicked(previewRect))
        {
            MouseHelper::SetCursorType(CursorType::Look);
        }
        if (MouseHelper::IsClicked(previewRect))
        {
            fullSizeShowEase.Begin();
            AudioPlayer::PlaySound("ButtonClick1");
            MouseHelper::ClearClick();
            // The opacity is still 0 in this frame, so without this return the list and the
            // buttons would be updated as well.
            return;
        }
    }

    // The list's arrows only now: a click that the prompt or the picture took never scrolls it.
    selector->UpdateScrolling(elapsedMilliseconds);
    selector->UpdateSelection();
    // A click may change what is shown; the buttons of this frame are those shown when it began.
    for (ImageButton* button : VisibleButtons())
    {
        button->Update(elapsedMilliseconds);
        // Stops after a click that opened a prompt or began to leave, so a later button in the
        // list cannot act in the same frame.
        if (IsRunning(fadeOutEase) || ShownPrompt() != nullptr || isFinished)
        {
            break;
        }
    }
}

void SelectionScreen::Draw()
{
    if (!IsReady())
    {
        return;
    }
    backgroundVideo->Draw(Vector2(0, 0));
    selector->Draw();
    DrawFaded(screenshotBorder.get(), Vector2(525, 76), 1);
    DrawFaded(previewImage, Vector2(526, 77), 1);
    const Color black(1, 0, 0, 0);
    if (const Font* titleFont = SharedFont("HandwritingMediumFont"))
    {
        // Half the width is subtracted to centre the text: a title 100 wide starts at x 599.
        titleFont->DrawTinted(shownTitle, Vector2(RightColumnCentre - titleFont->GetWidth(shownTitle) / 2, 229), black);
    }
    DrawFaded(rightDivider.get(), Vector2(576, 265), 1);
    if (const Font* font = SharedFont("HandwritingSmallFont"))
    {
        double y = 274;
        for (const std::string& line : descriptionLines)
        {
            font->DrawTinted(line, Vector2(RightColumnCentre - font->GetWidth(line) / 2, y), black);
            // With a line height of 20 the lines sit at y 274, 294 and 314; nothing here limits
            // how many are drawn.
            y += font->GetLineHeight();
        }
    }
    for (ImageButton* button : VisibleButtons())
    {
        button->Draw();
    }
    if (fullSizeOpacity > 0)
    {
        DrawFaded(fullSizeImage, Vector2(0, 0), fullSizeOpacity);
    }
    if (PromptOverlay* prompt = ShownPrompt())
    {
        prompt->Draw();
    }
    // Drawn last so that the fade covers everything, prompts included.
    DrawFaded(fadeImage.get(), Vector2(0, 0), fadeOpacity);
}
