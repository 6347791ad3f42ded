// The audio manager on the dummy audio driver: the stepped fades and ducks as the mixer sees them, music and
// ambiance by id, footsteps, and loading a case's audio beside the common menu music and sounds.
#include "case/AudioManager.h"

#include "foundation/AudioPlayer.h"
#include "foundation/ResourceLoader.h"
#include "shell/PerUserFiles.h"

#include "ArchiveFixtures.h"
#include "CaseContentFakes.h"
#include "MediaFixtures.h"
#include "TestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using casefakes::ReaderOn;
using mediafixtures::Path;

// A fixture that cannot be opened is reported by name, but the test goes on and null is returned;
// the ASSERT around the loading call in the set-up is what ends the test.
SDL_RWops* OpenFixture(const std::string& name)
{
    SDL_RWops* stream = SDL_RWFromFile(Path(name).c_str(), "rb");
    EXPECT_NE(stream, nullptr) << name;
    return stream;
}

// Passing null asks SDL_mixer about the music now playing. The title tag lies in the file itself,
// so it tells which file is heard even when two pieces of music could share an id.
std::string PlayingMusicTitle()
{
    const char* title = Mix_GetMusicTitleTag(nullptr);
    return title != nullptr ? title : "";
}

// A volume of -1 only queries: the mixer's present value, from 0 to 128, comes back unchanged.
int MusicMixerVolume()
{
    return Mix_VolumeMusic(-1);
}

// Reads the volume of the channel, again without changing it; the volume of a sound chunk is a
// separate value in SDL_mixer.
int AmbianceMixerVolume()
{
    return Mix_Volume(AudioPlayer::AmbianceChannel, -1);
}

// Settings as the options give them: the music at 0.5, sound effects (and so the ambiance) at 0.8.
class AudioManagerTest : public testing::Test
{
protected:
    // The settings are assigned before any AudioManager exists because its constructor copies them
    // into the player. The three multipliers and volumes are reset too, since the player's state
    // is static and a duck from an earlier test would otherwise carry over.
    void SetUp() override
    {
        savedMusicVolume = gBackgroundMusicVolume;
        savedSoundVolume = gSoundEffectsVolume;
        gBackgroundMusicVolume = 0.5;
        gSoundEffectsVolume = 0.8;
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        // Init is checked by its effect: if the audio device could not be opened, none of the
        // later checks would mean anything.
        ASSERT_TRUE(AudioPlayer::IsEnabled());
        AudioPlayer::SetMusicVolumeMultiplier(1.0);
        AudioPlayer::SetAmbianceVolumeMultiplier(1.0);
        AudioPlayer::SetSoundVolume(1.0);
        ASSERT_TRUE(AudioPlayer::AddMusic("Theme", OpenFixture("intro.ogg"), OpenFixture("loop.ogg")));
        // The same file serves as intro and loop, so the title stays the same whichever part is
        // playing.
        ASSERT_TRUE(AudioPlayer::AddMusic("Chase", OpenFixture("long.ogg"), OpenFixture("long.ogg")));
        ASSERT_TRUE(AudioPlayer::LoadSound("Rain", OpenFixture("long.ogg")));
        ASSERT_TRUE(AudioPlayer::LoadSound("Gravel", OpenFixture("clip.ogg")));
    }

    // Puts back the global settings as well, since other tests in the same program read them.
    void TearDown() override
    {
        AudioPlayer::Quit();
        // A closed mixer must not be touched by the next test's managers.
        AudioPlayer::SetEnabled(false);
        gBackgroundMusicVolume = savedMusicVolume;
        gSoundEffectsVolume = savedSoundVolume;
    }

    // Frames of 50 ms, as many as the time takes.
    static void Run(AudioManager& audio, int milliseconds)
    {
        // Rounds up to whole frames: 120 ms would give three updates, 150 ms in all. The tests
        // pass multiples of 50 so that the time is exact.
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 50)
        {
            audio.Update(50);
        }
    }

    double savedMusicVolume = 0;
    double savedSoundVolume = 0;
};

