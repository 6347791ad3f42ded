// The holder of the shared managers.
#include "case/CommonCaseResources.h"

#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/SpriteManager.h"
#include "foundation/FontManager.h"

std::unique_ptr<CommonCaseResources> CommonCaseResources::instance;

CommonCaseResources* CommonCaseResources::GetInstance()
{
    if (!instance)
    {
        instance = std::make_unique<CommonCaseResources>();
    }
    return instance.get();
}

void CommonCaseResources::DeleteInstance()
{
    instance.reset();
}

CommonCaseResources::CommonCaseResources()
    : animationManager(std::make_unique<AnimationManager>(ManagerSource::CommonResources)),
      audioManager(std::make_unique<AudioManager>()),
      fontManager(std::make_unique<FontManager>()),
      spriteManager(std::make_unique<SpriteManager>(ManagerSource::CommonResources))
{
}

CommonCaseResources::~CommonCaseResources()
{
    // The managers go in the order they were made, not in the reverse order members would.
    animationManager.reset();
    audioManager.reset();
    fontManager.reset();
    spriteManager.reset();
}
