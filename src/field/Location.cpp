// Reading a location and its exits, entering it, its save state, its class-wide state and its answer to the quit
// prompt. The frame update is in LocationUpdate.cpp, drawing in LocationDrawing.cpp, movement in
// LocationMovement.cpp.
#include "field/Location.h"

#include "case/Case.h"
#include "case/Condition.h"
#include "case/ContentManager.h"
#include "case/FieldCharacterManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "conversation/Conversation.h"
#include "conversation/Encounter.h"
#include "field/Crowd.h"
#include "field/FieldCharacter.h"
#include "field/FieldCutscene.h"
#include "field/FieldXmlReading.h"
#include "field/ForegroundElement.h"
#include "field/HeightMap.h"
#include "field/HitBox.h"
#include "field/ZoomedView.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/QuillmereException.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "shell/CaseListings.h"
#include "shell/PerUserFiles.h"
#include "ui/EvidenceSelector.h"
#include "ui/PromptOverlay.h"
#include "ui/Tab.h"

#include <cmath>
#include <cstdio>

Image* Location::fadeBackgroundImage = nullptr;
// The sound for the next arrival. The exit being used writes it, and the Begin of the location
// entered next plays and clears it. Two location objects take part, so the value belongs to the
// class and not to either of them.
std::string Location::pendingArrivalSfxId;
// The player of the location entered or loaded last. IsDrawnBefore gets just two objects to
// compare and no location, so it looks here to settle equal depth keys.
FieldCharacter* Location::depthTieBreakCharacter = nullptr;
// The prompt reports an answer as the text of its button. These strings are therefore both the
// labels and the values that OnPromptOverlayValueReturned compares, and must stay the same object
// for both uses.
const std::string Location::QuitPromptYesText = "Yes";
const std::string Location::QuitPromptNoText = "No";
const std::string Location::QuitPromptHeaderText = "Really quit? Your game will be saved.";

namespace
{

// Written to a save in place of an empty music or ambiance name, so that silence is stored as a
// value and differs from an element that is absent.
const std::string gNoAudio = "None";

// Both eases of the fade run 500 ms; the partner panel slides in 300 ms.
constexpr int gFadeMs = 500;
constexpr int gPartnerPanelSlideMs = 300;

// Passes ownership on under the derived type. The release comes only after the cast has succeeded;
// when it fails, the argument still owns the object and deletes it on return. A null argument
// gives null.
std::unique_ptr<FieldCharacter> AsFieldCharacter(std::unique_ptr<CaseFieldCharacter> character)
{
    auto* field = dynamic_cast<FieldCharacter*>(character.get());
    if (field == nullptr)
    {
        return nullptr;
    }
    character.release();
    return std::unique_ptr<FieldCharacter>(field);
}

}

// ---- Transition ----

Location::Transition::Transition(XmlReader& reader)
{
    reader.StartElement("Transition");
    targetLocationId = reader.ReadTextElement("TargetLocationId");
    targetLocationName = reader.ReadTextElement("TargetLocationName");
    // The exit's shape is a "HitBox" element inside its own "HitBox" element.
    reader.StartElement("HitBox");
    hitBox = std::make_unique<HitBox>(reader);
    reader.EndElement();
    transitionDirection = StringToTransitionDirection(reader.ReadTextElement("TransitionDirection"));
    interactionLocation = FieldXmlReading::ReadVectorIn(reader, "InteractionLocation");
    interactFromAnywhere = reader.ReadBooleanElement("InteractFromAnywhere");
    // Both sound ids stay empty when their elements are absent, and an empty id plays nothing:
    // BeginInteraction tests the start sound, Begin the arrival sound.
    if (reader.ElementExists("TransitionStartSfxId"))
    {
        transitionStartSfxId = reader.ReadTextElement("TransitionStartSfxId");
    }
    if (reader.ElementExists("TransitionEndSfxId"))
    {
        transitionEndSfxId = reader.ReadTextElement("TransitionEndSfxId");
    }
    hideWhenLocked = reader.ReadBooleanElement("HideWhenLocked");
    if (reader.ElementExists("Condition"))
    {
        condition = std::make_unique<Condition>(reader);
    }
    if (reader.ElementExists("Conversation"))
    {
        reader.StartElement("Conversation");
        std::unique_ptr<Conversation> conversation = Conversation::LoadFromXml(reader);
        reader.EndElement();
        // The conversation is wrapped in an encounter so that BeginInteraction can run it as the
        // location's currentEncounter. An exit without a conversation keeps a null encounter.
        auto lockedEncounter = std::make_unique<Encounter>();
        lockedEncounter->SetOneShotConversation(std::move(conversation));
        encounter = std::move(lockedEncounter);
    }
    reader.EndElement();
}

// Defined where the complete types are included, because deleting through the unique_ptr members
// needs them.
Location::Transition::~Transition() = default;

Rectangle Location::Transition::GetInteractionRect() const
{
    return Rectangle(interactionLocation.x, interactionLocation.y, 1, 1);
}