TEST_F(AudioManagerTest, TakesItsVolumesFromTheSettings)
{
    // Values that differ from both settings, so that the checks can only pass if the constructor
    // itself sets the volumes.
    AudioPlayer::SetMusicVolume(1.0);
    AudioPlayer::SetAmbianceVolume(1.0);
    AudioManager audio;
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetAmbianceVolume(), 0.8);
}

// One moment of the combined fade and duck. The time counts from the start of both, not from the
// row before; the other two are shares of the full volume, not volumes.
struct StepCase
{
    int elapsedMs;
    double fadeValue;
    double duckValue;
};

// A fade from 1 to 0 and a duck from 1 to 0.4 begun together: jumps of 0.1 and 0.06 every 100 ms.
const StepCase pauseAndDuckSteps[] = {
    {50, 1.0, 1.0},   {100, 0.9, 0.94}, {150, 0.9, 0.94}, {200, 0.8, 0.88}, {350, 0.7, 0.82},
    {400, 0.6, 0.76}, {500, 0.5, 0.70}, {650, 0.4, 0.64}, {800, 0.2, 0.52}, {900, 0.1, 0.46},
    {950, 0.1, 0.46}, {1000, 0.0, 0.4},
};

// The fade changes the player's music volume while the duck acts as a separate multiplier, so each
// row checks both. At 500 ms the player reports 0.5 * 0.5 = 0.25, and the mixer gets 0.25 * 0.7 =
// 0.175 converted to its own scale.
TEST_F(AudioManagerTest, PauseFadeAndDuckMoveTheMixerInTenStepsAndEndOnTheirEndValues)
{
    AudioManager audio;
    audio.PlayBgmWithId("Theme");
    audio.DuckBgm();
    audio.PauseCurrentBgm();
    int elapsed = 0;
    for (const StepCase& step : pauseAndDuckSteps)
    {
        SCOPED_TRACE(step.elapsedMs);
        // Rows hold total times, so only the difference is run: from 200 to 350 ms that is three
        // frames. Rows between two jumps, such as 150 ms, check that the volume holds still there.
        Run(audio, step.elapsedMs - elapsed);
        elapsed = step.elapsedMs;
        EXPECT_NEAR(AudioPlayer::GetMusicVolume(), 0.5 * step.fadeValue, 1e-9);
        EXPECT_EQ(MusicMixerVolume(), AudioPlayer::ToMixerVolume(0.5 * step.fadeValue * step.duckValue));
    }
    // The end of a pause fade pauses the music rather than stopping it, so its id is still
    // reported and it can be resumed.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");

    // Resuming fades in, and the last frame of the fade brings the music back to its full setting.
    audio.ResumeCurrentBgm();
    // The music runs again at once; only its volume takes time to return.
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // 63 frames of 16 ms make 1008 ms, while 62 would make 992 and fall short of the fade's 1000.
    // The last frame overshoots the end, and the volume must still land on exactly 0.5.
    for (int frame = 0; frame < 63; ++frame)
    {
        audio.Update(16);
    }
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
    // Another second shows that nothing is left running that would push the volume past its
    // setting.
    Run(audio, 1000);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
}

TEST_F(AudioManagerTest, AmbianceDuckUnducksFromWhereItIsAndAStopFadeEndsInSilence)
{
    AudioManager audio;
    audio.PlayAmbianceWithId("Rain");
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 1);
    audio.DuckAmbiance();
    Run(audio, 300);
    // Three steps of 0.06 have been taken: 1 - 0.18 = 0.82.
    EXPECT_EQ(AmbianceMixerVolume(), AudioPlayer::ToMixerVolume(0.8 * 0.82));
    audio.UnduckAmbiance();
    Run(audio, 100);
    // The way back is split into ten steps of its own, measured from where the duck stopped: (1 -
    // 0.82) / 10 = 0.018, so the first step gives 0.838.
    EXPECT_EQ(AmbianceMixerVolume(), AudioPlayer::ToMixerVolume(0.8 * (0.82 + 0.018)));
    // The other nine steps of the unduck.
    Run(audio, 900);
    EXPECT_EQ(AmbianceMixerVolume(), AudioPlayer::ToMixerVolume(0.8));

    // With false the stop is a fade: the channel is still playing halfway through, at half volume,
    // and is halted only when the fade reaches 0.
    audio.StopCurrentAmbiance(false);
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "");
    Run(audio, 500);
    EXPECT_NEAR(AudioPlayer::GetAmbianceVolume(), 0.8 * 0.5, 1e-9);
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 1);
    Run(audio, 500);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetAmbianceVolume(), 0.0);
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 0);
}

