// What the foundation's media layer asks of the case data (the Case, its managers and the shared case resources).
// The case subsystem implements this interface and registers it at start-up; the foundation never includes it.
#pragma once

#include <string>

class CaseServices
{
public:
    virtual ~CaseServices() = default;

    // Loads the sprite sheet of that id into the Case's sprite manager, creating the Case if none exists.
    // Main thread: the resource loader's load steps call it.
    virtual void LoadCaseSpriteSheet(const std::string& spriteSheetId) = 0;
    // Deletes the sprite sheet of that id from the Case's sprite manager (the same Case as above). Main thread.
    virtual void DeleteCaseSpriteSheet(const std::string& spriteSheetId) = 0;

    // The registered services, or null before the case subsystem has registered. Any thread.
    static CaseServices* Get();
    // Registers the services (null unregisters); the caller keeps ownership and keeps them alive while registered.
    // Called on the main thread before other threads start, and by tests.
    static void Set(CaseServices* services);
};
