// Reading the dialog characters of "case.xml", their lookups, and the portraits' frame: the breakdown flash, the
// speed lines of a zoom, the four characters and the interjection banner.
#include "case/DialogCharacterManager.h"

#include "case/AnimationManager.h"
#include "case/CommonCaseResources.h"
#include "case/DialogCharacter.h"
#include "case/DialogPortraitState.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"

#include <cstdio>

namespace
{

// Keeps the case's characters in one map and turns the state of a conversation into moving
// portraits. Updating and drawing look a character up by id through FindPresentCharacter, so an
// empty or unknown id is skipped rather than dereferenced. Update advances the flash first,
// because its peak decides whether breakdownVideo or the portraits run for that frame. Draw
// advances nothing: it shows what Update left in breakdownVideo, speedLinesVideo, the flash
// opacity and the state. The flash is static data of DialogCharacter, so it is shared by all
// managers and outlives this one.
const std::string gZoomEmotionId = "Zoom";

// The ease's value in whole pixels.
int OffsetOf(const EasingFunction* ease)
{
    return ease != nullptr ? static_cast<int>(ease->GetCurrentValue()) : 0;
}

}

// Defaulted here rather than in the header because the map's unique_ptr needs the complete
// DialogCharacter type, which the header only forward-declares.
DialogCharacterManager::DialogCharacterManager() = default;

DialogCharacterManager::~DialogCharacterManager()
{
    // The holder passed here must be the same pointer that LoadFromXml gave to the characters as
    // their clip holder. The characters still exist during this loop, since members are destroyed
    // after the destructor's body.
    for (const std::string& id : loadedDialogIds)
    {
        ResourceLoader::GetInstance()->UnloadDialog(id, this);
    }
}

void DialogCharacterManager::LoadFromXml(XmlReader& reader)
{
    // Draw and Update test these pointers for null, so clearing them makes a fresh load start with
    // no breakdown on screen and look the speed lines up again at the next zoom. The map is not
    // cleared: characters read earlier stay unless their id comes again.
    breakdownVideo = nullptr;
    speedLinesVideo = nullptr;
    speedLinesRunning = false;

    reader.StartElement("DialogCharacterManager");
    reader.StartElement("CharacterByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        auto character = std::make_unique<DialogCharacter>(reader, this);
        // The ids are copied before the character moves into the map. They stay in the set even if
        // a later entry replaces this character, so its clips are still unloaded at the end, and
        // an id shared by several characters is unloaded once.
        loadedDialogIds.insert(character->GetDialogSoundIds().begin(), character->GetDialogSoundIds().end());
        charactersById[id] = std::move(character);
    }
    reader.EndElement();
    reader.EndElement();
}

// The map keeps ownership: the pointer is good until an entry with the same id is loaded again or
// the manager is destroyed.
DialogCharacter* DialogCharacterManager::GetCharacterFromId(const std::string& id) const
{
    const auto entry = charactersById.find(id);
    return entry == charactersById.end() ? nullptr : entry->second.get();
}

std::string DialogCharacterManager::GetCharacterNameFromId(const std::string& id) const
{
    const DialogCharacter* character = GetCharacterFromId(id);
    return character != nullptr ? character->GetName() : std::string();
}

DialogCharacter* DialogCharacterManager::FindPresentCharacter(const std::string& characterId)
{
    if (characterId.empty())
    {
        return nullptr;
    }
    DialogCharacter* character = GetCharacterFromId(characterId);
    // The insert runs only for an unknown id, and its second value is true only the first time
    // that id is added, which is what limits the line to one per id. The lookup itself is repeated
    // on each call, so a character loaded later is found.
    if (character == nullptr && reportedIds.insert(characterId).second)
    {
        std::printf("WARNING: No dialog character \"%s\" in the case; it is skipped.\n", characterId.c_str());
        std::fflush(stdout);
    }
    return character;
}

void DialogCharacterManager::BeginCharacterEmotion(const std::string& characterId, const std::string& emotionId)
{
    if (DialogCharacter* character = FindPresentCharacter(characterId))
    {
        character->BeginEmotion(emotionId);
    }
}

// Without a character the emotion id is left as it was, even when empty.
void DialogCharacterManager::UpdateCharacter(const std::string& characterId, std::string& emotionId, int msDelta,
                                             bool isFastForwarding, bool skipBlinking)
{
    if (DialogCharacter* character = FindPresentCharacter(characterId))
    {
        character->Update(msDelta, emotionId, isFastForwarding, skipBlinking);
    }
}

void DialogCharacterManager::DrawCharacter(const std::string& characterId, const std::string& emotionId,
                                           bool isTalking, bool advanceMouth, bool isOnRight,
                                           EasingFunction* xOffsetEase)
{
    if (DialogCharacter* character = FindPresentCharacter(characterId))
    {
        character->Draw(emotionId, isTalking, advanceMouth, isOnRight, OffsetOf(xOffsetEase));
    }
}

