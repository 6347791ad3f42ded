// The case and save list: layout, selection, scrolling, deletion and the listing of the installed cases.
#include "ui/Selector.h"

#include "case/CommonCaseResources.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseInstallation.h"
#include "shell/CaseListings.h"
#include "shell/CaseMetadata.h"
#include "shell/FileFunctions.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"

#include <algorithm>
#include <iostream>

namespace
{

// Keeps titled sections of rows and lets the mouse pick one of them. Rows are addressed by a
// global index running through the sections in order, which Locate turns back into a section and a
// place in it. LayOut works out from the first visible index which headers and rows stand where,
// and both UpdateSelection and Draw go by its result. UpdateScrolling moves that index by one row;
// a new selection, a deletion or a refill reaches the listeners through RaiseSelectionChanged.
Image* gLeftDivider = nullptr;
Image* gSelectionHighlight = nullptr;
Image* gCompletedStar = nullptr;
Font* gLargeFont = nullptr;
Font* gMediumFont = nullptr;

const Color gTextColor(1, 0, 0, 0);

int HeightOf(const Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

int WidthOf(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

}

bool CompareSaveLoadSelectorItems(const SaveLoadSelectorItem* first, const SaveLoadSelectorItem* second)
{
    return first->timestamp > second->timestamp;
}

bool IsTitleBefore(const std::string& first, const std::string& second)
{
    // The cast gives the same order whether plain char is signed or not. Bytes from 0x80 up become
    // negative and sort before ASCII: 0xC3 is -61 and comes before 'A', 65. Upper case precedes
    // lower case, so "Zoo" (90) comes before "apple" (97).
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(), [](char a, char b) {
        return static_cast<signed char>(a) < static_cast<signed char>(b);
    });
}

std::unique_ptr<CaseSelectorItem> ReadCaseSelectorItem(const std::string& caseFilePath)
{
    ResourceLoader& loader = *ResourceLoader::GetInstance();
    const FileFunctions::TemporaryCaseArchive archive(loader, caseFilePath);
    if (!archive.IsOpen())
    {
        return nullptr;
    }
    auto item = std::make_unique<CaseSelectorItem>();
    item->uuid = FileFunctions::GetFileNameWithoutExtension(caseFilePath);
    item->filePath = caseFilePath;
    item->isCompleted = FileFunctions::IsCaseCompleted(item->uuid);
    FileFunctions::CaseMetadata metadata = FileFunctions::ReadCaseMetadata(loader, item->isCompleted);
    item->image = std::move(metadata.image);
    item->fullSizeImage = std::move(metadata.fullSizeImage);
    item->requiredVersion = metadata.requiredVersion;
    item->title = std::move(metadata.title);
    item->description = std::move(metadata.description);
    return item;
}

void Selector::Initialize(Image* leftDivider, Image* selectionHighlight, Image* completedStar)
{
    gLeftDivider = leftDivider;
    gSelectionHighlight = selectionHighlight;
    gCompletedStar = completedStar;
    // Fonts of an earlier initialisation went with its shared resources; the next draw looks them up again.
    gLargeFont = nullptr;
    gMediumFont = nullptr;
}

// Looks up whichever font is still null and reports whether both are there. HeaderHeight and
// RowHeight dereference the fonts unchecked, so a true result from here has to come before they
// are called.
bool Selector::LoadFonts()
{
    FontManager* fonts = CommonCaseResources::GetInstance()->GetFontManager();
    if (gLargeFont == nullptr)
    {
        gLargeFont = fonts->GetFontFromId("HandwritingLargeFont");
    }
    if (gMediumFont == nullptr)
    {
        gMediumFont = fonts->GetFontFromId("HandwritingMediumFont");
    }
    return gLargeFont != nullptr && gMediumFont != nullptr;
}

int Selector::HeaderHeight()
{
    // Matches the steps in Draw: the title line, 3 pixels, the divider, then 3 pixels more. A
    // change to one needs the other.
    return gMediumFont->GetLineHeight() + 6 + HeightOf(gLeftDivider);
}

int Selector::RowHeight()
{
    // 8 pixels above the text, which Draw adds before writing the title, and 8 below it.
    return gLargeFont->GetLineHeight() + 16;
}

Selector::Selector(int x, int y, int width, int height)
    : x(x),
      y(y),
      width(width),
      height(height),
      upArrow(x + width / 2 - 12, y - 10, ArrowDirection::Up, 10, true),
      downArrow(x + width / 2 - 12, y + height, ArrowDirection::Down, 10, true)
{
}

int Selector::GetItemCount() const
{
    int count = 0;
    for (const auto& section : sections)
    {
        count += static_cast<int>(section->items.size());
    }
    return count;
}

// Walks the sections, adding up their row counts. With sections of 3 and 4 rows, index 5 is not
// below 3, so start becomes 3; 5 is below 7, giving section 1 with sectionStart 3, and so that
// section's row 2. On false the output arguments keep their values.
bool Selector::Locate(unsigned int globalIndex, size_t& section, unsigned int& sectionStart) const
{
    unsigned int start = 0;
    for (size_t s = 0; s < sections.size(); s++)
    {
        const auto count = static_cast<unsigned int>(sections[s]->items.size());
        if (globalIndex < start + count)
        {
            section = s;
            sectionStart = start;
            return true;
        }
        start += count;
    }
    return false;
}

SelectorItem* Selector::GetItem(unsigned int globalIndex) const
{
    size_t section = 0;
    unsigned int start = 0;
    return Locate(globalIndex, section, start) ? sections[section]->items[globalIndex - start].get() : nullptr;
}

std::vector<Selector::Placement> Selector::LayOut()
{
    std::vector<Placement> placements;
    size_t first = 0;
    unsigned int sectionStart = 0;
    // Needs a filled first section. PopulateWithCases and DeleteSelectedItem keep to this by
    // dropping empty sections; code that appends to the sections directly has to do the same.
    if (sections.empty() || sections[0]->items.empty() || !LoadFonts() ||
        !Locate(firstVisibleIndex, first, sectionStart))
    {
        return placements;
    }
    const int headerHeight = HeaderHeight();
    const int rowHeight = RowHeight();
    double top = y;
    // Scrolled into the middle of a section: its header stays on top.
    if (!sections[first]->title.empty() && firstVisibleIndex != sectionStart)
    {
        placements.push_back({true, first, 0, top, nullptr});
        top += headerHeight;
    }
    unsigned int globalIndex = firstVisibleIndex;
    for (size_t s = first; s < sections.size(); s++)
    {
        const auto& items = sections[s]->items;
        // Only the first section can start part-way. With sections of 3 and 4 rows and
        // firstVisibleIndex 4, i starts at 4 - 3 = 1, so the header step for row 0 is skipped and
        // the header placed above stands in for it.
        for (size_t i = s == first ? firstVisibleIndex - sectionStart : 0; i < items.size(); i++, globalIndex++)
        {
            if (top - y >= height)
            {
                return placements;
            }
            if (i == 0)
            {
                if (top - y + headerHeight >= height)
                {
                    return placements;
                }
                placements.push_back({true, s, 0, top, nullptr});
                top += headerHeight;
            }
            // A row is placed only if it ends above the bottom edge. With height 100, a header of
            // 30 and rows of 40, the first row ends at 70 and the second would end at 110, so the
            // layout stops after one row.
            if (top - y + rowHeight >= height)
            {
                return placements;
            }
            placements.push_back({false, s, globalIndex, top, items[i].get()});
            top += rowHeight;
        }
    }
    return placements;
}

// Does not depend on the scroll position, so the arrows do not come and go while scrolling.
// Without fonts it is 0, which makes UpdateScrolling return before it measures anything.
int Selector::GetContentHeight()
{
    if (!LoadFonts())
    {
        return 0;
    }
    int total = 0;
    for (const auto& section : sections)
    {
        total += HeaderHeight() + RowHeight() * static_cast<int>(section->items.size());
    }
    return total;
}

void Selector::Draw()
{
    const std::vector<Placement> placements = LayOut();
    for (const Placement& placement : placements)
    {
        double top = placement.top;
        if (placement.isHeader)
        {
            gMediumFont->DrawTinted(sections[placement.section]->title, Vector2(x - 5, top), gTextColor);
            top += gMediumFont->GetLineHeight() + 3;
            if (gLeftDivider != nullptr)
            {
                gLeftDivider->Draw(Vector2(x, top));
            }
            continue;
        }
        top += 8;
        const int lineHeight = gLargeFont->GetLineHeight();
        if (gSelectionHighlight != nullptr &&
            (placement.globalIndex == selectedIndex || static_cast<int>(placement.globalIndex) == hoverIndex))
        {
            gSelectionHighlight->Draw(Vector2(x + width / 2 - gSelectionHighlight->GetWidth() / 2,
                                              top + lineHeight / 2 - gSelectionHighlight->GetHeight() / 2));
        }
        gLargeFont->DrawTinted(placement.item->GetTitle(), Vector2(x, top), gTextColor);
        if (gCompletedStar != nullptr && placement.item->IsCompleted())
        {
            gCompletedStar->Draw(Vector2(x - WidthOf(gCompletedStar) - 2,
                                         top + lineHeight / 2 - HeightOf(gCompletedStar) / 2 - 2));
        }
    }
    if (!placements.empty() && GetContentHeight() > height)
    {
        upArrow.Draw();
        downArrow.Draw();
    }
}

void Selector::RaiseSelectionChanged(SelectorItem* item)
{
    EventProviders::SelectorEventListeners.Raise(
        [&](SelectorEventListener& listener) { listener.OnSelectorSelectionChanged(this, item); });
}

void Selector::UpdateSelection()
{
    hoverIndex = -1;
    for (const Placement& placement : LayOut())
    {
        if (placement.isHeader)
        {
            continue;
        }
        const Rectangle rect(x, placement.top, width, RowHeight());
        const bool over = MouseHelper::IsMouseOver(rect) || MouseHelper::IsMouseDown(rect);
        if (MouseHelper::IsClicked(rect))
        {
            if (placement.globalIndex != selectedIndex)
            {
                AudioPlayer::PlaySound("ButtonClick2");
                selectedIndex = placement.globalIndex;
                // The index is changed before the listeners run, so they see the new selection.
                // The return below then leaves the loop, since a listener may have changed the
                // sections and made the remaining placements stale.
                RaiseSelectionChanged(placement.item);
            }
            return;
        }
        if (over)
        {
            if (placement.globalIndex != selectedIndex)
            {
                hoverIndex = static_cast<int>(placement.globalIndex);
            }
            return;
        }
    }
}

void Selector::UpdateScrolling(int msDelta)
{
    size_t first = 0;
    unsigned int sectionStart = 0;
    if (GetContentHeight() <= height || !Locate(firstVisibleIndex, first, sectionStart))
    {
        return;
    }
    // The height from the top row to the end of the list, with the top section's header, which
    // stays visible even mid-section. With headers of 30, rows of 40, sections of 3 and 4 rows and
    // firstVisibleIndex 4 it is 30 + 40 * (4 - 1) = 150, so a list 100 high can still scroll down.
    int remaining = HeaderHeight() +
                    RowHeight() * static_cast<int>(sections[first]->items.size() - (firstVisibleIndex - sectionStart));
    for (size_t s = first + 1; s < sections.size(); s++)
    {
        remaining += HeaderHeight() + RowHeight() * static_cast<int>(sections[s]->items.size());
    }
    upArrow.isEnabled = firstVisibleIndex != 0;
    downArrow.isEnabled = height < remaining;
    upArrow.Update(msDelta);
    downArrow.Update(msDelta);
    // Testing isEnabled as well keeps the unsigned index from wrapping below 0 at the top of the
    // list.
    if (upArrow.isClicked && upArrow.isEnabled)
    {
        firstVisibleIndex--;
    }
    else if (downArrow.isClicked && downArrow.isEnabled)
    {
        firstVisibleIndex++;
    }
}

void Selector::Update(int msDelta)
{
    UpdateSelection();
    UpdateScrolling(msDelta);
}

void Selector::SelectFirstItem()
{
    firstVisibleIndex = 0;
    selectedIndex = 0;
    hoverIndex = -1;
    RaiseSelectionChanged(GetItem(0));
}

// Destroys the items but neither resets the indices nor tells the listeners; PopulateWithCases
// does both at its end through SelectFirstItem.
void Selector::ClearSections()
{
    sections.clear();
}

// The selected index stays where it is, so the row after the deleted one becomes the selected one.
// After deleting the last of 5 rows, index 4 is lowered to 3.
void Selector::DeleteSelectedItem()
{
    size_t section = 0;
    unsigned int sectionStart = 0;
    if (!Locate(selectedIndex, section, sectionStart))
    {
        return;
    }
    auto& items = sections[section]->items;
    items.erase(items.begin() + (selectedIndex - sectionStart));
    if (items.empty())
    {
        sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(section));
    }
    hoverIndex = -1;
    const int count = GetItemCount();
    // Handled apart because count - 1 would become a huge unsigned number below.
    if (count == 0)
    {
        firstVisibleIndex = 0;
        selectedIndex = 0;
        RaiseSelectionChanged(nullptr);
        return;
    }
    const auto last = static_cast<unsigned int>(count - 1);
    selectedIndex = std::min(selectedIndex, last);
    // Rows deleted from the end of a list scrolled down: the top row stays within the list.
    firstVisibleIndex = std::min(firstVisibleIndex, last);
    RaiseSelectionChanged(GetItem(selectedIndex));
}

