// SDL_mixer behind the audio layer: the tables under one lock, the channel plan and the two mixer hooks.
#include "foundation/AudioPlayer.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace AudioPlayer
{

namespace
{

struct MusicDeleter
{
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
struct ChunkDeleter
{
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using MusicPointer = std::unique_ptr<Mix_Music, MusicDeleter>;
using ChunkPointer = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

const char* const IntroSuffix = "_A";
const char* const LoopSuffix = "_B";

// Guards everything below it except the atomics. Never taken by the mixer's hooks, which run under the mixer's audio
// lock: code holding this lock may call the mixer, which may wait for a running hook, but no hook waits for us.
std::mutex gLock;

std::atomic<bool> gEnabled{true};
// Successful Inits not yet closed by Quit; the mixer counts its openings alike. A closed mixer has freed its channels:
// nothing plays, stops or sets a channel's volume then, enabled or not.
std::atomic<int> gMixerOpenings{0};

bool IsMixerUsable()
{
    return gEnabled.load() && gMixerOpenings.load() > 0;
}

double gVoiceLevel = 1.0;
double gAmbianceMultiplier = 1.0;
double gAmbianceLevel = 1.0;
double gSoundLevel = 1.0;
double gMusicMultiplier = 1.0;
double gMusicLevel = 1.0;

// Set by tests only, on the main thread, which is also the only thread that plays sound effects.
void (*gSoundObserver)(const std::string& id) = nullptr;

void TellSoundObserver(const std::string& id)
{
    if (gSoundObserver != nullptr)
    {
        gSoundObserver(id);
    }
}

std::map<std::string, MusicPointer> gMusic;
std::map<std::string, ChunkPointer> gSounds;
std::map<std::string, ChunkPointer> gDialogs;

std::string gCurrentMusicId;
std::string gReportedMusicId;
std::string gDialogId;
std::string gCurrentAmbianceId;
std::string gReportedAmbianceId;

// The intro of the current music, so that freeing it can stop the music first.
Mix_Music* gIntroMusic = nullptr;
// The loop part the intro-finished hook starts. Changed only under gLock and only while no hook is installed (removing
// the hook waits for a running hook call), so the hook never starts a freed music.
std::atomic<Mix_Music*> gLoopMusic{nullptr};
// Set when a clip starts on the dialog channel, cleared by the channel-finished hook when that channel ends.
std::atomic<bool> gDialogPlaying{false};

// The channel's previous volume; 0, touching nothing, while the mixer is closed. Caller holds gLock.
int SetChannelVolumeLocked(int channel, int volume)
{
    return gMixerOpenings.load() > 0 ? Mix_Volume(channel, volume) : 0;
}

template <typename Table>
auto Find(const Table& table, const std::string& id) -> decltype(table.begin()->second.get())
{
    const auto entry = table.find(id);
    return entry == table.end() ? nullptr : entry->second.get();
}

// Stops the current music without ever starting its loop part. Caller holds gLock.
bool StopMusicLocked()
{
    if (gCurrentMusicId.empty())
    {
        return false;
    }
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    gLoopMusic.store(nullptr);
    gIntroMusic = nullptr;
    gCurrentMusicId.clear();
    gReportedMusicId.clear();
    return true;
}

// Before a music is freed: the mixer halts a playing music when it is freed, and the hook must not start a freed loop
// part, so a music in use stops first. Caller holds gLock.
void ReleaseMusicInUse(const Mix_Music* music)
{
    if (music != nullptr && (music == gIntroMusic || music == gLoopMusic.load()))
    {
        StopMusicLocked();
    }
}

void RemoveMusicLocked(const std::string& id)
{
    for (const char* suffix : {IntroSuffix, LoopSuffix})
    {
        const auto entry = gMusic.find(id + suffix);
        if (entry != gMusic.end())
        {
            ReleaseMusicInUse(entry->second.get());
            gMusic.erase(entry);
        }
    }
}

bool StopDialogLocked()
{
    if (!gDialogPlaying.load())
    {
        return false;
    }
    // The channel-finished hook marks the clip finished.
    Mix_HaltChannel(DialogChannel);
    gDialogPlaying.store(false);
    return true;
}

bool StopAmbianceLocked()
{
    if (gCurrentAmbianceId.empty())
    {
        return false;
    }
    Mix_HaltChannel(AmbianceChannel);
    gCurrentAmbianceId.clear();
    gReportedAmbianceId.clear();
    return true;
}

Mix_Chunk* DecodeChunk(SDL_RWops* stream)
{
    if (stream == nullptr)
    {
        return nullptr;
    }
    return Mix_LoadWAV_RW(stream, 1);
}

bool PlaySoundWithVolume(const std::string& id, double product)
{
    if (!IsMixerUsable())
    {
        return false;
    }
    Mix_Chunk* chunk = Find(gSounds, id);
    if (chunk == nullptr)
    {
        return false;
    }
    Mix_VolumeChunk(chunk, ToMixerVolume(product));
    return Mix_PlayChannel(-1, chunk, 0) >= 0;
}

// Halts the channel, then loops the sound there; the channel's volume, when given, is set only when a chunk plays.
bool PlayLoopingOnChannel(const std::string& id, int channel, std::optional<int> channelVolume)
{
    Mix_HaltChannel(channel);
    if (id.empty())
    {
        return false;
    }
    Mix_Chunk* chunk = Find(gSounds, id);
    if (chunk == nullptr)
    {
        return false;
    }
    if (channelVolume)
    {
        SetChannelVolumeLocked(channel, *channelVolume);
    }
    return Mix_PlayChannel(channel, chunk, -1) == channel;
}

void ApplyMusicVolume()
{
    Mix_VolumeMusic(ToMixerVolume(gMusicLevel * gMusicMultiplier));
}

void ApplyAmbianceVolume()
{
    SetChannelVolumeLocked(AmbianceChannel, ToMixerVolume(gAmbianceLevel * gAmbianceMultiplier));
}

// Stores a level and applies the mixer volumes that depend on it; while disabled the stored level stays.
template <typename Apply>
double StoreLevel(double& level, double value, Apply apply)
{
    std::lock_guard lock(gLock);
    if (gEnabled.load())
    {
        level = value;
        apply();
    }
    return level;
}

}

int ToMixerVolume(double product)
{
    const double volume = product * MIX_MAX_VOLUME;
    if (!(volume > 0.0))
    {
        return 0;
    }
    if (volume >= MIX_MAX_VOLUME)
    {
        return MIX_MAX_VOLUME;
    }
    return static_cast<int>(volume);
}

void Init()
{
    std::lock_guard lock(gLock);
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096) < 0)
    {
        gEnabled.store(false);
        std::printf("ERROR: Unable to initialize audio: %s\n", SDL_GetError());
        std::fflush(stdout);
        return;
    }
    ++gMixerOpenings;
    Mix_AllocateChannels(ChannelCount);
    Mix_ReserveChannels(ReservedChannelCount);
    Mix_ChannelFinished(OnChannelFinished);
}

void Quit()
{
    std::lock_guard lock(gLock);
    if (!gEnabled.load())
    {
        return;
    }
    if (gMixerOpenings.load() > 0)
    {
        StopMusicLocked();
        StopAmbianceLocked();
        StopDialogLocked();
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
    }
    gLoopMusic.store(nullptr);
    gIntroMusic = nullptr;
    gDialogPlaying.store(false);
    for (std::string* id : {&gCurrentMusicId, &gReportedMusicId, &gDialogId, &gCurrentAmbianceId, &gReportedAmbianceId})
    {
        id->clear();
    }
    gMusic.clear();
    gSounds.clear();
    gDialogs.clear();
    if (gMixerOpenings.load() > 0)
    {
        Mix_CloseAudio();
        --gMixerOpenings;
    }
}

bool IsEnabled()
{
    return gEnabled.load();
}

void SetEnabled(bool enabled)
{
    gEnabled.store(enabled);
}

double SetMusicVolume(double level)
{
    return StoreLevel(gMusicLevel, level, ApplyMusicVolume);
}

double SetMusicVolumeMultiplier(double factor)
{
    return StoreLevel(gMusicMultiplier, factor, ApplyMusicVolume);
}

double SetAmbianceVolume(double level)
{
    return StoreLevel(gAmbianceLevel, level, ApplyAmbianceVolume);
}

double SetAmbianceVolumeMultiplier(double factor)
{
    return StoreLevel(gAmbianceMultiplier, factor, ApplyAmbianceVolume);
}

double SetSoundVolume(double level)
{
    // Read by the next plays, loads and refreshes.
    return StoreLevel(gSoundLevel, level, [] {});
}

double SetVoiceVolume(double level)
{
    return StoreLevel(gVoiceLevel, level, [] { SetChannelVolumeLocked(DialogChannel, ToMixerVolume(gVoiceLevel)); });
}

double GetMusicVolume()
{
    std::lock_guard lock(gLock);
    return gMusicLevel;
}

double GetSoundVolume()
{
    std::lock_guard lock(gLock);
    return gSoundLevel;
}

double GetAmbianceVolume()
{
    std::lock_guard lock(gLock);
    return gAmbianceLevel;
}

double GetVoiceVolume()
{
    std::lock_guard lock(gLock);
    return gVoiceLevel;
}

bool RefreshLoopingSoundVolume()
{
    std::lock_guard lock(gLock);
    return SetChannelVolumeLocked(LoopingSoundChannel, ToMixerVolume(gSoundLevel)) > 0;
}

bool SetLoopingSoundSlotVolume(int slot, double volume)
{
    if (slot < 0 || slot >= LoopingSlotCount)
    {
        return false;
    }
    std::lock_guard lock(gLock);
    return SetChannelVolumeLocked(FirstLoopingSlotChannel + slot, ToMixerVolume(gSoundLevel * volume)) > 0;
}

bool AddMusic(const std::string& id, SDL_RWops* introStream, SDL_RWops* loopStream)
{
    if (!gEnabled.load())
    {
        for (SDL_RWops* stream : {introStream, loopStream})
        {
            if (stream != nullptr)
            {
                SDL_RWclose(stream);
            }
        }
        return false;
    }
    // Decoding happens outside the lock; the music objects only read their streams when played.
    MusicPointer intro(introStream != nullptr ? Mix_LoadMUS_RW(introStream, 1) : nullptr);
    MusicPointer loop(loopStream != nullptr ? Mix_LoadMUS_RW(loopStream, 1) : nullptr);
    if (intro == nullptr || loop == nullptr)
    {
        return false;
    }
    std::lock_guard lock(gLock);
    RemoveMusicLocked(id);
    gMusic[id + IntroSuffix] = std::move(intro);
    gMusic[id + LoopSuffix] = std::move(loop);
    return true;
}

void RemoveMusic(const std::string& id)
{
    std::lock_guard lock(gLock);
    RemoveMusicLocked(id);
}

bool LoadSound(const std::string& id, SDL_RWops* stream)
{
    if (!gEnabled.load())
    {
        if (stream != nullptr)
        {
            SDL_RWclose(stream);
        }
        return false;
    }
    ChunkPointer chunk(DecodeChunk(stream));
    if (chunk == nullptr)
    {
        return false;
    }
    std::lock_guard lock(gLock);
    Mix_VolumeChunk(chunk.get(), ToMixerVolume(gSoundLevel));
    gSounds[id] = std::move(chunk);
    return true;
}

bool LoadDialog(const std::string& id, SDL_RWops* stream)
{
    if (!gEnabled.load())
    {
        if (stream != nullptr)
        {
            SDL_RWclose(stream);
        }
        return false;
    }
    ChunkPointer chunk(DecodeChunk(stream));
    if (chunk == nullptr)
    {
        return false;
    }
    std::lock_guard lock(gLock);
    ChunkPointer& entry = gDialogs[id];
    if (entry != nullptr && id == gDialogId)
    {
        // Freeing a chunk silences its channel without the finished hook.
        StopDialogLocked();
    }
    entry = std::move(chunk);
    return true;
}

void UnloadSound(const std::string& id)
{
    std::lock_guard lock(gLock);
    gSounds.erase(id);
}

void UnloadDialog(const std::string& id)
{
    std::lock_guard lock(gLock);
    const auto entry = gDialogs.find(id);
    if (entry == gDialogs.end())
    {
        return;
    }
    if (id == gDialogId)
    {
        StopDialogLocked();
    }
    gDialogs.erase(entry);
}

bool HasMusic(const std::string& id)
{
    std::lock_guard lock(gLock);
    return Find(gMusic, id + IntroSuffix) != nullptr && Find(gMusic, id + LoopSuffix) != nullptr;
}

bool HasSound(const std::string& id)
{
    std::lock_guard lock(gLock);
    return Find(gSounds, id) != nullptr;
}

bool PlayMusic(const std::string& id)
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable())
    {
        return false;
    }
    Mix_Music* intro = Find(gMusic, id + IntroSuffix);
    Mix_Music* loop = Find(gMusic, id + LoopSuffix);
    if (intro == nullptr || loop == nullptr)
    {
        return false;
    }
    // Removing the hook before halting keeps the old loop part from starting.
    StopMusicLocked();
    gCurrentMusicId = id;
    gReportedMusicId = id;
    gIntroMusic = intro;
    gLoopMusic.store(loop);
    Mix_HookMusicFinished(OnMusicFinished);
    if (Mix_PlayMusic(intro, 0) == 0)
    {
        return true;
    }
    Mix_HookMusicFinished(nullptr);
    gLoopMusic.store(nullptr);
    gIntroMusic = nullptr;
    gCurrentMusicId.clear();
    gReportedMusicId.clear();
    std::printf("WARNING: Couldn't play music \"%s\".\n", id.c_str());
    std::fflush(stdout);
    return false;
}

