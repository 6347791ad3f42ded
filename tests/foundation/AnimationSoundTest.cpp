// Frame sounds: the XML factory, copies, and playing a sound effect at a volume through the audio layer.
#include "foundation/AnimationSound.h"
#include "foundation/AudioPlayer.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include "FakeCaseServices.h"
#include "MediaFixtures.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace
{

// Reads sounds from XML fragments, tells their concrete types apart by casting, and plays them
// against a fake case or the real mixer. The case services and the audio layer are global state,
// so the tests that set them up also take them down.
std::unique_ptr<AnimationSound> ReadSound(const std::string& xml)
{
    XmlReader reader;
    reader.ParseXmlContent(xml);
    // The reader must stand inside the Sound element, because the factory chooses the type by the
    // child it finds there.
    reader.StartElement("Sound");
    return AnimationSound::LoadFromXml(reader);
}

TEST(AnimationSoundTest, SoundElementHoldsAFootstepOrASpecifiedSound)
{
    auto specified = ReadSound("<Sound><SpecifiedSound><SfxId>Door</SfxId></SpecifiedSound></Sound>");
    ASSERT_NE(dynamic_cast<SpecifiedSound*>(specified.get()), nullptr);
    EXPECT_EQ(dynamic_cast<SpecifiedSound*>(specified.get())->GetSfxId(), "Door");
    auto copy = specified->Clone();
    ASSERT_NE(dynamic_cast<SpecifiedSound*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<SpecifiedSound*>(copy.get())->GetSfxId(), "Door");

    auto footstep = ReadSound("<Sound><FootstepSound /></Sound>");
    EXPECT_NE(dynamic_cast<FootstepSound*>(footstep.get()), nullptr);
    EXPECT_NE(dynamic_cast<FootstepSound*>(footstep->Clone().get()), nullptr);

    try
    {
        ReadSound("<Sound><Whistle /></Sound>");
        FAIL() << "no error";
    }
    catch (const QuillmereException& error)
    {
        EXPECT_STREQ(error.what(), "Invalid sound type.");
    }
}

TEST(AnimationSoundTest, FootstepPlaysGravelThroughTheCase)
{
    FakeCaseServices services;
    CaseServices::Set(&services);
    FootstepSound().Play(0.25);
    CaseServices::Set(nullptr);
    // With no case services set, playing does nothing and does not fail, so the count below stays
    // at one.
    FootstepSound().Play(0.25);
    ASSERT_EQ(services.footsteps.size(), 1u);
    EXPECT_EQ(services.footsteps[0], std::make_pair(std::string("Gravel"), 0.25));
}

TEST(AnimationSoundTest, SpecifiedSoundPlaysItsEffectAtTheGivenVolume)
{
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    AudioPlayer::SetSoundVolume(0.67);
    ASSERT_TRUE(AudioPlayer::LoadSound("Door", SDL_RWFromFile(mediafixtures::Path("long.ogg").c_str(), "rb")));

    SpecifiedSound("Door").Play(0.5);
    // One-shot sounds play on the channels after the reserved ones. If none is playing, the search
    // ends at ChannelCount and the assertion fails.
    int channel = AudioPlayer::ReservedChannelCount;
    while (channel < AudioPlayer::ChannelCount && !Mix_Playing(channel))
    {
        ++channel;
    }
    ASSERT_LT(channel, AudioPlayer::ChannelCount);
    // 0.67 * 0.5 * 128 = 42.88, cut to 42. The -1 asks for the volume without changing it.
    EXPECT_EQ(Mix_VolumeChunk(Mix_GetChunk(channel), -1), 42);
    AudioPlayer::Quit();
}

}
