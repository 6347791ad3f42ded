// The audio layer over SDL_mixer on the dummy audio driver: channel roles, two-part music, dialog clips, volumes.
#include "foundation/AudioPlayer.h"

#include "MediaFixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

namespace
{

using mediafixtures::WaitUntil;

// Runs the static audio layer on a real mixer and compares its answers with what SDL_mixer itself
// reports for channels, chunks and music. The fixture opens the layer and sets all levels before
// each test, then closes it. Sounds, dialog clips and music are loaded from streams under an id,
// and must be loaded before they can be played by it. Where time has to pass, a test plays a sound
// of known length and waits for it to end. The last two tests work without the fixture: one makes
// opening fail, the other changes the tables from a second thread.
SDL_RWops* OpenFixture(const std::string& name)
{
    SDL_RWops* stream = SDL_RWFromFile(mediafixtures::Path(name).c_str(), "rb");
    EXPECT_NE(stream, nullptr) << name;
    return stream;
}

SDL_RWops* NotAudio()
{
    // The stream reads this memory in place, so the bytes are static and outlive the call.
    static const char bytes[] = "these bytes are no sound at all";
    return SDL_RWFromConstMem(bytes, sizeof(bytes));
}

std::string PlayingMusicTitle()
{
    // Null asks for the music now playing. The title tags of the fixtures, "Intro" and "Loop",
    // tell which part of the theme is sounding.
    return Mix_GetMusicTitleTag(nullptr);
}

// The levels outlive Quit, so each one is set to 1.0 again before a test; otherwise a test would
// start with the volumes of the one before it.
class AudioPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        // If the layer cannot open, this fatal failure keeps the test body from running.
        ASSERT_TRUE(AudioPlayer::IsEnabled());
        AudioPlayer::SetMusicVolume(1.0);
        AudioPlayer::SetMusicVolumeMultiplier(1.0);
        AudioPlayer::SetAmbianceVolume(1.0);
        AudioPlayer::SetAmbianceVolumeMultiplier(1.0);
        AudioPlayer::SetSoundVolume(1.0);
        AudioPlayer::SetVoiceVolume(1.0);
    }

    void TearDown() override { AudioPlayer::Quit(); }

    void AddTheme()
    {
        ASSERT_TRUE(AudioPlayer::AddMusic("Theme", OpenFixture("intro.ogg"), OpenFixture("loop.ogg")));
    }
};

struct VolumeCase
{
    double product;
    int expected;
};
// A volume is the product times 128 with the fraction cut off: 0.67 gives 85.76 and so 85, 0.2 *
// 0.4 gives 10.24 and so 10. Products below 0 become 0, and those above 1 become 128.
const VolumeCase volumeCases[] = {
    {0.67, 85}, {0.2, 25}, {0.67 * 0.5, 42}, {0.2 * 0.4, 10}, {1.0, 128}, {0.0, 0}, {-0.01, 0}, {1.5, 128},
};

TEST(AudioPlayerVolumeTest, LevelProductsBecomeTruncatedMixerVolumes)
{
    for (const VolumeCase& c : volumeCases)
    {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(AudioPlayer::ToMixerVolume(c.product), c.expected);
    }
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion.
    EXPECT_EQ(AudioPlayer::ToMixerVolume(std::nan("")), 0);
}

TEST_F(AudioPlayerTest, LevelsAndMultipliersReachTheirChannels)
{
    EXPECT_DOUBLE_EQ(AudioPlayer::SetMusicVolume(0.2), 0.2);
    EXPECT_DOUBLE_EQ(AudioPlayer::SetMusicVolumeMultiplier(0.4), 0.4);
    // 0.2 * 0.4 * 128 = 10.24, cut to 10. The -1 in these mixer calls only asks for the volume.
    EXPECT_EQ(Mix_VolumeMusic(-1), 10);

    AudioPlayer::SetAmbianceVolume(0.5);
    AudioPlayer::SetAmbianceVolumeMultiplier(0.5);
    EXPECT_EQ(Mix_Volume(AudioPlayer::AmbianceChannel, -1), 32);

    AudioPlayer::SetVoiceVolume(0.67);
    EXPECT_EQ(Mix_Volume(AudioPlayer::DialogChannel, -1), 85);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetVoiceVolume(), 0.67);

    AudioPlayer::SetSoundVolume(0.67);
    // The refresh puts the current sound level on the looping channel: 0.67 * 128 = 85.76, cut to
    // 85.
    EXPECT_TRUE(AudioPlayer::RefreshLoopingSoundVolume());
    EXPECT_EQ(Mix_Volume(AudioPlayer::LoopingSoundChannel, -1), 85);
    // The answer tells whether the slot was audible before the call, not whether the call worked.
    // Slot 2 is channel 5, since the slots begin at channel 3.
    EXPECT_TRUE(AudioPlayer::SetLoopingSoundSlotVolume(2, 0.0));
    EXPECT_EQ(Mix_Volume(5, -1), 0);
    EXPECT_FALSE(AudioPlayer::SetLoopingSoundSlotVolume(2, 0.5)) << "the previous volume was 0";
    // The volume is set even though the call answered false: 0.5 times the sound level 0.67 gives
    // 42.
    EXPECT_EQ(Mix_Volume(5, -1), 42);
}