void Selector::PopulateWithCases(bool onlyCasesWithSaves)
{
    ClearSections();
    std::unique_ptr<SelectorSection> official = std::make_unique<SelectorSection>();
    std::unique_ptr<SelectorSection> custom = std::make_unique<SelectorSection>();
    std::unique_ptr<SelectorSection> incompatible = std::make_unique<SelectorSection>();
    official->title = "Official Cases";
    custom->title = "Custom Cases";
    incompatible->title = "Incompatible Cases";

    for (const std::string& path : FileFunctions::GetCaseFilePaths())
    {
        const std::string uuid = FileFunctions::GetFileNameWithoutExtension(path);
        if (onlyCasesWithSaves && !FileFunctions::CaseHasSaveFiles(uuid))
        {
            continue;
        }
        const bool isSigned = FileFunctions::VerifyCaseSignature(path, true);
        std::unique_ptr<CaseSelectorItem> item;
        // A case that throws this exception is skipped and the loop goes on. Exceptions of other
        // types leave the method with the old sections already cleared.
        try
        {
            item = ReadCaseSelectorItem(path);
        }
        catch (const QuillmereException& e)
        {
            std::cout << "Leaving the case " << path << " out of the list: " << e.what() << std::endl;
            continue;
        }
        if (item == nullptr)
        {
            continue;
        }
        SelectorSection* target = isSigned ? official.get() : custom.get();
        // Compatibility outranks the signature: a signed case that requires a newer version than
        // gVersion is listed under the incompatible ones.
        if (item->requiredVersion > gVersion)
        {
            item->isCompatible = false;
            target = incompatible.get();
        }
        target->items.push_back(std::move(item));
    }

    // Pointers, because the elements of an initializer list are const and the sections have to be
    // moved out. The order here is the order on screen.
    for (auto* section : {&official, &custom, &incompatible})
    {
        auto& items = (*section)->items;
        std::stable_sort(items.begin(), items.end(), [](const auto& first, const auto& second) {
            return IsTitleBefore(first->GetTitle(), second->GetTitle());
        });
        if (!items.empty())
        {
            sections.push_back(std::move(*section));
        }
    }
    SelectFirstItem();
}
