// Reading an area, its two-update switch between locations, and its part of a save game.
#include "field/Area.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "field/Location.h"
#include "foundation/EventProviders.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "shell/MouseHelper.h"

namespace
{

// Runs one area: it passes update and draw calls to the current location and moves between
// locations in steps. A change reported by the current location is only stored; the end of the
// running or next Update makes the new location current, and the Update after that starts its
// music and calls Begin. Loading a save goes through SetCurrentLocationById instead, which calls
// Begin at once. Ids become pointers through FindLocation, which gives null for an unknown id and
// for an entry that is not a Location.
Location* FindLocation(const std::string& locationId)
{
    ContentManager* content = Case::GetInstance()->GetContentManager();
    // The lookup adds no entry for an unknown id.
    return content->HasLocation(locationId) ? dynamic_cast<Location*>(content->GetLocationFromId(locationId))
                                            : nullptr;
}

}

Area::Area(XmlReader& reader)
{
    reader.StartElement("Area");
    id = reader.ReadTextElement("Id");
    name = reader.ReadTextElement("Name");
    startLocationId = reader.ReadTextElement("StartLocationId");
    reader.EndElement();
}

Area::~Area()
{
    if (currentLocation != nullptr)
    {
        EventProviders::LocationEventListeners.Remove(this);
    }
}

Location* Area::GetStartLocation()
{
    // Null also stands for "not looked up yet", so an id without a location is searched for again
    // on each call.
    if (startLocation == nullptr)
    {
        startLocation = FindLocation(startLocationId);
    }
    return startLocation;
}

void Area::OnLocationChanged(Location* sender, Location* newLocation, std::string newPreviousLocationId)
{
    if (sender != currentLocation)
    {
        return;
    }
    pendingLocation = newLocation;
    previousLocationId = std::move(newPreviousLocationId);
    // A flag of its own is needed because the new location may be null, which leaves the area
    // without one. A second report before the switch replaces the first.
    isLocationChangePending = true;
}

void Area::SetCurrentLocation(Location* location, bool isFromSaveFile)
{
    // Leaving the list before joining it again keeps the area registered once when one location
    // follows another.
    if (currentLocation != nullptr)
    {
        EventProviders::LocationEventListeners.Remove(this);
    }
    currentLocation = location;
    if (currentLocation == nullptr)
    {
        return;
    }
    EventProviders::LocationEventListeners.Add(this);
    isBeginPending = !isFromSaveFile;
    currentLocation->LoadSpritesForCurrentState(true);
}

void Area::SetCurrentLocationById(const std::string& locationId, bool isLoadingSave)
{
    Location* location = FindLocation(locationId);
    // The location becomes current before Begin runs, so a change reported from within Begin
    // already passes the sender check.
    SetCurrentLocation(location, isLoadingSave);
    if (location != nullptr)
    {
        location->Begin(previousLocationId);
    }
}

void Area::ClearCurrentLocation()
{
    currentLocation = nullptr;
}

void Area::Update(int msDelta)
{
    if (currentLocation == nullptr)
    {
        return;
    }
    if (isBeginPending)
    {
        AudioManager* audio = Case::GetInstance()->GetAudioManager();
        audio->PlayBgmWithId(currentLocation->GetBgmToPlay());
        audio->PlayAmbianceWithId(currentLocation->GetAmbianceToPlay());
        currentLocation->Begin(previousLocationId);
        isBeginPending = false;
    }
    currentLocation->Update(msDelta);
    currentLocation->UpdateTabs(msDelta);
    // Done after the location's updates, so it overrides any cursor or mouse-over text they have
    // set.
    if (!currentLocation->IsInputAllowed())
    {
        MouseHelper::SetCursorType(CursorType::Normal);
        gMouseOverText.clear();
    }
    if (isLocationChangePending)
    {
        // Last, so the old location finishes its update first. A change reported during update 5
        // makes the new location current as 5 ends; update 6 calls its Begin and then its first
        // Update.
        SetCurrentLocation(pendingLocation, false);
        pendingLocation = nullptr;
        isLocationChangePending = false;
    }
}

void Area::Draw()
{
    if (currentLocation != nullptr)
    {
        currentLocation->Draw();
    }
}

void Area::DrawForScreenshot()
{
    if (currentLocation != nullptr)
    {
        currentLocation->DrawForScreenshot();
    }
}

void Area::SaveToSaveFile(XmlWriter& writer)
{
    writer.WriteTextElement("CurrentAreaId", id);
    if (currentLocation != nullptr)
    {
        currentLocation->SaveToSaveFile(writer);
    }
}

Area* Area::LoadFromSaveFile(XmlReader& reader)
{
    const std::string areaId = reader.ReadTextElement("CurrentAreaId");
    const std::string locationId = reader.ReadTextElement("CurrentLocationId");
    ContentManager* content = Case::GetInstance()->GetContentManager();
    auto* area = content->HasArea(areaId) ? dynamic_cast<Area*>(content->GetAreaFromId(areaId)) : nullptr;
    if (area == nullptr)
    {
        throw QuillmereException("The saved area \"" + areaId + "\" is not in the case.");
    }
    Location* location = FindLocation(locationId);
    if (location == nullptr)
    {
        throw QuillmereException("The saved location \"" + locationId + "\" is not in the case.");
    }
    area->SetCurrentLocationById(locationId, true);
    // Begin has already run by now, so the saved state is read on top of what it set up.
    location->LoadFromSaveFile(reader);
    return area;
}