TEST_F(AudioPlayerTest, LoopingVolumesAreLeftAloneOnceTheAudioLayerIsClosed)
{
    AudioPlayer::Quit();
    // Quit alone leaves the layer enabled, so here it is both closed and disabled.
    AudioPlayer::SetEnabled(false);
    // The mixer's channels are gone: the calls answer false instead of reaching them.
    EXPECT_FALSE(AudioPlayer::RefreshLoopingSoundVolume());
    EXPECT_FALSE(AudioPlayer::SetLoopingSoundSlotVolume(0, 0.5));
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    // A newly opened mixer has its channels at full volume, so the previous volume is not 0 and
    // the answer is true.
    EXPECT_TRUE(AudioPlayer::SetLoopingSoundSlotVolume(0, 0.5));
}

TEST_F(AudioPlayerTest, ChunkVolumeFollowsTheSoundLevelAndTheGivenVolume)
{
    AudioPlayer::SetSoundVolume(0.67);
    ASSERT_TRUE(AudioPlayer::LoadSound("Tone", OpenFixture("long.ogg")));

    ASSERT_TRUE(AudioPlayer::PlaySoundAtVolume("Tone", 0.5));
    // Only one sound is playing, so the first busy channel after the reserved ones is its channel;
    // -1 means that none was found.
    const int channel = [] {
        for (int c = AudioPlayer::ReservedChannelCount; c < AudioPlayer::ChannelCount; ++c)
        {
            if (Mix_Playing(c))
            {
                return c;
            }
        }
        return -1;
    }();
    ASSERT_GE(channel, AudioPlayer::ReservedChannelCount);
    Mix_Chunk* chunk = Mix_GetChunk(channel);
    // The volume given for one playing goes on the chunk, not on the channel: 0.67 * 0.5 * 128 =
    // 42.88, cut to 42.
    EXPECT_EQ(Mix_VolumeChunk(chunk, -1), 42);
    EXPECT_EQ(Mix_Volume(channel, -1), 128) << "one-shot channels keep full volume";

    ASSERT_TRUE(AudioPlayer::PlaySound("Tone"));
    // Both playings share one chunk, so the second call also changes the volume of the first if
    // that is still sounding.
    EXPECT_EQ(Mix_VolumeChunk(chunk, -1), 85);
}

TEST_F(AudioPlayerTest, LoopPartFollowsTheIntroAndKeepsLooping)
{
    AddTheme();
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");
    EXPECT_EQ(PlayingMusicTitle(), "Intro");

    // The change of title is the sign that the intro has ended and the loop part has taken over.
    ASSERT_TRUE(WaitUntil([] { return PlayingMusicTitle() == "Loop"; }));
    // The loop part is one second long: after it has had time to end once, it still plays.
    ASSERT_TRUE(AudioPlayer::LoadSound("Second", OpenFixture("loop.ogg")));
    // The one-second sound is played twice as a clock. The loop part began before it, so it must
    // have started over at least once to be still playing. Mix_Playing(-1) counts channels and
    // leaves music out.
    ASSERT_TRUE(AudioPlayer::PlaySound("Second"));
    ASSERT_TRUE(WaitUntil([] { return Mix_Playing(-1) == 0; }));
    ASSERT_TRUE(AudioPlayer::PlaySound("Second"));
    ASSERT_TRUE(WaitUntil([] { return Mix_Playing(-1) == 0; }));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(PlayingMusicTitle(), "Loop");
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");
}

