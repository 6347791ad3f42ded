// Reading a dialog cutscene, its frames and elements, and playing it: frame changes, the background cross-fade and
// drawing.
#include "case/DialogCutsceneAnimation.h"

#include "case/Case.h"
#include "case/DialogCutsceneManager.h"
#include "case/SpriteManager.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Reads cutscenes and plays them frame by frame. Begin puts the picture back to its start and goes
// through AdvanceToNextFrame, which first completes what the previous frame left running and then
// starts the next frame's eases. Update moves those eases on by the elapsed time, and Draw shows
// whatever values they last gave. Frames and cutscenes hold only element ids, looked up through
// the Case while playing, so the Case's cutscene manager must hold the elements before the first
// GetElements call.
void WarnOfMissingElement(const std::string& elementId)
{
    std::printf("WARNING: No dialog cutscene element \"%s\" in the case; it is skipped.\n", elementId.c_str());
    std::fflush(stdout);
}

DialogCutsceneAnimationElement* FindElement(const std::string& elementId)
{
    return Case::GetInstance()->GetDialogCutsceneManager()->GetElementFromId(elementId);
}

// A colour component (0 to 1, or beyond it as the file may have it) as a whole number from 0 to 255.
int ToByteValue(double component)
{
    // Rounding comes before clamping, so 0.5 gives 127.5 and then 128, while 1.2 gives 306 and is
    // cut to 255. The bounds are long because std::clamp needs one type for all three arguments
    // and lround returns long.
    return static_cast<int>(std::clamp(std::lround(component * 255), 0L, 255L));
}

}

DialogCutsceneAnimationElement::DialogCutsceneAnimationElement(XmlReader& reader)
{
    reader.StartElement("DialogCutsceneAnimationElement");
    spriteId = reader.ReadTextElement("SpriteId");
    original[X] = reader.ReadIntElement("OriginalXPosition");
    original[Y] = reader.ReadIntElement("OriginalYPosition");
    original[A] = reader.ReadIntElement("OriginalATint");
    original[R] = reader.ReadIntElement("OriginalRTint");
    original[G] = reader.ReadIntElement("OriginalGTint");
    original[B] = reader.ReadIntElement("OriginalBTint");
    reader.EndElement();
}

void DialogCutsceneAnimationElement::Reset()
{
    std::copy(std::begin(original), std::end(original), std::begin(current));
    // An ease left in place would overwrite the restored values at the next Update.
    ClearChanges();
}

void DialogCutsceneAnimationElement::BeginChange(Value value, int target, int msDuration)
{
    // The change starts from the value shown now, and an ease already in the slot is released.
    // With x at 40 on its way to 80, a new target of 100 runs from 40 to 100.
    eases[value] = std::make_unique<LinearEase>(current[value], target, msDuration);
    eases[value]->Begin();
}

void DialogCutsceneAnimationElement::BeginPositionChange(int x, int y, int msDuration)
{
    // Each value has its own ease, so a move leaves a running tint change alone, and the other way
    // round.
    BeginChange(X, x, msDuration);
    BeginChange(Y, y, msDuration);
}

void DialogCutsceneAnimationElement::BeginTintChange(int a, int r, int g, int b, int msDuration)
{
    BeginChange(A, a, msDuration);
    BeginChange(R, r, msDuration);
    BeginChange(G, g, msDuration);
    BeginChange(B, b, msDuration);
}

void DialogCutsceneAnimationElement::Update(int msDelta)
{
    for (int value = 0; value < ValueCount; ++value)
    {
        // A null ease means the value is not changing and keeps what it has. A finished ease still
        // sits in its slot and is read again on each update until ClearChanges.
        if (eases[value] != nullptr)
        {
            eases[value]->Update(msDelta);
            current[value] = static_cast<int>(eases[value]->GetCurrentValue());
        }
    }
}

void DialogCutsceneAnimationElement::FinishChanges()
{
    for (int value = 0; value < ValueCount; ++value)
    {
        if (eases[value] != nullptr)
        {
            eases[value]->Finish();
            current[value] = static_cast<int>(eases[value]->GetCurrentValue());
        }
    }
}

void DialogCutsceneAnimationElement::ClearChanges()
{
    for (std::unique_ptr<EasingFunction>& ease : eases)
    {
        ease.reset();
    }
}

