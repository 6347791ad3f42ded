// The evidence selector: its grid cells, paging, kinds, presenting and combining, and the slides.
#include "ui/EvidenceSelector.h"

#include "case/Case.h"
#include "case/EvidenceManager.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/Sprite.h"
#include "shell/MouseHelper.h"
#include "ui/WidgetState.h"

#include <algorithm>
#include <iterator>

namespace
{

// Fills a paged grid of 20 cells from the current case and turns clicks into a presented item or a
// combination. An opening goes through Begin, Show and then Update once a frame: the tabs animate
// first, a running slide ends the update early, and input is read only when IsAtRest holds. The
// selection and the combination's first pick are kept as ids and looked up among the current cells
// by FindCell, so refilling the cells leaves no stale pointers to them.
Image* gItemImage = nullptr;
Image* gSelectionImage = nullptr;

constexpr int CellXs[10] = {128, 199, 270, 341, 412, 483, 555, 626, 697, 768};
constexpr int TopRowY = 47;
constexpr int BottomRowY = 118;
constexpr int BounceMilliseconds = 300;
constexpr int BounceDistance = 10;
// The selection frame stands this far outside the cell and bounces inward to its edge.
constexpr int FrameMargin = 10;
const Vector2 gDescriptionPosition(59, 187);

EvidenceManager& Evidences()
{
    return *Case::GetInstance()->GetEvidenceManager();
}

int ItemWidth()
{
    return gItemImage != nullptr ? gItemImage->GetWidth() : 0;
}

int ItemHeight()
{
    return gItemImage != nullptr ? gItemImage->GetHeight() : 0;
}

// "CANCEL" stays at gScreenWidth - 183, so the action tab moves 190 pixels left to make room: on a
// 1000-pixel screen from 817 to 627.
int ActionTabX(bool canCancel)
{
    return gScreenWidth - 183 - (canCancel ? 190 : 0);
}

// The four corners of a frame whose top-left corner is at (left, top) and bottom-right at (right, bottom), each
// mirrored toward its own corner.
void DrawFrame(double left, double top, double right, double bottom)
{
    if (gSelectionImage == nullptr)
    {
        return;
    }
    // One picture serves for all four corners, so the right and bottom ones are pulled in by its
    // size: with right 200 and a 16-pixel picture they start at 184.
    const double cw = gSelectionImage->GetWidth();
    const double ch = gSelectionImage->GetHeight();
    const Color white = Color::White;
    gSelectionImage->DrawFlipped(Vector2(left, top), false, false, white);
    gSelectionImage->DrawFlipped(Vector2(right - cw, top), true, false, white);
    gSelectionImage->DrawFlipped(Vector2(left, bottom - ch), false, true, white);
    gSelectionImage->DrawFlipped(Vector2(right - cw, bottom - ch), true, true, white);
}

}

// clickRect takes its size from the item image here, once: a cell built before Initialize gets a 0
// by 0 click area and keeps it.
EvidenceSelectorItem::EvidenceSelectorItem(int x, int y)
    : position(x, y), clickRect(x, y, ItemWidth(), ItemHeight()), bounceEase(0, BounceDistance, BounceMilliseconds)
{
}

EvidenceSelectorItem::EvidenceSelectorItem(const EvidenceSelectorItem& other)
    : position(other.position), clickRect(other.clickRect), bounceEase(0, BounceDistance, BounceMilliseconds)
{
}

void EvidenceSelectorItem::SetEvidenceId(const std::string& id)
{
    evidenceId = id;
    smallSprite = id.empty() ? nullptr : Evidences().GetSmallSpriteForId(id);
}

void EvidenceSelectorItem::Clear()
{
    evidenceId.clear();
    smallSprite = nullptr;
}

// Sets isSelected to true or leaves it alone; a click elsewhere does not deselect the cell.
void EvidenceSelectorItem::HandleClick(bool& isSelected, bool isFirstPick)
{
    if (!evidenceId.empty() && !isFirstPick && MouseHelper::IsClicked(clickRect))
    {
        isSelected = true;
        AudioPlayer::PlaySound("ButtonClick2");
    }
}

void EvidenceSelectorItem::Update(int msDelta, bool& isSelected, bool isFirstPick)
{
    HandleClick(isSelected, isFirstPick);
    bounceOffset = isSelected ? AdvanceBounce(bounceEase, msDelta) : 0;
}