TEST_F(AudioPlayerTest, StopDuringTheIntroKeepsTheLoopPartFromStarting)
{
    AddTheme();
    ASSERT_TRUE(AudioPlayer::LoadSound("Timer", OpenFixture("loop.ogg")));
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    ASSERT_EQ(PlayingMusicTitle(), "Intro");
    // SDL_mixer calls its music-finished callback on a halt as well, so a stopped intro must not
    // be taken for one that has played to its end.
    EXPECT_TRUE(AudioPlayer::StopMusic());
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    // Nothing is playing any more, so a second stop answers false.
    EXPECT_FALSE(AudioPlayer::StopMusic());

    // Let the mixer play a second of sound, four times the intro's length.
    ASSERT_TRUE(AudioPlayer::PlaySound("Timer"));
    ASSERT_TRUE(WaitUntil([] { return Mix_Playing(-1) == 0; }));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioPlayerTest, MusicWithoutALoopPartIsNotStoredAndLeavesThePlayingMusic)
{
    AddTheme();
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    // Both parts have to decode. Whichever of the two is bad, nothing is stored under the id.
    EXPECT_FALSE(AudioPlayer::AddMusic("Broken", OpenFixture("intro.ogg"), NotAudio()));
    EXPECT_FALSE(AudioPlayer::AddMusic("Broken", NotAudio(), OpenFixture("loop.ogg")));
    EXPECT_FALSE(AudioPlayer::PlayMusic("Broken"));
    // An unknown id is refused before the current music is touched, so the theme plays on.
    EXPECT_FALSE(AudioPlayer::PlayMusic("NeverAdded"));
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(AudioPlayerTest, ClearedIdsKeepMusicAndAmbianceSoundingUntilStopped)
{
    AddTheme();
    ASSERT_TRUE(AudioPlayer::LoadSound("Rain", OpenFixture("long.ogg")));
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    ASSERT_TRUE(AudioPlayer::PlayAmbiance("Rain"));
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "Rain");

    // Clearing only forgets the ids; the mixer goes on playing.
    AudioPlayer::ClearPlayingMusic();
    AudioPlayer::ClearPlayingAmbiance();
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 1);

    // Stopping goes by what is sounding, not by the id, so it still works and answers true after
    // the id has been cleared.
    EXPECT_TRUE(AudioPlayer::StopMusic());
    EXPECT_TRUE(AudioPlayer::StopAmbiance());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 0);
    EXPECT_FALSE(AudioPlayer::StopAmbiance());
}

TEST_F(AudioPlayerTest, NinthOneShotIsRefusedWithoutTouchingTheOtherRoles)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Long", OpenFixture("long.ogg")));
    ASSERT_TRUE(AudioPlayer::LoadDialog("Line", OpenFixture("long.ogg")));
    // One sound for each of the other roles: ambiance, looping sound, slot 0 and dialog occupy
    // channels 0 to 3.
    ASSERT_TRUE(AudioPlayer::PlayAmbiance("Long"));
    ASSERT_TRUE(AudioPlayer::PlayLoopingSound("Long"));
    ASSERT_TRUE(AudioPlayer::PlayLoopingSoundInSlot("Long", 0));
    ASSERT_TRUE(AudioPlayer::PlayDialog("Line"));

    for (int shot = 0; shot < 8; ++shot)
    {
        EXPECT_TRUE(AudioPlayer::PlaySound("Long")) << shot;
    }
    // The eight one-shot channels are all taken. The call is refused; no sound is cut off and no
    // reserved channel is borrowed.
    EXPECT_FALSE(AudioPlayer::PlaySound("Long"));
    for (int channel = 0; channel < AudioPlayer::ChannelCount; ++channel)
    {
        // The silent channels lie between 3 and ReservedChannelCount, among them slots 1 to 3 on
        // channels 4 to 6.
        const bool expectedPlaying = channel <= 3 || channel >= AudioPlayer::ReservedChannelCount;
        EXPECT_EQ(Mix_Playing(channel) == 1, expectedPlaying) << channel;
    }
}

