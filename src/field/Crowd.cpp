// Reading, hover-testing, playing and drawing of crowds.
#include "field/Crowd.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "conversation/Encounter.h"
#include "field/FieldMouse.h"
#include "field/FieldXmlReading.h"
#include "field/HitBox.h"
#include "foundation/QuillmereException.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"

// Builds a crowd from XML, then lets its location play the video, test the mouse and run the
// encounter. UpdateInput sets the hover and click flags, the encounter methods drive the
// conversation through Encounter::From, and the location change request is copied out when the
// conversation ends. The video lookup throws on failure, so the later methods use the pointer
// without a null check.
Crowd::Crowd(XmlReader& reader)
{
    reader.StartElement("Crowd");
    name = reader.ReadTextElement("Name");
    anchorPosition = reader.ReadIntElement("AnchorPosition");
    position = FieldXmlReading::ReadVectorIn(reader, "Position");
    hitBox = std::make_unique<HitBox>(reader);
    clickPolygon = FieldXmlReading::ReadPolygonIn(reader, "ClickPolygon");
    interactionLocation = FieldXmlReading::ReadInteractionLocation(reader);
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

// Defined here, where HitBox is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Crowd::~Crowd() = default;

Vector2 Crowd::GetInteractionLocation() const
{
    return GetInteractionLocationOr(interactionLocation, GetCenter(clickPolygon.GetBoundingBox()));
}

Rectangle Crowd::GetInteractionRect() const
{
    return GetInteractionRectOr(interactionLocation, clickPolygon.GetBoundingBox());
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
    return GetZOrderFromAnchor(anchorPosition, position.y);
}

Vector2 Crowd::GetZOrderPoint() const
{
    // Without an anchor the point is (0, -1) wherever the crowd is. Otherwise it is the middle of
    // the standing line: position (300, 100), width 200 and anchor 150 give (400, 250).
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

void Crowd::BeginEncounter()
{
    if (Encounter* running = Encounter::From(encounter.get()))
    {
        running->Begin();
    }
}

void Crowd::UpdateEncounter(int msDelta)
{
    Encounter* running = Encounter::From(encounter.get());
    // An encounter that has already ended is not stepped again, so the request is copied only in
    // the update that ends it.
    if (running == nullptr || running->GetIsFinished())
    {
        return;
    }
    running->Update(msDelta);
    if (running->GetIsFinished())
    {
        locationChangeRequest = running->GetLocationChangeRequest();
    }
}

bool Crowd::IsEncounterFinished() const
{
    const Encounter* running = Encounter::From(encounter.get());
    // With no conversation encounter to run this is true, so whoever waits for the end is not held
    // up.
    return running == nullptr || running->GetIsFinished();
}

void Crowd::DrawEncounter()
{
    if (Encounter* running = Encounter::From(encounter.get()); running != nullptr && !running->GetIsFinished())
    {
        running->Draw();
    }
}

void Crowd::ResetVideo()
{
    video->Reset();
}

void Crowd::UpdateVideo(int msDelta)
{
    // A video that is not ready is reset before it is stepped, which is what makes it loop.
    if (!video->IsReady())
    {
        video->Reset();
    }
    video->Update(msDelta);
}

void Crowd::UpdateInput(Vector2 cameraOffset)
{
    // The polygon is stored in location coordinates and the mouse is tested on screen, so the
    // camera offset is taken off first.
    const Polygon onScreen = clickPolygon - cameraOffset;
    isMouseOver = encounter != nullptr && FieldMouse::IsHovered(onScreen);
    if (isMouseOver)
    {
        FieldMouse::ShowHover(CursorType::Talk, name);
    }
    isClicked = FieldMouse::IsClickedOrDoubleClicked(onScreen);
}