TEST_F(AudioManagerTest, ASecondDuckStartsAgainFromFull)
{
    AudioManager audio;
    audio.PlayBgmWithId("Theme");
    audio.DuckBgm();
    Run(audio, 500);
    // Five steps of 0.06 leave 0.7.
    EXPECT_EQ(MusicMixerVolume(), AudioPlayer::ToMixerVolume(0.5 * 0.7));
    audio.DuckBgm();
    Run(audio, 100);
    // The second duck does not go on from 0.7, which would give 0.64; it starts from 1, so its
    // first step gives 0.94 and the music is louder than just before.
    EXPECT_EQ(MusicMixerVolume(), AudioPlayer::ToMixerVolume(0.5 * 0.94));
}

TEST_F(AudioManagerTest, PlayingTheIdAlreadyPlayingChangesNothing)
{
    AudioManager audio;
    audio.PlayBgmWithId("Theme");
    // A marker value set directly in the player. Starting music through the manager restores 0.5,
    // so the 0.3 survives only if the second call leaves everything alone.
    AudioPlayer::SetMusicVolume(0.3);
    audio.PlayBgmWithId("Theme");
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.3);
    audio.PlayBgmWithId("Chase");
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Chase");
    EXPECT_EQ(PlayingMusicTitle(), "Long");
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
    audio.PlayBgmWithId("");
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioManagerTest, TheSameIdDuringAPauseFadeCancelsItAndPlaysOnAtFullVolume)
{
    AudioManager audio;
    audio.PlayBgmWithId("Theme");
    audio.PauseCurrentBgm();
    Run(audio, 500);
    audio.PlayBgmWithId("Theme");
    // Halfway through the fade the volume was 0.25; it returns to the full setting within the
    // call, without a fade in.
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
    // Longer than the 500 ms the fade had left: had it survived, the music would now be paused.
    Run(audio, 1000);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

// Differs from the pause fade: after a stop request the id no longer counts as playing, so the
// same id takes the path of newly started music.
TEST_F(AudioManagerTest, TheSameIdDuringAStopFadeStartsItAnew)
{
    AudioManager audio;
    audio.PlayBgmWithId("Chase");
    audio.StopCurrentBgm(false);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Run(audio, 300);
    // Comes while the volume is at 0.7 of its setting; the new start has to drop the fade and
    // restore the full 0.5.
    audio.PlayBgmWithId("Chase");
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Chase");
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
    // The cancelled fade no longer stops it.
    Run(audio, 1000);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);
}

TEST_F(AudioManagerTest, ResumingAfterAStopDoesNothing)
{
    AudioManager audio;
    audio.PlayBgmWithId("Theme");
    // With true there is no fade: the music has ended when the call returns.
    audio.StopCurrentBgm(true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio.ResumeCurrentBgm();
    // With nothing playing, a pause must not begin a fade; otherwise the volume would have sunk to
    // 0 after the second that follows.
    audio.PauseCurrentBgm();
    Run(audio, 1000);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);

    audio.PlayBgmWithId("Theme");
    // The same rule for a stop that ends through a fade: once the fade has run out, there is
    // nothing left to resume.
    audio.StopCurrentBgm(false);
    Run(audio, 1000);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio.ResumeCurrentBgm();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioManagerTest, APausedAmbiancePlaysAgainWhenResumed)
{
    AudioManager audio;
    // Nothing has been paused yet, so there is no remembered ambiance to start.
    audio.ResumeCurrentAmbiance();
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 0);

    audio.PlayAmbianceWithId("Rain");
    audio.PauseCurrentAmbiance();
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "");
    Run(audio, 1000);
    // Mix_Playing still counts a paused channel as playing, so 0 means that the ambiance was
    // halted. Resuming therefore has to start the sound again by its id, unlike music, which is
    // merely unpaused.
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 0);
    audio.ResumeCurrentAmbiance();
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "Rain");
    EXPECT_EQ(Mix_Playing(AudioPlayer::AmbianceChannel), 1);
    // No frame has run since the resume: the ambiance is back at full volume at once, where music
    // would fade in.
    EXPECT_DOUBLE_EQ(AudioPlayer::GetAmbianceVolume(), 0.8);
}

