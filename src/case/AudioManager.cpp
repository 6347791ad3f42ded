// Loading an owner's audio, the music and ambiance with their stepped fades and ducks, and footsteps.
#include "case/AudioManager.h"

#include "foundation/AudioPlayer.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "shell/PerUserFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

// Drives two channels, music and ambiance, through shared helpers that reach AudioPlayer by the
// function pointers each channel holds. A request that fades or ducks only starts an ease; Update
// moves the eases on by the elapsed milliseconds and carries out the end action when a fade
// finishes, so it has to be called regularly. Fades scale the level while ducks use a separate
// multiplier, so both can run at once. LoadFromXml notes the ids it loads, and the destructor
// unloads just those.
constexpr int FadeMilliseconds = 1000;
constexpr int FadeSteps = 10;
constexpr double DuckedFactor = 0.4;

// Keeps an id once however often the XML lists it, so the destructor asks for one unload per id.
void Remember(std::vector<std::string>& ids, const std::string& id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
    {
        ids.push_back(id);
    }
}

}

// The function pointers must stand in the order of Channel's members. Ambiance takes its volume
// from the sound effects setting, not from the music's.
AudioManager::AudioManager()
    : music{&AudioPlayer::GetPlayingMusic, &AudioPlayer::ClearPlayingMusic, &AudioPlayer::PlayMusic,
            &AudioPlayer::StopMusic, &AudioPlayer::SetMusicVolume, &AudioPlayer::SetMusicVolumeMultiplier},
      ambiance{&AudioPlayer::GetPlayingAmbiance, &AudioPlayer::ClearPlayingAmbiance, &AudioPlayer::PlayAmbiance,
               &AudioPlayer::StopAmbiance, &AudioPlayer::SetAmbianceVolume, &AudioPlayer::SetAmbianceVolumeMultiplier}
{
    if (AudioPlayer::IsEnabled())
    {
        music.volume = gBackgroundMusicVolume;
        ambiance.volume = gSoundEffectsVolume;
        music.setLevel(music.volume);
        ambiance.setLevel(ambiance.volume);
    }
}

AudioManager::~AudioManager()
{
    if (!AudioPlayer::IsEnabled())
    {
        return;
    }
    // Music, looping sounds and dialog stop before their audio is unloaded below.
    AudioPlayer::StopMusic();
    AudioPlayer::StopLoopingSoundSlots();
    AudioPlayer::StopDialog();
    for (const std::string& id : loadedMusicIds)
    {
        ResourceLoader::GetInstance()->UnloadMusic(id, this);
    }
    for (const std::string& id : loadedSoundIds)
    {
        ResourceLoader::GetInstance()->UnloadSound(id, this);
    }
}

void AudioManager::LoadFromXml(XmlReader& reader)
{
    // With audio disabled the reader is left where it was and no id is noted.
    if (!AudioPlayer::IsEnabled())
    {
        return;
    }
    ResourceLoader* loader = ResourceLoader::GetInstance();
    reader.StartElement("AudioManager");

    reader.StartElement("BgmIdToFilePathDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("BgmId");
        const std::string path = reader.ReadTextElement("FilePath");
        // An id this manager loaded earlier skips the check for common music, so a repeated entry
        // is loaded again with its own path.
        const bool ownId = std::find(loadedMusicIds.begin(), loadedMusicIds.end(), id) != loadedMusicIds.end();
        // Music that no case holds is the program's own; one held by another case (replaced, not yet deleted) is
        // loaded again for this one.
        if (!ownId && AudioPlayer::HasMusic(id) && !loader->IsMusicHeld(id))
        {
            std::printf("Case music \"%s\" has the id of common music; the common music is kept.\n", id.c_str());
            // The id is not remembered, so the destructor will not unload the common music.
            continue;
        }
        loader->LoadMusic(id, path, this);
        Remember(loadedMusicIds, id);
    }
    reader.EndElement();

    reader.StartElement("SfxIdToFilePathDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("SfxId");
        const std::string path = reader.ReadTextElement("FilePath");
        const bool ownId = std::find(loadedSoundIds.begin(), loadedSoundIds.end(), id) != loadedSoundIds.end();
        if (!ownId && AudioPlayer::HasSound(id) && !loader->IsSoundHeld(id))
        {
            std::printf("Case sound \"%s\" has the id of a common sound; the common sound is kept.\n", id.c_str());
            continue;
        }
        loader->LoadSound(id, path, this);
        Remember(loadedSoundIds, id);
    }
    reader.EndElement();
    // Pushes the messages above out at once, even when stdout is buffered.
    std::fflush(stdout);

    reader.StartElement("FootstepSoundIdListByTexture");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // The entry is created even if its list turns out empty, which PlayFootstepSound allows
        // for. A texture named twice collects the sounds of both entries.
        std::vector<std::string>& soundIds = footstepSoundIdsByTexture[reader.ReadTextElement("TextureName")];
        reader.StartElement("FootstepSoundIdList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            soundIds.push_back(reader.ReadTextElement("SoundId"));
        }
        // Leaves the inner list, so that the outer loop's next MoveToNextListItem goes on with the
        // textures.
        reader.EndElement();
    }
    reader.EndElement();

    reader.EndElement();
}

