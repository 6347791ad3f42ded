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

constexpr int FadeMilliseconds = 1000;
constexpr int FadeSteps = 10;
constexpr double DuckedFactor = 0.4;

void Remember(std::vector<std::string>& ids, const std::string& id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
    {
        ids.push_back(id);
    }
}

}

AudioManager::AudioManager()
{
    if (AudioPlayer::IsEnabled())
    {
        musicVolume = gBackgroundMusicVolume;
        ambianceVolume = gSoundEffectsVolume;
        AudioPlayer::SetMusicVolume(musicVolume);
        AudioPlayer::SetAmbianceVolume(ambianceVolume);
    }
}

AudioManager::~AudioManager()
{
    if (!AudioPlayer::IsEnabled())
    {
        return;
    }
    AudioPlayer::StopMusic();
    AudioPlayer::StopLoopingSoundSlots();
    AudioPlayer::StopDialog();
    for (const std::string& id : loadedMusicIds)
    {
        ResourceLoader::GetInstance()->UnloadMusic(id);
    }
    for (const std::string& id : loadedSoundIds)
    {
        ResourceLoader::GetInstance()->UnloadSound(id);
    }
}

void AudioManager::LoadFromXml(XmlReader& reader)
{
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
        const bool ownId = std::find(loadedMusicIds.begin(), loadedMusicIds.end(), id) != loadedMusicIds.end();
        if (!ownId && AudioPlayer::HasMusic(id))
        {
            std::printf("Case music \"%s\" has the id of common music; the common music is kept.\n", id.c_str());
            continue;
        }
        loader->LoadMusic(id, path);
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
        if (!ownId && AudioPlayer::HasSound(id))
        {
            std::printf("Case sound \"%s\" has the id of a common sound; the common sound is kept.\n", id.c_str());
            continue;
        }
        loader->LoadSound(id, path);
        Remember(loadedSoundIds, id);
    }
    reader.EndElement();
    std::fflush(stdout);

    reader.StartElement("FootstepSoundIdListByTexture");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        std::vector<std::string>& soundIds = footstepSoundIdsByTexture[reader.ReadTextElement("TextureName")];
        reader.StartElement("FootstepSoundIdList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            soundIds.push_back(reader.ReadTextElement("SoundId"));
        }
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

void AudioManager::PlayBgmWithId(const std::string& id)
{
    if (id.empty())
    {
        AudioPlayer::StopMusic();
        return;
    }
    if (AudioPlayer::GetPlayingMusic() == id && !musicFade)
    {
        return;
    }
    musicFade.reset();
    AudioPlayer::SetMusicVolume(musicVolume);
    // A cancelled fade of this very music: it goes on at full volume.
    if (AudioPlayer::GetPlayingMusic() != id)
    {
        AudioPlayer::PlayMusic(id);
    }
}

void AudioManager::PauseCurrentBgm()
{
    if (AudioPlayer::GetPlayingMusic().empty())
    {
        return;
    }
    StartStepEase(musicFade, 1.0, 0.0);
    musicFadeEndAction = FadeEndAction::Pause;
}

void AudioManager::ResumeCurrentBgm()
{
    // Pausing keeps the music's id; stopping forgets it.
    if (AudioPlayer::GetPlayingMusic().empty())
    {
        return;
    }
    AudioPlayer::ResumeMusic();
    StartStepEase(musicFade, 0.0, 1.0);
    musicFadeEndAction = FadeEndAction::None;
}

void AudioManager::StopCurrentBgm(bool isInstant)
{
    if (AudioPlayer::GetPlayingMusic().empty())
    {
        return;
    }
    if (isInstant)
    {
        AudioPlayer::StopMusic();
        return;
    }
    // The music sounds on while it fades, but no longer counts as playing.
    AudioPlayer::ClearPlayingMusic();
    StartStepEase(musicFade, 1.0, 0.0);
    musicFadeEndAction = FadeEndAction::Stop;
}

void AudioManager::PlayAmbianceWithId(const std::string& id)
{
    if (id.empty())
    {
        AudioPlayer::StopAmbiance();
        return;
    }
    if (AudioPlayer::GetPlayingAmbiance() == id && !ambianceFade)
    {
        return;
    }
    ambianceFade.reset();
    AudioPlayer::SetAmbianceVolume(ambianceVolume);
    if (AudioPlayer::GetPlayingAmbiance() != id)
    {
        AudioPlayer::PlayAmbiance(id);
    }
}

