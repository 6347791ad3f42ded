// Reading, updating and drawing of zoomed views.
#include "field/ZoomedView.h"

#include "case/SpriteManager.h"
#include "field/ForegroundElement.h"
#include "foundation/Display.h"
#include "foundation/QuillmereException.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"
#include "ui/Tab.h"

namespace
{

// The width of the tab picture.
constexpr int gExitTabWidth = 183;

std::unique_ptr<Tab> MakeExitTab()
{
    return std::make_unique<Tab>(ZoomedView::GetExitTabX(), true, "EXIT", true, TabPosition::LowerRow);
}

}

int ZoomedView::GetExitTabX()
{
    return gScreenWidth - gExitTabWidth;
}

ZoomedView::ZoomedView(XmlReader& reader) : exitTab(MakeExitTab())
{
    reader.StartElement("ZoomedView");
    // The id is read before the error context is built, because the context names the view by it.
    id = reader.ReadTextElement("Id");
    WithErrorContext(ContentPlace("Zoomed view", id),
                     [&]
                     {
                         backgroundSpriteId = reader.ReadTextElement("BackgroundSpriteId");
                         reader.StartElement("ForegroundElementList");
                         reader.StartList("Entry");
                         while (reader.MoveToNextListItem())
                         {
                             foregroundElementList.push_back(std::make_unique<ForegroundElement>(reader));
                         }
                         reader.EndElement();
                     });
    reader.EndElement();
}

// The sprite pointer stays null, so the copy resolves its background again when first drawn; it
// also starts with no active element and no exit request.
ZoomedView::ZoomedView(const ZoomedView& other)
    : id(other.id), exitTab(MakeExitTab()), backgroundSpriteId(other.backgroundSpriteId)
{
}

// Defined here, where ForegroundElement and Tab are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
ZoomedView::~ZoomedView() = default;

void ZoomedView::Update(int msDelta)
{
    // While an encounter runs, the elements and the tab get no update. On the frame it finishes
    // this returns false, and the rest of the update runs in that same frame.
    if (UpdateActiveElement(msDelta))
    {
        return;
    }
    for (const auto& element : foregroundElementList)
    {
        element->Update(msDelta);
    }
    if (BeginClickedElement())
    {
        return;
    }
    // Reached only when no element took the click, so an element that overlaps the tab wins and
    // the view stays open.
    exitTab->UpdateState();
    if (exitTab->isClicked)
    {
        isExitRequested = true;
    }
}

bool ZoomedView::UpdateActiveElement(int msDelta)
{
    if (activeElement == nullptr)
    {
        return false;
    }
    activeElement->UpdateEncounter(msDelta);
    if (!activeElement->IsEncounterFinished())
    {
        return true;
    }
    // A location change the element asks for stays in its own request: the view does not act on it.
    activeElement = nullptr;
    return false;
}

bool ZoomedView::BeginClickedElement()
{
    for (const auto& element : foregroundElementList)
    {
        if (element->IsClicked() && element->HasClickAction())
        {
            element->BeginEncounter();
            // The pointer stays valid because the list is filled in the constructor and not
            // changed afterwards. The encounter gets its first UpdateEncounter in the next Update,
            // but Draw shows it from now on.
            activeElement = element.get();
            return true;
        }
    }
    return false;
}

void ZoomedView::Draw()
{
    if (Sprite* background = ResolveCaseSprite(backgroundSprite, backgroundSpriteId))
    {
        background->Draw(Vector2(0, 0));
    }
    for (const auto& element : foregroundElementList)
    {
        element->Draw();
    }
    if (activeElement != nullptr)
    {
        activeElement->DrawEncounter();
    }
    else
    {
        exitTab->Draw();
    }
}