TEST_F(AudioPlayerTest, LoopingSlotsMapToTheirChannelsAndRefuseSlotsAboveThree)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Long", OpenFixture("long.ogg")));
    EXPECT_TRUE(AudioPlayer::PlayLoopingSoundInSlot("Long", 2));
    EXPECT_EQ(Mix_Playing(5), 1);
    // The slots run from 0 to 3. Slot 4 is refused without disturbing the sound in slot 2.
    EXPECT_FALSE(AudioPlayer::PlayLoopingSoundInSlot("Long", 4));
    EXPECT_EQ(Mix_Playing(5), 1);
    EXPECT_FALSE(AudioPlayer::PlayLoopingSoundInSlot("", 2)) << "an empty id only stops the slot";
    EXPECT_EQ(Mix_Playing(5), 0);

    EXPECT_TRUE(AudioPlayer::PlayLoopingSound("Long"));
    // Here too the empty id stops the sound while the call answers false, as no new one was
    // started.
    EXPECT_FALSE(AudioPlayer::PlayLoopingSound(""));
    EXPECT_EQ(Mix_Playing(AudioPlayer::LoopingSoundChannel), 0);
}

TEST_F(AudioPlayerTest, LoopingSoundSetsItsChannelVolumeOnlyWhenItPlaysAChunk)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Long", OpenFixture("long.ogg")));
    // 7 serves as a marker: the level of 0.67 would give 85, so a 7 found later proves that the
    // channel's volume was not written.
    Mix_Volume(AudioPlayer::LoopingSoundChannel, 7);
    AudioPlayer::SetSoundVolume(0.67);
    EXPECT_FALSE(AudioPlayer::PlayLoopingSound(""));
    EXPECT_FALSE(AudioPlayer::PlayLoopingSound("NeverLoaded"));
    EXPECT_EQ(Mix_Volume(AudioPlayer::LoopingSoundChannel, -1), 7);

    EXPECT_TRUE(AudioPlayer::PlayLoopingSound("Long"));
    // Only a sound that really starts brings the channel to the sound level.
    EXPECT_EQ(Mix_Volume(AudioPlayer::LoopingSoundChannel, -1), 85);
}

TEST_F(AudioPlayerTest, PausedMusicResumesWhereItWas)
{
    EXPECT_FALSE(AudioPlayer::PauseMusic()) << "no music started";
    EXPECT_FALSE(AudioPlayer::ResumeMusic());
    AddTheme();
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    // Pausing keeps the music current: its id stays known and a later resume can find it.
    EXPECT_TRUE(AudioPlayer::PauseMusic());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");

    // While paused the intro does not advance: a sound as long as four intros ends with the intro still current.
    ASSERT_TRUE(AudioPlayer::LoadSound("Timer", OpenFixture("loop.ogg")));
    // If the paused intro ran on, the loop part would have taken over long before this sound
    // ended.
    ASSERT_TRUE(AudioPlayer::PlaySound("Timer"));
    ASSERT_TRUE(WaitUntil([] { return Mix_Playing(-1) == 0; }));
    EXPECT_EQ(PlayingMusicTitle(), "Intro");

    EXPECT_TRUE(AudioPlayer::ResumeMusic());
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // After the resume the intro plays out and still hands over to the loop part.
    EXPECT_TRUE(WaitUntil([] { return PlayingMusicTitle() == "Loop"; }));

    EXPECT_TRUE(AudioPlayer::StopMusic());
    EXPECT_FALSE(AudioPlayer::PauseMusic()) << "stopped music is no longer current";
    EXPECT_FALSE(AudioPlayer::ResumeMusic());
}

TEST_F(AudioPlayerTest, StoppingTheLoopingSlotsLeavesTheOtherChannels)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Long", OpenFixture("long.ogg")));
    // Fills the four slots and then one channel of each other kind used here, so that a stop
    // reaching too far would show.
    for (int slot = 0; slot < 4; ++slot)
    {
        ASSERT_TRUE(AudioPlayer::PlayLoopingSoundInSlot("Long", slot));
    }
    ASSERT_TRUE(AudioPlayer::PlayLoopingSound("Long"));
    ASSERT_TRUE(AudioPlayer::PlayAmbiance("Long"));
    ASSERT_TRUE(AudioPlayer::PlaySound("Long"));

    AudioPlayer::StopLoopingSoundSlots();
    for (int channel = AudioPlayer::FirstLoopingSlotChannel; channel < AudioPlayer::FirstLoopingSlotChannel + 4;
         ++channel)
    {
        EXPECT_EQ(Mix_Playing(channel), 0) << channel;
    }
    EXPECT_EQ(Mix_Playing(AudioPlayer::LoopingSoundChannel), 1);
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 1);
    // The three are the looping sound, the ambiance and the one-shot sound.
    EXPECT_EQ(Mix_Playing(-1), 3) << "the one-shot sound plays on";
}

