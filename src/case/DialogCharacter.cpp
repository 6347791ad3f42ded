// Reading a dialog character, resolving its ids, and its portrait at play: one-time videos, layers, blinking, the
// mouth and drawing.
#include "case/DialogCharacter.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{

// One flash shared by all characters, not one for each: Initialize sets it up and
// GetBreakdownFlash hands it out for changing.
BreakdownFlash gBreakdownFlash;
DialogCharacter::RandomSource gRandomSource;

// The dialog area at the bottom of the screen is this high; every portrait stands on its top edge.
constexpr int DialogAreaHeight = 180;
constexpr int BlinkFrameMs = 75;

void WarnOfMissing(const char* kind, const std::string& id)
{
    std::printf("WARNING: No %s \"%s\" in the case; it is skipped.\n", kind, id.c_str());
    std::fflush(stdout);
}

Video* ResolveCaseVideo(Video*& kept, const std::string& videoId)
{
    if (kept == nullptr)
    {
        kept = Case::GetInstance()->GetAnimationManager()->GetVideoFromId(videoId);
    }
    return kept;
}

// The x at which a picture of the width stands: against the right edge, or the left one.
double PortraitX(double width, bool isOnRight, int xOffset)
{
    // The offset moves the picture to the right on either side. With a width of 400 and an offset
    // of 10 it stands at x = 10 on the left and at gScreenWidth - 390 on the right.
    return (isOnRight ? gScreenWidth - width : 0.0) + xOffset;
}

double PortraitY(double height)
{
    return gScreenHeight - DialogAreaHeight - height;
}

}

OneTimeEmotion::OneTimeEmotion(XmlReader& reader)
{
    reader.StartElement("OneTimeEmotion");
    if (reader.ElementExists("TransitionToEmotion"))
    {
        transitionToEmotion = reader.ReadTextElement("TransitionToEmotion");
    }
    if (reader.ElementExists("LeadInTime"))
    {
        leadInTime = reader.ReadIntElement("LeadInTime");
    }
    videoId = reader.ReadTextElement("VideoId");
    reader.EndElement();
}

Video* OneTimeEmotion::GetVideo()
{
    // The warning appears once per OneTimeEmotion object, but the lookup repeats on each call
    // until a video is found; after that the kept pointer is returned.
    if (ResolveCaseVideo(video, videoId) == nullptr && !missingVideoReported)
    {
        missingVideoReported = true;
        WarnOfMissing("video", videoId);
    }
    return video;
}

void DialogCharacter::Initialize(Image* breakdownFlashForeground)
{
    gBreakdownFlash.image = breakdownFlashForeground;
    gBreakdownFlash.inEase = LinearEase(0.0, 1.0, 1000);
    gBreakdownFlash.outEase = LinearEase(1.0, 0.0, 1000);
    gBreakdownFlash.opacity = 0;
}

BreakdownFlash& DialogCharacter::GetBreakdownFlash()
{
    return gBreakdownFlash;
}

void DialogCharacter::SetRandomSource(RandomSource source)
{
    gRandomSource = std::move(source);
}

int DialogCharacter::NextRandom()
{
    return gRandomSource ? gRandomSource() : std::rand();
}

int DialogCharacter::RandomHold()
{
    // Gives 2000 to 4000 inclusive: a draw of 0 gives 2000, 2000 gives 4000, and 2001 gives 2000
    // again. The range depends on a random source that returns zero or more, because % keeps the
    // sign of a negative draw.
    return NextRandom() % 2001 + 2000;
}

