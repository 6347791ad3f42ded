// One explorable scene of a case: the scrolling background with its characters, crowds, scenery and exits, its
// field cutscenes, music and looping sounds, and the tab bar, evidence selector, partner panel and quit prompt shown
// over it; entry, the save state, drawing in depth order, the frame update, interaction and movement.
// Threads: read on the case-loading thread; everything else on the main thread. Path searches run on worker threads
// of the location's Pathfinder, which touch only their own request and the finished results under its lock.
// Once a location is running, a frame in which nothing changes allocates nothing: the draw and hover lists keep
// their nodes and capacity from frame to frame.
#pragma once

#include "case/CaseContent.h"
#include "conversation/ConversationState.h"
#include "field/InteractiveElement.h"
#include "field/Pathfinder.h"
#include "field/ZOrderableObject.h"
#include "foundation/EasingFunction.h"
#include "foundation/Enumerations.h"
#include "foundation/EventListeners.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"
#include "ui/PartnerInformation.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Condition;
class Crowd;
class Encounter;
class EvidenceSelector;
class FieldCharacter;
class FieldCutscene;
class ForegroundElement;
class HeightMap;
class HiddenForegroundElement;
class HitBox;
class Image;
class PromptOverlay;
class Sprite;
class Tab;
class XmlReader;
class XmlWriter;
class ZoomedView;

// Where and how a character stands when a location is entered.
struct StartPosition
{
    Vector2 position;
    CharacterDirection direction = CharacterDirection::None;
    FieldCharacterDirection fieldDirection = FieldCharacterDirection::None;
};

// A sound heard from a point of the background, louder as the view centre comes nearer.
struct LoopingSound
{
    std::string soundId;
    Vector2 origin;
};

class Location : public CaseLocation, public PromptOverlayEventListener, public InteractionHost
{
public:
    // An exit to another location, taken by walking into its hit box or by clicking it.
    class Transition : public InteractiveElement, public ZOrderableObject
    {
    public:
        // The "Transition" child of the reader's current element.
        explicit Transition(XmlReader& reader);
        ~Transition() override;

        Vector2 GetInteractionLocation() const override { return interactionLocation; }
        Rectangle GetInteractionRect() const override;
        bool HasInteractionLocation() const override;
        // Open: the fade-out to the target begins. Locked: the exit's conversation runs, if it has one.
        void BeginInteraction(InteractionHost* location) override;

        bool IsVisible() const override { return true; }
        int GetZOrder() const override { return -1; }
        const Line* GetZOrderLine() const override { return nullptr; }
        Vector2 GetZOrderPoint() const override { return Vector2(-1, -1); }
        void Draw() override {}
        void Draw(Vector2) override {}

        // Open while its condition holds; without one always.
        bool IsOpen() const;
        // Looked up by id on first use; null for an id without a location.
        Location* GetTargetLocation();

        const std::string& GetTargetLocationId() const { return targetLocationId; }
        const std::string& GetTargetLocationName() const { return targetLocationName; }
        const HitBox* GetHitBox() const { return hitBox.get(); }
        TransitionDirection GetTransitionDirection() const { return transitionDirection; }
        const std::string& GetTransitionStartSfxId() const { return transitionStartSfxId; }
        const std::string& GetTransitionEndSfxId() const { return transitionEndSfxId; }
        bool GetHideWhenLocked() const { return hideWhenLocked; }
        const Condition* GetCondition() const { return condition.get(); }
        CaseEncounter* GetEncounter() const { return encounter.get(); }

    private:
        std::string targetLocationId;
        std::string targetLocationName;
        Location* targetLocation = nullptr;
        std::unique_ptr<HitBox> hitBox;
        TransitionDirection transitionDirection = TransitionDirection::North;
        Vector2 interactionLocation = NoInteractionLocation;
        std::string transitionStartSfxId;
        std::string transitionEndSfxId;
        bool hideWhenLocked = false;
        std::unique_ptr<Condition> condition;
        std::unique_ptr<CaseEncounter> encounter;
    };