void DialogCharacterManager::Update(DialogPortraitState& state, int msDelta)
{
    UpdateBreakdownFlash(state, msDelta);
    // This is tested after the flash update, so a video that was just set or dropped at the peak
    // already counts in this frame. The early return also leaves the emotion ids and the
    // interjection slide where they were.
    if (breakdownVideo != nullptr)
    {
        // Frozen on its first picture until the flash has gone.
        if (DialogCharacter::GetBreakdownFlash().outEase.GetIsFinished())
        {
            breakdownVideo->Update(msDelta);
        }
        return;
    }

    // The characters' updates may rewrite these ids: an empty one becomes the default emotion, and
    // a finished one-time emotion becomes its transition. The results are stored back after all
    // four updates, so Draw and the next frame use the new emotions.
    std::string leftEmotion = state.leftCharacterEmotionId;
    std::string leftReplacementEmotion = state.leftReplacementEmotionId;
    std::string rightEmotion = state.rightCharacterEmotionId;
    std::string rightReplacementEmotion = state.rightReplacementEmotionId;

    UpdateSpeedLines(state, msDelta);
    UpdateSide(state.leftCharacterId, leftEmotion, state.leftCharacterIsZoomed, state.isFastForwarding, msDelta);
    UpdateCharacter(state.leftReplacementCharacterId, leftReplacementEmotion, msDelta, state.isFastForwarding, false);
    UpdateSide(state.rightCharacterId, rightEmotion, state.rightCharacterIsZoomed, state.isFastForwarding, msDelta);
    UpdateCharacter(state.rightReplacementCharacterId, rightReplacementEmotion, msDelta, state.isFastForwarding,
                    false);

    state.leftCharacterEmotionId = leftEmotion;
    state.leftReplacementEmotionId = leftReplacementEmotion;
    state.rightCharacterEmotionId = rightEmotion;
    state.rightReplacementEmotionId = rightReplacementEmotion;

    if (state.interjectionSprite != nullptr)
    {
        state.UpdateInterjection(msDelta);
    }
}

void DialogCharacterManager::UpdateBreakdownFlash(DialogPortraitState& state, int msDelta)
{
    BreakdownFlash& flash = DialogCharacter::GetBreakdownFlash();
    // A request that comes while a flash runs waits for it to end.
    if (state.isBreakdownStarting && !flash.inEase.GetIsStarted())
    {
        state.isBreakdownStarting = false;
        flash.inEase.Begin();
        // Clears the finished mark of the previous flash. Update moves the breakdown video only
        // while that mark is set, so a video already on screen stands still as the new flash
        // rises.
        flash.outEase.Reset();
        AudioPlayer::PlaySound("BreakdownSwish");
    }

    if (flash.inEase.GetIsStarted() && !flash.inEase.GetIsFinished())
    {
        flash.inEase.Update(msDelta);
        flash.opacity = flash.inEase.GetCurrentValue();
        if (flash.inEase.GetIsFinished())
        {
            // At the peak the screen is white: the breakdown video takes the portraits' place, or goes.
            breakdownVideo = nullptr;
            // With no position the video has just been dropped and the portraits return. Otherwise
            // the character is taken from that side's main id, never from its replacement, and the
            // topic panel is hidden even if no video was found.
            if (state.breakdownCharacterPosition != CharacterPosition::None)
            {
                const std::string& characterId = state.breakdownCharacterPosition == CharacterPosition::Left
                                                     ? state.leftCharacterId
                                                     : state.rightCharacterId;
                if (DialogCharacter* character = FindPresentCharacter(characterId))
                {
                    breakdownVideo = character->GetBreakdownVideo();
                    if (breakdownVideo == nullptr)
                    {
                        std::printf("WARNING: No breakdown video \"%s\" in the case; the portraits stay.\n",
                                    character->GetBreakdownVideoId().c_str());
                        std::fflush(stdout);
                    }
                }
                if (breakdownVideo != nullptr)
                {
                    breakdownVideo->Reset();
                }
                state.HideConfrontationTopicPanel();
            }
            flash.outEase.Begin();
        }
    }

    // Not an else: in the frame of the peak the out ease has just begun and takes the same
    // msDelta, so the full opacity set above is replaced at once. With a 16 ms frame, the first
    // opacity stored after the peak is about 0.984 (1 - 16/1000).
    if (flash.outEase.GetIsStarted() && !flash.outEase.GetIsFinished())
    {
        flash.outEase.Update(msDelta);
        flash.opacity = flash.outEase.GetCurrentValue();
        if (flash.outEase.GetIsFinished())
        {
            // Without this reset the in ease would still count as started, and no later breakdown
            // request would be accepted.
            flash.inEase.Reset();
            state.isBreakdownFlashFinished = true;
        }
    }
}

// The first zoomed frame only rewinds the video, and later ones advance it, so a zoom opens on the
// first picture. The flag drops only in a frame where neither side is zoomed, so a zoom passing
// straight from one side to the other keeps the lines running.
void DialogCharacterManager::UpdateSpeedLines(const DialogPortraitState& state, int msDelta)
{
    if (!state.leftCharacterIsZoomed && !state.rightCharacterIsZoomed)
    {
        speedLinesRunning = false;
        return;
    }
    if (speedLinesRunning)
    {
        if (speedLinesVideo != nullptr)
        {
            speedLinesVideo->Update(msDelta);
        }
        return;
    }
    speedLinesRunning = true;
    // A missing video is looked up again at the start of the next zoom, not in each frame.
    if (speedLinesVideo == nullptr)
    {
        speedLinesVideo = CommonCaseResources::GetInstance()->GetAnimationManager()->GetVideoFromId("SpeedLines");
    }
    if (speedLinesVideo != nullptr)
    {
        speedLinesVideo->Reset();
    }
}

