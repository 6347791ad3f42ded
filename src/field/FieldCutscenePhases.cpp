// The phases of field cutscenes: their XML, the two factories, and what each does from its beginning to its end.
#include "field/FieldCutscene.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/SpriteManager.h"
#include "conversation/SingleActions.h"
#include "field/CutsceneEncounter.h"
#include "field/FieldCharacter.h"
#include "field/FieldXmlReading.h"
#include "foundation/ContentNesting.h"
#include "foundation/EasingFunction.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <iterator>
#include <string>

namespace
{

using Phase = FieldCutscene::FieldCutscenePhase;
using PhaseMaker = std::unique_ptr<Phase> (*)(XmlReader& reader);

// Reads the phases of a field cutscene from XML and runs them frame by frame. A table pairs
// element names with constructors, and both factories search it, the one for concurrent groups
// only through its first entries. Begin stores the owning cutscene and clears the finished flag;
// Update then drives the phase until it sets that flag. Phases act through the owner (characters,
// camera, backgrounds, location changes) or through the current case's sprites and audio. Begin
// must come before Update, because it prepares the character pointers, eases and timers that
// Update uses.
template <typename PhaseClass>
std::unique_ptr<Phase> Make(XmlReader& reader)
{
    return std::make_unique<PhaseClass>(reader);
}

// One row of the factory table. The maker is called while the reader still stands outside the
// element, since each phase constructor opens and closes its own element.
struct PhaseKind
{
    const char* elementName;
    PhaseMaker make;
};

// In the order the factories test them; members of a concurrent group may be only the first ones.
const PhaseKind gPhaseKinds[] = {
    {"FieldCutsceneConversation", &Make<FieldCutscene::FieldCutsceneConversation>},
    {"FieldCutsceneConcurrentMovements", &Make<FieldCutscene::FieldCutsceneConcurrentMovements>},
    {"FieldCutsceneMovement", &Make<FieldCutscene::FieldCutsceneMovement>},
    {"FieldCutsceneOrient", &Make<FieldCutscene::FieldCutsceneOrient>},
    {"FieldCutsceneSetBackground", &Make<FieldCutscene::FieldCutsceneSetBackground>},
    {"FieldCutsceneCenterCamera", &Make<FieldCutscene::FieldCutsceneCenterCamera>},
    {"FieldCutscenePause", &Make<FieldCutscene::FieldCutscenePause>},
    {"FieldCutscenePlayBgm", &Make<FieldCutscene::FieldCutscenePlayBgm>},
    {"FieldCutsceneStopBgm", &Make<FieldCutscene::FieldCutsceneStopBgm>},
    {"FieldCutscenePlayAmbiance", &Make<FieldCutscene::FieldCutscenePlayAmbiance>},
    {"FieldCutsceneStopAmbiance", &Make<FieldCutscene::FieldCutsceneStopAmbiance>},
    {"FieldCutsceneEndCase", &Make<FieldCutscene::FieldCutsceneEndCase>},
};
// Counts the leading rows a concurrent group may use, from the conversation to the camera. A pause
// is the seventh row (index 6), so inside a group it is rejected as unknown. Inserting or moving a
// row above this limit changes what groups accept, so the count must be kept in step with the
// table.
constexpr std::size_t gConcurrentKindCount = 6;

// Builds the phase of the first row whose element is present and throws if none of the first
// kindCount rows matches. kindCount must not exceed the table's length, as the loop indexes the
// table directly.
std::unique_ptr<Phase> LoadPhaseOfKinds(XmlReader& reader, std::size_t kindCount)
{
    for (std::size_t i = 0; i < kindCount; i++)
    {
        if (reader.ElementExists(gPhaseKinds[i].elementName))
        {
            return gPhaseKinds[i].make(reader);
        }
    }
    throw QuillmereException("Unknown phase type.");
}

// The conversion reports a bad name as Unknown; turning that into an exception here stops a
// misspelt state while loading instead of letting it reach a running movement.
FieldCharacterState ReadMovementState(XmlReader& reader)
{
    const std::string text = reader.ReadTextElement("MovementState");
    const FieldCharacterState state = StringToFieldCharacterState(text);
    if (state == FieldCharacterState::Unknown)
    {
        throw QuillmereException("Unknown movement state \"" + text + "\".");
    }
    return state;
}

// None is the conversion's mark for an unrecognised name, so it is refused and never stored as a
// direction.
CharacterDirection ReadDirection(XmlReader& reader)
{
    const std::string text = reader.ReadTextElement("Direction");
    const CharacterDirection direction = StringToCharacterDirection(text);
    if (direction == CharacterDirection::None)
    {
        throw QuillmereException("Unknown character direction \"" + text + "\".");
    }
    return direction;
}

FieldCharacterDirection ReadSpriteDirection(XmlReader& reader)
{
    const std::string text = reader.ReadTextElement("SpriteDirection");
    const FieldCharacterDirection direction = StringToFieldCharacterDirection(text);
    if (direction == FieldCharacterDirection::None)
    {
        throw QuillmereException("Unknown field character direction \"" + text + "\".");
    }
    return direction;
}

// Asks the current case on each call, so no phase keeps an audio manager pointer between its
// loading and its beginning.
AudioManager* CaseAudio()
{
    return Case::GetInstance()->GetAudioManager();
}

}