TEST_F(AudioPlayerTest, DialogClipIsReportedUntilItEnds)
{
    ASSERT_TRUE(AudioPlayer::LoadDialog("Hello", OpenFixture("clip.ogg")));
    ASSERT_TRUE(AudioPlayer::PlayDialog("Hello"));
    EXPECT_EQ(AudioPlayer::GetPlayingDialog(), "Hello");
    // The id becomes empty by itself when the clip ends; no stop is needed.
    ASSERT_TRUE(WaitUntil([] { return AudioPlayer::GetPlayingDialog().empty(); }));
    // The clip has already ended, so there is nothing to stop.
    EXPECT_FALSE(AudioPlayer::StopDialog());

    ASSERT_TRUE(AudioPlayer::PlayDialog("Hello"));
    EXPECT_TRUE(AudioPlayer::StopDialog());
    EXPECT_EQ(AudioPlayer::GetPlayingDialog(), "");
    EXPECT_FALSE(AudioPlayer::PlayDialog("Unknown"));
}

TEST_F(AudioPlayerTest, ReplacingASoundFreesTheOldChunk)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Knock", OpenFixture("long.ogg")));
    ASSERT_TRUE(AudioPlayer::PlaySound("Knock"));
    ASSERT_EQ(Mix_Playing(-1), 1);
    // The mixer silences every channel of a chunk it frees.
    ASSERT_TRUE(AudioPlayer::LoadSound("Knock", OpenFixture("clip.ogg")));
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(AudioPlayer::PlaySound("Knock"));

    // Unloading frees the chunk as well, so the sound falls silent at once and its id can no
    // longer be played.
    AudioPlayer::UnloadSound("Knock");
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(AudioPlayer::PlaySound("Knock"));
}

TEST_F(AudioPlayerTest, UndecodableSoundLeavesTheTableAsItWas)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Knock", OpenFixture("clip.ogg")));
    // The new stream must be decoded before the old entry is given up; otherwise a bad file would
    // cost the sound already stored.
    EXPECT_FALSE(AudioPlayer::LoadSound("Knock", NotAudio()));
    EXPECT_TRUE(AudioPlayer::PlaySound("Knock"));
    EXPECT_FALSE(AudioPlayer::LoadDialog("Line", NotAudio()));
    EXPECT_FALSE(AudioPlayer::PlayDialog("Line"));
}

TEST_F(AudioPlayerTest, RemovingThePlayingMusicStopsIt)
{
    AddTheme();
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    // Removing music that is playing also stops it and clears the playing id, so neither is left
    // pointing at freed music.
    AudioPlayer::RemoveMusic("Theme");
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_FALSE(AudioPlayer::PlayMusic("Theme"));
}

TEST_F(AudioPlayerTest, TablesTellWhetherAnIdIsStored)
{
    EXPECT_FALSE(AudioPlayer::HasMusic("Theme"));
    AddTheme();
    EXPECT_TRUE(AudioPlayer::HasMusic("Theme"));
    // Music, sounds and dialog have separate tables, so an id known to one is unknown to the
    // others. The dialog id "Line" is likewise no sound.
    EXPECT_FALSE(AudioPlayer::HasSound("Theme"));
    AudioPlayer::RemoveMusic("Theme");
    EXPECT_FALSE(AudioPlayer::HasMusic("Theme"));

    ASSERT_TRUE(AudioPlayer::LoadSound("Knock", OpenFixture("clip.ogg")));
    ASSERT_TRUE(AudioPlayer::LoadDialog("Line", OpenFixture("clip.ogg")));
    EXPECT_TRUE(AudioPlayer::HasSound("Knock"));
    EXPECT_FALSE(AudioPlayer::HasSound("Line"));
    AudioPlayer::UnloadSound("Knock");
    EXPECT_FALSE(AudioPlayer::HasSound("Knock"));
}