bool Location::Transition::HasInteractionLocation() const
{
    return IsInteractionLocationPresent(interactionLocation);
}

bool Location::Transition::IsOpen() const
{
    // Asked anew on each call and not stored, so an exit can open or close while the player is in
    // the location.
    return condition == nullptr || condition->IsTrue();
}

Location* Location::Transition::GetTargetLocation()
{
    // The target is looked up on first use and then kept. A lookup that gives null, or something
    // that is not a Location, is not remembered, so the next call tries again.
    if (targetLocation == nullptr)
    {
        targetLocation =
            dynamic_cast<Location*>(Case::GetInstance()->GetContentManager()->GetLocationFromId(targetLocationId));
    }
    return targetLocation;
}

// An open exit starts the transition and hands over this location's id; start positions are keyed
// by the id of the location left. A locked exit with a conversation runs it. A locked exit without
// one starts nothing, but in all three cases the player stops and the exit is recorded as the one
// under the player.
void Location::Transition::BeginInteraction(InteractionHost* host)
{
    // The cast is unchecked: an exit may be handed only a host that is a Location.
    auto* location = static_cast<Location*>(host);
    if (IsOpen())
    {
        location->BeginTransition(GetTargetLocation(), location->GetId());
        if (!transitionStartSfxId.empty())
        {
            AudioPlayer::PlaySound(transitionStartSfxId);
        }
        // Assigned even when the exit has no arrival sound, so that a sound left from an earlier
        // exit can't play on this arrival.
        pendingArrivalSfxId = transitionEndSfxId;
    }
    else if (Encounter* lockedEncounter = Encounter::From(encounter.get()))
    {
        location->currentEncounter = lockedEncounter;
        lockedEncounter->Begin();
    }
    if (FieldCharacter* player = location->playerCharacter)
    {
        location->pathfinder.characterMovementStates[player] = FieldCharacterState::Standing;
    }
    location->transitionUnderPlayer = this;
}

// ---- Class-wide state ----

void Location::Initialize(Image* fadeBackground)
{
    fadeBackgroundImage = fadeBackground;
}

// Smaller keys come first, so larger ones are drawn over them. On equal keys the tie-break
// character goes on top: with the player and another object both at 140, the call with the player
// as b is true and the one with the player as a is false. Two other objects with the same key give
// false both ways, which leaves them equal for a sort.
bool Location::IsDrawnBefore(ZOrderableObject* a, ZOrderableObject* b)
{
    const int aOrder = a->GetZOrder();
    const int bOrder = b->GetZOrder();
    if (aOrder != bOrder)
    {
        return aOrder < bOrder;
    }
    return depthTieBreakCharacter != nullptr && b == static_cast<ZOrderableObject*>(depthTieBreakCharacter);
}

bool Location::IsDrawnAfter(ZOrderableObject* a, ZOrderableObject* b)
{
    // The arguments are swapped and the result is not negated: a negation would make two equal
    // objects each come after the other.
    return IsDrawnBefore(b, a);
}

// ---- Reading ----

Location::Location(XmlReader& reader)
{
    // This has to come first. HideAllTabsAtOnce dereferences the tabs made here, and
    // startPositionFromMap is reset here, which would wipe out the value from the XML if the
    // reading were done before.
    BuildUserInterface();
    ReadLocation(reader);
    // 1 is the fully covered end of the fade and 0 the clear one, so a new location starts black.
    fadeOpacity = 1;
    HideAllTabsAtOnce();
    // Registration in the listener lists waits for Begin, on the main thread: a location is read on the
    // case-loading thread.
}

Location::~Location()
{
    // Members are destroyed after this body, so the wait must happen here: a search still running
    // would otherwise work on data that is going away.
    pathfinder.WaitForSearches();
    // Only a location still entered is in the list; entry and this deletion both happen on the main thread.
    if (isListening)
    {
        EventProviders::PromptOverlayEventListeners.Remove(this);
    }
    // A tie-break character set by a location with a different player is left alone.
    if (depthTieBreakCharacter == playerCharacter)
    {
        depthTieBreakCharacter = nullptr;
    }
}

