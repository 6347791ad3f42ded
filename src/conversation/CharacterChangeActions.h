// The continuous actions that change what stands on screen rather than what is said: a portrait sliding out for
// another, several such changes at once, the notification box, and the start and end of a breakdown. They write the
// conversation state and wait on it; the dialog characters draw the slides and run the breakdown flash.
// Threads: read on the case-loading thread; run on the main thread only.
#pragma once

#include "conversation/Conversation.h"
#include "foundation/Enumerations.h"

#include <memory>
#include <string>
#include <vector>

class EasingFunction;
class Notification;
class XmlReader;

class Conversation::CharacterChangeAction : public Conversation::ContinuousAction
{
public:
    // Reads the "CharacterChangeAction" child of the reader's current element.
    explicit CharacterChangeAction(XmlReader& reader);
    ~CharacterChangeAction() override;

    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double, double) override {}

    CharacterPosition GetPosition() const { return position; }
    const std::string& GetCharacterIdToChangeTo() const { return characterIdToChangeTo; }
    const std::string& GetInitialEmotionId() const { return initialEmotionId; }
    const std::string& GetSfxId() const { return sfxId; }
    const EasingFunction& GetSlideOutEase() const { return *slideOutEase; }
    const EasingFunction& GetSlideInEase() const { return *slideInEase; }

private:
    void ApplyChange();

    CharacterPosition position = CharacterPosition::None;
    // Empty: the side becomes empty.
    std::string characterIdToChangeTo;
    // Empty: the character's default emotion.
    std::string initialEmotionId;
    std::string sfxId;
    std::unique_ptr<EasingFunction> slideOutEase;
    std::unique_ptr<EasingFunction> slideInEase;
};

// Runs its character changes together and ends once every one has ended.
class Conversation::MultipleCharacterChangeAction : public Conversation::ContinuousAction
{
public:
    explicit MultipleCharacterChangeAction(XmlReader& reader);
    ~MultipleCharacterChangeAction() override;

    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double xOffset, double yOffset) override;
    void Reset() override;

    const std::vector<std::unique_ptr<CharacterChangeAction>>& GetCharacterChanges() const { return characterChanges; }

private:
    std::vector<std::unique_ptr<CharacterChangeAction>> characterChanges;
};

// Shows the notification box and waits until the player has dismissed it.
class Conversation::NotificationAction : public Conversation::ContinuousAction
{
public:
    explicit NotificationAction(XmlReader& reader);
    ~NotificationAction() override;

    bool IsNotification() const override { return true; }
    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    // Only the vertical offset moves the box.
    void Draw(double xOffset, double yOffset) override;
    void Reset() override;

    const Notification& GetNotification() const { return *notification; }
    const std::string& GetRawNotificationText() const { return rawNotificationText; }
    const std::string& GetPartnerId() const { return partnerId; }
    const std::string& GetOldEvidenceId() const { return oldEvidenceId; }
    const std::string& GetNewEvidenceId() const { return newEvidenceId; }

private:
    std::unique_ptr<Notification> notification;
    std::string rawNotificationText;
    std::string partnerId;
    std::string oldEvidenceId;
    std::string newEvidenceId;
};

// Asks the dialog characters for the breakdown flash of one side and waits for it to end; a side that is neither
// left nor right ends the breakdown instead.
class Conversation::BeginBreakdownAction : public Conversation::ContinuousAction
{
public:
    explicit BeginBreakdownAction(XmlReader& reader);

    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double, double) override {}

    CharacterPosition GetCharacterPosition() const { return characterPosition; }

private:
    CharacterPosition characterPosition = CharacterPosition::None;
};

// Asks for the flash that brings the normal portraits back and waits for it to end.
class Conversation::EndBreakdownAction : public Conversation::ContinuousAction
{
public:
    explicit EndBreakdownAction(XmlReader& reader);

    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double, double) override {}
};
