// A group of people in a location shown as one looping video, clicked to start its encounter.
// Threads: read on the case-loading thread with its location; everything else on the main thread.
#pragma once

#include "case/CaseContent.h"
#include "conversation/ConversationState.h"
#include "field/InteractiveElement.h"
#include "field/ZOrderableObject.h"
#include "foundation/Line.h"
#include "foundation/Polygon.h"
#include "foundation/Vector2.h"

#include <memory>
#include <string>

class HitBox;
class Video;
class XmlReader;

class Crowd : public InteractiveElement, public ZOrderableObject
{
public:
    // The "Crowd" child of the reader's current element. The video is looked up in the Case's animation manager,
    // which is read before the locations: an id it does not know throws QuillmereException.
    explicit Crowd(XmlReader& reader);
    ~Crowd() override;

    // Interaction: the interaction location when given, else the click polygon's box and its centre.
    Vector2 GetInteractionLocation() const override;
    Rectangle GetInteractionRect() const override;
    bool HasInteractionLocation() const override;
    void BeginInteraction(InteractionHost* location) override;

    bool IsVisible() const override { return true; }
    int GetZOrder() const override;
    // A crowd has no depth line.
    const Line* GetZOrderLine() const override { return nullptr; }
    Vector2 GetZOrderPoint() const override;
    void Draw() override;
    void Draw(Vector2 offset) override;

    // Back to the first frame; the location calls it when it is entered.
    void ResetVideo();
    // The video loops.
    void UpdateVideo(int msDelta);
    // Hovered only with an encounter (the Talk cursor and the name); a click is reported either way.
    void UpdateInput(Vector2 cameraOffset);

    // The interaction the location runs once the crowd is used.
    void BeginEncounter();
    // Runs the encounter; when it ends now, its move elsewhere is kept.
    void UpdateEncounter(int msDelta);
    bool IsEncounterFinished() const;
    void DrawEncounter();
    // Read by the location once the interaction has finished.
    const LocationChangeRequest& GetLocationChangeRequest() const { return locationChangeRequest; }

    const std::string& GetName() const { return name; }
    const std::string& GetVideoId() const { return videoId; }
    Video* GetVideo() const { return video; }
    const Polygon& GetClickPolygon() const { return clickPolygon; }
    CaseEncounter* GetEncounter() const { return encounter.get(); }
    // In location coordinates.
    const HitBox* GetHitBox() const { return hitBox.get(); }
    bool IsMouseOver() const { return isMouseOver; }
    bool IsClicked() const { return isClicked; }
    void ClearClicked() { isClicked = false; }

    // The top-left corner of the video in the location.
    Vector2 position;
    // Pixels below the position of the line the crowd stands on; negative: no anchor.
    int anchorPosition = 0;
    Vector2 interactionLocation = NoInteractionLocation;

private:
    std::string name;
    Polygon clickPolygon;
    std::unique_ptr<CaseEncounter> encounter;
    std::string videoId;
    // Owned by the Case's animation manager.
    Video* video = nullptr;
    std::unique_ptr<HitBox> hitBox;
    bool isMouseOver = false;
    bool isClicked = false;
    LocationChangeRequest locationChangeRequest;
};