void EvidenceSelectorItem::Draw(double xOffset, double yOffset, bool isSelected, bool isFirstPick)
{
    const double x = position.x + xOffset;
    const double y = position.y + yOffset;
    if (gItemImage != nullptr)
    {
        gItemImage->Draw(Vector2(x, y));
    }
    if (smallSprite != nullptr)
    {
        smallSprite->DrawTinted(Vector2(x + 3, y + 3), isFirstPick ? Color(1, 0.5, 0.5, 0.5) : Color::White);
    }
    const double w = ItemWidth();
    const double h = ItemHeight();
    if (isSelected)
    {
        // The inset is -10 at bounce 0 and 0 at bounce 10: for a cell at x 128 the frame's left
        // edge moves between 118 and 128. Selection wins over first pick, whose frame stays on the
        // cell's edge.
        const double inset = bounceOffset - FrameMargin;
        DrawFrame(x + inset, y + inset, x + w - inset, y + h - inset);
    }
    else if (isFirstPick)
    {
        DrawFrame(x, y, x + w, y + h);
    }
}

void EvidenceSelector::Initialize(Image* itemImage, Image* selectionImage)
{
    gItemImage = itemImage;
    gSelectionImage = selectionImage;
}

// The three action tabs share one x, as do the two kind tabs; ActionTab and KindTab choose the
// live one. The eases take gScreenWidth as it is at construction.
EvidenceSelector::EvidenceSelector(bool canCancel, bool isForCombination)
    : presentTab(ActionTabX(canCancel), true, "PRESENT"),
      combineWithTab(ActionTabX(canCancel), true, "COMBINE WITH"),
      combineTab(ActionTabX(canCancel), true, "COMBINE"),
      cancelTab(gScreenWidth - 183, true, "CANCEL", true),
      toProfilesTab((gScreenWidth - 183) / 2, true, "TO PROFILES", false, TabPosition::Top),
      toEvidenceTab((gScreenWidth - 183) / 2, true, "TO EVIDENCE", false, TabPosition::Top),
      leftArrow(82, 99, ArrowDirection::Left, 10, true),
      rightArrow(858, 99, ArrowDirection::Right, 10, true),
      canCancel(canCancel),
      isForCombination(isForCombination),
      slideInEase(gScreenWidth, 0, SlideMilliseconds),
      slideOutEase(0, -gScreenWidth, SlideMilliseconds)
{
    for (int i = 0; i < CellCount; i++)
    {
        items[i] = std::make_unique<EvidenceSelectorItem>(CellXs[i % 10], i < 10 ? TopRowY : BottomRowY);
    }
    description.SetEvidenceId("");
    presentTab.isEnabled = false;
    combineWithTab.isEnabled = false;
    combineTab.isEnabled = false;
    leftArrow.isEnabled = false;
    rightArrow.isEnabled = false;
}

std::array<Tab*, 6> EvidenceSelector::AllTabs()
{
    return {&presentTab, &combineWithTab, &combineTab, &cancelTab, &toProfilesTab, &toEvidenceTab};
}

// Follows the steps of a combination: "COMBINE WITH" until a first item is picked, "COMBINE" after
// it. Clearing combinationFirstEvidenceId is enough to go back a step.
Tab& EvidenceSelector::ActionTab()
{
    if (!isForCombination)
    {
        return presentTab;
    }
    return combinationFirstEvidenceId.empty() ? combineWithTab : combineTab;
}

// Hide starts the slide-out ease, so a closing panel stops taking clicks at once, not when it has
// left the screen.
bool EvidenceSelector::IsAtRest() const
{
    // The tabs slide 50 ms longer than the panel: the cells wait for them, so that no part takes a click before all
    // of it has arrived.
    const Tab* const tabs[] = {&presentTab, &combineWithTab, &combineTab, &cancelTab, &toProfilesTab, &toEvidenceTab};
    const bool tabsArrived =
        std::none_of(std::begin(tabs), std::end(tabs), [](const Tab* tab) { return tab->IsSliding(); });
    return slideInEase.GetIsFinished() && !slideOutEase.GetIsStarted() && tabsArrived;
}

