// A location's frame update in its fixed order of steps, its tab bar, its fades and the interactions it runs.
#include "field/Location.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/PartnerManager.h"
#include "conversation/Conversation.h"
#include "conversation/Encounter.h"
#include "field/Crowd.h"
#include "field/FieldCharacter.h"
#include "field/FieldCutscene.h"
#include "field/ForegroundElement.h"
#include "field/HitBox.h"
#include "field/ZoomedView.h"
#include "foundation/Animation.h"
#include "foundation/AnimationSound.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Sprite.h"
#include "shell/CaseListings.h"
#include "shell/MainLoop.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"
#include "shell/ScreenManager.h"
#include "ui/EvidenceSelector.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

#include <algorithm>
#include <cmath>

namespace
{

// Reserved value for pendingBgm and pendingAmbiance: it asks Update to stop the current track,
// whereas an empty string means that no change is waiting.
const char* const gNoAudio = "None";

// An ease has three states here: not started, running and finished. A finished ease still counts
// as started until Reset is called, so both flags have to be tested to find one in motion.
bool IsRunning(const EasingFunction& ease)
{
    return ease.GetIsStarted() && !ease.GetIsFinished();
}

Partner* CurrentPartner()
{
    return Case::GetInstance()->GetPartnerManager()->GetCurrentPartner();
}

// Accepts null, so callers can pass CurrentPartner() straight in and dereference the partner once
// this returns true. A partner with an empty ability name is treated like no partner.
bool HasAbilityName(const Partner* partner)
{
    return partner != nullptr && !partner->GetFieldAbilityName().empty();
}

}

// The comparison with exactly 0 works because AdvanceFades writes a literal 0 when a fade-in ends.
// Any partial fade blocks input. Cutscene code also uses this test to decide whether a fade-out is
// needed first.
bool Location::IsInputAllowed() const
{
    return fadeOpacity == 0 && !quitPrompt->isShown;
}

// Only records the move and starts the fade-out. Listeners hear of it when that fade has finished,
// from UpdateFadesStep or, while a cutscene is current, from UpdateCutsceneStep.
void Location::BeginTransition(Location* target, const std::string& previousLocationId)
{
    pendingTransitionLocation = target;
    pendingPreviousLocationId = previousLocationId;
    isTransitionPending = true;
    fadeOutEase->Begin();
}

void Location::RaiseLocationChanged(Location* target, const std::string& previousLocationId)
{
    EventProviders::LocationEventListeners.Raise(
        [&](LocationEventListener& listener) { listener.OnLocationChanged(this, target, previousLocationId); });
}

// The partner offers a toggle, so the active check is what makes this one-way: without it, a call
// with the ability off would switch it on.
void Location::SwitchPartnerAbilityOff()
{
    Partner* partner = CurrentPartner();
    if (partner != nullptr && partner->IsFieldAbilityActive())
    {
        partner->ToggleFieldAbility();
    }
}

void Location::OpenZoomedView(const std::string& zoomedViewId)
{
    currentZoomedView = GetZoomedView(zoomedViewId);
    if (currentZoomedView != nullptr)
    {
        // UpdateElementInteractionStep closes a view as soon as it reports an exit request, so one
        // left from an earlier visit would close the view in its first frame.
        currentZoomedView->ClearExitRequest();
    }
}

// Returns true only if the request led somewhere. On false the callers treat the interaction as
// simply over and schedule an autosave.
bool Location::HandleLocationChangeRequest(const LocationChangeRequest& request)
{
    if (request.type == LocationChangeRequest::MoveToLocation)
    {
        auto* target =
            dynamic_cast<Location*>(Case::GetInstance()->GetContentManager()->GetLocationFromId(request.newLocationId));
        // The request's transitionId travels on as the previous location id, and reaches listeners
        // as the last argument of OnLocationChanged.
        BeginTransition(target, request.transitionId);
        SwitchPartnerAbilityOff();
        return true;
    }
    if (request.type == LocationChangeRequest::OpenZoomedView)
    {
        OpenZoomedView(request.zoomedViewId);
        return true;
    }
    return false;
}