void Location::BuildUserInterface()
{
    // The tabs at the right are placed in steps of 190 pixels from the right edge: QUIT and OK at
    // w - 190, PARTNER at w - 380, EVIDENCE at w - 570, LOAD at w - 760 and SAVE at w - 950. QUIT
    // and OK share an offset because they stand in different rows.
    const int w = gScreenWidth;
    evidenceTab = std::make_unique<Tab>(w - 570, true, "EVIDENCE", false, TabPosition::LowerRow, true);
    partnerTab = std::make_unique<Tab>(w - 380, true, "PARTNER", false, TabPosition::LowerRow, false);
    partnerAbilityTab = std::make_unique<Tab>((w - 183) / 2, true, "", false, TabPosition::Top, true);
    okTab = std::make_unique<Tab>(w - 190, true, "OK", false, TabPosition::UpperRow, false);
    saveTab = std::make_unique<Tab>(w - 950, true, "SAVE", false, TabPosition::LowerRow, false);
    loadTab = std::make_unique<Tab>(w - 760, true, "LOAD", false, TabPosition::LowerRow, false);
    optionsTab = std::make_unique<Tab>(7, true, "OPTIONS", false, TabPosition::Top, false);
    quitTab = std::make_unique<Tab>(w - 190, true, "QUIT", false, TabPosition::Top, false);
    evidenceSelector = std::make_unique<EvidenceSelector>(true, true);
    // The panel waits one screen width to the right. It slides in from w to 0 and out from 0 to
    // -w, so it leaves on the side opposite to the one it came from.
    partnerInformationOffsetX = w;
    partnerInformationSlideInEase = std::make_unique<LinearEase>(w, 0, gPartnerPanelSlideMs);
    partnerInformationSlideOutEase = std::make_unique<LinearEase>(0, -w, gPartnerPanelSlideMs);
    fadeInEase = std::make_unique<LinearEase>(1, 0, gFadeMs);
    fadeOutEase = std::make_unique<LinearEase>(0, 1, gFadeMs);
    startPositionFromMap = StartPosition();
    quitPrompt = std::make_unique<PromptOverlay>(QuitPromptHeaderText, false);
    quitPrompt->AddButton(QuitPromptYesText);
    quitPrompt->AddButton(QuitPromptNoText);
    quitPrompt->LayOutButtons();
}

// The reader must stand on the parent of "StartPosition". That parent is a dictionary entry in one
// use and the "StartPositionFromMap" element in the other.
StartPosition Location::ReadStartPosition(XmlReader& reader)
{
    StartPosition start;
    reader.StartElement("StartPosition");
    start.position = FieldXmlReading::ReadVectorIn(reader, "Position");
    start.direction = StringToCharacterDirection(reader.ReadTextElement("Direction"));
    start.fieldDirection = StringToFieldCharacterDirection(reader.ReadTextElement("FieldDirection"));
    reader.EndElement();
    return start;
}

void Location::ReadStartPositionDictionary(XmlReader& reader, const char* name,
                                           std::map<std::string, StartPosition>& dictionary)
{
    reader.StartElement(name);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string locationId = reader.ReadTextElement("LocationId");
        // When a location id is listed twice, the later entry replaces the earlier one.
        dictionary[locationId] = ReadStartPosition(reader);
    }
    reader.EndElement();
}

namespace
{

// Calls read once per "Entry" of the named list element.
template <typename Read>
void ReadList(XmlReader& reader, const char* name, Read read)
{
    reader.StartElement(name);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // The callback takes no argument and reads the current entry through the reader its caller
        // captured. It is not called for an empty list.
        read();
    }
    reader.EndElement();
}

}

void Location::ReadLocation(XmlReader& reader)
{
    reader.StartElement("Location");
    id = reader.ReadTextElement("Id");
    // The id is read before everything else so that an error in the remaining content can be
    // reported together with the location it belongs to.
    WithErrorContext(ContentPlace("Location", id), [&] { ReadLocationContent(reader); });
    reader.EndElement();
}

void Location::ReadLocationContent(XmlReader& reader)
{
    backgroundSpriteId = reader.ReadTextElement("BackgroundSpriteId");
    if (reader.ElementExists("Bgm"))
    {
        bgm = reader.ReadTextElement("Bgm");
    }
    if (reader.ElementExists("AmbianceSfxId"))
    {
        ambianceSfxId = reader.ReadTextElement("AmbianceSfxId");
    }
    // The constructor opens the "HitBox" element itself. Here that element is a direct child,
    // unlike an exit's, which lies inside a second element of the same name.
    hitBox = std::make_unique<HitBox>(reader);
    ReadList(reader, "CutsceneIdList",
             [&] { cutsceneIdList.push_back(reader.ReadTextElement("CutsceneId")); });
    ReadList(reader, "ForegroundElementList",
             [&] { foregroundElementList.push_back(std::make_unique<ForegroundElement>(reader)); });
    ReadList(reader, "HiddenForegroundElementList",
             [&] { hiddenForegroundElementList.push_back(std::make_unique<HiddenForegroundElement>(reader)); });
    ReadList(reader, "ZoomedViewList", [&] {
        auto view = std::make_unique<ZoomedView>(reader);
        const std::string viewId = view->GetId();
        // A second view with the same id replaces the first and deletes it.
        zoomedViewsById[viewId] = std::move(view);
    });
    ReadList(reader, "CharacterList", [&] { characterList.push_back(std::make_unique<FieldCharacter>(reader)); });
    ReadList(reader, "CrowdList", [&] { crowdList.push_back(std::make_unique<Crowd>(reader)); });
    ReadList(reader, "TransitionList", [&] { transitionList.push_back(std::make_unique<Transition>(reader)); });
    ReadStartPositionDictionary(reader, "PreviousLocationIdToStartPositionDictionary",
                                previousLocationIdToStartPositionDictionary);
    if (reader.ElementExists("StartPositionFromMap"))
    {
        reader.StartElement("StartPositionFromMap");
        startPositionFromMap = ReadStartPosition(reader);
        reader.EndElement();
    }
    else
    {
        // Without the element, a player coming from the map starts at the picture's top-left
        // corner, facing left. Begin then passes that position through GetWalkablePosition, as it
        // does for the others.
        startPositionFromMap.position = Vector2(0, 0);
        startPositionFromMap.direction = CharacterDirection::Left;
        startPositionFromMap.fieldDirection = FieldCharacterDirection::Side;
    }
    ReadStartPositionDictionary(reader, "PreviousLocationIdToPartnerStartPositionDictionary",
                                previousLocationIdToPartnerStartPositionDictionary);
    ReadList(reader, "HeightMapList", [&] { heightMapList.push_back(HeightMap::CreateFromXml(reader)); });
    ReadList(reader, "LoopingSoundList", [&] {
        auto sound = std::make_unique<LoopingSound>();
        reader.StartElement("LoopingSound");
        sound->soundId = reader.ReadTextElement("SoundId");
        sound->origin = FieldXmlReading::ReadVectorIn(reader, "Origin");
        reader.EndElement();
        loopingSoundList.push_back(std::move(sound));
    });
}