DialogCharacter::DialogCharacter(XmlReader& reader, const void* clipHolder) : clipHolder(clipHolder)
{
    reader.StartElement("DialogCharacter");
    name = reader.ReadTextElement("Name");
    defaultEmotionId = reader.ReadTextElement("DefaultEmotionId");
    // Byte by byte: only a to z change, so the bytes of UTF-8 letters stay as they are.
    for (char& byte : name)
    {
        if (byte >= 'a' && byte <= 'z')
        {
            byte = static_cast<char>(std::toupper(static_cast<unsigned char>(byte)));
        }
    }

    reader.StartElement("CharacterEmotionBaseSpriteIds");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string emotionId = reader.ReadTextElement("EmotionId");
        baseSpriteIds[emotionId] = reader.ReadTextElement("SpriteId");
    }
    reader.EndElement();

    // These three tables share one shape, a list of ids for each emotion, and stay as ids until an
    // emotion's list is first asked for.
    ReadIdLists(reader, "CharacterEmotionEyeSpriteIds", "SpriteIds", "SpriteId", eyeSpriteIds);
    ReadIdLists(reader, "CharacterEmotionMouthSpriteIds", "SpriteIds", "SpriteId", mouthSpriteIds);
    ReadIdLists(reader, "CharacterEmotionForegroundLayerIds", "AnimationIds", "AnimationId", foregroundLayerIds);

    reader.StartElement("CharacterOneTimeEmotions");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string emotionId = reader.ReadTextElement("EmotionId");
        // The entry's element and the object's own element have the same name, one inside the
        // other. The OneTimeEmotion constructor enters and leaves the inner one, so the EndElement
        // below closes the outer one.
        reader.StartElement("OneTimeEmotion");
        oneTimeEmotions[emotionId] = std::make_unique<OneTimeEmotion>(reader);
        reader.EndElement();
    }
    reader.EndElement();

    // The last argument marks sound ids: their clips are registered now, while sprite and video
    // ids are looked up when first asked for.
    ReadOptionalId(reader, "PresentCorrectEvidenceSpriteId", presentCorrectEvidenceSpriteId, false);
    ReadOptionalId(reader, "PresentCorrectEvidenceSoundId", presentCorrectEvidenceSoundId, true);
    ReadOptionalId(reader, "PresentCorrectEvidencePromptedSoundId", presentCorrectEvidencePromptedSoundId, true);
    ReadOptionalId(reader, "PresentIncorrectEvidenceSpriteId", presentIncorrectEvidenceSpriteId, false);
    ReadOptionalId(reader, "PresentIncorrectEvidenceSoundId", presentIncorrectEvidenceSoundId, true);
    ReadOptionalId(reader, "PressStatementSpriteId", pressStatementSpriteId, false);
    ReadOptionalId(reader, "PressStatementSoundId", pressStatementSoundId, true);
    ReadOptionalId(reader, "InterjectionSpriteId", interjectionSpriteId, false);
    ReadOptionalId(reader, "InterjectionSoundId", interjectionSoundId, true);
    ReadOptionalId(reader, "BreakdownVideoId", breakdownVideoId, false);
    ReadOptionalId(reader, "HealthBackgroundSpriteId", healthBackgroundSpriteId, false);
    ReadOptionalId(reader, "EntranceForegroundSpriteId", entranceForegroundSpriteId, false);
    if (reader.ElementExists("BackgroundColor"))
    {
        reader.StartElement("BackgroundColor");
        backgroundColor = Color(&reader);
        reader.EndElement();
    }
    reader.EndElement();
}

DialogCharacter::~DialogCharacter() = default;

void DialogCharacter::ReadIdLists(XmlReader& reader, const char* tableName, const char* listName, const char* idName,
                                  IdListsByEmotion& lists)
{
    reader.StartElement(tableName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // A repeated emotion starts its list again.
        std::vector<std::string>& ids = lists[reader.ReadTextElement("EmotionId")];
        ids.clear();
        reader.StartElement(listName);
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            ids.push_back(reader.ReadTextElement(idName));
        }
        reader.EndElement();
    }
    reader.EndElement();
}

void DialogCharacter::ReadOptionalId(XmlReader& reader, const char* elementName, std::string& field, bool isSoundId)
{
    if (!reader.ElementExists(elementName))
    {
        return;
    }
    field = reader.ReadTextElement(elementName);
    if (isSoundId)
    {
        // The clip is the id followed by ".ogg"; one missing from the archives registers nothing.
        ResourceLoader::GetInstance()->LoadDialog(field, field, clipHolder);
        dialogSoundIds.push_back(field);
    }
}

// Like the sprite getters after it, passes the kept pointer and the id to ResolveCaseSprite on
// demand, so reading the character needs nothing from the sprite manager.
Sprite* DialogCharacter::GetPresentCorrectEvidenceSprite()
{
    return ResolveCaseSprite(presentCorrectEvidenceSprite, presentCorrectEvidenceSpriteId);
}

Sprite* DialogCharacter::GetPresentIncorrectEvidenceSprite()
{
    return ResolveCaseSprite(presentIncorrectEvidenceSprite, presentIncorrectEvidenceSpriteId);
}

Sprite* DialogCharacter::GetPressStatementSprite()
{
    return ResolveCaseSprite(pressStatementSprite, pressStatementSpriteId);
}

Sprite* DialogCharacter::GetInterjectionSprite()
{
    return ResolveCaseSprite(interjectionSprite, interjectionSpriteId);
}

Sprite* DialogCharacter::GetHealthBackgroundSprite()
{
    return ResolveCaseSprite(healthBackgroundSprite, healthBackgroundSpriteId);
}

