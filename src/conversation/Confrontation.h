// A confrontation: the conversation in which the player wears an opponent's health down while keeping their own,
// with its health display, its topic list, the defeat sequence and the restart from the last topic selection.
//
// Indexes a confrontation keeps (where a defeat jumps, where a restart returns) are -1 until a topic selection sets
// them; a jump to -1 is not made. The topic table of the selection in progress points into the selection's action,
// so it is emptied whenever the confrontation that filled it resets or goes, and whenever the case's content goes.
// Threads: read on the case-loading thread; run on the main thread only.
#pragma once

#include "conversation/Conversation.h"
#include "conversation/Interrogation.h"
#include "conversation/SingleActions.h"
#include "foundation/EasingFunction.h"
#include "foundation/EventListeners.h"
#include "foundation/Vector2.h"
#include "ui/ButtonArray.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class DialogCharacter;
class Font;
class Image;
class Sprite;
class Video;
class XmlReader;

// One topic of a topic selection; owned by the selection that read it.
class ConfrontationTopic
{
public:
    // Reads the "ConfrontationTopic" child of the reader's current element.
    explicit ConfrontationTopic(XmlReader& reader);

    std::string Id;
    // The text of its button.
    std::string Name;
    // Where the topic's actions begin.
    int ActionIndex = 0;
    bool IsEnabled = false;
    bool isCompleted = false;
};

class Confrontation : public Interrogation
{
public:
    class SetParticipantsAction;
    class SetIconOffsetAction;
    class SetHealthAction;
    class InitializeBeginConfrontationTopicSelectionAction;
    class BeginConfrontationTopicSelectionAction;
    class BeginConfrontationTopicAction;
    class EndConfrontationTopicAction;
    class SkipPlayerDefeatedAction;
    class BeginPlayerDefeatedAction;
    class EndPlayerDefeatedAction;
    class EndConfrontationTopicSelectionAction;
    class EnableTopicAction;
    class RestartConfrontationAction;

    // Where the health circles stand and how far the display slides out.
    static constexpr double HealthCircleCenterX = 90;
    static constexpr double HealthCircleCenterY = 128;
    static constexpr int HealthDisplayHiddenOffset = 300;

    // Called once at start-up: the restart fade's picture, the circle behind each health number and its font.
    static void Initialize(Image* fadeOverlayImage, Image* healthCircleImage, Font* numberingFont);

    // Reads the "Confrontation" child of the reader's current element.
    explicit Confrontation(XmlReader& reader);
    ~Confrontation() override;

    // Of the selection in progress; 0 outside one.
    int GetEnabledTopicCount() const override;
    // Slide the health display in or out over 250 ms; nothing when it is already there.
    void ShowTopicPanel() override;
    void HideTopicPanel() override;
    // One point off, with the number's jump; nothing at 0. The player's last point jumps to the defeat sequence.
    void DamagePlayer() override;
    void DamageOpponent() override;
    // False during the restart fade.
    bool CanProceed() const override;
    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double xOffset, double yOffset) override;
    void Reset() override;
    void RestoreInitialState() override;
    std::unique_ptr<Action> GetActionForNextElement(XmlReader& reader) override;

    // What the restart gives back, taken when the entrance begins.
    void SaveRestartState();
    // Fades to black, restores, jumps back to the last topic selection and fades back.
    void BeginRestart();

    // An unknown id yields an empty name.
    std::string GetTopicName(const std::string& id) const;
    // Null outside a topic selection and for an unknown id.
    static ConfrontationTopic* GetTopicFromId(const std::string& id);
    // Replaces the topic table by an empty one that the confrontation fills.
    static std::map<std::string, ConfrontationTopic*>& StartTopicTable(Confrontation* owner);
    static void ClearTopicTable();
    static bool HasTopicTable();

    void SetParticipants(const std::string& playerId, const std::string& opponentId);
    void SetIconOffset(bool isPlayer, Vector2 offset);
    void SetHealth(bool isPlayer, int initialHealth);
    void SetTopicSelectionIndex(int index) { topicSelectionIndex = index; }
    void SetPlayerDefeatedIndex(int index) { playerDefeatedIndex = index; }

    DialogCharacter* GetPlayerCharacter();
    DialogCharacter* GetOpponentCharacter();
    int GetPlayerHealth() const { return playerHealth; }
    int GetOpponentHealth() const { return opponentHealth; }
    int GetPlayerInitialHealth() const { return playerInitialHealth; }
    int GetOpponentInitialHealth() const { return opponentInitialHealth; }
    int GetPlayerDefeatedIndex() const { return playerDefeatedIndex; }
    int GetTopicSelectionIndex() const { return topicSelectionIndex; }
    bool GetIsHealthDisplayShown() const { return isHealthDisplayShown; }
    int GetHealthDisplayOffset() const { return healthDisplayOffset; }
    double GetPlayerHealthScale() const { return playerHealthScale; }
    int GetPlayerHealthTint() const { return playerHealthTint; }
    double GetOpponentHealthScale() const { return opponentHealthScale; }
    int GetOpponentHealthTint() const { return opponentHealthTint; }
    double GetFadeAlpha() const { return fadeAlpha; }
    Vector2 GetPlayerIconOffset() const { return playerIconOffset; }
    Vector2 GetOpponentIconOffset() const { return opponentIconOffset; }