void AudioManager::StartStepEase(std::unique_ptr<LinearStepEase>& ease, double startValue, double endValue)
{
    ease = std::make_unique<LinearStepEase>(startValue, endValue, FadeMilliseconds, FadeSteps);
    ease->Begin();
}

void AudioManager::PlayWithId(Channel& channel, const std::string& id)
{
    if (id.empty())
    {
        channel.stop();
        return;
    }
    // Asking again for what already plays does not restart it.
    if (channel.getPlaying() == id && !channel.fade)
    {
        return;
    }
    // The old fade has to go first: left in place, it would keep lowering the new track and then
    // pause or stop it.
    channel.fade.reset();
    channel.setLevel(channel.volume);
    // A cancelled fade of this very id: it goes on at full volume.
    if (channel.getPlaying() != id)
    {
        // After a fading stop the playing id is empty, so even the same track is started again
        // here.
        channel.play(id);
    }
}

void AudioManager::StopCurrent(Channel& channel, bool isInstant)
{
    // This also holds during a fading stop, so repeating the request does not start the fade over.
    if (channel.getPlaying().empty())
    {
        return;
    }
    if (isInstant)
    {
        channel.stop();
        return;
    }
    // It sounds on while it fades, but no longer counts as playing.
    channel.clearPlaying();
    StartStepEase(channel.fade, 1.0, 0.0);
    channel.fadeEndAction = FadeEndAction::Stop;
}

void AudioManager::SetVolume(Channel& channel, double volume)
{
    channel.volume = volume;
    // The fade is a factor on the volume, so a change midway keeps its progress: a volume of 0.6
    // with the fade at 0.5 gives a level of 0.3.
    channel.setLevel(channel.fade ? volume * channel.fade->GetCurrentValue() : volume);
}

// True only in the update that finishes a fade, so the caller runs the end action once. The last
// value is applied before that check.
bool AudioManager::UpdateFade(Channel& channel, int msDelta)
{
    if (!channel.fade)
    {
        return false;
    }
    channel.fade->Update(msDelta);
    channel.setLevel(channel.volume * channel.fade->GetCurrentValue());
    if (!channel.fade->GetIsFinished())
    {
        return false;
    }
    channel.fade.reset();
    return true;
}

void AudioManager::UpdateDuck(Channel& channel, int msDelta)
{
    if (!channel.duck)
    {
        return;
    }
    channel.duck->Update(msDelta);
    // The factor outlives the ease, so the channel stays ducked after it ends and unducking knows
    // where to start.
    channel.duckFactor = channel.duck->GetCurrentValue();
    channel.setMultiplier(channel.duckFactor);
    if (channel.duck->GetIsFinished())
    {
        channel.duck.reset();
    }
}