Sprite* DialogCharacter::GetEntranceForegroundSprite()
{
    return ResolveCaseSprite(entranceForegroundSprite, entranceForegroundSpriteId);
}

Sprite* DialogCharacter::GetEntranceForegroundWhiteSprite()
{
    return ResolveCaseSprite(entranceForegroundWhiteSprite, entranceForegroundSpriteId + "White");
}

Video* DialogCharacter::GetBreakdownVideo()
{
    return ResolveCaseVideo(breakdownVideo, breakdownVideoId);
}

// This is how the class tells a one-time emotion from an ordinary one, for which it returns null.
// The character keeps ownership of the result.
OneTimeEmotion* DialogCharacter::FindOneTimeEmotion(const std::string& emotionId) const
{
    const auto entry = oneTimeEmotions.find(emotionId);
    return entry == oneTimeEmotions.end() ? nullptr : entry->second.get();
}

int DialogCharacter::GetOneTimeEmotionLeadInTime(const std::string& emotionId) const
{
    const OneTimeEmotion* emotion = FindOneTimeEmotion(emotionId);
    return emotion != nullptr ? emotion->GetLeadInTime() : 0;
}

Sprite* DialogCharacter::GetBaseSpriteForEmotion(const std::string& emotionId)
{
    // A one-time emotion shows a video instead of sprites, so it has no base sprite even if the
    // table lists one.
    if (FindOneTimeEmotion(emotionId) != nullptr)
    {
        return nullptr;
    }
    const auto cached = baseSpriteCache.find(emotionId);
    if (cached != baseSpriteCache.end())
    {
        return cached->second;
    }
    const auto id = baseSpriteIds.find(emotionId);
    Sprite* sprite = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(
        id != baseSpriteIds.end() ? id->second : std::string());
    // A null result is cached as well, so an id without a sprite is looked up once per emotion.
    baseSpriteCache[emotionId] = sprite;
    return sprite;
}

// Returns null rather than an empty list, which lets GetEyeSprite and GetMouthSprite use front and
// back without a test of their own. The pointer leads into a std::map, whose elements stay in
// place when others are added.
const std::vector<Sprite*>* DialogCharacter::GetSpriteList(const std::string& emotionId, const IdListsByEmotion& ids,
                                                           std::map<std::string, std::vector<Sprite*>>& cache)
{
    const auto cached = cache.find(emotionId);
    if (cached != cache.end())
    {
        return &cached->second;
    }
    const auto idList = ids.find(emotionId);
    if (idList == ids.end() || idList->second.empty())
    {
        return nullptr;
    }
    // Unknown ids stay in the list as null, so that frame indices keep their meaning; drawing skips them.
    std::vector<Sprite*>& sprites = cache[emotionId];
    for (const std::string& id : idList->second)
    {
        sprites.push_back(Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(id));
    }
    return &sprites;
}

const std::vector<Animation*>* DialogCharacter::GetForegroundLayerAnimations(const std::string& emotionId)
{
    const auto cached = foregroundLayerCache.find(emotionId);
    if (cached != foregroundLayerCache.end())
    {
        return &cached->second;
    }
    const auto idList = foregroundLayerIds.find(emotionId);
    if (idList == foregroundLayerIds.end() || idList->second.empty())
    {
        return nullptr;
    }
    std::vector<Animation*>& layers = foregroundLayerCache[emotionId];
    for (const std::string& id : idList->second)
    {
        Animation* layer = Case::GetInstance()->GetAnimationManager()->GetAnimationFromId(id);
        // Left out of the list, unlike unknown sprites, as layers are walked in order and not
        // picked by index. The list is cached, so the warning is not repeated on later calls for
        // the emotion. It may be empty when no id resolves.
        if (layer == nullptr)
        {
            WarnOfMissing("animation", id);
            continue;
        }
        layers.push_back(layer);
    }
    return &layers;
}

Sprite* DialogCharacter::GetEyeSprite(const std::string& emotionId)
{
    const std::vector<Sprite*>* sprites = GetSpriteList(emotionId, eyeSpriteIds, eyeSpriteCache);
    if (sprites == nullptr)
    {
        return nullptr;
    }
    // eyeFrameIndex belongs to the character, not to the emotion, so it may lie beyond this
    // emotion's list until the next blink update: index 3 with two sprites gives the last one.
    return eyeFrameIndex < static_cast<int>(sprites->size()) ? (*sprites)[eyeFrameIndex] : sprites->back();
}

