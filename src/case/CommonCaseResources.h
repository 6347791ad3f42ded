// The managers whose content is the same for every case and for the menus: the animations and sprites of the cursors,
// widgets and screens, the shared fonts, and the audio manager of the menu music and common sounds. Start-up, the
// cursor code, the widgets and the screens fill them; the holder loads nothing by itself.
// Threads: no lock. Created on the main thread during start-up, before any other thread exists; used on the main
// thread, and on the case-loading thread where case content looks up shared images.
#pragma once

#include <memory>

class AnimationManager;
class AudioManager;
class FontManager;
class SpriteManager;

class CommonCaseResources
{
public:
    // Creates the holder on first use.
    static CommonCaseResources* GetInstance();
    // Deletes the holder, with its managers and every shared font, when it exists: at the end of the program.
    static void DeleteInstance();

    CommonCaseResources();
    ~CommonCaseResources();
    CommonCaseResources(const CommonCaseResources&) = delete;
    CommonCaseResources& operator=(const CommonCaseResources&) = delete;

    AnimationManager* GetAnimationManager() const { return animationManager.get(); }
    AudioManager* GetAudioManager() const { return audioManager.get(); }
    FontManager* GetFontManager() const { return fontManager.get(); }
    SpriteManager* GetSpriteManager() const { return spriteManager.get(); }

private:
    static std::unique_ptr<CommonCaseResources> instance;

    // In the order they are created and deleted. The animation and sprite managers have the shared source, so the
    // animations and sprites they hold resolve their ids here.
    std::unique_ptr<AnimationManager> animationManager;
    std::unique_ptr<AudioManager> audioManager;
    std::unique_ptr<FontManager> fontManager;
    std::unique_ptr<SpriteManager> spriteManager;
};