std::unique_ptr<FieldCutscene::FieldCutscenePhase> FieldCutscene::LoadPhase(XmlReader& reader)
{
    return LoadPhaseOfKinds(reader, std::size(gPhaseKinds));
}

// A group is itself among the permitted kinds, so groups can contain groups; the nesting guard in
// the group's constructor covers that recursion.
std::unique_ptr<FieldCutscene::FieldCutscenePhase> FieldCutscene::LoadConcurrentPhase(XmlReader& reader)
{
    return LoadPhaseOfKinds(reader, gConcurrentKindCount);
}

// Overrides call this first, because their own set-up reads owner. Clearing the flag lets a phase
// that has already finished run again.
void FieldCutscene::FieldCutscenePhase::Begin(FieldCutscene* newOwner)
{
    isFinished = false;
    owner = newOwner;
}

// Phases that name no character add nothing. The overrides only append, so a caller gathering ids
// from several phases keeps the earlier ones, and duplicates stay in the list.
void FieldCutscene::FieldCutscenePhase::AddNamedCharacterIds(std::vector<std::string>&) const {}

// Conversation

FieldCutscene::FieldCutsceneConversation::FieldCutsceneConversation(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneConversation");
    millisecondDelayBeforeBegin = reader.ReadIntElement("MillisecondDelayBeforeBegin");
    encounter = CaseEncounter::LoadFromXml(reader);
    reader.EndElement();
    // The view is obtained once, at loading. Refusing a null here is what lets Begin, Update and
    // Draw use running without testing it.
    running = GetCutsceneView(encounter.get(), runningAdapter);
    if (running == nullptr)
    {
        throw QuillmereException("The encounter of a field cutscene's conversation cannot be run by the cutscene.");
    }
}

FieldCutscene::FieldCutsceneConversation::~FieldCutsceneConversation() = default;

void FieldCutscene::FieldCutsceneConversation::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    running->Begin();
}

// Runs the encounter until it finishes, then resets it, passes on a location change if there is
// one, and only then marks the phase finished.
void FieldCutscene::FieldCutsceneConversation::Update(int msDelta)
{
    running->Update(msDelta);
    if (!running->GetIsFinished())
    {
        return;
    }
    // Only a move to a location names an area; a zoomed view cannot be opened from a cutscene, and an encounter
    // without a request leaves an earlier one in place.
    const LocationChangeRequest request = running->GetLocationChangeRequest();
    // The request above is a copy taken before this reset, so what is handed to the owner does not
    // depend on the state the reset leaves behind.
    running->Reset();
    if (!request.newAreaId.empty())
    {
        owner->SetLocationChangeRequest(request);
    }
    isFinished = true;
}

void FieldCutscene::FieldCutsceneConversation::Draw()
{
    running->Draw();
}

// Concurrent movements

FieldCutscene::FieldCutsceneConcurrentMovements::FieldCutsceneConcurrentMovements(XmlReader& reader)
{
    // Groups inside groups are read (and destroyed) recursively.
    const ContentNestingGuard nesting("FieldCutsceneConcurrentMovements");
    reader.StartElement("FieldCutsceneConcurrentMovements");
    millisecondDelayBeforeBegin = reader.ReadIntElement("MillisecondDelayBeforeBegin");
    reader.StartElement("MovementList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        movements.push_back(LoadConcurrentPhase(reader));
    }
    reader.EndElement();
    reader.EndElement();
}

FieldCutscene::FieldCutsceneConcurrentMovements::~FieldCutsceneConcurrentMovements() = default;

// Begins all members at once; their delays hold back only their updates. A delayed movement or
// camera phase therefore takes its start position when the group begins, not when its delay runs
// out.
void FieldCutscene::FieldCutsceneConcurrentMovements::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    for (const auto& movement : movements)
    {
        movement->Begin(newOwner);
    }
    elapsedMs = 0;
}