void AudioManager::PlayBgmWithId(const std::string& id)
{
    PlayWithId(music, id);
}

void AudioManager::PauseCurrentBgm()
{
    if (AudioPlayer::GetPlayingMusic().empty())
    {
        return;
    }
    StartStepEase(music.fade, 1.0, 0.0);
    // The playing id is kept, unlike in StopCurrent, and ResumeCurrentBgm relies on it.
    music.fadeEndAction = FadeEndAction::Pause;
}

void AudioManager::ResumeCurrentBgm()
{
    // Pausing keeps the music's id; stopping forgets it.
    if (AudioPlayer::GetPlayingMusic().empty())
    {
        return;
    }
    AudioPlayer::ResumeMusic();
    StartStepEase(music.fade, 0.0, 1.0);
    // A fade up needs no end action; it replaces the Pause left by the fade down.
    music.fadeEndAction = FadeEndAction::None;
}

void AudioManager::StopCurrentBgm(bool isInstant)
{
    StopCurrent(music, isInstant);
}

void AudioManager::PlayAmbianceWithId(const std::string& id)
{
    PlayWithId(ambiance, id);
}

void AudioManager::PauseCurrentAmbiance()
{
    const std::string playing = AudioPlayer::GetPlayingAmbiance();
    if (!playing.empty())
    {
        // Saved before StopCurrent, which clears the playing id.
        pausedAmbianceId = playing;
        StopCurrent(ambiance, false);
    }
}

void AudioManager::ResumeCurrentAmbiance()
{
    // Plays the saved ambiance by id, cancelling a fade that is still running. If it already plays
    // without a fade, nothing happens.
    PlayAmbianceWithId(pausedAmbianceId);
}

void AudioManager::StopCurrentAmbiance(bool isInstant)
{
    StopCurrent(ambiance, isInstant);
}

void AudioManager::Update(int msDelta)
{
    if (UpdateFade(music, msDelta))
    {
        if (music.fadeEndAction == FadeEndAction::Pause)
        {
            AudioPlayer::PauseMusic();
        }
        else if (music.fadeEndAction == FadeEndAction::Stop)
        {
            AudioPlayer::StopMusic();
        }
    }
    UpdateDuck(music, msDelta);
    // The ambiance has no pause: only stopping fades end it.
    if (UpdateFade(ambiance, msDelta) && ambiance.fadeEndAction != FadeEndAction::None)
    {
        AudioPlayer::StopAmbiance();
    }
    UpdateDuck(ambiance, msDelta);
}

void AudioManager::SetBgmVolume(double volume)
{
    SetVolume(music, volume);
}

void AudioManager::SetAmbianceVolume(double volume)
{
    SetVolume(ambiance, volume);
}

void AudioManager::DuckBgm()
{
    StartStepEase(music.duck, 1.0, DuckedFactor);
}

void AudioManager::UnduckBgm()
{
    // Starts from the factor last applied, so a duck cut short at 0.7 rises from 0.7 and does not
    // jump down to 0.4 first.
    StartStepEase(music.duck, music.duckFactor, 1.0);
}

void AudioManager::DuckAmbiance()
{
    StartStepEase(ambiance.duck, 1.0, DuckedFactor);
}

void AudioManager::UnduckAmbiance()
{
    StartStepEase(ambiance.duck, ambiance.duckFactor, 1.0);
}

void AudioManager::PlayFootstepSound(const std::string& textureName, double volume)
{
    // Drawn before the lookup, so each call advances the random sequence even when no sound is
    // played.
    const int number = std::rand();
    const auto entry = footstepSoundIdsByTexture.find(textureName);
    if (entry == footstepSoundIdsByTexture.end() || entry->second.empty())
    {
        return;
    }
    const std::vector<std::string>& soundIds = entry->second;
    // The remainder keeps the index within the list: 7 with three sounds picks index 1. The check
    // above rules out a division by zero.
    AudioPlayer::PlaySoundAtVolume(soundIds[static_cast<size_t>(number) % soundIds.size()], volume);
}
