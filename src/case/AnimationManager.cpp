// Animations and videos by id, and the video steps per location.
#include "case/AnimationManager.h"

#include "foundation/Animation.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"

namespace
{

// Stores the object under the id; one it replaces is kept alive among the retired.
template <typename Object>
Object* Store(std::map<std::string, std::unique_ptr<Object>>& objects, std::vector<std::unique_ptr<Object>>& retired,
              const std::string& id, std::unique_ptr<Object> object)
{
    // A new id gets a null entry here, so only an id already in use has an object to retire.
    std::unique_ptr<Object>& entry = objects[id];
    if (entry)
    {
        retired.push_back(std::move(entry));
    }
    entry = std::move(object);
    // This points to the object, not to the map's slot, so it stays valid when a later Store
    // retires the object.
    return entry.get();
}

// Null means an unknown id or an entry that holds nothing.
template <typename Object>
Object* Find(const std::map<std::string, std::unique_ptr<Object>>& objects, const std::string& id)
{
    const auto entry = objects.find(id);
    return entry == objects.end() ? nullptr : entry->second.get();
}

}

AnimationManager::AnimationManager(ManagerSource source) : source(source)
{
}

AnimationManager::~AnimationManager()
{
    // Steps still queued would open or close videos that go with the manager.
    if (ResourceLoader* loader = ResourceLoader::FindInstance())
    {
        // LoadVideosForLocation and DeleteAllVideos queue their steps with this manager as owner,
        // which is how the loader can tell them apart here. The call must precede the clearing
        // below, since those steps were given raw video pointers.
        loader->ForgetStepsOf(this);
    }
    animationsById.clear();
    retiredAnimations.clear();
    videosById.clear();
    retiredVideos.clear();
}

void AnimationManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("AnimationManager");
    reader.StartElement("AnimationByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        // The animation is built before Store runs, so if its constructor throws, the map is
        // unchanged. When two entries share an id, the second is the one found later and the first
        // is retired.
        Store(animationsById, retiredAnimations, id, std::make_unique<Animation>(reader, source));
    }
    reader.EndElement();

    reader.StartElement("VideoByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        Store(videosById, retiredVideos, id, std::make_unique<Video>(reader));
    }
    reader.EndElement();
    reader.EndElement();
}

Animation* AnimationManager::GetAnimationFromId(const std::string& id) const
{
    return Find(animationsById, id);
}

Animation* AnimationManager::CreateAnimation(const std::string& id)
{
    return Store(animationsById, retiredAnimations, id, std::make_unique<Animation>(source));
}

// Destroys the animation at once, where replacing it through CreateAnimation would retire it, so
// no pointer to it may be used afterwards. An unknown id changes nothing.
void AnimationManager::DeleteAnimation(const std::string& id)
{
    animationsById.erase(id);
}

Video* AnimationManager::GetVideoFromId(const std::string& id) const
{
    return Find(videosById, id);
}

Video* AnimationManager::CreateVideo(const std::string& id, bool shouldLoop)
{
    return Store(videosById, retiredVideos, id, std::make_unique<Video>(shouldLoop));
}

void AnimationManager::DeleteVideo(const std::string& id)
{
    videosById.erase(id);
}

void AnimationManager::LoadVideosForLocation(const std::string& locationId)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    for (const auto& [id, video] : videosById)
    {
        if (!video)
        {
            continue;
        }
        // The flags start afresh for each video, and a needed load wins over an unload, so one
        // call queues at most one step per video.
        bool needsLoad = false;
        bool needsUnload = false;
        video->GetLoadUnloadNeed(locationId, needsLoad, needsUnload);
        if (needsLoad)
        {
            loader->AddVideoToLoadList(video.get(), this);
        }
        else if (needsUnload)
        {
            loader->AddVideoToDeleteList(video.get(), this);
        }
    }
}

void AnimationManager::DeleteAllVideos()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    // A video replaced while it was open is closed with the others.
    for (const std::unique_ptr<Video>& video : retiredVideos)
    {
        // This loop must run before the next one, which appends to retiredVideos; in the other
        // order the videos moved there would be queued twice.
        loader->AddVideoToDeleteList(video.get(), this);
    }
    for (auto& [id, video] : videosById)
    {
        if (video)
        {
            loader->AddVideoToDeleteList(video.get(), this);
            // Moving the unique_ptr does not move the video, so the pointer just queued stays
            // good.
            retiredVideos.push_back(std::move(video));
        }
    }
    // The entries left are null. Once they are gone, GetVideoFromId finds nothing and
    // LoadVideosForLocation has nothing to reopen.
    videosById.clear();
}