void FieldCutscene::FieldCutsceneConcurrentMovements::Update(int msDelta)
{
    // The group's clock includes the current frame before the delays are compared. With a delay of
    // 100 and frames of 60 ms, a member is skipped at 60 and first updated at 120, when it
    // receives the whole 60 ms and not just the 20 past its delay.
    elapsedMs += msDelta;
    // Starts true, so a group without members finishes on its first update.
    bool allFinished = true;
    for (const auto& movement : movements)
    {
        // A finished member is not updated again while the others go on, so its end effects are
        // not repeated.
        if (elapsedMs >= movement->GetMillisecondDelayBeforeBegin() && !movement->GetIsFinished())
        {
            movement->Update(msDelta);
        }
        // A member still waiting for its delay counts as unfinished, so the group cannot end
        // before that member has run.
        allFinished = allFinished && movement->GetIsFinished();
    }
    if (allFinished)
    {
        isFinished = true;
    }
}

void FieldCutscene::FieldCutsceneConcurrentMovements::AddNamedCharacterIds(std::vector<std::string>& ids) const
{
    for (const auto& movement : movements)
    {
        movement->AddNamedCharacterIds(ids);
    }
}

// Movement

FieldCutscene::FieldCutsceneMovement::FieldCutsceneMovement(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneMovement");
    millisecondDelayBeforeBegin = reader.ReadIntElement("MillisecondDelayBeforeBegin");
    characterId = reader.ReadTextElement("CharacterId");
    targetPosition = FieldXmlReading::ReadVectorIn(reader, "TargetPosition");
    movementState = ReadMovementState(reader);
    reader.EndElement();
}

// Looks the character up anew on each run and fixes the direction of travel once; Update then
// follows that straight line without steering again.
void FieldCutscene::FieldCutsceneMovement::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    character = owner->GetCharacter(characterId);
    // With no character under this id the phase is left to end in its first update, so the
    // cutscene carries on without the movement.
    if (character == nullptr)
    {
        direction = Vector2(0, 0);
        return;
    }
    currentPosition = character->position;
    const Vector2 toTarget = targetPosition - currentPosition;
    // A target on the start position has no direction to normalise.
    direction = toTarget.Length() > 0 ? toTarget.Normalize() : Vector2(0, 0);
}

void FieldCutscene::FieldCutsceneMovement::Update(int msDelta)
{
    if (character == nullptr)
    {
        isFinished = true;
        return;
    }
    // The exact comparison is sound because Begin stores a literal zero vector when there is no
    // distance to cover. The character is placed and stands at once, without a frame of walking.
    if (direction == Vector2(0, 0))
    {
        character->position = targetPosition;
        character->SetState(FieldCharacterState::Standing);
        isFinished = true;
        return;
    }
    // Every state other than Walking moves at the faster speed. A 16 ms frame covers 300 * 16 /
    // 1000 = 4.8 pixels when walking and 9.6 otherwise.
    const double pixelsPerSecond = movementState == FieldCharacterState::Walking ? 300.0 : 600.0;
    currentPosition += direction * (pixelsPerSecond * msDelta / 1000.0);
    character->position = currentPosition;
    character->SetState(movementState);
    character->FaceVector(direction);
    // Passed (or reached) once what is left points against the way walked, i.e. the angle between them exceeds a
    // right angle; a character landing exactly on the target counts as arrived.
    if ((targetPosition - currentPosition).Dot(direction) <= 0)
    {
        // Snapping removes the overshoot. Walking 10 pixels in 16 ms frames reaches 4.8, 9.6 and
        // then 14.4; the remaining -4.4 points backwards, so the character is put back on 10 and
        // stands.
        character->position = targetPosition;
        character->SetState(FieldCharacterState::Standing);
        isFinished = true;
    }
}

void FieldCutscene::FieldCutsceneMovement::AddNamedCharacterIds(std::vector<std::string>& ids) const
{
    ids.push_back(characterId);
}

// Orient

FieldCutscene::FieldCutsceneOrient::FieldCutsceneOrient(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneOrient");
    millisecondDelayBeforeBegin = reader.ReadIntElement("MillisecondDelayBeforeBegin");
    characterId = reader.ReadTextElement("CharacterId");
    direction = ReadDirection(reader);
    spriteDirection = ReadSpriteDirection(reader);
    reader.EndElement();
}

void FieldCutscene::FieldCutsceneOrient::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    character = owner->GetCharacter(characterId);
}