// A zoomed character is updated twice per frame with the full msDelta. Its blink state is shared
// by all its emotions, so blinking in both calls would count a 16 ms frame as 32 ms.
void DialogCharacterManager::UpdateSide(const std::string& characterId, std::string& emotionId, bool isZoomed,
                                        bool isFastForwarding, int msDelta)
{
    if (!isZoomed)
    {
        UpdateCharacter(characterId, emotionId, msDelta, isFastForwarding, false);
        return;
    }
    // The real emotion keeps running without blinking; the eyes blink in the zoom emotion that is drawn.
    UpdateCharacter(characterId, emotionId, msDelta, isFastForwarding, true);
    // A local copy, because the update may write another emotion id into its argument. Such a
    // change is discarded, and the zoom emotion is passed again next frame.
    std::string zoomEmotion = gZoomEmotionId;
    UpdateCharacter(characterId, zoomEmotion, msDelta, isFastForwarding, false);
}

void DialogCharacterManager::Draw(DialogPortraitState& state)
{
    if (breakdownVideo != nullptr)
    {
        breakdownVideo->Draw(Vector2(0, 0));
    }
    else if (state.leftCharacterIsZoomed)
    {
        DrawZoomed(state.leftCharacterId, state.leftCharacterIsTalking, state.leftCharacterMouthStep, false,
                   state.leftCharacterOffsetEase);
    }
    else if (state.rightCharacterIsZoomed)
    {
        DrawZoomed(state.rightCharacterId, state.rightCharacterIsTalking, state.rightCharacterMouthStep, true,
                   state.rightCharacterOffsetEase);
    }
    else
    {
        DrawCharacter(state.leftCharacterId, state.leftCharacterEmotionId, state.leftCharacterIsTalking,
                      state.leftCharacterMouthStep, false, state.leftCharacterOffsetEase);
        // Each replacement is drawn after the character it replaces and so covers it where they
        // overlap. It is passed as silent, which keeps its mouth on frame 0.
        DrawCharacter(state.leftReplacementCharacterId, state.leftReplacementEmotionId, false, false, false,
                      state.leftReplacementEase);
        DrawCharacter(state.rightCharacterId, state.rightCharacterEmotionId, state.rightCharacterIsTalking,
                      state.rightCharacterMouthStep, true, state.rightCharacterOffsetEase);
        DrawCharacter(state.rightReplacementCharacterId, state.rightReplacementEmotionId, false, false, true,
                      state.rightReplacementEase);
    }

    const BreakdownFlash& flash = DialogCharacter::GetBreakdownFlash();
    // Drawn last, so the flash covers whichever picture was chosen above and hides the switch
    // between portraits and video.
    if (flash.opacity > 0 && flash.image != nullptr)
    {
        flash.image->DrawTinted(Vector2(0, 0), Color(flash.opacity, 1, 1, 1));
    }
}

void DialogCharacterManager::DrawZoomed(const std::string& characterId, bool isTalking, bool advanceMouth,
                                        bool isOnRight, EasingFunction* xOffsetEase)
{
    // Looked up here only for the tint; DrawCharacter finds the character again. With no character
    // the lines still show, tinted white.
    DialogCharacter* character = FindPresentCharacter(characterId);
    if (speedLinesVideo != nullptr)
    {
        // The speed lines run away from the character: mirrored for the right side.
        const Color tint = character != nullptr ? character->GetBackgroundColor() : Color::White;
        speedLinesVideo->DrawFlipped(Vector2(0, 0), isOnRight, tint);
    }
    DrawCharacter(characterId, gZoomEmotionId, isTalking, advanceMouth, isOnRight, xOffsetEase);
}

// The banner follows the slide-in value until the slide-out starts, even once the slide-in has
// finished, and then follows the slide-out value. Before either starts, and after the slide-out
// has finished, x is 0. Unlike the portraits' offsets, this value is not cut to whole pixels here.
void DialogCharacterManager::DrawInterjection(DialogPortraitState& state)
{
    if (state.interjectionSprite == nullptr)
    {
        return;
    }
    const EasingFunction* slideIn = state.interjectionSlideInEase.get();
    const EasingFunction* slideOut = state.interjectionSlideOutEase.get();
    const bool slideOutStarted = slideOut != nullptr && slideOut->GetIsStarted();
    double x = 0;
    if (slideIn != nullptr && slideIn->GetIsStarted() && !slideOutStarted)
    {
        x = slideIn->GetCurrentValue();
    }
    else if (slideOutStarted && !slideOut->GetIsFinished())
    {
        x = slideOut->GetCurrentValue();
    }
    state.interjectionSprite->Draw(Vector2(x, 0));
}