TEST_F(AudioManagerTest, VolumeChangesDuringAFadeKeepTheFadesShare)
{
    AudioManager audio;
    audio.PlayBgmWithId("Theme");
    audio.PauseCurrentBgm();
    Run(audio, 300);
    // After 300 ms the fade stands at 0.7. The new setting replaces the 0.5 but keeps that share:
    // 0.2 * 0.7 = 0.14.
    audio.SetBgmVolume(0.2);
    EXPECT_NEAR(AudioPlayer::GetMusicVolume(), 0.2 * 0.7, 1e-9);
    // No ambiance fade is running, so this setting applies in full.
    audio.SetAmbianceVolume(0.6);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetAmbianceVolume(), 0.6);
}

// Adds a case archive whose contents partly clash with audio that is already loaded, to check what
// a manager loads, what it leaves alone and what it removes when it is destroyed.
class AudioManagerLoadingTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        // Must come first: it opens the mixer that the loading calls below need.
        AudioManagerTest::SetUp();
        // The common menu music and sound, preloaded as start-up does.
        ASSERT_TRUE(AudioPlayer::AddMusic("MenuBGM", OpenFixture("intro.ogg"), OpenFixture("loop.ogg")));
        ASSERT_TRUE(AudioPlayer::LoadSound("ButtonClick1", OpenFixture("clip.ogg")));

        const std::string intro = testsupport::ReadWholeFile(Path("intro.ogg"));
        const std::string loop = testsupport::ReadWholeFile(Path("loop.ogg"));
        const std::string longTone = testsupport::ReadWholeFile(Path("long.ogg"));
        const std::string clip = testsupport::ReadWholeFile(Path("clip.ogg"));
        const std::string archive = (folder.Path() / "case.qmrcase").string();
        // Music is stored in two files, with A for the intro and B for the loop. The entries that
        // clash with common ids use the long tone, so the title tells the case's music from the
        // common music.
        testsupport::WriteZipArchive(archive, {
                                                  {"BGM/Case/StreetA.ogg", intro},
                                                  {"BGM/Case/StreetB.ogg", loop},
                                                  {"BGM/Case/MenuA.ogg", longTone},
                                                  {"BGM/Case/MenuB.ogg", longTone},
                                                  {"SFX/Case/Knock.ogg", clip},
                                                  {"SFX/Case/Click.ogg", longTone},
                                              });
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(archive));
    }

    // Undoes the set-up in reverse: the case is unloaded before the mixer is closed.
    void TearDown() override
    {
        ResourceLoader::GetInstance()->UnloadCase();
        AudioManagerTest::TearDown();
    }

    // Reads a small case document. Its music paths stop before the A or B and the extension, so
    // "BGM/Case/Street" stands for both StreetA.ogg and StreetB.ogg. "MenuBGM" and "ButtonClick1"
    // are ids that the set-up has already loaded.
    static void Load(AudioManager& audio)
    {
        auto reader = ReaderOn(
            "<Case><AudioManager><BgmIdToFilePathDictionary>"
            "<Entry><BgmId>Street</BgmId><FilePath>BGM/Case/Street</FilePath></Entry>"
            "<Entry><BgmId>MenuBGM</BgmId><FilePath>BGM/Case/Menu</FilePath></Entry>"
            "</BgmIdToFilePathDictionary><SfxIdToFilePathDictionary>"
            "<Entry><SfxId>Knock</SfxId><FilePath>SFX/Case/Knock</FilePath></Entry>"
            "<Entry><SfxId>ButtonClick1</SfxId><FilePath>SFX/Case/Click</FilePath></Entry>"
            "</SfxIdToFilePathDictionary><FootstepSoundIdListByTexture>"
            "<Entry><TextureName>Wood</TextureName><FootstepSoundIdList><Entry><SoundId>Knock</SoundId></Entry>"
            "</FootstepSoundIdList></Entry>"
            "<Entry><TextureName>Empty</TextureName><FootstepSoundIdList /></Entry>"
            "</FootstepSoundIdListByTexture></AudioManager></Case>",
            "Case");
        audio.LoadFromXml(*reader);
    }

    // Destroyed with the fixture, after TearDown has unloaded the case that was opened from it.
    testsupport::TemporaryFolder folder;
};