// ---- The elements' interactions ----

void Location::BeginInteraction(FieldCharacter* character)
{
    // An encounter takes precedence; the click cutscene is looked at only when there is none. The
    // current partner's id is noted before either runs, so that Update can detect a partner change
    // made meanwhile.
    currentEncounter = Encounter::From(character->GetClickEncounter());
    interactingElement = character;
    if (currentEncounter != nullptr)
    {
        partnerId = Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
        currentEncounter->Begin();
        return;
    }
    currentCutscene = dynamic_cast<FieldCutscene*>(character->GetClickCutscene());
    if (currentCutscene == nullptr)
    {
        // Nothing to run: the character was clicked for nothing, and the location goes on.
        interactingElement = nullptr;
        return;
    }
    partnerId = Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
    // From a clear screen the cutscene waits: the fade-out starts now and UpdateFadesStep calls
    // Begin when it is done. If the screen is already faded or the quit prompt is up, the cutscene
    // begins at once.
    if (IsInputAllowed())
    {
        fadeInEase->Reset();
        fadeOutEase->Begin();
    }
    else
    {
        currentCutscene->Begin(partnerCharacter.get());
    }
}

void Location::BeginInteraction(ForegroundElement* element)
{
    SetCurrentForegroundElement(element);
}

void Location::BeginInteraction(Crowd* crowd)
{
    SetCurrentCrowd(crowd);
}

// Setting currentForegroundElement hands the coming frames to UpdateElementInteractionStep, which
// clears both pointers when the encounter ends. The encounter must therefore have begun by then.
void Location::SetCurrentForegroundElement(ForegroundElement* element)
{
    element->BeginEncounter();
    interactingElement = element;
    currentForegroundElement = element;
}

void Location::SetCurrentCrowd(Crowd* crowd)
{
    crowd->BeginEncounter();
    interactingElement = crowd;
    currentCrowd = crowd;
}

// ---- Camera and sounds ----

Vector2 Location::ClampCamera(Vector2 offset)
{
    // Keeps the view inside the area. If the area is 200 wider than the screen, an x of 250
    // becomes 200 and an x of -10 becomes 0. If the area is narrower than the screen, maxX is
    // negative and the later check decides, so x ends as maxX.
    const Rectangle area = GetBounds();
    const double maxX = area.width - gScreenWidth;
    const double maxY = area.height - gScreenHeight;
    if (offset.x < 0)
    {
        offset.x = 0;
    }
    if (offset.x > maxX)
    {
        offset.x = maxX;
    }
    if (offset.y < 0)
    {
        offset.y = 0;
    }
    if (offset.y > maxY)
    {
        offset.y = maxY;
    }
    return offset;
}

void Location::CenterCameraOn(Vector2 point)
{
    cameraOffset = ClampCamera(point - Vector2(gScreenWidth / 2.0, gScreenHeight / 2.0));
}

// The index in loopingSoundList doubles as the audio slot number, so the list order has to match
// the order in which the slots were filled.
void Location::UpdateLoopingSoundVolumes()
{
    const Vector2 viewCentre = cameraOffset + Vector2(gScreenWidth / 2.0, gScreenHeight / 2.0);
    const double reach = std::max(gScreenWidth, gScreenHeight);
    for (std::size_t i = 0; i < loopingSoundList.size(); ++i)
    {
        // Volume falls off linearly from the centre of the view. With a reach of 1000, a sound 250
        // away plays at 0.75, and one 1000 or more away is held at 0 instead of going negative.
        const double distance = (loopingSoundList[i]->origin - viewCentre).Length();
        AudioPlayer::SetLoopingSoundSlotVolume(static_cast<int>(i), std::max(0.0, 1 - distance / reach));
    }
}