Sprite* DialogCharacter::GetMouthSprite(const std::string& emotionId, bool isTalking, bool advanceMouth)
{
    const std::vector<Sprite*>* sprites = GetSpriteList(emotionId, mouthSpriteIds, mouthSpriteCache);
    if (sprites == nullptr)
    {
        return nullptr;
    }
    const int count = static_cast<int>(sprites->size());
    // At rest the first sprite shows, while the queue and mouthFrameIndex keep their values for
    // the next time the character talks.
    if (!isTalking)
    {
        return sprites->front();
    }
    if (advanceMouth)
    {
        // Refilled only when empty, so that each frame of a round is used up before any of them
        // comes again.
        if (mouthFrameQueue.empty())
        {
            RefillMouthQueue(count);
        }
        // The queue outlives emotion changes: indices of a longer list than this emotion's are dropped.
        mouthFrameIndex = 0;
        // With 4 and 1 left from a five-frame list and a count of 3, the 4 is dropped and 1 is
        // shown. With only 3 and 4 left, the queue runs out and frame 0 shows until the next
        // advance refills it.
        while (!mouthFrameQueue.empty())
        {
            const int index = mouthFrameQueue.front();
            mouthFrameQueue.pop_front();
            if (index < count)
            {
                mouthFrameIndex = index;
                break;
            }
        }
    }
    return mouthFrameIndex < count ? (*sprites)[mouthFrameIndex] : sprites->back();
}

void DialogCharacter::RefillMouthQueue(int count)
{
    for (int index = 0; index < count; ++index)
    {
        mouthFrameQueue.push_back(index);
    }
    // A Fisher-Yates shuffle from the front: the element at i changes places with one at 0 to i,
    // itself included. For three frames, position 1 swaps within 0 to 1, then position 2 within 0
    // to 2.
    for (size_t i = 1; i < mouthFrameQueue.size(); ++i)
    {
        std::swap(mouthFrameQueue[i], mouthFrameQueue[static_cast<size_t>(NextRandom()) % (i + 1)]);
    }
    // A round never begins with the rest frame 0.
    if (mouthFrameQueue.size() > 1 && mouthFrameQueue.front() == 0)
    {
        // For example, 0, 2, 1 becomes 2, 0, 1. A list of one frame keeps its 0.
        std::swap(mouthFrameQueue[0], mouthFrameQueue[1]);
    }
}

// Returns a reference to the argument or to the member, without a copy, so the result must not
// outlive the string passed in.
const std::string& DialogCharacter::EffectiveEmotion(const std::string& emotionId) const
{
    return emotionId.empty() ? defaultEmotionId : emotionId;
}

// Rewinds what the emotion plays over time, its one-time video and its layers. The blink and the
// mouth queue are not touched and carry on across emotions.
void DialogCharacter::BeginEmotion(const std::string& emotionId)
{
    const std::string& emotion = EffectiveEmotion(emotionId);
    if (OneTimeEmotion* oneTime = FindOneTimeEmotion(emotion))
    {
        if (Video* video = oneTime->GetVideo())
        {
            video->Reset();
        }
    }
    if (const std::vector<Animation*>* layers = GetForegroundLayerAnimations(emotion))
    {
        for (Animation* layer : *layers)
        {
            layer->Begin();
        }
    }
}

// emotionId goes in and out: an empty id becomes the default, and a finished one-time emotion is
// replaced by its successor, so the caller has to keep the changed string for later calls.
void DialogCharacter::Update(int msDelta, std::string& emotionId, bool isFastForwarding, bool skipBlinking)
{
    if (emotionId.empty())
    {
        emotionId = defaultEmotionId;
    }
    if (OneTimeEmotion* oneTime = FindOneTimeEmotion(emotionId))
    {
        Video* video = oneTime->GetVideo();
        if (video != nullptr)
        {
            if (isFastForwarding)
            {
                video->SkipToEnd();
            }
            else
            {
                video->Update(msDelta);
            }
            if (!video->IsFinished())
            {
                return;
            }
        }
        // With no successor the emotion stays on its finished video.
        if (oneTime->GetTransitionToEmotion().empty())
        {
            return;
        }
        // A one-time emotion whose video is missing gets here at once and moves straight to its
        // successor. Restart is called only on leaving the emotion.
        if (video != nullptr)
        {
            video->Restart();
        }
        // From here on the successor is updated in the same call, with the whole msDelta. If it is
        // a one-time emotion too, its video first advances in the next call.
        emotionId = oneTime->GetTransitionToEmotion();
    }

    if (const std::vector<Animation*>* layers = GetForegroundLayerAnimations(emotionId))
    {
        for (Animation* layer : *layers)
        {
            layer->Update(msDelta);
        }
    }

    const auto eyes = eyeSpriteIds.find(emotionId);
    // Returning here freezes the blink without resetting it. AdvanceBlink relies on this test: its
    // at() would throw on an emotion without an entry, and its loop needs at least one duration.
    if (skipBlinking || eyes == eyeSpriteIds.end() || eyes->second.empty())
    {
        return;
    }
    AdvanceBlink(msDelta, emotionId);
}