std::vector<Tab*> Location::AllTabs() const
{
    return {evidenceTab.get(), partnerTab.get(), partnerAbilityTab.get(), okTab.get(),
            saveTab.get(),     loadTab.get(),    optionsTab.get(),        quitTab.get()};
}

// The tabs are listed in place, which needs no vector, while AllTabs builds one. A new tab has to
// be added to both lists, or it stays visible on entry.
void Location::HideAllTabsAtOnce()
{
    for (Tab* tab : {evidenceTab.get(), partnerTab.get(), partnerAbilityTab.get(), okTab.get(), saveTab.get(),
                     loadTab.get(), optionsTab.get(), quitTab.get()})
    {
        tab->SetIsHidden(true, false);
    }
}

std::vector<std::string> Location::GetTargetLocationIds() const
{
    // One id for each exit in list order, whether the exit is open or locked. Two exits to the
    // same location give its id twice.
    std::vector<std::string> ids;
    for (const auto& transition : transitionList)
    {
        ids.push_back(transition->GetTargetLocationId());
    }
    return ids;
}

// ---- Lazily resolved fields ----

const std::vector<FieldCutscene*>& Location::GetCutscenes()
{
    // An empty result list means that nothing has been resolved yet. When none of the ids names a
    // field cutscene the list stays empty, and the next call searches again.
    if (cutscenes.empty() && !cutsceneIdList.empty())
    {
        FieldCutsceneManager* manager = Case::GetInstance()->GetFieldCutsceneManager();
        for (const std::string& cutsceneId : cutsceneIdList)
        {
            // An id without a cutscene stays out of the list rather than standing in it as a null.
            if (auto* cutscene = dynamic_cast<FieldCutscene*>(manager->GetCutsceneFromId(cutsceneId)))
            {
                cutscenes.push_back(cutscene);
            }
        }
    }
    return cutscenes;
}

Sprite* Location::GetBackgroundSprite()
{
    // A flag and not a null test marks the lookup as done, so a missing sprite is searched for and
    // reported once instead of on each call.
    if (!isBackgroundResolved)
    {
        isBackgroundResolved = true;
        backgroundSprite = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(backgroundSpriteId);
        if (backgroundSprite == nullptr)
        {
            std::fprintf(stderr, "Location \"%s\": no background sprite \"%s\"; the background is black.\n",
                         id.c_str(), backgroundSpriteId.c_str());
        }
    }
    return backgroundSprite;
}

Rectangle Location::GetBounds()
{
    // A width of 0 means the bounds have not been worked out. They are taken from the background
    // sprite on first use, or from the screen size when there is none, so that a location without
    // a picture still has an area.
    if (bounds.width == 0)
    {
        Sprite* background = GetBackgroundSprite();
        bounds = background != nullptr ? Rectangle(0, 0, background->GetWidth(), background->GetHeight())
                                       : Rectangle(0, 0, gScreenWidth, gScreenHeight);
    }
    return bounds;
}

StartPosition Location::GetStartPosition(const std::string& previousLocationId)
{
    // An empty id stands for an arrival from the map.
    if (previousLocationId.empty())
    {
        return startPositionFromMap;
    }
    // For a previous location that is not listed, the index operator adds a default StartPosition
    // and returns it. This changes the dictionary, so the method can't be const.
    return previousLocationIdToStartPositionDictionary[previousLocationId];
}

// Null means that the content gives no place for the partner, and Begin then puts the partner
// behind the player. This is why the lookup uses find and adds nothing. The pointer refers to the
// entry inside the dictionary and is valid only as long as that entry exists.
const StartPosition* Location::GetPartnerStartPosition(const std::string& previousLocationId) const
{
    if (previousLocationId.empty())
    {
        return nullptr;
    }
    const auto entry = previousLocationIdToPartnerStartPositionDictionary.find(previousLocationId);
    return entry == previousLocationIdToPartnerStartPositionDictionary.end() ? nullptr : &entry->second;
}

