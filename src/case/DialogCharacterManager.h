// Every dialog character of the case by id, and the portraits of a conversation on screen: up to four characters
// (one per side and the one replacing it during a character change), the zoom over speed lines, the breakdown flash
// and video, and the interjection banner. The encounter updates and draws them each frame with its conversation
// state.
//
// Threads: LoadFromXml runs on the case-loading thread; everything else on the main thread. No lock.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DialogCharacter;
class DialogPortraitState;
class EasingFunction;
class Video;
class XmlReader;

class DialogCharacterManager
{
public:
    DialogCharacterManager();
    // Unloads the dialog clips its characters preloaded, so that a later case never plays them.
    ~DialogCharacterManager();
    DialogCharacterManager(const DialogCharacterManager&) = delete;
    DialogCharacterManager& operator=(const DialogCharacterManager&) = delete;

    // Reads "DialogCharacterManager" of "case.xml". A repeated id replaces the earlier character, which is released.
    void LoadFromXml(XmlReader& reader);

    // Null for an id not in the map.
    DialogCharacter* GetCharacterFromId(const std::string& id) const;
    // The character's upper-cased name; empty for an empty or unknown id.
    std::string GetCharacterNameFromId(const std::string& id) const;

    // The breakdown flash and video first; while a breakdown video shows, nothing else moves. Then the speed lines,
    // the four characters (with their emotions written back into the state) and the interjection banner.
    void Update(DialogPortraitState& state, int msDelta);
    // The breakdown video, or the zoomed character over the speed lines, or the four portraits; then the flash.
    void Draw(DialogPortraitState& state);
    static void DrawInterjection(DialogPortraitState& state);

    // Each does nothing for an empty character id, and skips, with a line printed once, an id that names no
    // character.
    void BeginCharacterEmotion(const std::string& characterId, const std::string& emotionId);
    void UpdateCharacter(const std::string& characterId, std::string& emotionId, int msDelta, bool isFastForwarding,
                         bool skipBlinking);
    // The offset is the ease's value truncated toward zero, 0 without an ease.
    void DrawCharacter(const std::string& characterId, const std::string& emotionId, bool isTalking,
                       bool advanceMouth, bool isOnRight, EasingFunction* xOffsetEase);

    Video* GetBreakdownVideo() const { return breakdownVideo; }

private:
    // The character of a present id; null for an empty one, and for an unknown one after its line.
    DialogCharacter* FindPresentCharacter(const std::string& characterId);
    void UpdateBreakdownFlash(DialogPortraitState& state, int msDelta);
    void UpdateSpeedLines(const DialogPortraitState& state, int msDelta);
    void UpdateSide(const std::string& characterId, std::string& emotionId, bool isZoomed, bool isFastForwarding,
                    int msDelta);
    void DrawZoomed(const std::string& characterId, bool isTalking, bool advanceMouth, bool isOnRight,
                    EasingFunction* xOffsetEase);

    std::map<std::string, std::unique_ptr<DialogCharacter>> charactersById;
    // Every dialog clip id a character of this manager loaded.
    std::set<std::string> loadedDialogIds;
    // Unknown character ids already reported, so that a per-frame lookup prints its line once.
    std::set<std::string> reportedIds;

    Video* breakdownVideo = nullptr;  // owned by the Case's animation manager
    Video* speedLinesVideo = nullptr;  // owned by the shared animation manager
    // Restarted for the current zoom.
    bool speedLinesRunning = false;
};