// Uses the same linear falloff as the looping sounds, measured from the camera position, so the
// camera must already be set for this frame.
void Location::PlayFrameSounds()
{
    const Vector2 viewCentre = cameraOffset + Vector2(gScreenWidth / 2.0, gScreenHeight / 2.0);
    const double reach = std::max(gScreenWidth, gScreenHeight);
    const auto play = [&](FieldCharacter* character) {
        if (AnimationSound* sound = character->TakeCurrentFrameSound())
        {
            const double distance = (character->GetCenterPoint() - viewCentre).Length();
            sound->Play(std::max(0.0, 1 - distance / reach));
        }
    };
    for (const auto& character : characterList)
    {
        // The player and partner are played separately below. Skipping them here means that each
        // is asked for its frame sound once, even if it is also in characterList.
        if (character.get() != playerCharacter && character.get() != partnerCharacter.get())
        {
            play(character.get());
        }
    }
    if (playerCharacter != nullptr)
    {
        play(playerCharacter);
    }
    if (partnerCharacter != nullptr)
    {
        play(partnerCharacter.get());
    }
}

// ---- The frame ----

void Location::Update(int msDelta)
{
    Case* currentCase = Case::GetInstance();
    // Done before any step can end the frame early, so a quit request during an encounter or
    // cutscene still saves the seen dialog.
    if (gQuitRequested)
    {
        SaveSeenDialog();
    }
    AudioManager* audio = currentCase->GetAudioManager();
    // Audio requests are applied ahead of the steps that may return, so music and ambiance change
    // even while an interaction holds the frame. Clearing the id makes each request act once.
    if (!pendingBgm.empty())
    {
        if (pendingBgm == gNoAudio)
        {
            audio->StopCurrentBgm(true);
        }
        else
        {
            audio->PlayBgmWithId(pendingBgm);
        }
        pendingBgm.clear();
    }
    if (!pendingAmbiance.empty())
    {
        if (pendingAmbiance == gNoAudio)
        {
            audio->StopCurrentAmbiance(true);
        }
        else
        {
            audio->PlayAmbianceWithId(pendingAmbiance);
        }
        pendingAmbiance.clear();
    }

    // The order is a priority list. Evaluation stops at the first step that returns true, and the
    // tabs, clicks, movement and frame sounds below are then skipped for this frame.
    if (UpdateEncounterStep(msDelta) || UpdateCutsceneStep(msDelta) || UpdateElementInteractionStep(msDelta) ||
        UpdateEvidenceAndPartnerPanelStep(msDelta))
    {
        return;
    }
    if (!isTransitionPending && UpdateExitsUnderPlayer())
    {
        return;
    }
    if (UpdateFadesStep(msDelta))
    {
        return;
    }
    // partnerId is the id last recorded by this location, for instance when an encounter started.
    // A difference means the partner has changed since, and the character on screen must be
    // replaced.
    if (partnerId != currentCase->GetPartnerManager()->GetCurrentPartnerId())
    {
        RefreshPartnerCharacter();
        if (partnerCharacter != nullptr && playerCharacter != nullptr)
        {
            PlacePartnerBehindPlayer();
            // Both pathfinder maps are keyed by character pointer, so these entries are written
            // after the refresh, under the pointer it leaves in partnerCharacter.
            pathfinder.characterMovementStates[partnerCharacter.get()] = FieldCharacterState::Standing;
            pathfinder.characterWaypoints[partnerCharacter.get()] = Vector2(-1, -1);
        }
    }
    UpdateTabStates();
    if (IsInputAllowed() && isAutosavePending)
    {
        // With a cutscene about to start, only the seen dialog is saved and the request is
        // dropped. The end of that cutscene sets isAutosavePending again.
        if (FindPendingCutscene() == nullptr)
        {
            currentCase->SaveAutosave();
            anySaveFilesExist = true;
        }
        SaveSeenDialog();
        isAutosavePending = false;
    }
    if (IsInputAllowed() && UpdateTabClicks(msDelta))
    {
        return;
    }
    if (UpdateHoverAndClicks(msDelta))
    {
        return;
    }
    const bool skipTabsAndFloor = UpdatePartnerFieldCursor(msDelta);
    if (IsInputAllowed() && !skipTabsAndFloor)
    {
        UpdateTabHover(msDelta);
        // A fade-out that has just begun still has opacity 0, so IsInputAllowed alone would let a
        // floor click through.
        if (!fadeOutEase->GetIsStarted())
        {
            UpdateFloorClickAndSteering();
        }
    }
    // Movement comes first, then heights, then the camera that follows the player, and last the
    // sounds, whose volumes depend on the camera. Another order would use positions from the frame
    // before.
    UpdateMovement(msDelta);
    for (const auto& character : characterList)
    {
        character->UpdateHeight(heightMapList);
    }
    if (playerCharacter != nullptr)
    {
        playerCharacter->UpdateHeight(heightMapList);
        CenterCameraOn(playerCharacter->GetCenterPoint());
    }
    if (partnerCharacter != nullptr)
    {
        partnerCharacter->UpdateHeight(heightMapList);
    }
    PlayFrameSounds();
    UpdateLoopingSoundVolumes();
    if (quitPrompt->isShown)
    {
        quitPrompt->Update(msDelta);
    }
}

