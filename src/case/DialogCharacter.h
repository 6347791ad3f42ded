// A dialog character: the large portrait of someone who speaks in a conversation, by emotion (a base sprite with
// blinking eyes, a moving mouth and foreground-layer animations, or a one-time video that turns into another
// emotion), with the art and sounds of its dramatic moments. It also keeps its own blink and mouth state, which
// carries over between emotions and conversations.
//
// Ids are resolved in the Case's sprite and animation managers on first use, never while loading, and kept.
// Threads: read on the case-loading thread (which also preloads the dialog clips); everything else on the main
// thread. No lock. Performance: once an emotion's ids are resolved, drawing a portrait costs four cache lookups.
#pragma once

#include "foundation/Color.h"
#include "foundation/EasingFunction.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Animation;
class Image;
class Sprite;
class Video;
class XmlReader;

// An emotion that plays a video once and then, unless it has none, hands over to its transition emotion.
class OneTimeEmotion
{
public:
    // Reads the inner "OneTimeEmotion" child of the reader's current element.
    explicit OneTimeEmotion(XmlReader& reader);

    // The video in the Case's animation manager; looked up again while not found, with a line printed once.
    Video* GetVideo();

    const std::string& GetTransitionToEmotion() const { return transitionToEmotion; }
    // Milliseconds by which a dialog line switches to this emotion early.
    int GetLeadInTime() const { return leadInTime; }
    const std::string& GetVideoId() const { return videoId; }

private:
    std::string transitionToEmotion;
    int leadInTime = 0;
    std::string videoId;
    Video* video = nullptr;  // owned by the Case's animation manager
    bool missingVideoReported = false;
};

// The full-screen flash of a breakdown, shared by every character and run by the dialog character manager.
struct BreakdownFlash
{
    Image* image = nullptr;  // kept by start-up for the whole run
    LinearEase inEase{0.0, 1.0, 1000};
    LinearEase outEase{1.0, 0.0, 1000};
    // 0 while no flash shows.
    double opacity = 0;
};

class DialogCharacter
{
public:
    // Start-up, main thread: the image "image/BreakdownFlashForeground.png" (null when missing); the flash eases
    // start idle and the opacity at 0.
    static void Initialize(Image* breakdownFlashForeground);
    static BreakdownFlash& GetBreakdownFlash();

    // Blink holds and mouth shuffles draw from this; an empty source restores the C library's rand(). Tests.
    using RandomSource = std::function<int()>;
    static void SetRandomSource(RandomSource source);

    // Reads the "DialogCharacter" child of the reader's current element and preloads the clip of every sound id it
    // names into the audio layer's dialog store, for the holder that will unload them (its manager).
    DialogCharacter(XmlReader& reader, const void* clipHolder);
    ~DialogCharacter();
    DialogCharacter(const DialogCharacter&) = delete;
    DialogCharacter& operator=(const DialogCharacter&) = delete;

    const std::string& GetName() const { return name; }
    const std::string& GetDefaultEmotionId() const { return defaultEmotionId; }
    const std::string& GetPresentCorrectEvidenceSpriteId() const { return presentCorrectEvidenceSpriteId; }
    const std::string& GetPresentCorrectEvidenceSoundId() const { return presentCorrectEvidenceSoundId; }
    const std::string& GetPresentCorrectEvidencePromptedSoundId() const
    {
        return presentCorrectEvidencePromptedSoundId;
    }
    const std::string& GetPresentIncorrectEvidenceSpriteId() const { return presentIncorrectEvidenceSpriteId; }
    const std::string& GetPresentIncorrectEvidenceSoundId() const { return presentIncorrectEvidenceSoundId; }
    const std::string& GetPressStatementSpriteId() const { return pressStatementSpriteId; }
    const std::string& GetPressStatementSoundId() const { return pressStatementSoundId; }
    const std::string& GetInterjectionSpriteId() const { return interjectionSpriteId; }
    const std::string& GetInterjectionSoundId() const { return interjectionSoundId; }
    const std::string& GetBreakdownVideoId() const { return breakdownVideoId; }
    const std::string& GetHealthBackgroundSpriteId() const { return healthBackgroundSpriteId; }
    const std::string& GetEntranceForegroundSpriteId() const { return entranceForegroundSpriteId; }
    Color GetBackgroundColor() const { return backgroundColor; }
    // The sound ids whose clips this character asked the audio layer to load, in the order they were read.
    const std::vector<std::string>& GetDialogSoundIds() const { return dialogSoundIds; }

    // Each is resolved on first use and kept; null (looked up again next time) while the id names nothing.
    Sprite* GetPresentCorrectEvidenceSprite();
    Sprite* GetPresentIncorrectEvidenceSprite();
    Sprite* GetPressStatementSprite();
    Sprite* GetInterjectionSprite();
    Sprite* GetHealthBackgroundSprite();
    Sprite* GetEntranceForegroundSprite();
    // The sprite whose id is the entrance sprite's followed by "White".
    Sprite* GetEntranceForegroundWhiteSprite();
    Video* GetBreakdownVideo();