bool StopMusic()
{
    std::lock_guard lock(gLock);
    return IsMixerUsable() && StopMusicLocked();
}

bool PauseMusic()
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable() || gCurrentMusicId.empty())
    {
        return false;
    }
    Mix_PauseMusic();
    return true;
}

bool ResumeMusic()
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable() || gCurrentMusicId.empty())
    {
        return false;
    }
    Mix_ResumeMusic();
    return true;
}

std::string GetPlayingMusic()
{
    std::lock_guard lock(gLock);
    return gReportedMusicId;
}

void ClearPlayingMusic()
{
    std::lock_guard lock(gLock);
    gReportedMusicId.clear();
}

bool PlayAmbiance(const std::string& id)
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable())
    {
        return false;
    }
    Mix_Chunk* chunk = Find(gSounds, id);
    if (chunk == nullptr)
    {
        return false;
    }
    gCurrentAmbianceId = id;
    gReportedAmbianceId = id;
    Mix_HaltChannel(AmbianceChannel);
    return Mix_PlayChannel(AmbianceChannel, chunk, -1) == AmbianceChannel;
}

bool StopAmbiance()
{
    std::lock_guard lock(gLock);
    return IsMixerUsable() && StopAmbianceLocked();
}

std::string GetPlayingAmbiance()
{
    std::lock_guard lock(gLock);
    return gReportedAmbianceId;
}

