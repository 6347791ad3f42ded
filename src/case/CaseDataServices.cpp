// The case data's answers to the foundation and the shell.
#include "case/CaseDataServices.h"

#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "foundation/FontManager.h"
#include "foundation/Image.h"

namespace
{

// Answers requests from other layers by passing each on to a manager of one of two singletons:
// Case for the content of the current case, CommonCaseResources for what is shared. This one
// object, which has no data members of its own, stands behind all three interfaces once Register
// has run. The singletons are fetched anew on each call and not cached here, so a call made after
// a deletion does not work with a stale holder.
CaseDataServices gCaseDataServices;

}

void CaseDataServices::Register()
{
    // The same object is converted to a different base class in each of these calls, so every
    // interface receives a pointer to its own part of it.
    CaseServices::Set(&gCaseDataServices);
    CaseDataHooks::Set(&gCaseDataServices);
    CursorServices::Set(&gCaseDataServices);
}

void CaseDataServices::Unregister()
{
    // Only the registrations are cleared. The object has static storage and is not freed here.
    CaseServices::Set(nullptr);
    CaseDataHooks::Set(nullptr);
    CursorServices::Set(nullptr);
}

SpriteManager* CaseDataServices::SpriteManagerFor(ManagerSource source)
{
    // Any source other than Case falls to the shared manager.
    return source == ManagerSource::Case ? Case::GetInstance()->GetSpriteManager()
                                         : CommonCaseResources::GetInstance()->GetSpriteManager();
}

void CaseDataServices::LoadCaseSpriteSheet(const std::string& spriteSheetId, const void* owner)
{
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    // The owner is only compared by address, not dereferenced, so it may point to a manager that
    // no longer exists. Null means whichever Case is current; any other manager's request is
    // dropped silently.
    if (owner == nullptr || owner == sprites)
    {
        sprites->LoadImageFromFilePath(spriteSheetId);
    }
}

void CaseDataServices::DeleteCaseSpriteSheet(const std::string& spriteSheetId, const void* owner)
{
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    // The same test as for loading keeps a deletion meant for another manager from removing a
    // sheet with the same id from the current one.
    if (owner == nullptr || owner == sprites)
    {
        sprites->DeleteImage(spriteSheetId);
    }
}

Image* CaseDataServices::GetSpriteSheetImage(ManagerSource source, const std::string& spriteSheetId)
{
    return SpriteManagerFor(source)->GetImageFromSpriteSheetId(spriteSheetId);
}

Sprite* CaseDataServices::GetSprite(ManagerSource source, const std::string& spriteId)
{
    return SpriteManagerFor(source)->GetSpriteFromId(spriteId);
}

bool CaseDataServices::IsLoadingCaseSprites()
{
    return Case::GetInstance()->IsLoadingSprites();
}

std::vector<std::string> CaseDataServices::GetParentLocationListForSpriteSheetId(const std::string& spriteSheetId)
{
    return Case::GetInstance()->GetParentLocationListForSpriteSheetId(spriteSheetId);
}

std::vector<std::string> CaseDataServices::GetParentLocationListForVideoId(const std::string& videoId)
{
    return Case::GetInstance()->GetParentLocationListForVideoId(videoId);
}

std::string CaseDataServices::GetCurrentPartnerId()
{
    return Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId();
}

void CaseDataServices::PlayFootstepSound(const std::string& surface, double volume)
{
    Case::GetInstance()->GetAudioManager()->PlayFootstepSound(surface, volume);
}

void CaseDataServices::UpdateSharedAudio(int elapsedMilliseconds)
{
    CommonCaseResources::GetInstance()->GetAudioManager()->Update(elapsedMilliseconds);
}

void CaseDataServices::DeleteSharedResources()
{
    // A later call for shared content would make a new holder through GetInstance, without the
    // sheets, sprites and fonts added before.
    CommonCaseResources::DeleteInstance();
}

void CaseDataServices::DeleteCase()
{
    Case::DeleteInstance();
}

void CaseDataServices::AddSharedSpriteSheet(const std::string& spriteSheetId, std::unique_ptr<Image> image)
{
    // The image's ownership passes to this function and on to the shared sprite manager, so the
    // caller's pointer is empty afterwards.
    CommonCaseResources::GetInstance()->GetSpriteManager()->AddImage(spriteSheetId, std::move(image));
}

void CaseDataServices::AddSharedSprite(const std::string& spriteId, const std::string& spriteSheetId, Rectangle clip)
{
    CommonCaseResources::GetInstance()->GetSpriteManager()->AddSprite(spriteId, spriteSheetId, clip);
}

Animation* CaseDataServices::CreateSharedAnimation(const std::string& animationId)
{
    return CommonCaseResources::GetInstance()->GetAnimationManager()->CreateAnimation(animationId);
}

const Font* CaseDataServices::GetSharedFont(const std::string& fontId)
{
    // The font is borrowed: shared fonts go with their holder, so the pointer must not be used
    // after DeleteSharedResources.
    return CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId(fontId);
}

Vector2 CaseDataServices::GetPartnerCursorSize()
{
    return Case::GetInstance()->GetPartnerManager()->GetCursorSize();
}

Vector2 CaseDataServices::GetPartnerCursorOffset()
{
    return Case::GetInstance()->GetPartnerManager()->GetCursorOffset();
}

void CaseDataServices::UpdatePartnerCursor(int elapsedMilliseconds)
{
    // DrawPartnerCursor passes only a position, so the elapsed time reaches the partner manager's
    // cursor through this call.
    Case::GetInstance()->GetPartnerManager()->UpdateCursor(elapsedMilliseconds);
}

void CaseDataServices::DrawPartnerCursor(Vector2 position)
{
    Case::GetInstance()->GetPartnerManager()->DrawCursor(position);
}
