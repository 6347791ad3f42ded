// The animation frame clock, frame sounds handed out once per showing, and sprites resolved on first use.
#include "foundation/Animation.h"

#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

// Runs a looping list of timed frames and draws the sprite of the current one. Construction and
// AddFrame only fill the list: until Begin or Reset picks the first frame, Update and the drawing
// methods do nothing. Update then carries time from frame to frame, and entering a frame through
// Frame::Begin makes its sound available once more. Sprites are looked up through CaseServices
// when first needed, not when a frame is built.
Animation::Frame::Frame(XmlReader& reader, ManagerSource spriteSource) : spriteSource(spriteSource)
{
    duration = reader.ReadIntElement("MsDuration");
    spriteId = reader.ReadTextElement("SpriteId");
    if (reader.ElementExists("Sound"))
    {
        reader.StartElement("Sound");
        sound = AnimationSound::LoadFromXml(reader);
        reader.EndElement();
    }
}

Animation::Frame::Frame(int msDuration, const std::string& spriteId, ManagerSource spriteSource)
    : duration(msDuration), spriteId(spriteId), spriteSource(spriteSource)
{
}

void Animation::Frame::Begin(double startMs)
{
    elapsed = startMs;
    soundPlayed = false;
}

AnimationSound* Animation::Frame::TakeSound()
{
    if (soundPlayed || sound == nullptr)
    {
        return nullptr;
    }
    soundPlayed = true;
    return sound.get();
}

Sprite* Animation::Frame::GetSprite()
{
    if (sprite == nullptr)
    {
        // Without case services the pointer stays null, nothing is drawn, and the next call tries
        // again.
        if (CaseServices* services = CaseServices::Get())
        {
            sprite = services->GetSprite(spriteSource, spriteId);
        }
    }
    return sprite;
}

void Animation::Frame::Draw(Vector2 position, bool flipHorizontally, double scale)
{
    if (Sprite* shown = GetSprite())
    {
        shown->DrawScaled(position, Color::White, scale, flipHorizontally);
    }
}

void Animation::Frame::DrawTinted(Vector2 position, Color color)
{
    if (Sprite* shown = GetSprite())
    {
        shown->DrawTinted(position, color);
    }
}

Animation::Animation(XmlReader& reader, ManagerSource spriteSource) : spriteSource(spriteSource)
{
    reader.StartElement("Animation");
    reader.StartList("Frame");
    while (reader.MoveToNextListItem())
    {
        frames.push_back(std::make_unique<Frame>(reader, spriteSource));
    }
    reader.EndElement();
}

Animation::Animation(ManagerSource spriteSource) : spriteSource(spriteSource)
{
}

void Animation::AddFrame(int msDuration, const std::string& spriteId)
{
    // Each frame is its own heap object, so currentFrame stays valid when the vector grows.
    frames.push_back(std::make_unique<Frame>(msDuration, spriteId, spriteSource));
}

void Animation::SetLastFrameSound(const std::string& sfxId)
{
    if (!frames.empty())
    {
        frames.back()->SetSound(std::make_unique<SpecifiedSound>(sfxId));
    }
}

void Animation::Begin()
{
    Reset();
    if (currentFrame != nullptr)
    {
        currentFrame->Begin();
    }
}

void Animation::Reset()
{
    frameIndex = 0;
    currentFrame = frames.empty() ? nullptr : frames.front().get();
}

void Animation::Update(int msDelta)
{
    if (currentFrame == nullptr)
    {
        return;
    }
    currentFrame->AddTime(msDelta);
    if (!currentFrame->IsDone())
    {
        return;
    }
    // A 100 ms frame at 90 ms that gets 30 ms reaches 120, so the next one starts at 20. The
    // surplus must be read before Begin, which overwrites it when a single frame follows itself.
    const double surplus = currentFrame->GetExcessMs();
    frameIndex = frameIndex + 1 >= static_cast<int>(frames.size()) ? 0 : frameIndex + 1;
    currentFrame = frames[frameIndex].get();
    currentFrame->Begin(surplus);
}

void Animation::SkipToNextStopFrame()
{
    const int count = static_cast<int>(frames.size());
    // The index is -1 before the first Begin or Reset and may equal the count after an earlier
    // skip; neither may index the list. An index already on a frame of duration 0 stays there.
    if (frameIndex < 0 || frameIndex >= count || frames[frameIndex]->GetDuration() == 0)
    {
        return;
    }
    // With durations 100, 50, 0 the index goes from 0 to 1 and stops at 2; with only 100, 50 it
    // also ends at 2, which is then the count. Testing the bound first keeps that index from being
    // read.
    do
    {
        ++frameIndex;
    } while (frameIndex < count && frames[frameIndex]->GetDuration() != 0);
}

bool Animation::IsFinished() const
{
    return currentFrame != nullptr && currentFrame->GetDuration() == 0;
}

bool Animation::IsReady()
{
    for (const auto& frame : frames)
    {
        // Asking for the sprite also resolves it, so calling this before Begin does the lookups
        // early, up to the first frame that is not ready.
        Sprite* sprite = frame->GetSprite();
        if (sprite == nullptr || !sprite->IsReady())
        {
            return false;
        }
    }
    return true;
}

Vector2 Animation::GetSize()
{
    Sprite* sprite = frames.empty() ? nullptr : frames.front()->GetSprite();
    return sprite != nullptr ? Vector2(sprite->GetWidth(), sprite->GetHeight()) : Vector2();
}

Sprite* Animation::GetCurrentSprite()
{
    return currentFrame != nullptr ? currentFrame->GetSprite() : nullptr;
}

AnimationSound* Animation::TakeCurrentFrameSound()
{
    return currentFrame != nullptr ? currentFrame->TakeSound() : nullptr;
}

void Animation::Draw(Vector2 position)
{
    if (currentFrame != nullptr)
    {
        currentFrame->Draw(position, false, 1);
    }
}

void Animation::DrawFlipped(Vector2 position, bool flipHorizontally, double scale)
{
    if (currentFrame != nullptr)
    {
        currentFrame->Draw(position, flipHorizontally, scale);
    }
}

void Animation::DrawTinted(Vector2 position, Color color)
{
    if (currentFrame != nullptr)
    {
        currentFrame->DrawTinted(position, color);
    }
}