TEST_F(AudioPlayerTest, QuitEmptiesTheTables)
{
    AddTheme();
    ASSERT_TRUE(AudioPlayer::LoadSound("Knock", OpenFixture("clip.ogg")));
    ASSERT_TRUE(AudioPlayer::LoadDialog("Line", OpenFixture("clip.ogg")));
    ASSERT_TRUE(AudioPlayer::PlayMusic("Theme"));
    AudioPlayer::Quit();

    // The layer is opened again so that the refusals below come from the empty tables and not from
    // a closed mixer.
    AudioPlayer::Init();
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    EXPECT_FALSE(AudioPlayer::PlayMusic("Theme"));
    EXPECT_FALSE(AudioPlayer::PlaySound("Knock"));
    EXPECT_FALSE(AudioPlayer::PlayDialog("Line"));
}

// A location's looping sounds keep their volumes set every frame; once the mixer is closed (shut-down, or a test's
// tear-down) nothing reaches it, and it plays again once opened anew.
TEST_F(AudioPlayerTest, AClosedMixerIsLeftAloneUntilItIsOpenedAgain)
{
    ASSERT_TRUE(AudioPlayer::LoadSound("Rain", OpenFixture("clip.ogg")));
    ASSERT_TRUE(AudioPlayer::PlayLoopingSound("Rain"));
    AudioPlayer::Quit();

    EXPECT_FALSE(AudioPlayer::RefreshLoopingSoundVolume());
    EXPECT_FALSE(AudioPlayer::SetLoopingSoundSlotVolume(0, 0.5));
    EXPECT_FALSE(AudioPlayer::PlayLoopingSound("Rain"));
    EXPECT_FALSE(AudioPlayer::PlayLoopingSoundInSlot("Rain", 1));
    // The two stops return nothing; the point is that they can be called with the mixer closed.
    AudioPlayer::StopLoopingSound();
    AudioPlayer::StopLoopingSoundSlots();
    EXPECT_FALSE(AudioPlayer::StopDialog());
    EXPECT_EQ(AudioPlayer::SetSoundVolume(0.5), 0.5) << "levels are still kept";
    // Closing is not disabling: a closed layer can still be enabled, so code that reaches the
    // mixer cannot rely on IsEnabled alone.
    EXPECT_TRUE(AudioPlayer::IsEnabled());

    AudioPlayer::Init();
    // Quit emptied the tables, so the sound has to be loaded again before it can play.
    ASSERT_TRUE(AudioPlayer::LoadSound("Rain", OpenFixture("clip.ogg")));
    EXPECT_TRUE(AudioPlayer::PlayLoopingSound("Rain"));
    EXPECT_TRUE(AudioPlayer::RefreshLoopingSoundVolume());
    // The level set while the mixer was closed now applies: 0.5 * 128 = 64.
    EXPECT_EQ(Mix_Volume(AudioPlayer::LoopingSoundChannel, -1), 64);
}

// Works without the fixture, because the fixture's SetUp requires an opening that succeeds.
TEST(AudioPlayerInitTest, FailedInitLeavesTheGameSilent)
{
    AudioPlayer::SetEnabled(true);
    AudioPlayer::SetMusicVolume(1.0);
    // SDL chooses its audio driver when the subsystem starts, so the subsystem must be down for
    // the changed variable to have an effect.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* previousDriver = SDL_getenv("SDL_AUDIODRIVER");
    // The text is copied because the pointer belongs to the environment and may not survive the
    // SDL_setenv below.
    const std::string driver = previousDriver != nullptr ? previousDriver : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);

    testing::internal::CaptureStdout();
    AudioPlayer::Init();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The old driver is put back before the first check, so that later tests can open the mixer
    // whatever the checks say.
    SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);

    // Searching backwards from position 0 can only match at the start, so this tests for a prefix;
    // the rest of the line is SDL's own message.
    EXPECT_EQ(printed.rfind("ERROR: Unable to initialize audio: ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_FALSE(AudioPlayer::IsEnabled());
    // A disabled layer keeps the old level and returns it. A layer that is closed but enabled
    // takes the new one.
    EXPECT_DOUBLE_EQ(AudioPlayer::SetMusicVolume(0.5), 1.0);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 1.0);
    EXPECT_FALSE(AudioPlayer::LoadSound("Knock", OpenFixture("clip.ogg")));
    EXPECT_FALSE(AudioPlayer::AddMusic("Theme", OpenFixture("intro.ogg"), OpenFixture("loop.ogg")));
    EXPECT_FALSE(AudioPlayer::PlaySound("Knock"));
    EXPECT_FALSE(AudioPlayer::PlayMusic("Theme"));
    AudioPlayer::Quit();
    // The failed opening switched the layer off, and that flag is global.
    AudioPlayer::SetEnabled(true);
}

}

