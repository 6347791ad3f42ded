// A named group of a case's locations with one current location: it starts each entered location's music and
// ambiance, enters it, updates and draws it, switches locations when the current one reports that the player has
// left it, and writes and reads its part of a save game.
// Threads: read on the case-loading thread; everything else on the main thread. The area is in the location-listener
// list only while it has a current location.
#pragma once

#include "case/CaseContent.h"
#include "foundation/EventListeners.h"

#include <string>

class Location;
class XmlReader;
class XmlWriter;

class Area : public CaseArea, public LocationEventListener
{
public:
    // The "Area" child of the reader's current element: "Id", "Name" and "StartLocationId", all required.
    explicit Area(XmlReader& reader);
    ~Area() override;
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    // Only the current location's report counts; the switch happens at the end of the next update.
    void OnLocationChanged(Location* sender, Location* newLocation, std::string previousLocationId) override;

    // With isFromSaveFile false the next update starts the location's music and ambiance and enters it. The
    // location's sprites are asked for at once.
    void SetCurrentLocation(Location* location, bool isFromSaveFile);
    // The location is looked up and entered at once; an id without a location leaves the area without one.
    void SetCurrentLocationById(const std::string& locationId, bool isLoadingSave) override;
    void ClearCurrentLocation() override;
    void Update(int msDelta) override;
    void Draw() override;
    void DrawForScreenshot() override;
    void SaveToSaveFile(XmlWriter& writer) override;
    // Reads "CurrentAreaId" and "CurrentLocationId", enters that location of that area as from a save and lets it
    // read the rest. Throws QuillmereException naming the id, before anything changes, when either names nothing.
    static Area* LoadFromSaveFile(XmlReader& reader);

    // Looked up on first use; null for an id without a location.
    Location* GetStartLocation();
    Location* GetCurrentLocation() const { return currentLocation; }
    Location* GetPendingLocation() const { return pendingLocation; }
    const std::string& GetPreviousLocationId() const { return previousLocationId; }
    const std::string& GetId() const { return id; }
    const std::string& GetName() const { return name; }
    const std::string& GetStartLocationId() const { return startLocationId; }
    bool GetIsLocationChangePending() const { return isLocationChangePending; }
    bool GetIsBeginPending() const { return isBeginPending; }

private:
    Location* startLocation = nullptr;
    Location* currentLocation = nullptr;
    std::string previousLocationId;
    std::string id;
    std::string name;
    std::string startLocationId;
    Location* pendingLocation = nullptr;
    bool isLocationChangePending = false;
    bool isBeginPending = false;
};
