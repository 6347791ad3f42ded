// Frame sounds: reading them from a case and handing them to the audio layer or the case's audio manager.
#include "foundation/AnimationSound.h"

#include "foundation/AudioPlayer.h"
#include "foundation/CaseServices.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

// Builds a frame's sound from whichever child element is present, the footstep being tested first,
// and plays it by kind: footsteps go through CaseServices and stay silent without it, while
// specified sounds go to AudioPlayer by their id.
std::unique_ptr<AnimationSound> AnimationSound::LoadFromXml(XmlReader& reader)
{
    if (reader.ElementExists("FootstepSound"))
    {
        return std::make_unique<FootstepSound>(reader);
    }
    if (reader.ElementExists("SpecifiedSound"))
    {
        return std::make_unique<SpecifiedSound>(reader);
    }
    throw QuillmereException("Invalid sound type.");
}

FootstepSound::FootstepSound(XmlReader& reader)
{
    reader.StartElement("FootstepSound");
    reader.EndElement();
}

void FootstepSound::Play(double volume)
{
    if (CaseServices* services = CaseServices::Get())
    {
        services->PlayFootstepSound("Gravel", volume);
    }
}

std::unique_ptr<AnimationSound> FootstepSound::Clone() const
{
    return std::make_unique<FootstepSound>();
}

SpecifiedSound::SpecifiedSound(XmlReader& reader)
{
    reader.StartElement("SpecifiedSound");
    sfxId = reader.ReadTextElement("SfxId");
    reader.EndElement();
}

void SpecifiedSound::Play(double volume)
{
    // The volume is a factor on the player's sound level, not a replacement: level 0.5 and volume
    // 0.5 give 0.25, which is 32 on the mixer's scale of 128.
    AudioPlayer::PlaySoundAtVolume(sfxId, volume);
}

std::unique_ptr<AnimationSound> SpecifiedSound::Clone() const
{
    return std::make_unique<SpecifiedSound>(sfxId);
}