ZoomedView* Location::GetZoomedView(const std::string& zoomedViewId) const
{
    const auto entry = zoomedViewsById.find(zoomedViewId);
    return entry == zoomedViewsById.end() ? nullptr : entry->second.get();
}

FieldCharacterState Location::GetMovementState(FieldCharacter* character) const
{
    // A character without an entry counts as standing, and asking about it does not create one.
    const auto entry = pathfinder.characterMovementStates.find(character);
    return entry == pathfinder.characterMovementStates.end() ? FieldCharacterState::Standing : entry->second;
}

Vector2 Location::GetWaypoint(FieldCharacter* character) const
{
    const auto entry = pathfinder.characterWaypoints.find(character);
    // (-1, -1) means no waypoint; PrepareScene stores the same value when it resets a character.
    return entry == pathfinder.characterWaypoints.end() ? Vector2(-1, -1) : entry->second;
}

// ---- Content state ----

std::vector<CaseLocation::HiddenElementState> Location::GetHiddenElementStates() const
{
    std::vector<HiddenElementState> states;
    // The states come in list order, and the index that SetHiddenElementDiscovered takes counts in
    // that order too.
    for (const auto& element : hiddenForegroundElementList)
    {
        states.push_back({element->GetName(), element->isDiscovered});
    }
    return states;
}

void Location::SetHiddenElementDiscovered(std::size_t index, bool isDiscovered)
{
    // An index past the end is ignored, so more saved states than the location has elements do no
    // harm.
    if (index < hiddenForegroundElementList.size())
    {
        hiddenForegroundElementList[index]->isDiscovered = isDiscovered;
    }
}

void Location::ResetInteractionState()
{
    // Only the pointers are dropped: nothing is ended or deleted here. The targetedElement is left
    // as it is; PrepareScene clears that one.
    currentEncounter = nullptr;
    currentCutscene = nullptr;
    nextCutscene = nullptr;
    interactingElement = nullptr;
    currentForegroundElement = nullptr;
    currentCrowd = nullptr;
}

// ---- Entry ----

void Location::RefreshPartnerCharacter()
{
    // The partner is made anew on each call, even when its id has not changed, so the old object's
    // position and state are lost. Begin and LoadFromSaveFile place the new one afterwards. With
    // an empty id partnerCharacter stays null.
    const std::string currentPartnerId = Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
    if (partnerCharacter != nullptr)
    {
        // The movement tables are keyed by the character's pointer. The entries must go before the
        // object is deleted, or a later character at the same address would take over its path and
        // state.
        pathfinder.ForgetCharacter(partnerCharacter.get());
        // The walk to the old partner, or its interaction, must not outlive it.
        const InteractiveElement* going = partnerCharacter.get();
        if (targetedElement == going)
        {
            targetedElement = nullptr;
        }
        if (interactingElement == going)
        {
            interactingElement = nullptr;
        }
        partnerCharacter.reset();
    }
    if (!currentPartnerId.empty())
    {
        partnerCharacter =
            AsFieldCharacter(Case::GetInstance()->GetFieldCharacterManager()->GetCharacterFromId(currentPartnerId));
    }
    // Recorded even when no character could be made, so partnerId follows the partner manager and
    // does not prove that partnerCharacter is set.
    partnerId = currentPartnerId;
}

void Location::PlaceCharacter(FieldCharacter* character, const StartPosition& start)
{
    character->SetStanding();
    character->position = start.position;
    character->SetState(FieldCharacterState::Standing);
    character->direction = start.direction;
    character->SetSpriteDirection(start.fieldDirection);
}

// Both characters must exist, and the player must already be placed: the partner's point, state
// and directions are all taken from the player.
void Location::PlacePartnerBehindPlayer()
{
    FieldCharacter* partner = partnerCharacter.get();
    FieldCharacter* player = playerCharacter;
    // The distance is half of each click width, added and cut to a whole number: widths of 81 and
    // 100 give 90 pixels, so the two click areas stand side by side.
    const double d =
        std::trunc(0.5 * player->GetClickRect().width + 0.5 * partner->GetClickRect().width);
    // The offset points away from where the player looks. A player facing left has the partner on
    // the right, so s is 1. Y grows downwards, so behind a player facing up is +d.
    const double s = player->direction == CharacterDirection::Left ? 1 : -1;
    Vector2 offset;
    switch (player->spriteDirection)
    {
    case FieldCharacterDirection::Up:
        offset = Vector2(0, d);
        break;
    case FieldCharacterDirection::DiagonalUp:
        // Dividing both parts by the root of 2 keeps the diagonal distance equal to d: for d = 90
        // each part is about 63.6.
        offset = Vector2(s * d / std::sqrt(2.0), d / std::sqrt(2.0));
        break;
    case FieldCharacterDirection::Side:
        offset = Vector2(s * d, 0);
        break;
    case FieldCharacterDirection::DiagonalDown:
        offset = Vector2(s * d / std::sqrt(2.0), -d / std::sqrt(2.0));
        break;
    case FieldCharacterDirection::Down:
        offset = Vector2(0, -d);
        break;
    default:
        break;
    }
    // The offset is applied between anchor points and not positions, so that it holds for sprites
    // of different sizes.
    partner->SetAnchorPoint(player->GetAnchorPoint() + offset);
    partner->SetState(player->GetState());
    partner->direction = player->direction;
    partner->SetSpriteDirection(player->spriteDirection);
}