void ClearPlayingAmbiance()
{
    std::lock_guard lock(gLock);
    gReportedAmbianceId.clear();
}

bool PlayDialog(const std::string& id)
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable())
    {
        return false;
    }
    StopDialogLocked();
    Mix_Chunk* chunk = Find(gDialogs, id);
    if (chunk == nullptr)
    {
        gDialogId.clear();
        return false;
    }
    gDialogId = id;
    // Marked before the start, so that a clip ending at once is seen as ended.
    gDialogPlaying.store(true);
    if (Mix_PlayChannel(DialogChannel, chunk, 0) == DialogChannel)
    {
        return true;
    }
    gDialogPlaying.store(false);
    gDialogId.clear();
    return false;
}

bool StopDialog()
{
    std::lock_guard lock(gLock);
    return IsMixerUsable() && StopDialogLocked();
}

std::string GetPlayingDialog()
{
    std::lock_guard lock(gLock);
    return gDialogPlaying.load() ? gDialogId : std::string();
}

void SetSoundObserver(void (*observer)(const std::string& id))
{
    gSoundObserver = observer;
}

bool PlaySound(const std::string& id)
{
    TellSoundObserver(id);
    std::lock_guard lock(gLock);
    return PlaySoundWithVolume(id, gSoundLevel);
}