void AudioManager::PauseCurrentAmbiance()
{
    const std::string playing = AudioPlayer::GetPlayingAmbiance();
    if (playing.empty())
    {
        return;
    }
    pausedAmbianceId = playing;
    AudioPlayer::ClearPlayingAmbiance();
    StartStepEase(ambianceFade, 1.0, 0.0);
    ambianceFadeEndAction = FadeEndAction::Stop;
}

void AudioManager::ResumeCurrentAmbiance()
{
    PlayAmbianceWithId(pausedAmbianceId);
}

void AudioManager::StopCurrentAmbiance(bool isInstant)
{
    if (AudioPlayer::GetPlayingAmbiance().empty())
    {
        return;
    }
    if (isInstant)
    {
        AudioPlayer::StopAmbiance();
        return;
    }
    AudioPlayer::ClearPlayingAmbiance();
    StartStepEase(ambianceFade, 1.0, 0.0);
    ambianceFadeEndAction = FadeEndAction::Stop;
}

void AudioManager::Update(int msDelta)
{
    if (musicFade)
    {
        musicFade->Update(msDelta);
        AudioPlayer::SetMusicVolume(musicVolume * musicFade->GetCurrentValue());
        if (musicFade->GetIsFinished())
        {
            if (musicFadeEndAction == FadeEndAction::Pause)
            {
                AudioPlayer::PauseMusic();
            }
            else if (musicFadeEndAction == FadeEndAction::Stop)
            {
                AudioPlayer::StopMusic();
            }
            musicFade.reset();
        }
    }
    if (musicDuck)
    {
        musicDuck->Update(msDelta);
        musicDuckFactor = musicDuck->GetCurrentValue();
        AudioPlayer::SetMusicVolumeMultiplier(musicDuckFactor);
        if (musicDuck->GetIsFinished())
        {
            musicDuck.reset();
        }
    }
    if (ambianceFade)
    {
        ambianceFade->Update(msDelta);
        AudioPlayer::SetAmbianceVolume(ambianceVolume * ambianceFade->GetCurrentValue());
        if (ambianceFade->GetIsFinished())
        {
            if (ambianceFadeEndAction != FadeEndAction::None)
            {
                AudioPlayer::StopAmbiance();
            }
            ambianceFade.reset();
        }
    }
    if (ambianceDuck)
    {
        ambianceDuck->Update(msDelta);
        ambianceDuckFactor = ambianceDuck->GetCurrentValue();
        AudioPlayer::SetAmbianceVolumeMultiplier(ambianceDuckFactor);
        if (ambianceDuck->GetIsFinished())
        {
            ambianceDuck.reset();
        }
    }
}

void AudioManager::SetBgmVolume(double volume)
{
    musicVolume = volume;
    AudioPlayer::SetMusicVolume(musicFade ? volume * musicFade->GetCurrentValue() : volume);
}

void AudioManager::SetAmbianceVolume(double volume)
{
    ambianceVolume = volume;
    AudioPlayer::SetAmbianceVolume(ambianceFade ? volume * ambianceFade->GetCurrentValue() : volume);
}

void AudioManager::DuckBgm()
{
    StartStepEase(musicDuck, 1.0, DuckedFactor);
}

void AudioManager::UnduckBgm()
{
    StartStepEase(musicDuck, musicDuckFactor, 1.0);
}

void AudioManager::DuckAmbiance()
{
    StartStepEase(ambianceDuck, 1.0, DuckedFactor);
}

void AudioManager::UnduckAmbiance()
{
    StartStepEase(ambianceDuck, ambianceDuckFactor, 1.0);
}

void AudioManager::PlayFootstepSound(const std::string& textureName, double volume)
{
    const int number = std::rand();
    const auto entry = footstepSoundIdsByTexture.find(textureName);
    if (entry == footstepSoundIdsByTexture.end() || entry->second.empty())
    {
        return;
    }
    const std::vector<std::string>& soundIds = entry->second;
    AudioPlayer::PlaySoundAtVolume(soundIds[static_cast<size_t>(number) % soundIds.size()], volume);
}
