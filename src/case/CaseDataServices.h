// The case data behind the interfaces through which the foundation's media layer and the shell's frame loop reach
// it: sprites and animations find their sheets and sprites in the manager set of their source, the resource
// loader's steps load and delete the Case's sheets, the main loop advances the shared audio and deletes the
// shared resources and the Case at shut-down, and the cursors are built in the shared managers and hand the field
// ability to the partner's cursor.
#pragma once

#include "foundation/CaseServices.h"
#include "shell/CaseDataHooks.h"
#include "shell/CursorServices.h"

class SpriteManager;

class CaseDataServices : public CaseServices, public CaseDataHooks, public CursorServices
{
public:
    // Registers the one instance in the three interfaces. Called at start-up on the main thread, before other threads.
    static void Register();
    static void Unregister();

    void LoadCaseSpriteSheet(const std::string& spriteSheetId, const void* owner) override;
    void DeleteCaseSpriteSheet(const std::string& spriteSheetId, const void* owner) override;
    Image* GetSpriteSheetImage(ManagerSource source, const std::string& spriteSheetId) override;
    Sprite* GetSprite(ManagerSource source, const std::string& spriteId) override;
    bool IsLoadingCaseSprites() override;
    std::vector<std::string> GetParentLocationListForSpriteSheetId(const std::string& spriteSheetId) override;
    std::vector<std::string> GetParentLocationListForVideoId(const std::string& videoId) override;
    std::string GetCurrentPartnerId() override;
    void PlayFootstepSound(const std::string& surface, double volume) override;

    void UpdateSharedAudio(int elapsedMilliseconds) override;
    void DeleteSharedResources() override;
    void DeleteCase() override;

    void AddSharedSpriteSheet(const std::string& spriteSheetId, std::unique_ptr<Image> image) override;
    void AddSharedSprite(const std::string& spriteId, const std::string& spriteSheetId, Rectangle clip) override;
    Animation* CreateSharedAnimation(const std::string& animationId) override;
    const Font* GetSharedFont(const std::string& fontId) override;
    // The current partner's cursor, through the Case's partner manager.
    Vector2 GetPartnerCursorSize() override;
    Vector2 GetPartnerCursorOffset() override;
    void UpdatePartnerCursor(int elapsedMilliseconds) override;
    void DrawPartnerCursor(Vector2 position) override;

private:
    // The Case's sprite manager (creating the Case if none exists) or the shared one.
    static SpriteManager* SpriteManagerFor(ManagerSource source);
};
