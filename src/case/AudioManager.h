// Background music and the looping ambiance of one owner (the Case, or the menus through the shared resources),
// played by id with one-second stepped fades and ducked while a conversation runs, the owner's sounds and music
// loaded into the audio layer, and footstep sounds chosen by ground texture.
//
// Both managers drive the one audio layer, whose channels, levels and multipliers are global; each remembers its own
// fades, ducks and volume settings. The layer gets a level (volume setting times the fade's value) and a multiplier
// (the duck's value) per channel.
// Threads: no lock. LoadFromXml runs on the case-loading thread; everything else on the main thread.
#pragma once

#include "foundation/EasingFunction.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XmlReader;

class AudioManager
{
public:
    // Takes the music volume from the background-music setting and the ambiance volume from the sound-effects
    // setting, and sends both to the audio layer, when the layer is enabled.
    AudioManager();
    // Stops music, the looping slots and dialog, and unloads what this manager loaded.
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Reads "AudioManager" of "case.xml" and loads its music and sounds; reads nothing while audio is off. A case id
    // equal to one already in the audio layer (the common menu music and sounds) is not loaded: a line is printed
    // and the common one stays, so that the case neither replaces nor, when it goes, unloads it.
    void LoadFromXml(XmlReader& reader);

    // An empty id stops the music. The id already playing goes on (at full volume if a fade was cancelled);
    // music fading out to stop counts as no longer playing and starts anew.
    void PlayBgmWithId(const std::string& id);
    void PauseCurrentBgm();
    void ResumeCurrentBgm();
    void StopCurrentBgm(bool isInstant);

    void PlayAmbianceWithId(const std::string& id);
    // The ambiance has no pause: it fades out and stops, and resuming plays it again from its beginning.
    void PauseCurrentAmbiance();
    void ResumeCurrentAmbiance();
    void StopCurrentAmbiance(bool isInstant);

    // Every frame: advances the fades and ducks and sends their values. A fade sends its end value on the frame it
    // finishes, then pauses or stops what it faded out.
    void Update(int msDelta);

    void SetBgmVolume(double volume);
    void SetAmbianceVolume(double volume);

    // A duck always starts at 1.0 and ends at 0.4; an unduck starts at the last duck value and ends at 1.0.
    void DuckBgm();
    void UnduckBgm();
    void DuckAmbiance();
    void UnduckAmbiance();

    // One random sound of the texture's list at the volume; nothing for a texture without sounds.
    void PlayFootstepSound(const std::string& textureName, double volume);

private:
    enum class FadeEndAction
    {
        Pause = 0,
        None = 1,
        Stop = 2,
    };

    // Every fade and duck: 1000 ms in ten steps of 100 ms, begun at once; it replaces the running one.
    static void StartStepEase(std::unique_ptr<LinearStepEase>& ease, double startValue, double endValue);

    std::vector<std::string> loadedMusicIds;
    std::vector<std::string> loadedSoundIds;
    std::map<std::string, std::vector<std::string>> footstepSoundIdsByTexture;

    FadeEndAction musicFadeEndAction = FadeEndAction::Stop;
    std::unique_ptr<LinearStepEase> musicFade;
    std::unique_ptr<LinearStepEase> musicDuck;
    FadeEndAction ambianceFadeEndAction = FadeEndAction::Stop;
    std::unique_ptr<LinearStepEase> ambianceFade;
    std::unique_ptr<LinearStepEase> ambianceDuck;

    // The level settings, 0 to 1, and the last duck values sent.
    double musicVolume = 0;
    double musicDuckFactor = 1.0;
    double ambianceVolume = 0;
    double ambianceDuckFactor = 1.0;
    // The ambiance that was playing when it was last paused.
    std::string pausedAmbianceId;
};