// Returns true while the encounter runs, or when its end opens a zoomed view or starts a move.
// After a plain ending it returns false and the rest of the frame goes on.
bool Location::UpdateEncounterStep(int msDelta)
{
    if (currentEncounter == nullptr)
    {
        return false;
    }
    currentEncounter->Update(msDelta);
    if (!currentEncounter->GetIsFinished())
    {
        return true;
    }
    // The request is copied out before Reset and before the pointer is dropped, because it is
    // needed after both.
    const LocationChangeRequest request = currentEncounter->GetLocationChangeRequest();
    currentEncounter->Reset();
    interactingElement = nullptr;
    currentEncounter = nullptr;
    if (HandleLocationChangeRequest(request))
    {
        return true;
    }
    isAutosavePending = true;
    // The frame continues after this, so without clearing, the click that closed the encounter
    // could also hit a tab or the floor.
    MouseHelper::ClearClick();
    return false;
}

// Used when the screen is already fully dark: the cutscene begins and its sprites load before the
// fade-in shows anything. Resetting the fade-out stops the next frame from seeing it as finished
// again.
void Location::StartCutsceneRun(FieldCutscene* cutscene)
{
    partnerId = Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
    cutscene->Begin(partnerCharacter.get());
    Case::GetInstance()->LoadSpritesForLocation(cutscene->GetId(), true);
    fadeInEase->Begin();
    fadeOutEase->Reset();
}