Color DialogCutsceneAnimationElement::GetTint() const
{
    // Dividing by 255.0 turns the stored whole numbers into the 0 to 1 components that Color
    // takes, so 255 becomes 1.0 and 128 about 0.502. An integer divisor would drop the fraction.
    return Color(current[A] / 255.0, current[R] / 255.0, current[G] / 255.0, current[B] / 255.0);
}

void DialogCutsceneAnimationElement::Draw()
{
    if (Sprite* found = ResolveCaseSprite(sprite, spriteId))
    {
        found->DrawTinted(Vector2(current[X], current[Y]), GetTint());
    }
}

DialogCutsceneAnimationFrame::DialogCutsceneAnimationFrame(XmlReader& reader)
{
    reader.StartElement("DialogCutsceneAnimationFrame");
    msDuration = reader.ReadIntElement("MsDuration");
    ReadChanges(reader, "PositionChangeHashMap", "PositionChange", positionChanges);
    ReadChanges(reader, "TintChangeHashMap", "TintChange", tintChanges);
    // The background is optional. Without it the id stays empty, which AdvanceToNextFrame takes as
    // no background change.
    if (reader.ElementExists("NewBackgroundSpriteId"))
    {
        newBackgroundSpriteId = reader.ReadTextElement("NewBackgroundSpriteId");
    }
    reader.EndElement();
}

template <typename Target>
void DialogCutsceneAnimationFrame::ReadChanges(XmlReader& reader, const char* mapName, const char* changeName,
                                               std::map<std::string, Target>& changes)
{
    reader.StartElement(mapName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string elementId = reader.ReadTextElement("Id");
        reader.StartElement(changeName);
        // The target reads its own components from the element just entered, so Target must be
        // constructible from a reader pointer. It also needs a default constructor, because the
        // map's index operator creates the value before it is assigned.
        changes[elementId] = Target(&reader);
        reader.EndElement();
    }
    reader.EndElement();
}

// Elements are looked up in the manager, not in the cutscene's own list. An element that is not on
// that list still gets its eases here, but this cutscene's Update and Draw pass it by.
void DialogCutsceneAnimationFrame::Begin() const
{
    for (const auto& [elementId, target] : positionChanges)
    {
        if (DialogCutsceneAnimationElement* element = FindElement(elementId))
        {
            // Targets are cut to whole pixels toward zero, so 12.7 becomes 12.
            element->BeginPositionChange(static_cast<int>(target.x), static_cast<int>(target.y), msDuration);
        }
        else
        {
            WarnOfMissingElement(elementId);
        }
    }
    for (const auto& [elementId, tint] : tintChanges)
    {
        if (DialogCutsceneAnimationElement* element = FindElement(elementId))
        {
            element->BeginTintChange(ToByteValue(tint.GetA()), ToByteValue(tint.GetR()), ToByteValue(tint.GetG()),
                                     ToByteValue(tint.GetB()), msDuration);
        }
        else
        {
            WarnOfMissingElement(elementId);
        }
    }
}

DialogCutsceneAnimation::DialogCutsceneAnimation(XmlReader& reader)
{
    reader.StartElement("DialogCutsceneAnimation");
    id = reader.ReadTextElement("Id");
    backgroundSpriteId = reader.ReadTextElement("BackgroundSpriteId");
    reader.StartElement("ElementIdList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // Only the ids can be kept at this point: DialogCutsceneManager::LoadFromXml reads the
        // cutscenes before the elements, so a lookup now would find nothing.
        elementIdList.push_back(reader.ReadTextElement("ElementId"));
    }
    reader.EndElement();
    reader.StartElement("FrameList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        frameList.emplace_back(reader);
    }
    reader.EndElement();
    reader.EndElement();
}

const std::vector<DialogCutsceneAnimationElement*>& DialogCutsceneAnimation::GetElements()
{
    if (!elementsResolved)
    {
        // A separate flag, not an empty list, marks the lookup as done. Otherwise a cutscene whose
        // ids all name nothing would search and print its warnings again on every update and draw.
        // The pointers are kept from here on, so the manager must not replace or release elements
        // afterwards.
        elementsResolved = true;
        for (const std::string& elementId : elementIdList)
        {
            if (DialogCutsceneAnimationElement* element = FindElement(elementId))
            {
                elements.push_back(element);
            }
            else
            {
                WarnOfMissingElement(elementId);
            }
        }
    }
    return elements;
}