    // Once at start-up with "image/LocationFadeBackground.png"; null draws no fade.
    static void Initialize(Image* fadeBackground);
    static Image* GetFadeBackgroundImage() { return fadeBackgroundImage; }
    // The confirming answer of the quit prompt.
    static const std::string QuitPromptYesText;
    static const std::string QuitPromptNoText;
    static const std::string QuitPromptHeaderText;

    // Builds the user interface, then reads the "Location" child of the reader's current element. Errors of the
    // reader and of the objects' own readers pass through.
    explicit Location(XmlReader& reader);
    ~Location() override;
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    // The ids of the locations that the exits lead to, so that the case can refuse one it does not hold.
    std::vector<std::string> GetTargetLocationIds() const override;

    // Content state.
    std::vector<HiddenElementState> GetHiddenElementStates() const override;
    void SetHiddenElementDiscovered(std::size_t index, bool isDiscovered) override;
    void ResetInteractionState() override;

    // Entry and the save state. Entering starts the location's listening to the quit prompt; End, when its area
    // leaves it, stops it. Both on the main thread.
    void Begin(const std::string& previousLocationId);
    void End();
    void SaveToSaveFile(XmlWriter& writer) override;
    void LoadFromSaveFile(XmlReader& reader) override;
    // The music and ambiance the area starts when the location is entered: the first pending cutscene may replace
    // them.
    std::string GetBgmToPlay();
    std::string GetAmbianceToPlay();
    void LoadSpritesForCurrentState(bool waitForLoad);

    // The frame.
    void Update(int msDelta);
    void UpdateTabs(int msDelta);
    void Draw();
    void DrawForScreenshot();
    bool IsInputAllowed() const;
    void BeginTransition(Location* target, const std::string& previousLocationId);

    // The elements' interactions.
    void BeginInteraction(FieldCharacter* character) override;
    void BeginInteraction(ForegroundElement* element) override;
    void BeginInteraction(Crowd* crowd) override;
    void SetCurrentForegroundElement(ForegroundElement* element);
    void SetCurrentCrowd(Crowd* crowd);