// The order of the steps matters. The partner is made before it is placed, and the player is
// placed before the partner, who may take the place from the player. Both are moved inside the
// walkable area before PrepareScene centres the camera, and FindTransitionUnderPlayer comes after
// PrepareScene, which clears transitionUnderPlayer.
void Location::Begin(const std::string& previousLocationId)
{
    Case* currentCase = Case::GetInstance();
    if (playerCharacter == nullptr)
    {
        playerCharacter =
            dynamic_cast<FieldCharacter*>(currentCase->GetFieldCharacterManager()->GetPlayerCharacter());
    }
    depthTieBreakCharacter = playerCharacter;
    StartListening();

    RefreshPartnerCharacter();

    StartPosition playerStart = GetStartPosition(previousLocationId);
    const StartPosition* partnerStart = GetPartnerStartPosition(previousLocationId);
    if (playerCharacter != nullptr)
    {
        PlaceCharacter(playerCharacter, playerStart);
    }
    if (partnerCharacter != nullptr)
    {
        partnerCharacter->SetStanding();
        // The content's own place for the partner wins when there is one for the previous
        // location. An arrival from the map has none, so the partner then stands behind the
        // player.
        if (partnerStart != nullptr)
        {
            PlaceCharacter(partnerCharacter.get(), *partnerStart);
        }
        else if (playerCharacter != nullptr)
        {
            PlacePartnerBehindPlayer();
        }
    }

    KeepPlayerAndPartnerInsideWalkableBounds();
    PrepareScene();

    if (!pendingArrivalSfxId.empty())
    {
        AudioPlayer::PlaySound(pendingArrivalSfxId);
        // Cleared once played, so that a later entry that came through no exit does not repeat it.
        pendingArrivalSfxId.clear();
    }
    // The old looping sounds are stopped before this location's sounds fill the slots from 0 in
    // list order, and the volumes are updated before the first of them starts. A sound's index in
    // loopingSoundList is therefore also its slot number.
    AudioPlayer::StopLoopingSoundSlots();
    UpdateLoopingSoundVolumes();
    for (std::size_t i = 0; i < loopingSoundList.size(); ++i)
    {
        AudioPlayer::PlayLoopingSoundInSlot(loopingSoundList[i]->soundId, static_cast<int>(i));
    }
    Partner* partner = currentCase->GetPartnerManager()->GetCurrentPartner();
    // An ability that is active on arrival stays active and only its cursor state is set again.
    // LoadFromSaveFile toggles it instead.
    if (partner != nullptr && partner->IsFieldAbilityActive())
    {
        currentCase->GetPartnerManager()->SetCurrentPartnerCursorState(1);
    }
    // The constructor hid the tabs too, but the same location can be entered again after they have
    // been shown.
    HideAllTabsAtOnce();
    isAutosavePending = false;
    anySaveFilesExist = FileFunctions::AnySaveFilesExist();
    FindTransitionUnderPlayer();
}

// Start positions and saves from older content may lie outside the picture.
void Location::KeepPlayerAndPartnerInsideWalkableBounds()
{
    // Either pointer may be null, the partner's whenever nobody follows the player.
    for (FieldCharacter* character : {playerCharacter, partnerCharacter.get()})
    {
        if (character != nullptr)
        {
            character->position = GetWalkablePosition(character);
        }
    }
}

// Listening starts on entry, on the main thread: the constructor runs on the case-loading thread.
void Location::StartListening()
{
    // Removing first keeps a single entry in the list when Begin or LoadFromSaveFile runs again
    // without an End between them. With two entries, one answer to the prompt would be handled
    // twice.
    EventProviders::PromptOverlayEventListeners.Remove(this);
    EventProviders::PromptOverlayEventListeners.Add(this);
    isListening = true;
}

void Location::End()
{
    // The flag makes a second call do nothing and tells the destructor that the location is
    // already out of the list.
    if (isListening)
    {
        EventProviders::PromptOverlayEventListeners.Remove(this);
        isListening = false;
    }
}