void DialogCutsceneAnimation::DropBackgroundFade()
{
    newBackground = nullptr;
    newBackgroundOpacity = 0;
    newBackgroundFade.reset();
}

void DialogCutsceneAnimation::PutNewBackgroundInPlace()
{
    if (newBackground != nullptr)
    {
        // With no new sprite the old background stays as it is.
        background = newBackground;
    }
    // Also drops the fade of a new background id that named no sprite.
    DropBackgroundFade();
}

void DialogCutsceneAnimation::Begin()
{
    isFinished = false;
    for (DialogCutsceneAnimationElement* element : GetElements())
    {
        element->Reset();
    }
    // Resolved again from the first background id when next drawn.
    background = nullptr;
    // The fade must be dropped before the call to AdvanceToNextFrame, which would otherwise make
    // the half-faded sprite of the previous run the background of the new one.
    DropBackgroundFade();
    // The advance raises this to 0, the first frame. A cutscene without frames is finished at
    // once.
    frameIndex = -1;
    AdvanceToNextFrame();
}

void DialogCutsceneAnimation::AdvanceToNextFrame()
{
    ++frameIndex;
    PutNewBackgroundInPlace();
    for (DialogCutsceneAnimationElement* element : GetElements())
    {
        // Finishing before clearing puts each value on its target. If x is at 60 on its way to 100
        // when the dialog moves on, it jumps to 100 and the next frame's move starts there. This
        // runs before the end check, so the last frame's changes land too.
        element->FinishChanges();
        element->ClearChanges();
    }
    // With three frames, indexes 0 to 2 play and the call that makes the index 3 finishes the
    // cutscene. Further calls keep raising the index and return here.
    if (frameIndex >= static_cast<int>(frameList.size()))
    {
        isFinished = true;
        return;
    }
    const DialogCutsceneAnimationFrame& frame = frameList[frameIndex];
    frame.Begin();
    if (!frame.GetNewBackgroundSpriteId().empty())
    {
        // A sprite id that names nothing starts no fade: the ease is made but never advanced.
        newBackground = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(frame.GetNewBackgroundSpriteId());
        // The fade takes the frame's duration, the same as its moves and tint changes, so they run
        // side by side. The opacity stays 0 until the first Update.
        newBackgroundFade = std::make_unique<LinearEase>(0.0, 1.0, frame.GetMsDuration());
        newBackgroundFade->Begin();
    }
}

// Completes the frame without starting the next: the index stays, and the finished eases remain in
// place until the next advance clears them.
void DialogCutsceneAnimation::FinishCurrentFrame()
{
    PutNewBackgroundInPlace();
    for (DialogCutsceneAnimationElement* element : GetElements())
    {
        element->FinishChanges();
    }
}

void DialogCutsceneAnimation::Reset()
{
    for (DialogCutsceneAnimationElement* element : GetElements())
    {
        element->Reset();
    }
    background = nullptr;
    DropBackgroundFade();
}

void DialogCutsceneAnimation::Update(int msDelta)
{
    if (newBackground != nullptr)
    {
        // The ease needs no null check, because a non-null newBackground is only ever set together
        // with its fade and dropped together with it.
        newBackgroundFade->Update(msDelta);
        newBackgroundOpacity = newBackgroundFade->GetCurrentValue();
        if (newBackgroundFade->GetIsFinished())
        {
            // The swap happens in the same update that ends the fade, so the next Draw shows the
            // new sprite as the plain background, with no picture in between that lacks it.
            PutNewBackgroundInPlace();
        }
    }
    for (DialogCutsceneAnimationElement* element : GetElements())
    {
        element->Update(msDelta);
    }
}

void DialogCutsceneAnimation::Draw()
{
    if (Sprite* shown = ResolveCaseSprite(background, backgroundSpriteId))
    {
        shown->Draw(Vector2(0, 0));
    }
    if (newBackground != nullptr)
    {
        // The old background stays fully drawn beneath while only the alpha of the new one rises.
        // Elements come last and so lie over both, later ones in the list over earlier ones.
        newBackground->DrawTinted(Vector2(0, 0), Color(newBackgroundOpacity, 1, 1, 1));
    }
    for (DialogCutsceneAnimationElement* element : GetElements())
    {
        element->Draw();
    }
}
