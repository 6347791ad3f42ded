// A location's drawing: the background under the camera, the field objects in depth order (or the playing field
// cutscene), the user interface, the black fade and the interaction running in front; and the scene alone for the
// save-game thumbnail.
#include "field/Location.h"

#include "case/Case.h"
#include "case/PartnerManager.h"
#include "conversation/Encounter.h"
#include "field/Crowd.h"
#include "field/FieldCharacter.h"
#include "field/FieldCutscene.h"
#include "field/ForegroundElement.h"
#include "field/ZoomedView.h"
#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/Sprite.h"
#include "ui/EvidenceSelector.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

// Appends to drawList, so the list must be empty on entry; Draw and DrawForScreenshot see to that
// by splicing the nodes away after use. Once a cutscene has started, just the foreground elements
// go in and the characters and crowds stay out.
void Location::BuildDrawList()
{
    const auto add = [&](ZOrderableObject* object) {
        if (spareDrawNodes.empty())
        {
            drawList.push_back(object);
        }
        else
        {
            // Reuses a node left from an earlier frame: the pointer is overwritten and the node
            // relinked at the end, so memory is allocated only when the spare list runs out.
            spareDrawNodes.front() = object;
            drawList.splice(drawList.end(), spareDrawNodes, spareDrawNodes.begin());
        }
    };
    for (const auto& element : foregroundElementList)
    {
        if (element->IsVisible())
        {
            add(element.get());
        }
    }
    for (const auto& element : hiddenForegroundElementList)
    {
        if (element->IsVisible() && element->isDiscovered)
        {
            add(element.get());
        }
    }
    if (currentCutscene != nullptr && currentCutscene->GetIsStarted())
    {
        return;
    }
    if (partnerCharacter != nullptr)
    {
        add(partnerCharacter.get());
    }
    for (const auto& character : characterList)
    {
        // A character with the partner's id is skipped because partnerCharacter was added above;
        // without the test the partner would be drawn twice.
        if (character->IsConditionTrue() &&
            (partnerCharacter == nullptr || character->GetId() != partnerCharacter->GetId()))
        {
            add(character.get());
        }
    }
    for (const auto& crowd : crowdList)
    {
        add(crowd.get());
    }
    if (playerCharacter != nullptr)
    {
        add(playerCharacter);
    }
}

void Location::SortAndDrawList()
{
    // std::list::sort is stable, so objects that compare equal keep the order in which
    // BuildDrawList added them, with the player last and thus on top.
    drawList.sort(&Location::IsDrawnBefore);
    for (ZOrderableObject* object : drawList)
    {
        object->Draw(cameraOffset);
    }
}

void Location::DrawFade()
{
    if (fadeBackgroundImage != nullptr)
    {
        fadeBackgroundImage->DrawTinted(Vector2(0, 0), Color(fadeOpacity, 1, 1, 1));
    }
}

// The background and the draw list, shared by the frame and the thumbnail.
void Location::DrawScene()
{
    // Without a background sprite the screen stays black under the objects.
    if (Sprite* background = GetBackgroundSprite())
    {
        // The clip rectangle starts at the camera offset, so the world point at cameraOffset lands
        // in the screen's top left corner, matching the offset given to the objects.
        background->DrawClipped(Vector2(0, 0), Rectangle(cameraOffset.x, cameraOffset.y, gScreenWidth, gScreenHeight));
    }
    BuildDrawList();
}

void Location::DrawUserInterface()
{
    // The evidence selector takes precedence: while it shows, the partner information is not drawn
    // even if its slide has started.
    if (evidenceSelector->isShowing)
    {
        evidenceSelector->Draw();
    }
    else if (partnerInformationSlideInEase->GetIsStarted())
    {
        partnerInformation.Draw(partnerInformationOffsetX);
        okTab->Draw();
    }
    partnerTab->Draw();
    loadTab->Draw();
    saveTab->Draw();
    optionsTab->Draw();
    quitTab->Draw();
    Partner* partner = Case::GetInstance()->GetPartnerManager()->GetCurrentPartner();
    if (partner != nullptr && !partner->GetFieldAbilityName().empty())
    {
        partnerAbilityTab->Draw();
    }
    evidenceTab->Draw();
    // Drawn last so that the prompt covers the tabs.
    if (quitPrompt->isShown)
    {
        quitPrompt->Draw();
    }
}

void Location::DrawRunningInteraction()
{
    if (currentForegroundElement != nullptr)
    {
        currentForegroundElement->DrawEncounter();
    }
    else if (currentCrowd != nullptr)
    {
        currentCrowd->DrawEncounter();
    }
    else if (currentEncounter != nullptr)
    {
        currentEncounter->Draw();
    }
    else if (currentZoomedView != nullptr)
    {
        currentZoomedView->Draw();
    }
}

void Location::Draw()
{
    // At full black nothing is drawn, not even a running interaction.
    if (fadeOpacity == 1)
    {
        return;
    }
    if (currentZoomedView == nullptr)
    {
        DrawScene();
        if (currentCutscene != nullptr && currentCutscene->GetIsStarted())
        {
            // The cutscene gets the list unsorted, together with the camera offset. The early
            // return also leaves out the user interface and the running interaction.
            currentCutscene->Draw(cameraOffset, drawList);
            DrawFade();
            spareDrawNodes.splice(spareDrawNodes.end(), drawList);
            return;
        }
        SortAndDrawList();
        DrawUserInterface();
        DrawFade();
        // Hands the nodes back and empties drawList in one step; otherwise the next frame would
        // draw these pointers again beside its own.
        spareDrawNodes.splice(spareDrawNodes.end(), drawList);
    }
    DrawRunningInteraction();
}

// Unlike Draw, this does not test fadeOpacity and applies the fade only over a cutscene, so a
// faded location still gives a picture. With a zoomed view open it draws nothing.
void Location::DrawForScreenshot()
{
    if (currentZoomedView != nullptr)
    {
        return;
    }
    DrawScene();
    if (currentCutscene != nullptr && currentCutscene->GetIsStarted())
    {
        currentCutscene->Draw(cameraOffset, drawList);
        DrawFade();
    }
    else
    {
        SortAndDrawList();
    }
    spareDrawNodes.splice(spareDrawNodes.end(), drawList);
}