    // 0 when the emotion is no one-time emotion.
    int GetOneTimeEmotionLeadInTime(const std::string& emotionId) const;
    // Null for a one-time emotion; otherwise resolved once per emotion, null included.
    Sprite* GetBaseSpriteForEmotion(const std::string& emotionId);
    // The emotion's layers, resolved once; null when it has none. Ids that name no animation are left out, with a
    // line printed.
    const std::vector<Animation*>* GetForegroundLayerAnimations(const std::string& emotionId);
    // The current blink frame; null without eye sprites.
    Sprite* GetEyeSprite(const std::string& emotionId);
    // Frame 0 while silent; while talking, the current frame, which moves on to the next of a shuffled round of the
    // frames at each advance. Null without mouth sprites.
    Sprite* GetMouthSprite(const std::string& emotionId, bool isTalking, bool advanceMouth);

    // The emotion (empty: the default one) starts over: its one-time video rewinds and its layers begin.
    void BeginEmotion(const std::string& emotionId);
    // Advances the one-time video (to its end when fast-forwarding), the layers and, unless skipBlinking, the blink.
    // The caller's emotion id becomes the default one when empty, and the transition emotion once a one-time video
    // has finished; a one-time emotion without a video counts as finished.
    void Update(int msDelta, std::string& emotionId, bool isFastForwarding, bool skipBlinking);
    // Stands on the dialog area's top edge (its lower edge at y = 360): at the right edge as authored, or at the left
    // edge mirrored, moved by xOffset.
    void Draw(const std::string& emotionId, bool isTalking, bool advanceMouth, bool isOnRight, int xOffset);
    // Frame 0 holds 2000 to 4000 ms between blinks, every further eye frame 75 ms.
    void BuildEyeFrameDurations(const std::string& emotionId);

    // The blink state, for tests and the portrait code.
    int GetEyeFrameIndex() const { return eyeFrameIndex; }
    const std::vector<int>& GetEyeFrameDurations() const { return eyeFrameDurations; }

private:
    using IdListsByEmotion = std::map<std::string, std::vector<std::string>>;

    static int NextRandom();
    static int RandomHold();
    static void ReadIdLists(XmlReader& reader, const char* tableName, const char* listName, const char* idName,
                            IdListsByEmotion& lists);
    // The emotion as the runtime uses it: the default one for an empty id.
    const std::string& EffectiveEmotion(const std::string& emotionId) const;
    OneTimeEmotion* FindOneTimeEmotion(const std::string& emotionId) const;
    // The emotion's resolved sprites, built once from its ids; null when it has no ids.
    const std::vector<Sprite*>* GetSpriteList(const std::string& emotionId, const IdListsByEmotion& ids,
                                              std::map<std::string, std::vector<Sprite*>>& cache);
    // Reads an optional id element; a sound id's clip is preloaded.
    void ReadOptionalId(XmlReader& reader, const char* elementName, std::string& field, bool isSoundId);
    void AdvanceBlink(int msDelta, const std::string& emotionId);
    void RefillMouthQueue(int count);

    std::map<std::string, std::string> baseSpriteIds;
    IdListsByEmotion eyeSpriteIds;
    IdListsByEmotion mouthSpriteIds;
    IdListsByEmotion foregroundLayerIds;
    std::map<std::string, std::unique_ptr<OneTimeEmotion>> oneTimeEmotions;
    // Caches of what the ids resolve to; the sprites and animations belong to the Case's managers.
    std::map<std::string, Sprite*> baseSpriteCache;
    std::map<std::string, std::vector<Sprite*>> eyeSpriteCache;
    std::map<std::string, std::vector<Sprite*>> mouthSpriteCache;
    std::map<std::string, std::vector<Animation*>> foregroundLayerCache;

    std::string name;
    std::string defaultEmotionId;
    std::string presentCorrectEvidenceSpriteId;
    std::string presentCorrectEvidenceSoundId;
    std::string presentCorrectEvidencePromptedSoundId;
    std::string presentIncorrectEvidenceSpriteId;
    std::string presentIncorrectEvidenceSoundId;
    std::string pressStatementSpriteId;
    std::string pressStatementSoundId;
    std::string interjectionSpriteId;
    std::string interjectionSoundId;
    std::string breakdownVideoId;
    std::string healthBackgroundSpriteId;
    std::string entranceForegroundSpriteId;
    Color backgroundColor;
    std::vector<std::string> dialogSoundIds;
    // Who unloads the clips: the manager, once the character is gone.
    const void* clipHolder = nullptr;

    Sprite* presentCorrectEvidenceSprite = nullptr;
    Sprite* presentIncorrectEvidenceSprite = nullptr;
    Sprite* pressStatementSprite = nullptr;
    Sprite* interjectionSprite = nullptr;
    Video* breakdownVideo = nullptr;
    Sprite* healthBackgroundSprite = nullptr;
    Sprite* entranceForegroundSprite = nullptr;
    Sprite* entranceForegroundWhiteSprite = nullptr;

    int eyeFrameIndex = 0;
    int eyeElapsed = 0;  // ms in the current blink frame
    std::vector<int> eyeFrameDurations;  // ms per blink frame
    int mouthFrameIndex = 0;
    std::deque<int> mouthFrameQueue;  // the rest of the current shuffled round
};