protected:
    // For kinds that read their own element around the confrontation's reader.
    Confrontation();
    // Reads the children of the "Confrontation" element the caller has started.
    void LoadFromXmlCore(XmlReader& reader);

private:
    // A load fails on a topic selection that could never offer a topic.
    void CheckTopicSelections() const;
    void DrawHealthDisplay();
    static void Damage(int& health, std::unique_ptr<EasingFunction>& scaleEase,
                       std::unique_ptr<EasingFunction>& tintEase);

    std::map<std::string, std::string> topicNamesById;
    Sprite* playerHealthSprite = nullptr;
    Sprite* opponentHealthSprite = nullptr;
    std::unique_ptr<EasingFunction> healthDisplaySlideEase;
    bool isHealthDisplayShown = false;
    int healthDisplayOffset = HealthDisplayHiddenOffset;
    std::unique_ptr<EasingFunction> playerHealthScaleEase;
    std::unique_ptr<EasingFunction> playerHealthTintEase;
    double playerHealthScale = 1.0;
    // Green and blue of the number: 0 red, 255 white.
    int playerHealthTint = 255;
    std::unique_ptr<EasingFunction> opponentHealthScaleEase;
    std::unique_ptr<EasingFunction> opponentHealthTintEase;
    double opponentHealthScale = 1.0;
    int opponentHealthTint = 255;

    std::string playerCharacterId;
    std::string opponentCharacterId;
    // Owned by the case's dialog-character manager; resolved on first use.
    DialogCharacter* playerCharacter = nullptr;
    DialogCharacter* opponentCharacter = nullptr;
    std::string playerHealthSpriteId;
    Vector2 playerIconOffset;
    int playerInitialHealth = 0;
    int playerHealth = 0;
    std::string opponentHealthSpriteId;
    Vector2 opponentIconOffset;
    int opponentInitialHealth = 0;
    int opponentHealth = 0;
    // -1: none.
    int playerDefeatedIndex = -1;
    int topicSelectionIndex = -1;

    Sprite* restartPlayerHealthSprite = nullptr;
    Sprite* restartOpponentHealthSprite = nullptr;
    std::string restartPlayerHealthSpriteId;
    std::string restartOpponentHealthSpriteId;
    Vector2 restartPlayerIconOffset;
    int restartPlayerInitialHealth = 0;
    Vector2 restartOpponentIconOffset;
    int restartOpponentInitialHealth = 0;
    std::string restartBgmId;
    std::string restartAmbianceId;

    double fadeAlpha = 0;
    LinearEase fadeOutEase{0, 1, 500};
    LinearEase fadeInEase{1, 0, 500};
};

// The entrance: both portraits and their backgrounds slam in over 4536 ms with a white flash, while what a restart
// gives back is remembered; it ends with the effects video, sliding the health display in.
class Confrontation::InitializeBeginConfrontationTopicSelectionAction : public Conversation::ContinuousAction
{
public:
    explicit InitializeBeginConfrontationTopicSelectionAction(XmlReader& reader);
    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double xOffset, double yOffset) override;

    double GetCharacterX() const { return characterX; }
    double GetBlockAX() const { return blockAX; }
    double GetBlockBX() const { return blockBX; }
    double GetFlashAlpha() const { return flashAlpha; }

    // A portrait band with a tapering edge: the block of clipWidth and sixteen strips 4 pixels wide, each 3 pixels
    // shorter at both ends. The right one is mirrored about the screen's centre with the sprite flipped.
    static void DrawLeftEntrancePortrait(Sprite* sprite, int clipWidth, double y, double x, double alpha);
    static void DrawRightEntrancePortrait(Sprite* sprite, int clipWidth, double y, double x, double alpha);

private:
    // Of the shared resources; null when the game screen has not made them.
    Video* backgroundVideo = nullptr;
    Image* blockImage = nullptr;
    Video* vfxVideo = nullptr;
    ConfrontationEntranceCharacterEase characterEase;
    ConfrontationEntranceBlockEase blockEaseA;
    ConfrontationEntranceBlockEase blockEaseB;
    ConfrontationEntranceFlashEase flashEase;
    double characterX = 0;
    double blockAX = 0;
    double blockBX = 0;
    double flashAlpha = 0;
};