TEST_F(AudioManagerLoadingTest, CaseAudioIsLoadedAndUnloadedWithItsManager)
{
    {
        // The inner scope ends the manager's life before the checks that follow: its destructor
        // has to remove the case's audio and stop the music that was playing from it.
        AudioManager audio;
        Load(audio);
        EXPECT_TRUE(AudioPlayer::HasMusic("Street"));
        EXPECT_TRUE(AudioPlayer::HasSound("Knock"));
        audio.PlayBgmWithId("Street");
        EXPECT_EQ(PlayingMusicTitle(), "Intro");
    }
    EXPECT_FALSE(AudioPlayer::HasMusic("Street"));
    EXPECT_FALSE(AudioPlayer::HasSound("Knock"));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioManagerLoadingTest, CaseIdsOfCommonMusicAndSoundsKeepTheCommonOnes)
{
    {
        AudioManager audio;
        // The manager reports each id it skips on standard output, so the text is captured to
        // check that both ids are named.
        testing::internal::CaptureStdout();
        Load(audio);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("\"MenuBGM\""), std::string::npos) << printed;
        EXPECT_NE(printed.find("\"ButtonClick1\""), std::string::npos) << printed;

        // The common menu music (intro.ogg), not the case's long tone.
        audio.PlayBgmWithId("MenuBGM");
        EXPECT_EQ(PlayingMusicTitle(), "Intro");
    }
    // The destroyed manager may remove only what it loaded itself; the common entries it skipped
    // must still be there, and the music must still play.
    EXPECT_TRUE(AudioPlayer::HasMusic("MenuBGM"));
    EXPECT_TRUE(AudioPlayer::HasSound("ButtonClick1"));
    EXPECT_TRUE(AudioPlayer::PlayMusic("MenuBGM"));
}

TEST_F(AudioManagerLoadingTest, FootstepsPlayOneSoundOfTheTextureAndNothingForOthers)
{
    AudioManager audio;
    Load(audio);
    // "Gravel" is the id of a loaded sound but has no footstep entry, so a texture name must not
    // be taken for a sound id; "Empty" has an entry whose list holds no sounds.
    for (const char* texture : {"Gravel", "Empty", ""})
    {
        audio.PlayFootstepSound(texture, 1.0);
    }
    // A channel of -1 makes Mix_Playing count all playing channels, so no sound can have started
    // unnoticed.
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.PlayFootstepSound("Wood", 0.5);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioManagerLoadingTest, WithAudioOffNothingIsReadOrLoaded)
{
    AudioPlayer::SetEnabled(false);
    {
        AudioManager audio;
        auto reader = ReaderOn("<Case />", "Case");
        // The document has no "AudioManager" element, so this call gets through only because
        // nothing is read while audio is off.
        audio.LoadFromXml(*reader);
    }
    AudioPlayer::SetEnabled(true);
    EXPECT_FALSE(AudioPlayer::HasMusic("Street"));
    AudioManager audio;
    auto missing = ReaderOn("<Case />", "Case");
    // The same document with audio on does throw, which shows that the first call skipped the
    // reading and did not merely tolerate the missing element.
    EXPECT_THROW(audio.LoadFromXml(*missing), QuillmereException);
}

}