// Turns the character in a single update, whatever the frame time. A missing character is passed
// over and the phase still finishes.
void FieldCutscene::FieldCutsceneOrient::Update(int)
{
    if (isFinished)
    {
        return;
    }
    if (character != nullptr)
    {
        character->direction = direction;
        character->SetSpriteDirection(spriteDirection);
    }
    isFinished = true;
}

void FieldCutscene::FieldCutsceneOrient::AddNamedCharacterIds(std::vector<std::string>& ids) const
{
    ids.push_back(characterId);
}

// Set background

FieldCutscene::FieldCutsceneSetBackground::FieldCutsceneSetBackground(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneSetBackground");
    // The sprite id is optional: without one, the phase fades the present background out instead
    // of bringing in a new one.
    if (reader.ElementExists("BackgroundSpriteId"))
    {
        backgroundSpriteId = reader.ReadTextElement("BackgroundSpriteId");
    }
    msFadeDuration = reader.ReadIntElement("MsFadeDuration");
    reader.EndElement();
}

FieldCutscene::FieldCutsceneSetBackground::~FieldCutsceneSetBackground() = default;

// Prepares either a fade-in of a new sprite beside the current background or a fade-out of the
// current one.
void FieldCutscene::FieldCutsceneSetBackground::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    const bool fadesIn = !backgroundSpriteId.empty();
    sprite = nullptr;
    if (fadesIn)
    {
        sprite = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(backgroundSpriteId);
        // The new sprite is handed over at opacity 0, so it is in place but invisible until Update
        // raises it.
        owner->SetIncomingBackground(sprite, 0);
    }
    // Drops the ease of an earlier run. With a duration of zero or less none replaces it, and the
    // first update goes straight to the final state.
    fade.reset();
    if (msFadeDuration > 0)
    {
        // For a fade of 1000 ms, 500 ms in, both directions stand at 0.5: the incoming sprite
        // rising from 0, or the old background falling from 1.
        fade = fadesIn ? std::make_unique<LinearEase>(0, 1, msFadeDuration)
                       : std::make_unique<LinearEase>(1, 0, msFadeDuration);
        fade->Begin();
    }
}

void FieldCutscene::FieldCutsceneSetBackground::Update(int msDelta)
{
    const bool fadesIn = !backgroundSpriteId.empty();
    if (fade != nullptr && !fade->GetIsFinished())
    {
        fade->Update(msDelta);
        // Tested again after the update, so the frame that completes the fade falls through to the
        // final state below instead of waiting for another one.
        if (!fade->GetIsFinished())
        {
            if (fadesIn)
            {
                owner->SetIncomingBackgroundOpacity(fade->GetCurrentValue());
            }
            else
            {
                owner->SetBackgroundOpacity(fade->GetCurrentValue());
            }
            return;
        }
    }
    // A fade-in makes the incoming sprite the background at full opacity; a fade-out leaves no
    // background at opacity 0. The incoming slot is then emptied, so the sprite is not held in
    // both places.
    owner->SetBackground(fadesIn ? sprite : nullptr, fadesIn ? 1.0 : 0.0);
    owner->SetIncomingBackground(nullptr, 0);
    isFinished = true;
}

// Centre camera

FieldCutscene::FieldCutsceneCenterCamera::FieldCutsceneCenterCamera(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneCenterCamera");
    millisecondDelayBeforeBegin = reader.ReadIntElement("MillisecondDelayBeforeBegin");
    // The target is either a character or a fixed point; the point is read only when no character
    // is named.
    if (reader.ElementExists("CharacterId"))
    {
        characterId = reader.ReadTextElement("CharacterId");
    }
    else
    {
        cameraCenterPosition = FieldXmlReading::ReadVectorIn(reader, "CameraCenterPosition");
    }
    reader.EndElement();
}

FieldCutscene::FieldCutsceneCenterCamera::~FieldCutsceneCenterCamera() = default;

void FieldCutscene::FieldCutsceneCenterCamera::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    const Vector2 start = owner->GetCameraCentre();
    if (!characterId.empty())
    {
        // Where the character stands now; later movement is not followed. With no one bound (no partner) the
        // camera stays.
        const FieldCharacter* character = owner->GetCharacter(characterId);
        cameraCenterPosition = character != nullptr ? character->GetCenterPoint() : start;
    }
    // Both axes get the same 500 ms, so they end together. When the target equals the start the
    // camera holds still, but the phase still lasts its full time.
    xEase = std::make_unique<SCurveEase>(start.x, cameraCenterPosition.x, 500);
    yEase = std::make_unique<SCurveEase>(start.y, cameraCenterPosition.y, 500);
    xEase->Begin();
    yEase->Begin();
}

