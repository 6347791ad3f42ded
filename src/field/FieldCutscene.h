// A scripted scene played inside a location: an ordered list of phases that move and turn characters, pan the
// camera, cover the scene with full-screen pictures, play or stop music and ambiance, run an encounter, or end the
// case. The
// cutscene owns the characters it reads; "PlayerCharacter" and "PartnerCharacter" stand for the location's player
// and partner, bound when the cutscene begins.
// Threads: read on the case-loading thread; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"
#include "conversation/ConversationState.h"
#include "foundation/Enumerations.h"
#include "foundation/Vector2.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CutsceneEncounter;
class EasingFunction;
class FieldCharacter;
class HeightMap;
class Sprite;
class XmlReader;
class ZOrderableObject;

class FieldCutscene : public CaseFieldCutscene
{
public:
    // One step of a cutscene. A phase object is reused by every run: Begin resets what it needs.
    class FieldCutscenePhase
    {
    public:
        virtual ~FieldCutscenePhase() = default;

        // False for a phase during which the cutscene's characters stand still.
        virtual bool ShouldUpdateCharacters() const { return true; }
        // Whether the cutscene gives the phase an Update (0) in the frame it begins, before that frame's Update.
        virtual bool ShouldUpdateOnBegin() const { return true; }
        // Subclasses call this first.
        virtual void Begin(FieldCutscene* newOwner);
        virtual void Update(int msDelta) = 0;
        virtual void Draw() {}

        // Appends the ids of the characters the phase works on, so that the cutscene can refuse unknown ones.
        virtual void AddNamedCharacterIds(std::vector<std::string>& ids) const;

        // Counts only inside a group of concurrent movements.
        int GetMillisecondDelayBeforeBegin() const { return millisecondDelayBeforeBegin; }
        bool GetIsFinished() const { return isFinished; }

    protected:
        FieldCutscene* owner = nullptr;
        int millisecondDelayBeforeBegin = 0;
        // Set only by the phase's own Update.
        bool isFinished = false;
    };

    class FieldCutsceneConversation;
    class FieldCutsceneConcurrentMovements;
    class FieldCutsceneMovement;
    class FieldCutsceneOrient;
    class FieldCutsceneSetBackground;
    class FieldCutsceneCenterCamera;
    class FieldCutscenePause;
    class FieldCutscenePlayBgm;
    class FieldCutsceneStopBgm;
    class FieldCutscenePlayAmbiance;
    class FieldCutsceneStopAmbiance;
    class FieldCutsceneEndCase;

    // The "FieldCutscene" child of the reader's current element. Throws QuillmereException "Unknown phase type." for
    // a phase of another kind, the reader's error for a missing element, and an error naming the cutscene and the
    // character when a phase names a character that the cutscene's dictionary does not hold.
    explicit FieldCutscene(XmlReader& reader);
    ~FieldCutscene() override;
    FieldCutscene(const FieldCutscene&) = delete;
    FieldCutscene& operator=(const FieldCutscene&) = delete;

    // The phase that the reader's current "Entry" holds; the concurrent form allows only the first six kinds
    // (conversation, concurrent movements, movement, orient, set background, centre camera).
    static std::unique_ptr<FieldCutscenePhase> LoadPhase(XmlReader& reader);
    static std::unique_ptr<FieldCutscenePhase> LoadConcurrentPhase(XmlReader& reader);

    // Starts a run: binds the player (from the field character manager) and the given partner, puts every character
    // at its initial placement, standing, and begins the first phase; without phases the cutscene finishes at once.
    // A null player or partner leaves its entry empty: nothing draws, moves or turns it.
    void Begin(FieldCharacter* partnerCharacter);
    // Called while the location's fade is clear and no prompt is shown. A phase begins in the frame after its
    // predecessor finished; the cutscene finishes in the frame after its last phase finished.
    void Update(int msDelta);
    // Every frame of a begun cutscene, before Update: animations, heights and step sounds, unless the current phase
    // freezes the characters (or no phase has begun yet).
    void UpdateCharacters(int msDelta, const std::vector<std::unique_ptr<HeightMap>>& heightMaps);
    // The location's objects and the characters in depth order (unless an opaque background hides them), the
    // backgrounds over them at the screen's origin, then the current phase.
    void Draw(Vector2 offset, std::list<ZOrderableObject*>& locationObjects);
    // Every character back at its initial placement; the run is forgotten, and so is the partner, whom the location
    // may replace before the next run. The progress flags, the camera centre, the opacities and the bound player
    // stay.
    void Reset() override;

    // True when a is drawn before b (ascending depth keys, signed).
    static bool CompareZOrder(ZOrderableObject* a, ZOrderableObject* b);

    // The character bound under the id; null for an id without one.
    FieldCharacter* GetCharacter(const std::string& characterId) const;
    bool HasCharacterEntry(const std::string& characterId) const { return characters.contains(characterId); }