void EvidenceSelector::Reset()
{
    presentTab.Reset();
    combineWithTab.Reset();
    combineTab.Reset();
    cancelTab.Reset();
    leftArrow.Reset();
    rightArrow.Reset();
    for (auto& item : items)
    {
        item->Clear();
    }
    isShowingProfiles = false;
    page = 0;
    combinationFirstEvidenceId.clear();
    selectedEvidenceId.clear();
    description.SetEvidenceId("");
    isShowing = false;
    slideInEase.Reset();
    slideOutEase.Reset();
}

// count numbers every present item of the kind, on or off the page, since the total decides the
// paging. Page 1 takes numbers 20 to 39, so number 25 lands in cell 5. Cells past the last item
// are not touched; the caller empties them first.
int EvidenceSelector::FillCells(bool profiles, int p)
{
    EvidenceManager& evidence = Evidences();
    int count = 0;
    int nextCell = 0;
    for (const std::string& id : evidence.GetIdList())
    {
        if (!evidence.IsEvidencePresent(id) || evidence.IsEvidenceProfile(id) != profiles)
        {
            continue;
        }
        if (count / CellCount == p && nextCell < CellCount)
        {
            items[nextCell++]->SetEvidenceId(id);
        }
        count++;
    }
    return count;
}

// Filled cells always run on from cell 0 without a gap. The loops in Update and HandleClick rely
// on this when they stop at the first empty cell.
void EvidenceSelector::RefreshItems()
{
    for (auto& item : items)
    {
        item->SetEvidenceId("");
    }
    // Enabled again first, because an earlier refresh may have disabled both when one kind was
    // empty.
    toProfilesTab.isEnabled = true;
    toEvidenceTab.isEnabled = true;
    itemCount = FillCells(isShowingProfiles, page);
    if (itemCount == 0)
    {
        // Nothing of this kind: show the other one, with nothing to switch back to.
        isShowingProfiles = !isShowingProfiles;
        page = 0;
        itemCount = FillCells(isShowingProfiles, page);
        toProfilesTab.isEnabled = false;
        toEvidenceTab.isEnabled = false;
    }
    // Twenty items fit on one page and leave the arrows disabled; the twenty-first enables them.
    leftArrow.isEnabled = itemCount > CellCount;
    rightArrow.isEnabled = itemCount > CellCount;
    description.SetEvidenceId("");
    if (!items[0]->evidenceId.empty())
    {
        // The first pick is not offered as its own partner: when it sits in cell 0, the selection
        // starts at cell 1.
        selectedEvidenceId =
            items[0]->evidenceId == combinationFirstEvidenceId ? items[1]->evidenceId : items[0]->evidenceId;
    }
}

void EvidenceSelector::UpdateActionTabs()
{
    const bool hasSelection = !selectedEvidenceId.empty();
    presentTab.isEnabled = hasSelection;
    combineWithTab.isEnabled = hasSelection && Evidences().GetHeldCount() > 1;
    combineTab.isEnabled = hasSelection;
}

void EvidenceSelector::Begin()
{
    // Reset must come first: it sets the page and kind that RefreshItems reads, and clears an old
    // first pick that would shift the starting selection.
    Reset();
    RefreshItems();
    combinationConversation = nullptr;
    // From the selection the refresh made, so that an empty selection never opens with "PRESENT" enabled.
    UpdateActionTabs();
    for (Tab* tab : AllTabs())
    {
        tab->SetIsHidden(true, false);
        tab->SetIsHidden(false, true);
        tab->UpdateAnimation(0);
    }
}

void EvidenceSelector::Show()
{
    isShowing = true;
    // A Draw before the first Update would otherwise show the panel where the last slide left it.
    xOffset = gScreenWidth;
    EvidenceManager& evidence = Evidences();
    const std::vector<std::string>& ids = evidence.GetIdList();
    for (size_t i = 0; i < ids.size() && i < static_cast<size_t>(CellCount); i++)
    {
        if (evidence.IsEvidencePresent(ids[i]) && evidence.IsEvidenceProfile(ids[i]) == isShowingProfiles)
        {
            selectedEvidenceId = items[0]->evidenceId;
            break;
        }
    }
    UpdateActionTabs();
    // Both eases start afresh: a slideOutEase still started from an earlier Hide would send Update
    // down the closing path.
    slideInEase.Reset();
    slideOutEase.Reset();
    slideInEase.Begin();
}