    void OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value) override;

    // Depth order: by depth key; among equals the player character last, others as added.
    static bool IsDrawnBefore(ZOrderableObject* a, ZOrderableObject* b);
    static bool IsDrawnAfter(ZOrderableObject* a, ZOrderableObject* b);
    static FieldCharacter* GetDepthTieBreakCharacter() { return depthTieBreakCharacter; }
    // The exit sound to play when the next location is entered.
    static const std::string& GetPendingArrivalSfxId() { return pendingArrivalSfxId; }
    static void SetPendingArrivalSfxId(const std::string& id) { pendingArrivalSfxId = id; }

    StartPosition GetStartPosition(const std::string& previousLocationId);
    const StartPosition* GetPartnerStartPosition(const std::string& previousLocationId) const;
    const std::vector<FieldCutscene*>& GetCutscenes();
    // Null, with a line printed once, for an id without a sprite.
    Sprite* GetBackgroundSprite();
    // The background's size; the screen's while there is no background sprite.
    Rectangle GetBounds();
    // Where the character's anchor point may be: its figure (the click rectangle) stays in the picture. A figure
    // wider or taller than the picture stands at its middle on that axis.
    Rectangle GetWalkableBounds(const FieldCharacter* character);
    // The character's position moved by the least that brings its anchor point inside its walkable bounds.
    Vector2 GetWalkablePosition(const FieldCharacter* character);

    // Movement and interaction.
    bool IsPlayerWithinInteractionRange() const;
    bool CanInteractWithTargetedElement() const;
    void OnInteractiveElementClicked(InteractiveElement* element, FieldCharacterState movement);
    void FindTransitionUnderPlayer();
    // Fills a path request for the character towards the destination from the location's obstacles and starts it.
    void StartCharacterOnPath(FieldCharacter* character, Vector2 destination, FieldCharacterState movement,
                              bool threaded);
    PathfindingRequest MakePathfindingRequest(FieldCharacter* character, Vector2 destination,
                                              FieldCharacterState movement) const;

    const std::string& GetId() const { return id; }
    const std::string& GetBackgroundSpriteId() const { return backgroundSpriteId; }
    const std::string& GetBgm() const { return bgm; }
    const std::string& GetAmbianceSfxId() const { return ambianceSfxId; }
    const std::string& GetPendingBgm() const { return pendingBgm; }
    const std::string& GetPendingAmbiance() const { return pendingAmbiance; }
    const std::vector<std::string>& GetCutsceneIdList() const { return cutsceneIdList; }
    const std::vector<std::unique_ptr<FieldCharacter>>& GetCharacterList() const { return characterList; }
    const std::vector<std::unique_ptr<Crowd>>& GetCrowdList() const { return crowdList; }
    const std::vector<std::unique_ptr<ForegroundElement>>& GetForegroundElementList() const
    {
        return foregroundElementList;
    }
    const std::vector<std::unique_ptr<HiddenForegroundElement>>& GetHiddenForegroundElementList() const
    {
        return hiddenForegroundElementList;
    }
    ZoomedView* GetZoomedView(const std::string& zoomedViewId) const;
    const std::vector<std::unique_ptr<Transition>>& GetTransitionList() const { return transitionList; }
    const std::vector<std::unique_ptr<LoopingSound>>& GetLoopingSoundList() const { return loopingSoundList; }
    const std::vector<std::unique_ptr<HeightMap>>& GetHeightMapList() const { return heightMapList; }
    const HitBox* GetHitBox() const { return hitBox.get(); }
    const std::map<std::string, StartPosition>& GetStartPositions() const
    {
        return previousLocationIdToStartPositionDictionary;
    }
    const StartPosition& GetStartPositionFromMap() const { return startPositionFromMap; }

    FieldCharacter* GetPlayerCharacter() const { return playerCharacter; }
    FieldCharacter* GetPartnerCharacter() const { return partnerCharacter.get(); }
    const std::string& GetPartnerId() const { return partnerId; }
    Transition* GetTransitionUnderPlayer() const { return transitionUnderPlayer; }
    InteractiveElement* GetTargetedElement() const { return targetedElement; }
    Encounter* GetCurrentEncounter() const { return currentEncounter; }
    InteractiveElement* GetInteractingElement() const { return interactingElement; }
    ForegroundElement* GetCurrentForegroundElement() const { return currentForegroundElement; }
    Crowd* GetCurrentCrowd() const { return currentCrowd; }
    ZoomedView* GetCurrentZoomedView() const { return currentZoomedView; }
    FieldCutscene* GetCurrentCutscene() const { return currentCutscene; }
    FieldCutscene* GetNextCutscene() const { return nextCutscene; }
    Vector2 GetCameraOffset() const { return cameraOffset; }
    double GetFadeOpacity() const { return fadeOpacity; }
    const LinearEase& GetFadeInEase() const { return *fadeInEase; }
    const LinearEase& GetFadeOutEase() const { return *fadeOutEase; }
    bool GetIsTransitionPending() const { return isTransitionPending; }
    Location* GetPendingTransitionLocation() const { return pendingTransitionLocation; }
    const std::string& GetPendingPreviousLocationId() const { return pendingPreviousLocationId; }
    bool GetIsQuitting() const { return isQuitting; }
    const std::string& GetPendingOverlayScreenId() const { return pendingOverlayScreenId; }
    bool GetIsAutosavePending() const { return isAutosavePending; }
    PromptOverlay& GetQuitPrompt() const { return *quitPrompt; }
    EvidenceSelector& GetEvidenceSelector() const { return *evidenceSelector; }
    int GetPartnerInformationOffsetX() const { return partnerInformationOffsetX; }
    // The tabs by their text: "EVIDENCE", "PARTNER", "" (the ability), "OK", "SAVE", "LOAD", "OPTIONS", "QUIT".
    Tab& GetEvidenceTab() const { return *evidenceTab; }
    Tab& GetPartnerTab() const { return *partnerTab; }
    Tab& GetPartnerAbilityTab() const { return *partnerAbilityTab; }
    Tab& GetOkTab() const { return *okTab; }
    Tab& GetSaveTab() const { return *saveTab; }
    Tab& GetLoadTab() const { return *loadTab; }
    Tab& GetOptionsTab() const { return *optionsTab; }
    Tab& GetQuitTab() const { return *quitTab; }
    Pathfinder& GetPathfinder() { return pathfinder; }
    // The movement state the location keeps for the character; Standing when it keeps none.
    FieldCharacterState GetMovementState(FieldCharacter* character) const;
    Vector2 GetWaypoint(FieldCharacter* character) const;

    // Tests and cutscenes place the camera directly.
    void SetCameraOffset(Vector2 offset) { cameraOffset = offset; }