// Drives a cutscene from discovery to its closing fade. Once the cutscene has started this always
// returns true, so it owns the frame and has to advance the fades itself.
bool Location::UpdateCutsceneStep(int msDelta)
{
    if (currentCutscene == nullptr)
    {
        FieldCutscene* pending = FindPendingCutscene();
        if (pending == nullptr)
        {
            return false;
        }
        currentCutscene = pending;
        if (!IsInputAllowed())
        {
            currentCutscene->Begin(partnerCharacter.get());
        }
        else
        {
            fadeInEase->Reset();
            fadeOutEase->Begin();
        }
        return true;
    }
    // The cutscene is still waiting for its fade-out. Returning false lets Update reach
    // UpdateFadesStep, which advances that fade and then calls Begin.
    if (!currentCutscene->GetIsStarted())
    {
        return false;
    }

    // Sampled before the fades advance, so in the frame that brings the opacity to 0 the cutscene
    // stands still, and its script moves on from the next frame.
    const bool mayRun = IsInputAllowed();
    bool skipFades = false;
    if (fadeOutEase->GetIsFinished())
    {
        if (isTransitionPending)
        {
            // A cutscene that moved the player on ends here: kept as current, it would fade out again when the player
            // comes back and would move a partner character that the location has replaced by then.
            currentCutscene = nullptr;
            RaiseLocationChanged(pendingTransitionLocation, pendingPreviousLocationId);
            return true;
        }
        // The screen is dark. A follow-up cutscene is started directly from here, without showing
        // the location between the two.
        if (nextCutscene != nullptr)
        {
            currentCutscene = nextCutscene;
            nextCutscene = nullptr;
            if (!currentCutscene->GetIsFinished())
            {
                StartCutsceneRun(currentCutscene);
                return true;
            }
        }
        else
        {
            // No follow-up is waiting, so this prepares the return to the location. The exit under
            // the player is looked up again because the player may now stand on one, which must
            // not trigger at once.
            FindTransitionUnderPlayer();
            isAutosavePending = true;
            interactingElement = nullptr;
            if (!currentCutscene->GetIsFinished())
            {
                StartCutsceneRun(currentCutscene);
                return true;
            }
            fadeInEase->Begin();
        }
        skipFades = true;
    }
    if (!skipFades)
    {
        AdvanceFades(msDelta);
    }

    currentCutscene->UpdateCharacters(msDelta, heightMapList);
    if (mayRun)
    {
        currentCutscene->Update(msDelta);
    }
    CenterCameraOn(currentCutscene->GetCameraCentre());
    UpdateLoopingSoundVolumes();
    if (!currentCutscene->GetIsFinished())
    {
        return true;
    }

    const LocationChangeRequest request = currentCutscene->GetLocationChangeRequest();
    // The request is cleared after handling because the finished cutscene stays current for
    // further frames and would otherwise repeat it. For a move, those frames wait for the fade-out
    // begun by BeginTransition.
    if (request.type == LocationChangeRequest::MoveToLocation ||
        request.type == LocationChangeRequest::OpenZoomedView)
    {
        HandleLocationChangeRequest(request);
        currentCutscene->ClearLocationChangeRequest();
        return true;
    }
    if (nextCutscene == nullptr)
    {
        nextCutscene = FindPendingCutscene();
    }
    // A finished cutscene passes here several times. First it starts the fade-out, then it waits
    // while the fade-in has not started, and once the dark-screen branch above has begun the
    // fade-in, it falls through to the cleanup.
    if (!fadeOutEase->GetIsStarted())
    {
        fadeOutEase->Begin();
        return true;
    }
    if (!fadeInEase->GetIsStarted())
    {
        return true;
    }
    fadeOutEase->Reset();
    currentCutscene = nullptr;
    MouseHelper::ClearClick();
    // The cutscene loaded sprites under its own id, so the location's are requested again before
    // it becomes visible.
    Case::GetInstance()->LoadSpritesForLocation(id, true);
    return true;
}

bool Location::UpdateElementInteractionStep(int msDelta)
{
    // An element's or a crowd's encounter takes the frame until it ends; then the location change it asked for
    // is made. True while the frame is taken.
    const auto stepEncounter = [this, msDelta](auto*& current, const auto& requestOf) {
        // The pointer is taken by reference, so setting current to null below clears the member
        // itself and the step is not entered for it again.
        current->UpdateEncounter(msDelta);
        if (!current->IsEncounterFinished())
        {
            return true;
        }
        interactingElement = nullptr;
        // Has to be read while current still points at the element, just before it is cleared.
        const LocationChangeRequest request = requestOf(*current);
        current = nullptr;
        if (HandleLocationChangeRequest(request))
        {
            return true;
        }
        isAutosavePending = true;
        MouseHelper::ClearClick();
        return false;
    };
    if (currentForegroundElement != nullptr &&
        stepEncounter(currentForegroundElement,
                      [](const ForegroundElement& element) { return element.GetRequestedLocationChange(); }))
    {
        return true;
    }
    if (currentCrowd != nullptr &&
        stepEncounter(currentCrowd, [](const Crowd& crowd) { return crowd.GetLocationChangeRequest(); }))
    {
        return true;
    }
    if (currentZoomedView != nullptr)
    {
        currentZoomedView->Update(msDelta);
        if (!currentZoomedView->IsExitRequested())
        {
            return true;
        }
        isAutosavePending = true;
        currentZoomedView = nullptr;
        MouseHelper::ClearClick();
    }
    return false;
}