    const std::string& GetId() const { return id; }
    bool GetPreventInitialBgm() const { return preventInitialBgm; }
    const std::string& GetInitialBgmReplacement() const { return initialBgmReplacement; }
    bool GetPreventInitialAmbiance() const { return preventInitialAmbiance; }
    const std::string& GetInitialAmbianceReplacement() const { return initialAmbianceReplacement; }
    Vector2 GetInitialCameraPosition() const { return initialCameraPosition; }
    const std::vector<std::unique_ptr<FieldCutscenePhase>>& GetPhases() const { return phases; }
    FieldCutscenePhase* GetCurrentPhase() const { return currentPhase; }
    FieldCharacter* GetBoundPlayerCharacter() const { return boundPlayerCharacter; }
    FieldCharacter* GetBoundPartnerCharacter() const { return boundPartnerCharacter; }

    // The point of the background at the centre of the view while the cutscene runs.
    Vector2 GetCameraCentre() const { return cameraCentre; }
    void SetCameraCentre(Vector2 centre) { cameraCentre = centre; }

    // Full-screen pictures over the scene, not moved by the camera; not owned.
    Sprite* GetBackground() const { return background; }
    double GetBackgroundOpacity() const { return backgroundOpacity; }
    void SetBackground(Sprite* sprite, double opacity);
    void SetBackgroundOpacity(double opacity) { backgroundOpacity = opacity; }
    Sprite* GetIncomingBackground() const { return incomingBackground; }
    double GetIncomingBackgroundOpacity() const { return incomingBackgroundOpacity; }
    void SetIncomingBackground(Sprite* sprite, double opacity);
    void SetIncomingBackgroundOpacity(double opacity) { incomingBackgroundOpacity = opacity; }

    // Where the location goes once the cutscene has finished; emptied when a run begins. The location reads it and
    // clears it.
    const LocationChangeRequest& GetLocationChangeRequest() const { return locationChangeRequest; }
    void SetLocationChangeRequest(const LocationChangeRequest& request) { locationChangeRequest = request; }
    void ClearLocationChangeRequest() { locationChangeRequest = LocationChangeRequest(); }

private:
    // What a character looks like at the start of every run.
    struct Placement
    {
        CharacterDirection direction;
        FieldCharacterDirection spriteDirection;
        Vector2 position;
        FieldCharacterState state;
    };

    // Puts the real character under the reserved id (when it differs from the one bound there) and places it.
    void Bind(const std::string& reservedId, FieldCharacter* realCharacter, FieldCharacter*& boundCharacter);
    // Starts the next phase, or finishes the cutscene when none is left (then false).
    bool BeginNextPhase();
    void CheckNamedCharacters() const;

    std::string id;
    std::vector<std::unique_ptr<FieldCutscenePhase>> phases;
    // The characters read from the dictionary that the cutscene still owns (bound ones replace theirs).
    std::map<std::string, std::unique_ptr<FieldCharacter>> ownCharacters;
    // Every dictionary id with the character it stands for now, in id order; an entry is null while the reserved
    // id is bound to a player or partner that does not exist.
    std::map<std::string, FieldCharacter*> characters;
    // By dictionary id, so that rebinding a reserved id keeps its placement.
    std::map<std::string, Placement> initialPlacements;
    FieldCharacter* boundPlayerCharacter = nullptr;
    FieldCharacter* boundPartnerCharacter = nullptr;

    // Points into phases; null before the first phase of a run.
    FieldCutscenePhase* currentPhase = nullptr;
    std::size_t nextPhaseIndex = 0;

    Sprite* background = nullptr;
    double backgroundOpacity = 0;
    Sprite* incomingBackground = nullptr;
    double incomingBackgroundOpacity = 0;

    Vector2 initialCameraPosition;
    Vector2 cameraCentre;
    LocationChangeRequest locationChangeRequest;

    bool preventInitialBgm = false;
    std::string initialBgmReplacement;
    bool preventInitialAmbiance = false;
    std::string initialAmbianceReplacement;
};

// Runs an encounter while the cutscene's characters stand still, and takes over the move to another location that
// it hands back (not a request to open a zoomed view).
class FieldCutscene::FieldCutsceneConversation : public FieldCutscenePhase
{
public:
    // Throws QuillmereException when the encounter read cannot be run by a cutscene.
    explicit FieldCutsceneConversation(XmlReader& reader);
    ~FieldCutsceneConversation() override;

    bool ShouldUpdateCharacters() const override { return false; }
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    void Draw() override;

    CaseEncounter* GetEncounter() const { return encounter.get(); }

private:
    std::unique_ptr<CaseEncounter> encounter;
    // The same object seen as what the phase runs: the adapter below, or the encounter itself; not owned.
    CutsceneEncounter* running = nullptr;
    std::unique_ptr<CutsceneEncounter> runningAdapter;
};

// Several phases side by side, each after its own delay from the group's beginning; all begin with the group.
class FieldCutscene::FieldCutsceneConcurrentMovements : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneConcurrentMovements(XmlReader& reader);
    ~FieldCutsceneConcurrentMovements() override;

    bool ShouldUpdateOnBegin() const override { return false; }
    void Begin(FieldCutscene* newOwner) override;
    // A member gets the whole frame's delta once its delay has passed, never an Update (0).
    void Update(int msDelta) override;
    void AddNamedCharacterIds(std::vector<std::string>& ids) const override;

    const std::vector<std::unique_ptr<FieldCutscenePhase>>& GetMovements() const { return movements; }