void FieldCutscene::FieldCutsceneCenterCamera::Update(int msDelta)
{
    xEase->Update(msDelta);
    yEase->Update(msDelta);
    owner->SetCameraCentre(Vector2(xEase->GetCurrentValue(), yEase->GetCurrentValue()));
    if (xEase->GetIsFinished() && yEase->GetIsFinished())
    {
        isFinished = true;
    }
}

void FieldCutscene::FieldCutsceneCenterCamera::AddNamedCharacterIds(std::vector<std::string>& ids) const
{
    // A camera phase aimed at a fixed point has no character id, and an empty one must not enter
    // the list.
    if (!characterId.empty())
    {
        ids.push_back(characterId);
    }
}

// Pause

FieldCutscene::FieldCutscenePause::FieldCutscenePause(XmlReader& reader)
{
    reader.StartElement("FieldCutscenePause");
    msPauseDuration = reader.ReadIntElement("MsPauseDuration");
    reader.EndElement();
}

void FieldCutscene::FieldCutscenePause::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    elapsedMs = 0;
}

void FieldCutscene::FieldCutscenePause::Update(int msDelta)
{
    elapsedMs += msDelta;
    // Ends on the first frame that reaches the duration: a 1000 ms pause with 400 ms frames ends
    // at 1200, and the extra 200 ms are not carried over. A duration of zero ends on the first
    // update.
    if (elapsedMs >= msPauseDuration)
    {
        isFinished = true;
    }
}

// Music and ambiance

FieldCutscene::FieldCutscenePlayBgm::FieldCutscenePlayBgm(XmlReader& reader)
{
    reader.StartElement("FieldCutscenePlayBgm");
    bgmId = reader.ReadTextElement("BgmId");
    reader.EndElement();
}

// The music starts here and Update only reports completion, so the cutscene moves on without
// waiting for the track to end.
void FieldCutscene::FieldCutscenePlayBgm::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    CaseAudio()->PlayBgmWithId(bgmId);
}

void FieldCutscene::FieldCutscenePlayBgm::Update(int)
{
    isFinished = true;
}

FieldCutscene::FieldCutsceneStopBgm::FieldCutsceneStopBgm(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneStopBgm");
    isInstant = reader.ReadBooleanElement("IsInstant");
    reader.EndElement();
}

// The stop is requested once, here. Even when it is not instant, the phase finishes on its next
// update and does not wait for the music to fall silent.
void FieldCutscene::FieldCutsceneStopBgm::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    CaseAudio()->StopCurrentBgm(isInstant);
}

void FieldCutscene::FieldCutsceneStopBgm::Update(int)
{
    isFinished = true;
}

FieldCutscene::FieldCutscenePlayAmbiance::FieldCutscenePlayAmbiance(XmlReader& reader)
{
    reader.StartElement("FieldCutscenePlayAmbiance");
    ambianceSfxId = reader.ReadTextElement("AmbianceSfxId");
    reader.EndElement();
}

// As with the music, the sound is started once and the phase does not last as long as the sound
// plays.
void FieldCutscene::FieldCutscenePlayAmbiance::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    CaseAudio()->PlayAmbianceWithId(ambianceSfxId);
}

void FieldCutscene::FieldCutscenePlayAmbiance::Update(int)
{
    isFinished = true;
}

FieldCutscene::FieldCutsceneStopAmbiance::FieldCutsceneStopAmbiance(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneStopAmbiance");
    isInstant = reader.ReadBooleanElement("IsInstant");
    reader.EndElement();
}

void FieldCutscene::FieldCutsceneStopAmbiance::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    CaseAudio()->StopCurrentAmbiance(isInstant);
}

void FieldCutscene::FieldCutsceneStopAmbiance::Update(int)
{
    isFinished = true;
}

// End case

FieldCutscene::FieldCutsceneEndCase::FieldCutsceneEndCase(XmlReader& reader)
{
    reader.StartElement("FieldCutsceneEndCase");
    completesCase = reader.ReadBooleanElement("CompletesCase");
    reader.EndElement();
}

// The case is ended when the phase begins, not when it finishes; completesCase is passed on to
// tell whether it counts as completed.
void FieldCutscene::FieldCutsceneEndCase::Begin(FieldCutscene* newOwner)
{
    FieldCutscenePhase::Begin(newOwner);
    Conversation::EndCaseAction::EndCurrentCase(completesCase);
}

void FieldCutscene::FieldCutsceneEndCase::Update(int)
{
    isFinished = true;
}
