// The rule by which a case's sprite sheets and videos are kept only while a location that needs them is shown.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The parent-location id that marks a sprite sheet or video as needed in every location.
inline constexpr std::string_view CommonFilesId = "CommonFiles";

// Needed when any parent location is the location, "CommonFiles" or the current partner's id (empty when there is
// none); texts are compared byte for byte.
inline bool IsNeededInLocation(const std::vector<std::string>& parentLocations, const std::string& locationId,
                               const std::string& currentPartnerId)
{
    return std::any_of(parentLocations.begin(), parentLocations.end(), [&](const std::string& parent) {
        return parent == locationId || parent == CommonFilesId || parent == currentPartnerId;
    });
}