// Entry's steps 6 to 10: the objects, the movement tables, the camera, the pending changes and the fade-in.
void Location::PrepareScene()
{
    // Begin and LoadFromSaveFile both come through here, with the player and the partner already
    // placed. The objects are reset each time because they keep their state from the previous
    // visit.
    for (const auto& character : characterList)
    {
        character->SetStanding();
    }
    for (const auto& crowd : crowdList)
    {
        crowd->ResetVideo();
    }
    for (const auto& element : foregroundElementList)
    {
        element->ResetAnimations();
    }
    targetedElement = nullptr;

    // Writing through the index operator gives the character an entry in all three tables, whether
    // or not it had one before.
    const auto resetMovement = [&](FieldCharacter* character) {
        pathfinder.characterMovementStates[character] = FieldCharacterState::Standing;
        pathfinder.characterPaths[character].clear();
        pathfinder.characterWaypoints[character] = Vector2(-1, -1);
    };
    if (playerCharacter != nullptr)
    {
        resetMovement(playerCharacter);
    }
    if (partnerCharacter != nullptr)
    {
        resetMovement(partnerCharacter.get());
    }
    for (const auto& character : characterList)
    {
        // The current partner may also be one of the location's own characters. That listed copy
        // is skipped, while the partner object with the same id has been reset above.
        if (partnerCharacter == nullptr || character->GetId() != partnerCharacter->GetId())
        {
            resetMovement(character.get());
        }
    }

    if (playerCharacter != nullptr)
    {
        CenterCameraOn(playerCharacter->GetCenterPoint());
    }

    // Requests left from an earlier visit are dropped, or the location could leave, quit or open a
    // screen again as soon as it is entered.
    pendingTransitionLocation = nullptr;
    transitionUnderPlayer = nullptr;
    isTransitionPending = false;
    isQuitting = false;
    pendingOverlayScreenId.clear();
    isOverlayScreenShown = false;

    // The fade-out may have run when the location was last left, so it is reset before the fade-in
    // starts. The opacity is set by hand so that the scene is already covered before the ease is
    // first updated.
    fadeOutEase->Reset();
    fadeInEase->Begin();
    fadeOpacity = 1;
}

// ---- Save state ----

void Location::SaveToSaveFile(XmlWriter& writer)
{
    // The prefix builds the element names: "Player" gives PlayerCharacterPosition,
    // PlayerCharacterDirection and PlayerFieldCharacterDirection. The reading side in
    // LoadFromSaveFile builds the same names in the same order, so the two must be changed
    // together.
    const auto writePlacement = [&](const char* prefix, const FieldCharacter* character) {
        const std::string name(prefix);
        // A save never puts a character out of the picture, wherever a cutscene or an old save left it.
        const Vector2 position = GetWalkablePosition(character);
        writer.StartElement(name + "CharacterPosition");
        writer.WriteDoubleElement("X", position.x);
        writer.WriteDoubleElement("Y", position.y);
        writer.EndElement();
        writer.WriteTextElement(name + "CharacterDirection", CharacterDirectionToString(character->direction));
        writer.WriteTextElement(name + "FieldCharacterDirection",
                                FieldCharacterDirectionToString(character->spriteDirection));
    };
    writer.WriteTextElement("CurrentLocationId", id);
    if (playerCharacter != nullptr)
    {
        writePlacement("Player", playerCharacter);
    }
    if (partnerCharacter != nullptr)
    {
        writePlacement("Partner", partnerCharacter.get());
    }
    // What is playing now is saved, not the location's own bgm and ambianceSfxId, since a cutscene
    // can replace either of them.
    const std::string playingBgm = AudioPlayer::GetPlayingMusic();
    const std::string playingAmbiance = AudioPlayer::GetPlayingAmbiance();
    writer.WriteTextElement("CurrentBgm", playingBgm.empty() ? gNoAudio : playingBgm);
    writer.WriteTextElement("CurrentAmbiance", playingAmbiance.empty() ? gNoAudio : playingAmbiance);
}