private:
    std::vector<std::unique_ptr<FieldCutscenePhase>> movements;
    double elapsedMs = 0;
};

// A straight walk or run to a point, without path finding.
class FieldCutscene::FieldCutsceneMovement : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneMovement(XmlReader& reader);

    bool ShouldUpdateOnBegin() const override { return false; }
    void Begin(FieldCutscene* newOwner) override;
    // 300 pixels a second walking, 600 otherwise. Once the target has been passed the character is put on it,
    // standing; a movement that has nowhere to go (or no character) ends in its first update.
    void Update(int msDelta) override;
    void AddNamedCharacterIds(std::vector<std::string>& ids) const override;

    const std::string& GetCharacterId() const { return characterId; }
    Vector2 GetTargetPosition() const { return targetPosition; }
    FieldCharacterState GetMovementState() const { return movementState; }

private:
    std::string characterId;
    Vector2 targetPosition;
    FieldCharacterState movementState = FieldCharacterState::Walking;
    FieldCharacter* character = nullptr;
    // Unit vector; zero when the character already stands on the target.
    Vector2 direction;
    Vector2 currentPosition;
};

// Turns a character to a facing and a sprite direction.
class FieldCutscene::FieldCutsceneOrient : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneOrient(XmlReader& reader);

    bool ShouldUpdateOnBegin() const override { return false; }
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    void AddNamedCharacterIds(std::vector<std::string>& ids) const override;

    CharacterDirection GetDirection() const { return direction; }
    FieldCharacterDirection GetSpriteDirection() const { return spriteDirection; }

private:
    std::string characterId;
    FieldCharacter* character = nullptr;
    CharacterDirection direction = CharacterDirection::Left;
    FieldCharacterDirection spriteDirection = FieldCharacterDirection::Side;
};

// Fades a full-screen sprite in over the scene and makes it the background, or without a sprite fades the
// background out; a fade of 0 ms or less switches at once.
class FieldCutscene::FieldCutsceneSetBackground : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneSetBackground(XmlReader& reader);
    ~FieldCutsceneSetBackground() override;

    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;

    const std::string& GetBackgroundSpriteId() const { return backgroundSpriteId; }
    int GetMsFadeDuration() const { return msFadeDuration; }

private:
    std::string backgroundSpriteId;
    int msFadeDuration = 0;
    // Resolved in the Case's sprite manager at Begin; not owned.
    Sprite* sprite = nullptr;
    std::unique_ptr<EasingFunction> fade;
};

// Pans the camera in 500 ms to a point, or to a character's centre as it stands when the phase begins.
class FieldCutscene::FieldCutsceneCenterCamera : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneCenterCamera(XmlReader& reader);
    ~FieldCutsceneCenterCamera() override;

    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    void AddNamedCharacterIds(std::vector<std::string>& ids) const override;

    const std::string& GetCharacterId() const { return characterId; }
    Vector2 GetCameraCenterPosition() const { return cameraCenterPosition; }

private:
    std::string characterId;
    Vector2 cameraCenterPosition;
    std::unique_ptr<EasingFunction> xEase;
    std::unique_ptr<EasingFunction> yEase;
};

class FieldCutscene::FieldCutscenePause : public FieldCutscenePhase
{
public:
    explicit FieldCutscenePause(XmlReader& reader);

    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;

    int GetMsPauseDuration() const { return msPauseDuration; }

private:
    int msPauseDuration = 0;
    int elapsedMs = 0;
};

// The four audio phases make their one call through the Case's audio manager when they begin.
class FieldCutscene::FieldCutscenePlayBgm : public FieldCutscenePhase
{
public:
    explicit FieldCutscenePlayBgm(XmlReader& reader);
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    const std::string& GetBgmId() const { return bgmId; }

private:
    std::string bgmId;
};

class FieldCutscene::FieldCutsceneStopBgm : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneStopBgm(XmlReader& reader);
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    bool GetIsInstant() const { return isInstant; }

private:
    bool isInstant = false;
};

class FieldCutscene::FieldCutscenePlayAmbiance : public FieldCutscenePhase
{
public:
    explicit FieldCutscenePlayAmbiance(XmlReader& reader);
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    const std::string& GetAmbianceSfxId() const { return ambianceSfxId; }

private:
    std::string ambianceSfxId;
};

class FieldCutscene::FieldCutsceneStopAmbiance : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneStopAmbiance(XmlReader& reader);
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    bool GetIsInstant() const { return isInstant; }

private:
    bool isInstant = false;
};

// Ends the case: writes its seen-dialog list, sets the Case's finished flag and, when it completes the case,
// records it among the completed cases.
class FieldCutscene::FieldCutsceneEndCase : public FieldCutscenePhase
{
public:
    explicit FieldCutsceneEndCase(XmlReader& reader);
    void Begin(FieldCutscene* newOwner) override;
    void Update(int msDelta) override;
    bool GetCompletesCase() const { return completesCase; }

private:
    bool completesCase = false;
};