// Only starts the closing: listeners hear OnEvidenceSelectorClosed while isShowing is still true,
// and Update clears it when the slide ends.
void EvidenceSelector::Hide()
{
    slideOutEase.Begin();
    RaiseClosed();
    for (Tab* tab : AllTabs())
    {
        tab->SetIsHidden(true, true);
    }
}

// Searches the current page only: a first pick on another page gives null, and Draw then marks no
// cell for it.
EvidenceSelectorItem* EvidenceSelector::FindCell(const std::string& id)
{
    if (id.empty())
    {
        return nullptr;
    }
    for (auto& item : items)
    {
        if (item->evidenceId == id)
        {
            return item.get();
        }
    }
    return nullptr;
}

EvidenceSelectorItem* EvidenceSelector::GetSelectedItem()
{
    return FindCell(selectedEvidenceId);
}

EvidenceSelectorItem* EvidenceSelector::GetCombinationFirstItem()
{
    return FindCell(combinationFirstEvidenceId);
}

void EvidenceSelector::RefreshSelection(EvidenceSelectorItem* item)
{
    if (item != nullptr && item->evidenceId == selectedEvidenceId)
    {
        description.SetEvidenceId(selectedEvidenceId);
    }
    UpdateActionTabs();
}

void EvidenceSelector::RaiseEvidencePresented(const std::string& evidenceId)
{
    EventProviders::EvidenceSelectorEventListeners.Raise(
        [&](EvidenceSelectorEventListener& listener) { listener.OnEvidenceSelectorEvidencePresented(this, evidenceId); });
}

void EvidenceSelector::RaiseClosed()
{
    EventProviders::EvidenceSelectorEventListeners.Raise(
        [&](EvidenceSelectorEventListener& listener) { listener.OnEvidenceSelectorClosed(this); });
}

// Only the tabs on show read the mouse. A tab not drawn shares its x with a drawn one and could
// take the same click.
void EvidenceSelector::UpdateVisibleTabStates()
{
    KindTab().UpdateState();
    ActionTab().UpdateState();
    if (canCancel)
    {
        cancelTab.UpdateState();
    }
}

// The page goes back to 0 before the refresh, since page 2 of one kind may lie past the end of the
// other and would leave every cell empty.
void EvidenceSelector::ShowKind(bool profiles)
{
    isShowingProfiles = profiles;
    page = 0;
    RefreshItems();
}

void EvidenceSelector::Present()
{
    // A selection that has become empty presents nothing; the tab is disabled then as well.
    if (selectedEvidenceId.empty())
    {
        return;
    }
    RaiseEvidencePresented(selectedEvidenceId);
    Hide();
}

