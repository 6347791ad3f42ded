// Reading, hover-testing, playing and drawing of crowds.
#include "field/Crowd.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "field/FieldMouse.h"
#include "field/HitBox.h"
#include "foundation/QuillmereException.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"

#include <cmath>

Crowd::Crowd(XmlReader& reader)
{
    reader.StartElement("Crowd");
    name = reader.ReadTextElement("Name");
    anchorPosition = reader.ReadIntElement("AnchorPosition");
    reader.StartElement("Position");
    position = Vector2(&reader);
    reader.EndElement();
    hitBox = std::make_unique<HitBox>(reader);
    reader.StartElement("ClickPolygon");
    clickPolygon = Polygon(&reader);
    reader.EndElement();
    if (reader.ElementExists("InteractionLocation"))
    {
        reader.StartElement("InteractionLocation");
        interactionLocation = Vector2(&reader);
        reader.EndElement();
    }
    interactFromAnywhere = reader.ReadBooleanElement("InteractFromAnywhere");
    // Crowds without an encounter are shown but never hovered.
    if (reader.ElementExists("Encounter"))
    {
        encounter = CaseEncounter::LoadFromXml(reader);
    }
    videoId = reader.ReadTextElement("VideoId");
    reader.EndElement();

    // Drawing, the video's update and the depth point all need the video.
    video = Case::GetInstance()->GetAnimationManager()->GetVideoFromId(videoId);
    if (video == nullptr)
    {
        throw QuillmereException("Unknown crowd video id \"" + videoId + "\".");
    }
}

Crowd::~Crowd() = default;

Vector2 Crowd::GetInteractionLocation() const
{
    if (HasInteractionLocation())
    {
        return interactionLocation;
    }
    const Rectangle box = clickPolygon.GetBoundingBox();
    return Vector2(box.x + box.width * 0.5, box.y + box.height * 0.5);
}

Rectangle Crowd::GetInteractionRect() const
{
    if (HasInteractionLocation())
    {
        return Rectangle(interactionLocation.x, interactionLocation.y, 1, 1);
    }
    return clickPolygon.GetBoundingBox();
}

bool Crowd::HasInteractionLocation() const
{
    return IsInteractionLocationPresent(interactionLocation);
}

void Crowd::BeginInteraction(InteractionHost* location)
{
    location->BeginInteraction(this);
}

int Crowd::GetZOrder() const
{
    if (anchorPosition < 0)
    {
        return GetUnanchoredZOrder();
    }
    return anchorPosition + static_cast<int>(std::trunc(position.y));
}

Vector2 Crowd::GetZOrderPoint() const
{
    if (anchorPosition < 0)
    {
        return Vector2(0, -1);
    }
    return Vector2(position.x + video->GetWidth() / 2, position.y + anchorPosition);
}

void Crowd::Draw()
{
    Draw(Vector2(0, 0));
}

void Crowd::Draw(Vector2 offset)
{
    video->Draw(position - offset);
}

void Crowd::ResetVideo()
{
    video->Reset();
}

void Crowd::UpdateVideo(int msDelta)
{
    if (!video->IsReady())
    {
        video->Reset();
    }
    video->Update(msDelta);
}

void Crowd::UpdateInput(Vector2 cameraOffset)
{
    const Polygon onScreen = clickPolygon - cameraOffset;
    isMouseOver = encounter != nullptr && FieldMouse::IsHovered(onScreen);
    if (isMouseOver)
    {
        FieldMouse::ShowHover(CursorType::Talk, name);
    }
    isClicked = FieldMouse::IsClickedOrDoubleClicked(onScreen);
}