bool PlaySoundAtVolume(const std::string& id, double volume)
{
    TellSoundObserver(id);
    std::lock_guard lock(gLock);
    return PlaySoundWithVolume(id, gSoundLevel * volume);
}

bool PlayLoopingSound(const std::string& id)
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable())
    {
        return false;
    }
    return PlayLoopingOnChannel(id, LoopingSoundChannel, ToMixerVolume(gSoundLevel));
}

void StopLoopingSound()
{
    std::lock_guard lock(gLock);
    if (IsMixerUsable())
    {
        Mix_HaltChannel(LoopingSoundChannel);
    }
}

bool PlayLoopingSoundInSlot(const std::string& id, int slot)
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable() || slot < 0 || slot >= LoopingSlotCount)
    {
        return false;
    }
    return PlayLoopingOnChannel(id, FirstLoopingSlotChannel + slot, std::nullopt);
}

void StopLoopingSoundSlots()
{
    std::lock_guard lock(gLock);
    if (!IsMixerUsable())
    {
        return;
    }
    for (int slot = 0; slot < LoopingSlotCount; ++slot)
    {
        Mix_HaltChannel(FirstLoopingSlotChannel + slot);
    }
}

void SDLCALL OnMusicFinished()
{
    // Runs under the mixer's audio lock; starting music from this hook is allowed.
    Mix_HookMusicFinished(nullptr);
    if (Mix_Music* loop = gLoopMusic.load())
    {
        Mix_PlayMusic(loop, -1);
    }
}

void SDLCALL OnChannelFinished(int channel)
{
    if (channel == DialogChannel)
    {
        gDialogPlaying.store(false);
    }
}

}