bool Location::UpdateEvidenceAndPartnerPanelStep(int msDelta)
{
    if (evidenceSelector->isShowing)
    {
        evidenceSelector->Update(msDelta);
        if (evidenceSelector->isShowing)
        {
            return true;
        }
        // The chosen conversation is taken out and cleared, so closing the selector again later
        // cannot start it a second time.
        auto* chosen = dynamic_cast<Conversation*>(evidenceSelector->combinationConversation);
        evidenceSelector->combinationConversation = nullptr;
        if (chosen != nullptr)
        {
            auto encounter = std::make_unique<Encounter>();
            encounter->SetOneShotConversation(chosen, false);
            // The previous encounter goes only now: nothing refers to it once a new one is made.
            evidenceEncounter = std::move(encounter);
            currentEncounter = Encounter::From(evidenceEncounter.get());
            currentEncounter->Begin();
            return true;
        }
    }
    // The two eases together hold the panel's state. Slide-in not started means closed; slide-in
    // finished with slide-out not started means open and waiting for the OK tab. When both have
    // finished, both are reset, which closes it.
    if (partnerInformationSlideInEase->GetIsStarted())
    {
        if (!partnerInformationSlideInEase->GetIsFinished())
        {
            partnerInformationSlideInEase->Update(msDelta);
            partnerInformationOffsetX = static_cast<int>(partnerInformationSlideInEase->GetCurrentValue());
            return true;
        }
        if (!partnerInformationSlideOutEase->GetIsStarted())
        {
            okTab->UpdateState();
            if (okTab->isClicked)
            {
                okTab->isClicked = false;
                partnerInformationSlideOutEase->Begin();
            }
            return true;
        }
        if (!partnerInformationSlideOutEase->GetIsFinished())
        {
            partnerInformationSlideOutEase->Update(msDelta);
            partnerInformationOffsetX = static_cast<int>(partnerInformationSlideOutEase->GetCurrentValue());
            return true;
        }
        partnerInformationSlideInEase->Reset();
        partnerInformationSlideOutEase->Reset();
    }
    return false;
}

// Starts the exit the player has walked onto. transitionUnderPlayer is the one exit to ignore, and
// it becomes active again only after a frame in which the player no longer touches it.
bool Location::UpdateExitsUnderPlayer()
{
    if (playerCharacter == nullptr)
    {
        return false;
    }
    bool isStillUnder = false;
    for (const auto& transition : transitionList)
    {
        Vector2 pushOut;
        if (!playerCharacter->IsCollision(transition->GetHitBox(), &pushOut))
        {
            continue;
        }
        if (transition.get() != transitionUnderPlayer)
        {
            transition->BeginInteraction(this);
            return true;
        }
        isStillUnder = true;
    }
    if (!isStillUnder)
    {
        transitionUnderPlayer = nullptr;
    }
    return false;
}

// A running fade-out takes precedence over the fade-in, so the two never write the opacity in the
// same call.
void Location::AdvanceFades(int msDelta)
{
    if (IsRunning(*fadeOutEase))
    {
        fadeOutEase->Update(msDelta);
        fadeOpacity = fadeOutEase->GetCurrentValue();
    }
    else if (fadeInEase->GetIsFinished())
    {
        // Reached one call after the fade-in ended. It forces an exact 0, which IsInputAllowed
        // depends on, and resets the ease so that this branch is not taken again.
        fadeOpacity = 0;
        fadeInEase->Reset();
    }
    else if (IsRunning(*fadeInEase))
    {
        fadeInEase->Update(msDelta);
        fadeOpacity = fadeInEase->GetCurrentValue();
    }
}