namespace
{

// What a case-loading thread does to the tables while the main thread plays: load, replace and unload by id.
struct CaseAudio
{
    // The three strings hold whole encoded files. Streams read from them directly, so they must
    // not change or go away while music made from them exists.
    std::string tone;
    std::string intro;
    std::string loop;
    int rounds = 40;
    // Written by the loading thread and read by the playing one without a lock, hence atomic.
    std::atomic<bool> finished{false};
};

int SDLCALL LoadAndUnloadCaseAudio(void* data)
{
    CaseAudio& audio = *static_cast<CaseAudio*>(data);
    for (int round = 0; round < audio.rounds; ++round)
    {
        // The results are not checked here; the test looks at the tables once the thread has
        // ended.
        AudioPlayer::LoadSound("Step", SDL_RWFromConstMem(audio.tone.data(), static_cast<int>(audio.tone.size())));
        AudioPlayer::LoadDialog("Line", SDL_RWFromConstMem(audio.tone.data(), static_cast<int>(audio.tone.size())));
        AudioPlayer::AddMusic("Theme", SDL_RWFromConstMem(audio.intro.data(), static_cast<int>(audio.intro.size())),
                              SDL_RWFromConstMem(audio.loop.data(), static_cast<int>(audio.loop.size())));
        // The last round leaves its entries in place, so that the main thread can play all three
        // afterwards.
        if (round + 1 < audio.rounds)
        {
            AudioPlayer::UnloadSound("Step");
            AudioPlayer::UnloadDialog("Line");
            AudioPlayer::RemoveMusic("Theme");
        }
    }
    // Set last, after all changes to the tables, so the main thread keeps playing for as long as
    // they may change.
    audio.finished.store(true);
    return 0;
}

std::string ReadFixture(const std::string& name)
{
    SDL_RWops* stream = OpenFixture(name);
    // The string gets its full size first, because the read writes straight into its buffer.
    std::string bytes(static_cast<size_t>(SDL_RWsize(stream)), '\0');
    SDL_RWread(stream, bytes.data(), 1, bytes.size());
    SDL_RWclose(stream);
    return bytes;
}

}

TEST(AudioPlayerThreadedTest, CaseThreadChangesTheTablesWhileTheMainThreadPlays)
{
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    // The music reads these bytes while it exists, so they outlive every music made from them.
    CaseAudio audio;
    audio.tone = ReadFixture("clip.ogg");
    audio.intro = ReadFixture("intro.ogg");
    audio.loop = ReadFixture("clip.ogg");

    SDL_Thread* thread = SDL_CreateThread(LoadAndUnloadCaseAudio, "LoadCaseThread", &audio);
    ASSERT_NE(thread, nullptr);
    // An id may be there or not at the moment of each call, so the results are ignored. What
    // counts is that no call touches an entry the other thread is freeing.
    for (int turn = 0; !audio.finished.load(); ++turn)
    {
        AudioPlayer::PlaySound("Step");
        AudioPlayer::PlayDialog("Line");
        AudioPlayer::GetPlayingDialog();
        AudioPlayer::PlayMusic("Theme");
        AudioPlayer::GetPlayingMusic();
        // The level alternates between 0.5 and 1.0, so volumes change while sounds are being
        // loaded and freed.
        AudioPlayer::SetSoundVolume(turn % 2 == 0 ? 0.5 : 1.0);
        // Stopping on every third turn mixes stops in with the starting and removing of the music.
        if (turn % 3 == 0)
        {
            AudioPlayer::StopMusic();
        }
    }
    // The thread uses the local audio object, so it has to end before the test does.
    SDL_WaitThread(thread, nullptr);

    // The one-shot channels may all be busy with the clips played above.
    Mix_HaltChannel(-1);
    EXPECT_TRUE(AudioPlayer::PlaySound("Step"));
    EXPECT_TRUE(AudioPlayer::PlayDialog("Line"));
    EXPECT_TRUE(AudioPlayer::PlayMusic("Theme"));
    // The layer is closed while the byte strings still exist, as the stored music reads from them.
    AudioPlayer::Quit();
}
