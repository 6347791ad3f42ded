// A close-up of part of a location: a full-screen background with foreground elements of its own, examined by
// clicking, and an "EXIT" tab that returns to the location.
// Threads: read on the case-loading thread with its location; everything else on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ForegroundElement;
class Sprite;
class Tab;
class XmlReader;

class ZoomedView
{
public:
    // The "ZoomedView" child of the reader's current element; its elements are plain foreground elements.
    explicit ZoomedView(XmlReader& reader);
    // The other view's id and background, a new EXIT tab and no elements.
    explicit ZoomedView(const ZoomedView& other);
    ZoomedView& operator=(const ZoomedView&) = delete;
    ~ZoomedView();

    // A running element encounter holds the view; otherwise the elements (animations, and the hover and click test
    // without offset: the view does not scroll), the first clicked one with a click action begins its encounter,
    // else the EXIT tab, whose click asks the location to leave the view.
    void Update(int msDelta);
    // The background at (0, 0), every element in list order whatever its condition, then the active element's
    // encounter, or the EXIT tab when none runs.
    void Draw();
    // The location calls it whenever it opens the view.
    void ClearExitRequest() { isExitRequested = false; }

    const std::string& GetId() const { return id; }
    const std::string& GetBackgroundSpriteId() const { return backgroundSpriteId; }
    const std::vector<std::unique_ptr<ForegroundElement>>& GetForegroundElementList() const
    {
        return foregroundElementList;
    }
    Tab* GetExitTab() const { return exitTab.get(); }
    // The element whose encounter is running, or null.
    ForegroundElement* GetActiveElement() const { return activeElement; }
    bool IsExitRequested() const { return isExitRequested; }

    // The EXIT tab's left edge: the width of the tab picture from the screen's right edge.
    static int GetExitTabX();

private:
    // Each returns whether the frame ends there.
    bool UpdateActiveElement(int msDelta);
    bool BeginClickedElement();

    std::string id;
    // Resolved in the Case's sprite manager on first use; not owned.
    Sprite* backgroundSprite = nullptr;
    std::vector<std::unique_ptr<ForegroundElement>> foregroundElementList;
    // One of the list's elements; not owned.
    ForegroundElement* activeElement = nullptr;
    std::unique_ptr<Tab> exitTab;
    std::string backgroundSpriteId;
    bool isExitRequested = false;
};