// Until a fade-out has finished this just advances the fades. On a dark screen it picks one
// outcome, in order: quit, overlay screen, move to another location, cutscene or plain fade-in.
bool Location::UpdateFadesStep(int msDelta)
{
    if (!fadeOutEase->GetIsFinished())
    {
        AdvanceFades(msDelta);
        return false;
    }
    if (isQuitting)
    {
        Case::GetInstance()->SetIsFinished(true);
        return true;
    }
    if (!pendingOverlayScreenId.empty())
    {
        // Takes two passes. The first shows the screen and ends the frame with the fade-out still
        // finished; the next call finds the flag set, forgets the screen and fades back in.
        if (!isOverlayScreenShown)
        {
            isOverlayScreenShown = true;
            if (gScreenManager != nullptr)
            {
                gScreenManager->ShowOverlayScreen(pendingOverlayScreenId);
            }
            return true;
        }
        pendingOverlayScreenId.clear();
        isOverlayScreenShown = false;
        // The save screen may have written or deleted save files.
        anySaveFilesExist = FileFunctions::AnySaveFilesExist();
        fadeInEase->Begin();
        fadeOutEase->Reset();
        return false;
    }
    if (isTransitionPending)
    {
        RaiseLocationChanged(pendingTransitionLocation, pendingPreviousLocationId);
        return true;
    }
    if (nextCutscene != nullptr)
    {
        currentCutscene = nextCutscene;
        nextCutscene = nullptr;
    }
    // This is where a cutscene that was waiting for the dark screen begins. With none waiting,
    // only the fade-in below follows.
    if (currentCutscene != nullptr && !currentCutscene->GetIsFinished())
    {
        partnerId = Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
        currentCutscene->Begin(partnerCharacter.get());
        Case::GetInstance()->LoadSpritesForLocation(currentCutscene->GetId(), true);
    }
    fadeInEase->Begin();
    fadeOutEase->Reset();
    return false;
}

// Runs before the tab clicks so that they act on this frame's state. The load tab relies on a
// stored flag, refreshed after an autosave or an overlay screen, instead of looking for files
// every frame.
void Location::UpdateTabStates()
{
    Partner* partner = CurrentPartner();
    evidenceTab->isEnabled = Case::GetInstance()->GetEvidenceManager()->GetHeldCount() > 0;
    partnerTab->isEnabled = partner != nullptr;
    if (HasAbilityName(partner))
    {
        partnerAbilityTab->isEnabled = true;
        if (partnerAbilityTab->text != partner->GetFieldAbilityName())
        {
            partnerAbilityTab->text = partner->GetFieldAbilityName();
        }
        partnerAbilityTab->icon = partner->GetIconSprite();
    }
    else
    {
        partnerAbilityTab->isEnabled = false;
        partnerAbilityTab->text.clear();
        partnerAbilityTab->icon = nullptr;
    }
    loadTab->isEnabled = anySaveFilesExist;
}