void DialogCharacter::AdvanceBlink(int msDelta, const std::string& emotionId)
{
    const size_t eyeCount = eyeSpriteIds.at(emotionId).size();
    // Emotions with equal numbers of eye frames share the running durations, so a change between
    // them does not disturb the blink.
    if (eyeFrameDurations.empty() || eyeFrameDurations.size() != eyeCount)
    {
        BuildEyeFrameDurations(emotionId);
        // An emotion with fewer eye frames than the blink had reached: the eyes open again, for the fresh hold.
        if (eyeFrameIndex >= static_cast<int>(eyeFrameDurations.size()))
        {
            eyeFrameIndex = 0;
            eyeElapsed = 0;
        }
    }
    eyeElapsed += msDelta;
    // Several frames may pass in one call. With durations 2500, 75, 75 and 2600 elapsed on frame
    // 0, 2500 is taken off, leaving 100, then 75, leaving 25, and the eyes stay on frame 2.
    while (eyeFrameDurations[eyeFrameIndex] < eyeElapsed)
    {
        eyeElapsed -= eyeFrameDurations[eyeFrameIndex];
        ++eyeFrameIndex;
        if (eyeFrameIndex >= static_cast<int>(eyeFrameDurations.size()))
        {
            eyeFrameIndex = 0;
            // A new hold is drawn each time the eyes return to frame 0, so the waits between
            // blinks vary.
            eyeFrameDurations[0] = RandomHold();
        }
    }
}

void DialogCharacter::BuildEyeFrameDurations(const std::string& emotionId)
{
    eyeFrameDurations.clear();
    // Frame 0 gets the random hold and the others a fixed time: three eye frames give the hold, 75
    // and 75, a blink of 150 ms.
    eyeFrameDurations.push_back(RandomHold());
    const auto eyes = eyeSpriteIds.find(emotionId);
    const size_t eyeCount = eyes != eyeSpriteIds.end() ? eyes->second.size() : 0;
    for (size_t frame = 1; frame < eyeCount; ++frame)
    {
        eyeFrameDurations.push_back(BlinkFrameMs);
    }
}

void DialogCharacter::Draw(const std::string& emotionId, bool isTalking, bool advanceMouth, bool isOnRight,
                           int xOffset)
{
    const std::string& emotion = EffectiveEmotion(emotionId);
    if (OneTimeEmotion* oneTime = FindOneTimeEmotion(emotion))
    {
        if (const Video* video = oneTime->GetVideo())
        {
            video->DrawFlipped(Vector2(PortraitX(video->GetWidth(), isOnRight, xOffset), PortraitY(video->GetHeight())),
                               !isOnRight, Color::White);
        }
        // Nothing else is drawn for a one-time emotion, and an advance pulse given meanwhile
        // leaves the mouth queue alone.
        return;
    }

    Sprite* base = GetBaseSpriteForEmotion(emotion);
    Sprite* eyes = GetEyeSprite(emotion);
    // The mouth moves on here, once per advance pulse.
    Sprite* mouth = GetMouthSprite(emotion, isTalking, advanceMouth);
    const std::vector<Animation*>* layers = GetForegroundLayerAnimations(emotion);
    // Tested after GetMouthSprite, so an advance pulse counts even when there is no base sprite to
    // draw.
    if (base == nullptr)
    {
        return;
    }
    // Eyes, mouth and layers are overlays sharing the base sprite's top-left corner, all mirrored alike.
    const Vector2 position(PortraitX(base->GetWidth(), isOnRight, xOffset), PortraitY(base->GetHeight()));
    const bool mirrored = !isOnRight;
    base->DrawScaled(position, Color::White, 1.0, mirrored);
    if (eyes != nullptr)
    {
        eyes->DrawScaled(position, Color::White, 1.0, mirrored);
    }
    if (mouth != nullptr)
    {
        mouth->DrawScaled(position, Color::White, 1.0, mirrored);
    }
    if (layers != nullptr)
    {
        for (Animation* layer : *layers)
        {
            layer->DrawFlipped(position, mirrored, 1.0);
        }
    }
}
