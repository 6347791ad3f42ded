// One screen class in three roles: the case selection reached by New Game, the save screen and the load screen
// shown over a case in play (or reached by Load Game). A selector of cases or save files on the left; the selected
// entry's picture, title and description on the right with the buttons that start a case, save, load or delete.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/EventListeners.h"
#include "foundation/Version.h"
#include "shell/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;
class Image;
class ImageButton;
class PromptOverlay;
class SaveLoadSelectorItem;
class Selector;
class Video;

enum class SelectionScreenMode : int
{
    CaseSelection = 0,
    Save = 1,
    Load = 2,
};

// "Save made 3:07 PM, March 02, 2014." for a save written then, in the local time zone.
std::string FormatSaveTime(int64_t timestamp);

// The row of a save file: its name, screenshot, timestamp and time text. Throws QuillmereException when the file
// cannot be read as a save.
std::unique_ptr<SaveLoadSelectorItem> ReadSaveLoadSelectorItem(const std::string& saveFilePath);

// Greedy filling at blanks: a word joins the line while the line stays narrower than the width; a word that alone
// is as wide or wider stands on a line of its own.
std::vector<std::string> WrapDescription(const std::string& text, const Font* font, int maxWidth);

class SelectionScreen : public Screen,
                        public ImageButtonEventListener,
                        public PromptOverlayEventListener,
                        public SelectorEventListener
{
public:
    explicit SelectionScreen(SelectionScreenMode mode);
    ~SelectionScreen() override;

    void LoadResources() override;
    void UnloadResources() override;
    void Init() override;
    void Update(int elapsedMilliseconds) override;
    void Draw() override;

    void OnSelectorSelectionChanged(Selector* sender, SelectorItem* selectedItem) override;
    void OnImageButtonClicked(ImageButton* sender) override;
    void OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value) override;

    // For tests.
    Selector* GetSelector() const { return selector.get(); }
    double GetFadeOpacity() const { return fadeOpacity; }
    bool IsShowingSaves() const { return showingSaves; }
    bool CanDelete() const { return canDelete; }
    const std::string& GetShownTitle() const { return shownTitle; }
    const std::vector<std::string>& GetDescriptionLines() const { return descriptionLines; }
    const std::string& GetSaveName() const { return saveName; }
    const std::string& GetSelectedPath() const { return selectedPath; }
    Image* GetFullSizeImage() const { return fullSizeImage; }
    double GetFullSizeOpacity() const { return fullSizeOpacity; }
    ImageButton* GetStartCaseButton() const { return startCaseButton.get(); }
    ImageButton* GetSelectCaseButton() const { return selectCaseButton.get(); }
    ImageButton* GetSaveGameButton() const { return saveGameButton.get(); }
    ImageButton* GetLoadGameButton() const { return loadGameButton.get(); }
    ImageButton* GetDeleteGameButton() const { return deleteGameButton.get(); }
    ImageButton* GetBackButton() const { return backButton.get(); }
    PromptOverlay* GetSaveNamePrompt() const { return saveNamePrompt.get(); }
    PromptOverlay* GetDeletePrompt() const { return deletePrompt.get(); }
    PromptOverlay* GetIncompatiblePrompt() const { return incompatiblePrompt.get(); }
    PromptOverlay* GetFailurePrompt() const { return failurePrompt.get(); }

private:
    bool IsReady() const;
    // The buttons shown (and updated) now, in drawing order.
    std::vector<ImageButton*> VisibleButtons() const;
    void ListSaves();
    void ListCases();
    void BeginFadeOut();
    void ClearSelection();
    // The "OK" prompt telling the player that a save or a load failed.
    void ShowFailure(const char* text);
    PromptOverlay* ShownPrompt() const;
    // Clears the hover and pressed states of the list and the buttons.
    void EndHover();

    // The pictures and the background video are the same for the case selection, load and save screens: one copy,
    // held by the screens that have them loaded (only the current one plays the video).
    std::shared_ptr<Image> fadeImage;
    double fadeOpacity = 1;
    LinearEase fadeInEase{1, 0, 300};
    LinearEase fadeOutEase{0, 1, 300};
    std::shared_ptr<Video> backgroundVideo;
    std::unique_ptr<Selector> selector;
    std::shared_ptr<Image> screenshotBorder;
    // Owned by the selector's rows.
    Image* previewImage = nullptr;
    Image* fullSizeImage = nullptr;
    double fullSizeOpacity = 0;
    LinearEase fullSizeShowEase{0, 1, 300};
    LinearEase fullSizeHideEase{1, 0, 300};
    std::string caseTitle;
    std::string caseUuid;
    bool isCompatible = true;
    Version requiredVersion;
    std::string shownTitle;
    std::shared_ptr<Image> rightDivider;
    std::vector<std::string> descriptionLines;
    std::string selectedPath;
    std::string saveSuffix;
    std::string saveName;
    std::unique_ptr<ImageButton> startCaseButton;
    std::unique_ptr<ImageButton> selectCaseButton;
    std::unique_ptr<ImageButton> saveGameButton;
    std::unique_ptr<ImageButton> loadGameButton;
    std::unique_ptr<ImageButton> deleteGameButton;
    std::unique_ptr<ImageButton> backButton;
    bool loaded = false;
    SelectionScreenMode mode;
    bool showingSaves = false;
    bool canDelete = false;
    std::unique_ptr<PromptOverlay> deletePrompt;
    std::unique_ptr<PromptOverlay> saveNamePrompt;
    std::unique_ptr<PromptOverlay> incompatiblePrompt;
    std::unique_ptr<PromptOverlay> failurePrompt;
};