// Handles at most one click per frame and returns true for it. Each isClicked flag is reset by
// hand, since it would otherwise trigger again in a later frame.
bool Location::UpdateTabClicks(int msDelta)
{
    Case* currentCase = Case::GetInstance();
    Partner* partner = CurrentPartner();

    evidenceTab->SetIsPulsing(currentCase->GetEvidenceManager()->IsCombinationAvailable() && gEnableHints);
    evidenceTab->Update(msDelta);
    if (evidenceTab->isClicked)
    {
        evidenceTab->isClicked = false;
        evidenceSelector->Begin();
        evidenceSelector->Show();
        return true;
    }
    partnerTab->UpdateState();
    if (partnerTab->isClicked)
    {
        partnerTab->isClicked = false;
        partnerInformation.partnerId = currentCase->GetPartnerManager()->GetCurrentPartnerId();
        // Puts the panel one screen width to the side, out of view, until the slide-in supplies
        // its first value.
        partnerInformationOffsetX = gScreenWidth;
        partnerInformationSlideInEase->Begin();
        return true;
    }
    if (HasAbilityName(partner))
    {
        bool isRequiredElementHidden = false;
        for (const auto& element : hiddenForegroundElementList)
        {
            // The ability tab pulses as a hint only while a required hidden element is visible but
            // undiscovered, hints are on and the ability is off. One such element is enough, so
            // the search stops there.
            if (element->GetIsRequired() && !element->isDiscovered && element->IsVisible())
            {
                isRequiredElementHidden = true;
                break;
            }
        }
        partnerAbilityTab->SetIsPulsing(!partner->IsFieldAbilityActive() && gEnableHints && isRequiredElementHidden);
        partnerAbilityTab->Update(msDelta);
        if (partnerAbilityTab->isClicked)
        {
            partnerAbilityTab->isClicked = false;
            partner->ToggleFieldAbility();
            return true;
        }
    }
    const std::pair<Tab*, const char*> overlayTabs[] = {
        {loadTab.get(), "LoadScreen"}, {saveTab.get(), "SaveScreen"}, {optionsTab.get(), "OptionsScreen"}};
    for (const auto& [tab, screenId] : overlayTabs)
    {
        tab->UpdateState();
        if (tab->isClicked)
        {
            tab->isClicked = false;
            // The screen does not open here. The id is kept until the fade-out has finished, when
            // UpdateFadesStep shows it.
            pendingOverlayScreenId = screenId;
            fadeOutEase->Begin();
            return true;
        }
    }
    quitTab->UpdateState();
    if (quitTab->isClicked)
    {
        quitTab->isClicked = false;
        quitPrompt->Begin("");
        return true;
    }
    return false;
}

void Location::UpdateTabHover(int msDelta)
{
    evidenceTab->Update(msDelta);
    partnerTab->UpdateState();
    quitTab->UpdateState();
    loadTab->UpdateState();
    saveTab->UpdateState();
    optionsTab->UpdateState();
    if (HasAbilityName(CurrentPartner()))
    {
        partnerAbilityTab->Update(msDelta);
    }
}

void Location::UpdateTabs(int msDelta)
{
    // Gathers the states in which something else owns the screen or the input. A new kind of
    // interaction that takes over the frame needs a term here, or the tabs stay visible over it.
    const bool isCovered = fadeOpacity != 0 || quitPrompt->isShown || currentEncounter != nullptr ||
                           currentCutscene != nullptr || evidenceSelector->isShowing ||
                           currentZoomedView != nullptr || currentForegroundElement != nullptr ||
                           currentCrowd != nullptr || partnerInformationSlideInEase->GetIsStarted();
    const bool hidden = isCovered || isTransitionPending;
    for (Tab* tab : {evidenceTab.get(), partnerTab.get(), partnerAbilityTab.get(), saveTab.get(), loadTab.get(),
                     optionsTab.get(), quitTab.get()})
    {
        tab->SetIsHidden(hidden, true);
    }
    // The OK tab shows from the start of the slide-in until the slide-out begins, though
    // UpdateEvidenceAndPartnerPanelStep reads its clicks only after the slide-in has finished.
    okTab->SetIsHidden(
        !(partnerInformationSlideInEase->GetIsStarted() && !partnerInformationSlideOutEase->GetIsStarted()), true);
    for (Tab* tab : {evidenceTab.get(), partnerTab.get(), partnerAbilityTab.get(), okTab.get(), saveTab.get(),
                     loadTab.get(), optionsTab.get(), quitTab.get()})
    {
        // Animations advance for hidden tabs too, and this list includes the OK tab, which the
        // hiding loop above leaves out because it follows its own rule.
        tab->UpdateAnimation(msDelta);
    }
}