void EvidenceSelector::Update(int msDelta)
{
    for (Tab* tab : AllTabs())
    {
        tab->UpdateAnimation(msDelta);
    }
    // Tested before the slide-in, whose ease stays started and finished while the panel is open.
    if (slideOutEase.GetIsStarted())
    {
        if (!slideOutEase.GetIsFinished())
        {
            slideOutEase.Update(msDelta);
            xOffset = static_cast<int>(slideOutEase.GetCurrentValue());
        }
        // Closed in the update that ends the slide, so that owners act on the result right after it.
        if (slideOutEase.GetIsFinished())
        {
            isShowing = false;
        }
        return;
    }
    if (slideInEase.GetIsStarted() && !slideInEase.GetIsFinished())
    {
        slideInEase.Update(msDelta);
        xOffset = static_cast<int>(slideInEase.GetCurrentValue());
        return;
    }
    if (!IsAtRest())
    {
        return;
    }

    UpdateVisibleTabStates();
    leftArrow.Update(msDelta);
    rightArrow.Update(msDelta);
    // Pages count from 0: 40 items give 39 / 20 = 1, and 41 give 2. The arrows wrap round between
    // page 0 and lastPage.
    const int lastPage = itemCount == 0 ? 0 : (itemCount - 1) / CellCount;
    if (leftArrow.isClicked)
    {
        page = page == 0 ? lastPage : page - 1;
        RefreshItems();
    }
    else if (rightArrow.isClicked)
    {
        page = page >= lastPage ? 0 : page + 1;
        RefreshItems();
    }

    if (toProfilesTab.isClicked)
    {
        // Cleared by hand: after the switch KindTab returns the other tab, so this one gets no
        // UpdateState to drop the click, and the next update would act on it again.
        toProfilesTab.isClicked = false;
        ShowKind(true);
    }
    else if (toEvidenceTab.isClicked)
    {
        toEvidenceTab.isClicked = false;
        ShowKind(false);
    }

    for (auto& item : items)
    {
        if (item->evidenceId.empty())
        {
            break;
        }
        // Looked up again for each cell, because a click on an earlier cell may already have moved
        // the selection.
        bool isSelected = item.get() == GetSelectedItem();
        const bool isFirstPick = item.get() == GetCombinationFirstItem();
        item->Update(msDelta, isSelected, isFirstPick);
        if (isSelected)
        {
            selectedEvidenceId = item->evidenceId;
        }
        RefreshSelection(item.get());
    }

    // One else-if chain, so that the click that picks the first item cannot also complete the
    // combination in the same update.
    if (isForCombination && combineTab.isClicked && !combinationFirstEvidenceId.empty())
    {
        combinationConversation = Evidences().GetCombinationConversation(combinationFirstEvidenceId, selectedEvidenceId);
        Hide();
    }
    else if (isForCombination && combineWithTab.isClicked && combinationFirstEvidenceId.empty())
    {
        combinationFirstEvidenceId = selectedEvidenceId;
        for (auto& item : items)
        {
            if (!item->evidenceId.empty() && item.get() != GetCombinationFirstItem())
            {
                selectedEvidenceId = item->evidenceId;
                RefreshSelection(item.get());
                break;
            }
        }
        combineWithTab.Reset();
    }
    else if (!isForCombination && presentTab.isClicked)
    {
        Present();
    }

    if (canCancel && cancelTab.isClicked)
    {
        // "CANCEL" goes back one step at a time: with a first item picked it only drops the pick,
        // and the next click on it closes the panel.
        if (combinationFirstEvidenceId.empty())
        {
            Hide();
        }
        else
        {
            // Null when the player has paged away from the first item; the selection then stays
            // where it is.
            if (EvidenceSelectorItem* first = GetCombinationFirstItem())
            {
                selectedEvidenceId = combinationFirstEvidenceId;
                RefreshSelection(first);
            }
            combinationFirstEvidenceId.clear();
            combineTab.Reset();
        }
    }
}

void EvidenceSelector::HandleClick()
{
    if (!IsAtRest())
    {
        return;
    }
    UpdateVisibleTabStates();
    leftArrow.UpdateState();
    rightArrow.UpdateState();
    for (auto& item : items)
    {
        if (item->evidenceId.empty())
        {
            break;
        }
        if (item.get() != GetCombinationFirstItem() && MouseHelper::IsClicked(item->clickRect))
        {
            AudioPlayer::PlaySound("ButtonClick2");
            selectedEvidenceId = item->evidenceId;
        }
        RefreshSelection(item.get());
    }

    if (toProfilesTab.isClicked)
    {
        // The click is used up before acting, so that a widget checked later through MouseHelper
        // does not take it too.
        MouseHelper::ClearClick();
        toProfilesTab.isClicked = false;
        ShowKind(true);
    }
    else if (toEvidenceTab.isClicked)
    {
        MouseHelper::ClearClick();
        toEvidenceTab.isClicked = false;
        ShowKind(false);
    }
    else if (!isForCombination && presentTab.isClicked)
    {
        MouseHelper::ClearClick();
        Present();
    }
    else if (canCancel && cancelTab.isClicked)
    {
        MouseHelper::ClearClick();
        Hide();
    }
}

void EvidenceSelector::Draw(double yOffset)
{
    leftArrow.Draw(xOffset, yOffset);
    rightArrow.Draw(xOffset, yOffset);
    EvidenceSelectorItem* selected = GetSelectedItem();
    EvidenceSelectorItem* first = GetCombinationFirstItem();
    for (auto& item : items)
    {
        item->Draw(xOffset, yOffset, item.get() == selected, item.get() == first);
    }
    // The cells, arrows and description move with both offsets; the tabs below are passed neither,
    // since they slide by themselves.
    description.Draw(Vector2(xOffset + gDescriptionPosition.x, yOffset + gDescriptionPosition.y));
    KindTab().Draw();
    ActionTab().Draw();
    if (canCancel)
    {
        cancelTab.Draw();
    }
}

void EvidenceSelector::Draw()
{
    Draw(0);
}