void Location::LoadFromSaveFile(XmlReader& reader)
{
    struct Placement
    {
        Vector2 position;
        CharacterDirection direction;
        FieldCharacterDirection fieldDirection;
    };
    const auto readPlacement = [&](const std::string& prefix) {
        Placement placement;
        reader.StartElement(prefix + "CharacterPosition");
        placement.position.x = reader.ReadDoubleElement("X");
        placement.position.y = reader.ReadDoubleElement("Y");
        reader.EndElement();
        placement.direction = StringToCharacterDirection(reader.ReadTextElement(prefix + "CharacterDirection"));
        placement.fieldDirection =
            StringToFieldCharacterDirection(reader.ReadTextElement(prefix + "FieldCharacterDirection"));
        return placement;
    };
    // Everything is read before anything changes, so that a save missing an element leaves the location as it was.
    const Placement player = readPlacement("Player");
    // A save written while no partner followed has no partner elements; the partner then stands behind the player.
    const bool hasPartnerPlacement = reader.ElementExists("PartnerCharacterPosition");
    // Zeroed so that it holds defined values when the save has no partner; it is applied only when
    // hasPartnerPlacement is true.
    Placement partner{};
    if (hasPartnerPlacement)
    {
        partner = readPlacement("Partner");
    }
    const bool hasBgm = reader.ElementExists("CurrentBgm");
    // The flag is kept beside the text because an empty string alone could not tell an absent
    // element from an empty one. Without the element the pending music is left unchanged.
    const std::string savedBgm = hasBgm ? reader.ReadTextElement("CurrentBgm") : "";
    const bool hasAmbiance = reader.ElementExists("CurrentAmbiance");
    const std::string savedAmbiance = hasAmbiance ? reader.ReadTextElement("CurrentAmbiance") : "";

    if (playerCharacter == nullptr)
    {
        playerCharacter =
            dynamic_cast<FieldCharacter*>(Case::GetInstance()->GetFieldCharacterManager()->GetPlayerCharacter());
    }
    depthTieBreakCharacter = playerCharacter;
    // This asks the partner manager who follows the player, so the current partner has to be set
    // there before the location is loaded from a save.
    RefreshPartnerCharacter();
    const auto apply = [](FieldCharacter* character, const Placement& placement) {
        character->SetStanding();
        character->position = placement.position;
        character->SetState(FieldCharacterState::Standing);
        character->direction = placement.direction;
        character->SetSpriteDirection(placement.fieldDirection);
    };
    if (playerCharacter != nullptr)
    {
        apply(playerCharacter, player);
    }
    // A saved placement is used only when there is a partner now. Otherwise it has been read and
    // is dropped.
    if (partnerCharacter != nullptr && hasPartnerPlacement)
    {
        apply(partnerCharacter.get(), partner);
    }
    else if (partnerCharacter != nullptr && playerCharacter != nullptr)
    {
        partnerCharacter->SetStanding();
        PlacePartnerBehindPlayer();
    }
    KeepPlayerAndPartnerInsideWalkableBounds();
    // The names are only stored here and no sound is started. The text for silence is passed on
    // like any other name, so whatever uses the pending values has to know it.
    if (hasBgm)
    {
        pendingBgm = savedBgm;
    }
    if (hasAmbiance)
    {
        pendingAmbiance = savedAmbiance;
    }

    // The closing steps follow those of Begin, but the arrival sound and the looping sounds are
    // not started here. FindTransitionUnderPlayer again has to come after PrepareScene.
    StartListening();
    PrepareScene();
    HideAllTabsAtOnce();
    isAutosavePending = false;
    anySaveFilesExist = FileFunctions::AnySaveFilesExist();
    FindTransitionUnderPlayer();
    Partner* currentPartner = Case::GetInstance()->GetPartnerManager()->GetCurrentPartner();
    if (currentPartner != nullptr && currentPartner->IsFieldAbilityActive())
    {
        currentPartner->ToggleFieldAbility();
    }
}

// ---- Music, sprites, quitting ----

FieldCutscene* Location::FindPendingCutscene()
{
    // The first cutscene in list order that is enabled and not completed. The music, the ambiance
    // and the sprites are all chosen through this method, so they agree on the same cutscene.
    for (FieldCutscene* cutscene : GetCutscenes())
    {
        if (cutscene->GetIsEnabled() && !cutscene->GetHasCompleted())
        {
            return cutscene;
        }
    }
    return nullptr;
}

std::string Location::GetBgmToPlay()
{
    FieldCutscene* cutscene = FindPendingCutscene();
    // A pending cutscene changes the music only when it prevents the location's own; its
    // replacement is then returned even if it is empty.
    return cutscene != nullptr && cutscene->GetPreventInitialBgm() ? cutscene->GetInitialBgmReplacement() : bgm;
}

std::string Location::GetAmbianceToPlay()
{
    FieldCutscene* cutscene = FindPendingCutscene();
    return cutscene != nullptr && cutscene->GetPreventInitialAmbiance() ? cutscene->GetInitialAmbianceReplacement()
                                                                          : ambianceSfxId;
}

void Location::LoadSpritesForCurrentState(bool waitForLoad)
{
    // With a cutscene pending, the sprites are loaded under the cutscene's id and the second
    // argument is true whatever the caller passed. The caller's waitForLoad counts only when no
    // cutscene is pending.
    if (FieldCutscene* cutscene = FindPendingCutscene())
    {
        Case::GetInstance()->LoadSpritesForLocation(cutscene->GetId(), true);
    }
    else
    {
        Case::GetInstance()->LoadSpritesForLocation(id, waitForLoad);
    }
}

void Location::SaveSeenDialog()
{
    FileFunctions::SaveDialogSeenList(Case::GetInstance()->GetCaseUuid());
}

void Location::OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value)
{
    // The listener list is shared, so answers from other prompts can arrive here as well and are
    // told apart by the sender. "No" changes nothing.
    if (sender != quitPrompt.get() || value != QuitPromptYesText)
    {
        return;
    }
    // Both saves are finished before isQuitting is set and the fade starts, so an exception from
    // either of them leaves the quitting unstarted.
    Case::GetInstance()->SaveAutosave();
    SaveSeenDialog();
    isQuitting = true;
    fadeOutEase->Begin();
    // The prompt stays on screen, taking no more answers from this one, while the scene fades to black.
    quitPrompt->ResetFadeOut();
}
