// What the foundation's media layer asks of the case data (the Case, its managers and the shared case resources).
// The case subsystem implements this interface and registers it at start-up; the foundation never includes it.
#pragma once

#include <string>
#include <vector>

class Image;
class Sprite;

// Which manager set a sprite, animation or frame resolves its ids in.
enum class ManagerSource
{
    Case = 0,             // the managers of the Case in play
    CommonResources = 1,  // the shared managers of the common case resources
};

// Lock order for implementations: a sprite's own lock is held around GetSpriteSheetImage; it may take the Case's
// creation lock and then the sprite manager's lock, never the other way round.
class CaseServices
{
public:
    virtual ~CaseServices() = default;

    // Loads the sprite sheet of that id into the Case's sprite manager, creating the Case if none exists; nothing
    // when the step's owner (the sprite manager that queued it; null: any) is not the Case's, as a replaced case's is
    // not. Main thread: the resource loader's load steps call it.
    virtual void LoadCaseSpriteSheet(const std::string& spriteSheetId, const void* owner) = 0;
    // Deletes the sprite sheet of that id from the Case's sprite manager, on the same terms. Main thread.
    virtual void DeleteCaseSpriteSheet(const std::string& spriteSheetId, const void* owner) = 0;

    // The loaded sheet image of that id in the source's sprite manager, or null (the Case is created if none exists).
    virtual Image* GetSpriteSheetImage(ManagerSource source, const std::string& spriteSheetId) = 0;
    // The sprite of that id in the source's sprite manager, or null.
    virtual Sprite* GetSprite(ManagerSource source, const std::string& spriteId) = 0;
    // Whether the Case is loading the sprite sheets of a location; its sprites draw nothing meanwhile.
    virtual bool IsLoadingCaseSprites() = 0;
    // The ids of the locations that need the sheet or the video (a copy; empty for an unknown id).
    virtual std::vector<std::string> GetParentLocationListForSpriteSheetId(const std::string& spriteSheetId) = 0;
    virtual std::vector<std::string> GetParentLocationListForVideoId(const std::string& videoId) = 0;
    // The id of the Case's current partner, empty when there is none. Polled: nobody is told when it changes.
    virtual std::string GetCurrentPartnerId() = 0;
    // Plays a footstep sound of the surface at the volume through the Case's audio manager.
    virtual void PlayFootstepSound(const std::string& surface, double volume) = 0;

    // The registered services, or null before the case subsystem has registered. Any thread.
    static CaseServices* Get();
    // Registers the services (null unregisters); the caller keeps ownership and keeps them alive while registered.
    // Called on the main thread before other threads start, and by tests.
    static void Set(CaseServices* services);
};
