// The sounds that animation and video frames play when they are shown: a sound effect by id, or a footstep sound of
// the case's audio manager.
#pragma once

#include <memory>
#include <string>

class XmlReader;

class AnimationSound
{
public:
    virtual ~AnimationSound() = default;
    virtual void Play(double volume) = 0;
    virtual std::unique_ptr<AnimationSound> Clone() const = 0;

    // Reads the sound of the reader's current "Sound" element: a "FootstepSound" or a "SpecifiedSound" child.
    // Throws QuillmereException "Invalid sound type." for any other.
    static std::unique_ptr<AnimationSound> LoadFromXml(XmlReader& reader);
};

// A footstep on the surface "Gravel", through the Case's audio manager.
class FootstepSound : public AnimationSound
{
public:
    FootstepSound() = default;
    explicit FootstepSound(XmlReader& reader);
    void Play(double volume) override;
    std::unique_ptr<AnimationSound> Clone() const override;
};

// A sound effect by id, played on a one-shot channel.
class SpecifiedSound : public AnimationSound
{
public:
    explicit SpecifiedSound(const std::string& sfxId) : sfxId(sfxId) {}
    explicit SpecifiedSound(XmlReader& reader);
    void Play(double volume) override;
    std::unique_ptr<AnimationSound> Clone() const override;

    const std::string& GetSfxId() const { return sfxId; }

private:
    std::string sfxId;
};
