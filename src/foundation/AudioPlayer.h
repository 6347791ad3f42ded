// The game's only user of SDL_mixer: the channel roles, the music, sound and dialog tables by id, music played as an
// intro part followed by a loop part, and the volume levels turned into mixer volumes.
//
// Threads: playing, stopping and the levels are called on the main thread; loading and unloading also on the threads
// that load and unload a case. One lock guards the tables, the ids and the levels. The mixer calls the two hooks on
// its audio thread while holding its own audio lock, so the hooks take no lock of ours: the intro-finished hook reads
// the loop part from an atomic, and the channel-finished hook only marks the dialog clip finished.
#pragma once

#include <SDL.h>

#include <string>

namespace AudioPlayer
{

// Channel plan: 0 dialog, 1 ambiance, 2 looping sound, 3 to 6 looping slots 0 to 3, 7 to 14 one-shot sounds.
inline constexpr int DialogChannel = 0;
inline constexpr int AmbianceChannel = 1;
inline constexpr int LoopingSoundChannel = 2;
inline constexpr int FirstLoopingSlotChannel = 3;
inline constexpr int LoopingSlotCount = 4;
inline constexpr int ReservedChannelCount = 7;
inline constexpr int ChannelCount = 15;

// A product of levels as a mixer volume: times 128, truncated toward zero, kept within 0 to 128 (the mixer takes a
// negative volume as a query and would leave the old volume sounding).
int ToMixerVolume(double product);

// Opens the device (44100 Hz, signed 16-bit little-endian, stereo, 4096-frame chunks). On failure the layer is
// disabled and stays silent; a line naming SDL's error goes to standard output.
void Init();
// Stops everything, frees every music and chunk, empties the tables and closes the device. Until the next Init nothing
// plays, stops or sets a channel's volume (the mixer has freed its channels); levels are still stored.
void Quit();
bool IsEnabled();
void SetEnabled(bool enabled);

// Each setter returns the level it stored, or the unchanged stored level while the layer is disabled.
double SetMusicVolume(double level);
double SetMusicVolumeMultiplier(double factor);
double SetAmbianceVolume(double level);
double SetAmbianceVolumeMultiplier(double factor);
double SetSoundVolume(double level);
double SetVoiceVolume(double level);
double GetMusicVolume();
double GetSoundVolume();
double GetAmbianceVolume();
double GetVoiceVolume();
// Both set the channel's volume even while disabled (not while the device is closed: then false), and return whether
// its previous volume was above 0.
bool RefreshLoopingSoundVolume();
bool SetLoopingSoundSlotVolume(int slot, double volume);

// The streams are taken over in every case. The music streams read memory that the caller keeps for as long as the
// music is loaded. A chunk or music already stored under an id is freed when it is replaced.
bool AddMusic(const std::string& id, SDL_RWops* introStream, SDL_RWops* loopStream);
void RemoveMusic(const std::string& id);
bool LoadSound(const std::string& id, SDL_RWops* stream);
bool LoadDialog(const std::string& id, SDL_RWops* stream);
void UnloadSound(const std::string& id);
void UnloadDialog(const std::string& id);
// Whether music (both parts) or a sound is stored under the id, whoever loaded it.
bool HasMusic(const std::string& id);
bool HasSound(const std::string& id);

bool PlayMusic(const std::string& id);
bool StopMusic();
bool PauseMusic();
bool ResumeMusic();
std::string GetPlayingMusic();
// Forgets the reported id only; the music keeps playing and can still be stopped.
void ClearPlayingMusic();

bool PlayAmbiance(const std::string& id);
bool StopAmbiance();
std::string GetPlayingAmbiance();
void ClearPlayingAmbiance();

bool PlayDialog(const std::string& id);
bool StopDialog();
// Empty once the clip has ended or been stopped.
std::string GetPlayingDialog();

bool PlaySound(const std::string& id);
bool PlaySoundAtVolume(const std::string& id, double volume);
// Tests watch which sound effects are asked for: the observer hears the id of every PlaySound and PlaySoundAtVolume
// call, before it plays and whether or not it can. Null removes it. Main thread.
void SetSoundObserver(void (*observer)(const std::string& id));
bool PlayLoopingSound(const std::string& id);
void StopLoopingSound();
bool PlayLoopingSoundInSlot(const std::string& id, int slot);
void StopLoopingSoundSlots();

// The mixer's hooks (audio thread, or the calling thread when music or a channel is halted).
void SDLCALL OnMusicFinished();
void SDLCALL OnChannelFinished(int channel);

}