private:
    static StartPosition ReadStartPosition(XmlReader& reader);
    static void ReadStartPositionDictionary(XmlReader& reader, const char* name,
                                            std::map<std::string, StartPosition>& dictionary);
    void BuildUserInterface();
    void ReadLocation(XmlReader& reader);
    // Everything after the id; ReadLocation names the location in its failures.
    void ReadLocationContent(XmlReader& reader);
    std::vector<Tab*> AllTabs() const;
    void HideAllTabsAtOnce();

    void StartListening();
    void RefreshPartnerCharacter();
    void PlaceCharacter(FieldCharacter* character, const StartPosition& start);
    void PlacePartnerBehindPlayer();
    void KeepPlayerAndPartnerInsideWalkableBounds();
    void PrepareScene();
    Vector2 ClampCamera(Vector2 offset);
    void CenterCameraOn(Vector2 point);
    void UpdateLoopingSoundVolumes();
    FieldCutscene* FindPendingCutscene();
    void StartCutsceneRun(FieldCutscene* cutscene);
    void SwitchPartnerAbilityOff();
    // Honours an interaction's move elsewhere: true when it was a move or a zoomed view.
    bool HandleLocationChangeRequest(const LocationChangeRequest& request);
    void OpenZoomedView(const std::string& zoomedViewId);
    void RaiseLocationChanged(Location* target, const std::string& previousLocationId);

    // The update's steps that can end the frame; true ends it.
    bool UpdateEncounterStep(int msDelta);
    bool UpdateCutsceneStep(int msDelta);
    bool UpdateElementInteractionStep(int msDelta);
    bool UpdateEvidenceAndPartnerPanelStep(int msDelta);
    bool UpdateExitsUnderPlayer();
    bool UpdateFadesStep(int msDelta);
    void AdvanceFades(int msDelta);
    void UpdateTabStates();
    bool UpdateTabClicks(int msDelta);
    bool UpdateHoverAndClicks(int msDelta);
    bool UpdatePartnerFieldCursor(int msDelta);
    void UpdateTabHover(int msDelta);
    void UpdateFloorClickAndSteering();
    void UpdateMovement(int msDelta);
    void MoveCharacter(FieldCharacter* character, double speedFactor, int msDelta);
    void UpdatePartnerFollowing(int msDelta);
    void PlayFrameSounds();
    void SaveSeenDialog();

    void BuildHoverList();
    void BuildDrawList();
    void SortAndDrawList();
    void DrawScene();
    void DrawUserInterface();
    void DrawFade();
    void DrawRunningInteraction();
    // The characters that move, in their order: the player, the partner, the others not sharing the partner's id.
    bool IsMovingCharacter(const FieldCharacter* character) const;

    static Image* fadeBackgroundImage;
    static std::string pendingArrivalSfxId;
    static FieldCharacter* depthTieBreakCharacter;

    Rectangle bounds;
    Sprite* backgroundSprite = nullptr;
    bool isBackgroundResolved = false;
    FieldCharacter* playerCharacter = nullptr;
    std::string partnerId;
    std::unique_ptr<FieldCharacter> partnerCharacter;
    std::vector<std::unique_ptr<FieldCharacter>> characterList;
    std::vector<std::unique_ptr<Crowd>> crowdList;
    std::vector<std::unique_ptr<ForegroundElement>> foregroundElementList;
    std::vector<std::unique_ptr<HiddenForegroundElement>> hiddenForegroundElementList;
    std::map<std::string, std::unique_ptr<ZoomedView>> zoomedViewsById;
    std::vector<std::unique_ptr<Transition>> transitionList;
    std::vector<std::unique_ptr<LoopingSound>> loopingSoundList;
    std::vector<FieldCutscene*> cutscenes;
    std::vector<std::unique_ptr<HeightMap>> heightMapList;
    Transition* transitionUnderPlayer = nullptr;
    StartPosition startPositionFromMap;
    std::map<std::string, StartPosition> previousLocationIdToStartPositionDictionary;
    std::map<std::string, StartPosition> previousLocationIdToPartnerStartPositionDictionary;
    Encounter* currentEncounter = nullptr;
    std::unique_ptr<CaseEncounter> evidenceEncounter;
    InteractiveElement* interactingElement = nullptr;
    ForegroundElement* currentForegroundElement = nullptr;
    Crowd* currentCrowd = nullptr;
    ZoomedView* currentZoomedView = nullptr;
    FieldCutscene* currentCutscene = nullptr;
    FieldCutscene* nextCutscene = nullptr;
    std::unique_ptr<Tab> evidenceTab;
    std::unique_ptr<EvidenceSelector> evidenceSelector;
    std::unique_ptr<Tab> partnerTab;
    PartnerInformation partnerInformation;
    int partnerInformationOffsetX = 0;
    std::unique_ptr<LinearEase> partnerInformationSlideInEase;
    std::unique_ptr<LinearEase> partnerInformationSlideOutEase;
    std::unique_ptr<Tab> partnerAbilityTab;
    std::unique_ptr<LinearEase> fadeInEase;
    std::unique_ptr<LinearEase> fadeOutEase;
    double fadeOpacity = 0;
    Location* pendingTransitionLocation = nullptr;
    std::string pendingPreviousLocationId;
    bool isTransitionPending = false;
    bool isQuitting = false;
    std::string pendingOverlayScreenId;
    bool isOverlayScreenShown = false;
    std::unique_ptr<Tab> okTab;
    std::unique_ptr<Tab> saveTab;
    std::unique_ptr<Tab> loadTab;
    std::unique_ptr<Tab> optionsTab;
    std::unique_ptr<Tab> quitTab;
    std::unique_ptr<PromptOverlay> quitPrompt;
    InteractiveElement* targetedElement = nullptr;
    Vector2 clickedPosition;
    Vector2 cameraOffset;
    std::string id;
    std::string backgroundSpriteId;
    std::string bgm;
    std::string pendingBgm;
    std::string ambianceSfxId;
    std::string pendingAmbiance;
    std::unique_ptr<HitBox> hitBox;
    std::vector<std::string> cutsceneIdList;
    bool isAutosavePending = false;
    // Whether any installed case has a save file: looked at on entry and after an overlay screen or an autosave,
    // not every frame, since it reads the disk.
    bool anySaveFilesExist = false;
    // In the prompt-overlay listener list, between entry and End.
    bool isListening = false;

    // The draw list and the hover list keep their nodes between frames: a frame moves them from the spare list and
    // back instead of allocating.
    enum class HoverKind
    {
        Exit,
        ForegroundElement,
        HiddenForegroundElement,
        Partner,
        Character,
        Crowd,
    };
    struct HoverEntry
    {
        ZOrderableObject* object;
        HoverKind kind;
    };
    std::list<ZOrderableObject*> drawList;
    std::list<ZOrderableObject*> spareDrawNodes;
    std::list<HoverEntry> hoverList;
    std::list<HoverEntry> spareHoverNodes;

    // Declared last so that it is destroyed first: its destructor waits for every search, and the searches read
    // the hit boxes above.
    Pathfinder pathfinder;
};