// Offers the topics that are enabled and not yet completed; enters the initial topic, the single one left or the end
// without a list.
class Confrontation::BeginConfrontationTopicSelectionAction : public Conversation::ContinuousAction,
                                                              public ButtonArrayEventListener
{
public:
    explicit BeginConfrontationTopicSelectionAction(XmlReader& reader);
    ~BeginConfrontationTopicSelectionAction() override;
    BeginConfrontationTopicSelectionAction(const BeginConfrontationTopicSelectionAction&) = delete;
    BeginConfrontationTopicSelectionAction& operator=(const BeginConfrontationTopicSelectionAction&) = delete;

    // Every topic as it was read, none completed.
    void RestoreInitialState() override;
    std::vector<int> GetActionIndexes() const override;
    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double xOffset, double yOffset) override;
    void Reset() override;

    // The id is the button's place among the topics offered.
    void OnButtonArrayButtonClicked(ButtonArray* sender, int id) override;
    void OnButtonArrayCanceled(ButtonArray*) override {}

    const std::vector<std::unique_ptr<ConfrontationTopic>>& GetTopics() const { return topics; }
    ConfrontationTopic* GetInitialTopic() const { return initialTopic.get(); }
    ButtonArray& GetButtonArray() { return buttonArray; }

private:
    std::vector<std::unique_ptr<ConfrontationTopic>> topics;
    std::map<const ConfrontationTopic*, bool> initialEnabledByTopic;
    std::unique_ptr<ConfrontationTopic> initialTopic;
    bool initialTopicEnabled = false;
    ButtonArray buttonArray;
    int playerDefeatedIndex = 0;
    int endActionIndex = 0;
    bool isTopicChosen = false;
    bool isListening = false;
};

class Confrontation::SetParticipantsAction : public Conversation::SingleAction
{
public:
    explicit SetParticipantsAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string playerCharacterId;
    std::string opponentCharacterId;
};

class Confrontation::SetIconOffsetAction : public Conversation::SingleAction
{
public:
    explicit SetIconOffsetAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    Vector2 offset;
    bool isPlayer = false;
};

class Confrontation::SetHealthAction : public Conversation::SingleAction
{
public:
    explicit SetHealthAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    int initialHealth = 0;
    bool isPlayer = false;
};

// Marks where a topic's actions begin; it does nothing.
class Confrontation::BeginConfrontationTopicAction : public Conversation::MarkerAction
{
public:
    explicit BeginConfrontationTopicAction(XmlReader& reader)
        : MarkerAction(reader, "BeginConfrontationTopicAction")
    {
    }
};

// Completes the chosen topic and goes back to the topic selection.
class Confrontation::EndConfrontationTopicAction : public Conversation::JumpAction
{
public:
    explicit EndConfrontationTopicAction(XmlReader& reader)
        : JumpAction(reader, "EndConfrontationTopicAction", "BeginConfrontationTopicSelectionActionIndex")
    {
    }
    void Execute(ConversationState* state) override;
};

class Confrontation::SkipPlayerDefeatedAction : public Conversation::JumpAction
{
public:
    explicit SkipPlayerDefeatedAction(XmlReader& reader)
        : JumpAction(reader, "SkipPlayerDefeatedAction", "SkipToIndex")
    {
    }
};

class Confrontation::BeginPlayerDefeatedAction : public Conversation::ElementOnlyAction
{
public:
    explicit BeginPlayerDefeatedAction(XmlReader& reader) : ElementOnlyAction(reader, "BeginPlayerDefeatedAction") {}
    void Execute(ConversationState* state) override;
};

// Ends the conversation.
class Confrontation::EndPlayerDefeatedAction : public Conversation::ElementOnlyAction
{
public:
    explicit EndPlayerDefeatedAction(XmlReader& reader) : ElementOnlyAction(reader, "EndPlayerDefeatedAction") {}
    void Execute(ConversationState* state) override;
};

// The topics are done: drops the topic table and slides the health display out.
class Confrontation::EndConfrontationTopicSelectionAction : public Conversation::ElementOnlyAction
{
public:
    explicit EndConfrontationTopicSelectionAction(XmlReader& reader)
        : ElementOnlyAction(reader, "EndConfrontationTopicSelectionAction")
    {
    }
    void Execute(ConversationState* state) override;
};

// Enables a topic of the selection in progress; nothing outside one or for an unknown id.
class Confrontation::EnableTopicAction : public Conversation::SingleAction
{
public:
    explicit EnableTopicAction(XmlReader& reader);
    void Execute(ConversationState* state) override;
    const std::string& GetTopicId() const { return topicId; }

private:
    std::string topicId;
};

class Confrontation::RestartConfrontationAction : public Conversation::ElementOnlyAction
{
public:
    explicit RestartConfrontationAction(XmlReader& reader)
        : ElementOnlyAction(reader, "RestartConfrontationAction")
    {
    }
    void Execute(ConversationState* state) override;
};
