// The part of an encounter's conversation state that the dialog characters' portraits read and write: who stands on
// each side and how, the interjection banner, fast-forwarding and the breakdown flash. The conversation subsystem's
// ConversationState derives from it, so the case data draws portraits without including that subsystem.
// Threads: main thread only.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/Enumerations.h"

#include <memory>
#include <string>

class Sprite;

class DialogPortraitState
{
public:
    DialogPortraitState() = default;
    virtual ~DialogPortraitState() = default;
    DialogPortraitState(const DialogPortraitState&) = delete;
    DialogPortraitState& operator=(const DialogPortraitState&) = delete;

    // Advances the interjection banner; when it has slid out, clears the sprite and the four eases. The portraits
    // call it only while interjectionSprite is set.
    virtual void UpdateInterjection(int msDelta) = 0;
    // Slides the running confrontation's topic panel out; nothing when no confrontation runs or the panel is hidden.
    // The portraits call it when a breakdown flash reaches its peak.
    virtual void HideConfrontationTopicPanel() = 0;

    // An empty emotion id means the character's default emotion; the portraits write an emotion back when an
    // update changes it.
    std::string leftCharacterId;
    std::string leftCharacterEmotionId;
    // The mouth moves during the character's line; the step is raised for one update whenever the mouth should
    // move to its next frame.
    bool leftCharacterIsTalking = false;
    bool leftCharacterMouthStep = false;
    // Its value is the portrait's horizontal offset in pixels. Not owned.
    EasingFunction* leftCharacterOffsetEase = nullptr;
    bool leftCharacterIsZoomed = false;
    // The character that slides in to take the side's place during a character change.
    std::string leftReplacementCharacterId;
    std::string leftReplacementEmotionId;
    EasingFunction* leftReplacementEase = nullptr;

    std::string rightCharacterId;
    std::string rightCharacterEmotionId;
    bool rightCharacterIsTalking = false;
    bool rightCharacterMouthStep = false;
    EasingFunction* rightCharacterOffsetEase = nullptr;
    bool rightCharacterIsZoomed = false;
    std::string rightReplacementCharacterId;
    std::string rightReplacementEmotionId;
    EasingFunction* rightReplacementEase = nullptr;

    // The banner being shown, or null. The four eases are all present or all null while it is set; the slide eases
    // give its x, the fade eases the flash behind it.
    Sprite* interjectionSprite = nullptr;
    std::unique_ptr<EasingFunction> interjectionSlideInEase;
    std::unique_ptr<EasingFunction> interjectionSlideOutEase;
    std::unique_ptr<EasingFunction> interjectionFadeInEase;
    std::unique_ptr<EasingFunction> interjectionFadeOutEase;

    // One-time emotion videos jump to their end while fast-forwarding.
    bool isFastForwarding = false;

    // The side whose breakdown follows the flash; None when the breakdown ends. The conversation raises the start
    // request both when a breakdown begins and when it ends, the portraits clear it as the flash begins and set the
    // finished flag once the flash has faded out.
    CharacterPosition breakdownCharacterPosition = CharacterPosition::None;
    bool isBreakdownStarting = false;
    bool isBreakdownFlashFinished = false;
};
