// The full-width panel in which the player pages through the evidence and profiles held, reads one item's
// description and presents it (dialog, encounter) or combines two (field). Slides in from the right and out to the
// left, taking input only at rest. Presenting and closing are raised on the evidence-selector listeners; the result
// of a combination is left in combinationConversation. Main thread.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"
#include "ui/Arrow.h"
#include "ui/EvidenceDescription.h"
#include "ui/Tab.h"

#include <array>
#include <memory>
#include <string>

class CaseConversation;
class Image;
class Sprite;

// One cell of the grid.
class EvidenceSelectorItem
{
public:
    EvidenceSelectorItem(int x, int y);
    // The same place, empty, with a bounce of its own.
    EvidenceSelectorItem(const EvidenceSelectorItem& other);
    EvidenceSelectorItem& operator=(const EvidenceSelectorItem&) = delete;

    // The small picture comes from the evidence manager; none for an empty id or one that names no sprite.
    void SetEvidenceId(const std::string& id);
    void Clear();
    // Sets isSelected on a click of a filled cell that is not the combination's first item.
    void HandleClick(bool& isSelected, bool isFirstPick);
    void Update(int msDelta, bool& isSelected, bool isFirstPick);
    void Draw(double xOffset, double yOffset, bool isSelected, bool isFirstPick);

    Vector2 position;
    // Does not move with the slide.
    Rectangle clickRect;
    Sprite* smallSprite = nullptr;  // not owned
    double bounceOffset = 0;
    GravityBounceEase bounceEase;
    std::string evidenceId;
};

class EvidenceSelector
{
public:
    static constexpr int CellCount = 20;
    static constexpr int SlideMilliseconds = 250;

    // Called once at start-up with the cell background and one corner of the selection frame; either may be null.
    static void Initialize(Image* itemImage, Image* selectionImage);

    explicit EvidenceSelector(bool canCancel, bool isForCombination = false);
    EvidenceSelector(const EvidenceSelector&) = delete;
    EvidenceSelector& operator=(const EvidenceSelector&) = delete;

    void Reset();
    // Prepares a new opening; owners call Show next.
    void Begin();
    void Show();
    // Once a frame while isShowing: the slides, and at rest all input.
    void Update(int msDelta);
    // The dialog's click handling: kind tabs, cells, "PRESENT" and "CANCEL", without animation or paging.
    void HandleClick();
    void Draw(double yOffset);
    void Draw();

    void RefreshItems();
    void RefreshSelection(EvidenceSelectorItem* item);
    void Hide();

    EvidenceSelectorItem* GetSelectedItem();
    EvidenceSelectorItem* GetCombinationFirstItem();
    void RaiseEvidencePresented(const std::string& evidenceId);
    void RaiseClosed();

    EvidenceSelectorItem& GetCell(int index) { return *items[index]; }
    Tab& GetPresentTab() { return presentTab; }
    Tab& GetCombineWithTab() { return combineWithTab; }
    Tab& GetCombineTab() { return combineTab; }
    Tab& GetCancelTab() { return cancelTab; }
    Tab& GetToProfilesTab() { return toProfilesTab; }
    Tab& GetToEvidenceTab() { return toEvidenceTab; }
    Arrow& GetLeftArrow() { return leftArrow; }
    Arrow& GetRightArrow() { return rightArrow; }
    EvidenceDescription& GetDescription() { return description; }
    const std::string& GetSelectedEvidenceId() const { return selectedEvidenceId; }
    const std::string& GetCombinationFirstEvidenceId() const { return combinationFirstEvidenceId; }
    bool GetIsShowingProfiles() const { return isShowingProfiles; }
    int GetPage() const { return page; }
    int GetItemCount() const { return itemCount; }
    int GetXOffset() const { return xOffset; }
    bool IsAtRest() const;

    // Owners read them.
    bool isShowing = false;
    CaseConversation* combinationConversation = nullptr;  // not owned

private:
    Tab& KindTab() { return isShowingProfiles ? toEvidenceTab : toProfilesTab; }
    Tab& ActionTab();
    // The six tabs, in the order they are shown.
    std::array<Tab*, 6> AllTabs();
    void UpdateVisibleTabStates();
    // The action tabs' enabled states from the selection and the number of items held.
    void UpdateActionTabs();
    void ShowKind(bool profiles);
    void Present();
    // The first cell with the id on this page; null for an empty id or none.
    EvidenceSelectorItem* FindCell(const std::string& id);
    // Fills the cells with page p of the present items of one kind; the count of all of them.
    int FillCells(bool profiles, int p);

    int xOffset = 0;
    std::array<std::unique_ptr<EvidenceSelectorItem>, CellCount> items;
    std::string selectedEvidenceId;
    std::string combinationFirstEvidenceId;
    EvidenceDescription description;
    Tab presentTab;
    Tab combineWithTab;
    Tab combineTab;
    Tab cancelTab;
    Tab toProfilesTab;
    Tab toEvidenceTab;
    Arrow leftArrow;
    Arrow rightArrow;
    bool canCancel;
    bool isForCombination;
    bool isShowingProfiles = false;
    int page = 0;
    int itemCount = 0;
    QuadraticEase slideInEase;
    QuadraticEase slideOutEase;
};
