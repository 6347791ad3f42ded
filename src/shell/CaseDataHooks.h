// What the frame loop and shut-down do to the case data (the shared case resources and the Case), which lives above
// the shell: the case subsystem implements this interface and registers it at start-up.
#pragma once

class CaseDataHooks
{
public:
    virtual ~CaseDataHooks() = default;

    // Advances the fades of the shared audio manager, creating the shared-resources holder when it does not exist.
    virtual void UpdateSharedAudio(int elapsedMilliseconds) = 0;
    // Deletes the shared-resources holder, with its managers and the registered fonts, when it exists.
    virtual void DeleteSharedResources() = 0;
    // Deletes the Case, when one exists, under the Case's creation lock.
    virtual void DeleteCase() = 0;

    // The registered hooks, or null while none are registered (then there is no case data to update or delete).
    // Main thread.
    static CaseDataHooks* Get();
    // The caller keeps ownership and keeps the hooks alive while they are registered; null unregisters.
    static void Set(CaseDataHooks* hooks);
};
