// The animations and videos of one owner by id (the Case's, or the shared ones of the user interface). Animations
// resolve their frames' sprites in the sprite manager of the same source; the Case's videos are opened and closed
// location by location through the resource loader's video steps.
// Threads: no lock. LoadFromXml runs on the case-loading thread, DeleteAllVideos on the case-unloading thread, the
// rest (with the video steps and all drawing) on the main thread.
#pragma once

#include "foundation/CaseServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Animation;
class Video;
class XmlReader;

class AnimationManager
{
public:
    explicit AnimationManager(ManagerSource source);
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // Reads "AnimationManager" of "case.xml"; videos are described, not opened. The map key is the entry's "Id".
    void LoadFromXml(XmlReader& reader);

    // Null for an unknown id.
    Animation* GetAnimationFromId(const std::string& id) const;
    // An empty animation (no frames, no current frame, index -1) of this manager's source, stored under the id;
    // the caller adds its frames.
    Animation* CreateAnimation(const std::string& id);
    void DeleteAnimation(const std::string& id);

    Video* GetVideoFromId(const std::string& id) const;
    Video* CreateVideo(const std::string& id, bool shouldLoop);
    // Destroys the video at once: for videos that no step is queued for (the game screen's own).
    void DeleteVideo(const std::string& id);

    // Queues a load step for every video the location needs and has not open, and a delete step for every open
    // video it no longer needs (the rule of sprite sheets: the location, "CommonFiles" or the current partner).
    void LoadVideosForLocation(const std::string& locationId);
    // Queues a delete step for every video and empties the video map. The videos stay alive, closed by their steps
    // and drawing nothing, until the manager goes.
    void DeleteAllVideos();

    ManagerSource GetSource() const { return source; }

private:
    std::map<std::string, std::unique_ptr<Animation>> animationsById;
    std::map<std::string, std::unique_ptr<Video>> videosById;
    // Objects replaced by a later one of the same id, and the videos handed to delete steps: whoever resolved them
    // may still hold them, so they live as long as the manager.
    std::vector<std::unique_ptr<Animation>> retiredAnimations;
    std::vector<std::unique_ptr<Video>> retiredVideos;
    ManagerSource source;
};
