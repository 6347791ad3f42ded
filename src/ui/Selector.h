// The scrolling list in which the player picks a case to play or a save game to load or overwrite: titled sections
// of rows, the selected and hovered row highlighted, completed cases starred, one row scrolled per arrow click.
// Selection changes are raised on the selector listeners, with a null item once the list is empty, so no screen
// keeps a pointer to a deleted row. It also lists the installed cases itself. Main thread.
#pragma once

#include "foundation/Rectangle.h"
#include "foundation/Version.h"
#include "ui/Arrow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;
class Image;

class SelectorItem
{
public:
    virtual ~SelectorItem() = default;
    virtual std::string GetTitle() const = 0;
    virtual bool IsCompleted() const = 0;
};

// A listed case. Its pictures are decoded from its case file only while its row is the one shown large (the
// selected row), and let go when another is: a row of the list keeps its metadata text alone.
class CaseSelectorItem : public SelectorItem
{
public:
    std::string GetTitle() const override { return title; }
    bool IsCompleted() const override { return isCompleted; }

    // Decodes the pictures for the completion state unless they are held already. False, with the pictures left
    // null and a printed line, when the case file no longer gives them. Main thread.
    bool LoadPictures();
    void ReleasePictures();

    bool isCompleted = false;
    std::unique_ptr<Image> image;          // null unless shown large
    std::unique_ptr<Image> fullSizeImage;  // may be null
    std::string uuid;
    std::string title;
    std::string description;
    std::string filePath;
    bool isCompatible = true;
    Version requiredVersion;
};

// The "New Save" row of the save screen, with the current case's pictures.
class NewSaveSelectorItem : public SelectorItem
{
public:
    std::string GetTitle() const override { return "New Save"; }
    bool IsCompleted() const override { return false; }

    std::unique_ptr<Image> image;
    std::unique_ptr<Image> fullSizeImage;  // may be null
};

class SaveLoadSelectorItem : public SelectorItem
{
public:
    std::string GetTitle() const override { return saveName; }
    bool IsCompleted() const override { return false; }

    std::string saveName;
    std::unique_ptr<Image> screenshot;
    int64_t timestamp = 0;  // seconds since 1970
    std::string description;
    std::string filePath;
};

// Newest first.
bool CompareSaveLoadSelectorItems(const SaveLoadSelectorItem* first, const SaveLoadSelectorItem* second);

class SelectorSection
{
public:
    virtual ~SelectorSection() = default;

    std::string title;
    std::vector<std::unique_ptr<SelectorItem>> items;
};

// Byte order of the titles as signed characters, a prefix before the longer title: a strict weak ordering.
bool IsTitleBefore(const std::string& first, const std::string& second);

// What the list reads from a case file: the item of a well-formed case, its pictures not yet decoded. Throws
// QuillmereException naming what is wrong with its "caseMetadata.xml" (missing, malformed, an element missing); an
// archive that does not open gives null. The previous case archive is back in place afterwards in every case.
std::unique_ptr<CaseSelectorItem> ReadCaseSelectorItem(const std::string& caseFilePath);

class Selector
{
public:
    // Called once at start-up; any may be null (that picture is then not drawn).
    static void Initialize(Image* leftDivider, Image* selectionHighlight, Image* completedStar);

    Selector(int x, int y, int width, int height);
    virtual ~Selector() = default;
    Selector(const Selector&) = delete;
    Selector& operator=(const Selector&) = delete;

    // Lists the installed cases in "Official Cases", "Custom Cases" and "Incompatible Cases" (only the non-empty
    // ones), each sorted by title, and announces the first row. A case that cannot be read is left out with a
    // printed line.
    void PopulateWithCases(bool onlyCasesWithSaves);
    // Back to the top, the first row announced (null when there is none).
    void SelectFirstItem();
    void ClearSections();
    void DeleteSelectedItem();
    void UpdateSelection();
    void UpdateScrolling(int msDelta);
    void Update(int msDelta);
    // Ends the hover of the rows and the arrows, for owners that stop updating the list under a modal prompt.
    void ResetMouseState();
    void Draw();

    // One row or header as the list lays them out from the top row on, only those that fit.
    struct Placement
    {
        bool isHeader;
        size_t section;
        unsigned int globalIndex;  // rows only
        double top;                // the row's or header's top edge
        SelectorItem* item;        // rows only
    };
    std::vector<Placement> LayOut();
    // Every section's header and rows, in pixels.
    int GetContentHeight();
    int GetItemCount() const;
    SelectorItem* GetItem(unsigned int globalIndex) const;

    unsigned int GetFirstVisibleIndex() const { return firstVisibleIndex; }
    unsigned int GetSelectedIndex() const { return selectedIndex; }
    int GetHoverIndex() const { return hoverIndex; }
    Arrow& GetUpArrow() { return upArrow; }
    Arrow& GetDownArrow() { return downArrow; }

    // The screens read and append to it directly.
    std::vector<std::unique_ptr<SelectorSection>> sections;

private:
    static bool LoadFonts();
    static int HeaderHeight();
    static int RowHeight();
    // Decodes the pictures of the row about to be shown large and lets every other row's go, then announces it.
    void RaiseSelectionChanged(SelectorItem* item);
    // Which section holds the global row index, and that section's first index; false when none does.
    bool Locate(unsigned int globalIndex, size_t& section, unsigned int& sectionStart) const;

    int x;
    int y;
    int width;
    int height;
    unsigned int firstVisibleIndex = 0;
    unsigned int selectedIndex = 0;
    int hoverIndex = -1;
    Arrow upArrow;
    Arrow downArrow;
};
