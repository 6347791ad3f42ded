// The two continuous actions of a confrontation: its entrance animation and its topic selection.
#include "conversation/Confrontation.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/DialogCharacter.h"
#include "case/SpriteManager.h"
#include "conversation/ConversationState.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/Sprite.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"

namespace
{

// The entrance lasts as long as the effects video: 108 frames of 42 ms.
constexpr int gEntranceMs = 4536;
// Half the screen, 480. The entrance's eases start at minus this value, so each side begins that
// far outside its resting place.
constexpr double gHalfScreenWidth = 960 / 2.0;
// The portrait bands: where the block and the tapering strips of a portrait begin and how tall they are.
constexpr double gBandTop = 57;
// With the top at 57 the band covers rows 57 to 302 of the portrait.
constexpr double gBandHeight = 245;
// The last strip, number 15, has lost 45 pixels at each end and is 155 tall.
constexpr int gStripCount = 16;
// The sixteen strips add 64 pixels to the block, so a band whose edge rests at 415 ends at 479,
// just short of the screen's middle.
constexpr double gStripWidth = 4;
// Where a band's edge stands, before the block ease moves it.
constexpr double gBandEdge = 415;

// Yields null without a state, without a conversation, or when the conversation is of another
// kind. The cast is unchecked, so the IsConfrontation test must come before it. Callers take null
// to mean that the confrontation's share of the work is skipped.
Confrontation* RunningConfrontation(ConversationState* state)
{
    if (state == nullptr || state->currentConversation == nullptr || !state->currentConversation->IsConfrontation())
    {
        return nullptr;
    }
    return static_cast<Confrontation*>(state->currentConversation);
}

}

Confrontation::InitializeBeginConfrontationTopicSelectionAction::InitializeBeginConfrontationTopicSelectionAction(
    XmlReader& reader)
    : characterEase(-gHalfScreenWidth, 0, gEntranceMs),
      blockEaseA(-gHalfScreenWidth, 0, gEntranceMs),
      blockEaseB(-gHalfScreenWidth, 0, gEntranceMs),
      flashEase(0, 1, gEntranceMs)
{
    reader.StartElement("InitializeBeginConfrontationTopicSelectionAction");
    reader.EndElement();
}

// Takes what a later restart needs before the animation is set up, then puts videos, eases and
// drawn values back to their start, so that the same action can run more than once.
void Confrontation::InitializeBeginConfrontationTopicSelectionAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    runState->canFastForwardCurrentDialog = false;
    Case::GetInstance()->SaveDialogState();
    runState->SaveConfrontationSnapshot();
    if (Confrontation* confrontation = RunningConfrontation(runState))
    {
        confrontation->SaveRestartState();
    }

    // Looked up at every begin: the game screen destroys and makes these again as it unloads and loads.
    CommonCaseResources* common = CommonCaseResources::GetInstance();
    backgroundVideo = common->GetAnimationManager()->GetVideoFromId("ConfrontationEntranceBackground");
    blockImage = common->GetSpriteManager()->GetImageFromSpriteSheetId("ConfrontationEntranceBlock");
    vfxVideo = common->GetAnimationManager()->GetVideoFromId("ConfrontationEntranceVfx");
    // The videos are shared and may have been played before. An effects video still at its end
    // would finish the entrance in the first Update.
    if (backgroundVideo != nullptr)
    {
        backgroundVideo->Reset();
    }
    if (vfxVideo != nullptr)
    {
        vfxVideo->Reset();
    }
    characterEase.Begin();
    blockEaseA.Begin();
    blockEaseB.Begin();
    flashEase.Begin();
    // Draw reads these fields and not the eases, so they need their starting values in case a
    // frame is drawn before the first Update.
    characterX = blockAX = blockBX = -gHalfScreenWidth;
    flashAlpha = 0;
}

// Moves the videos first, then tests for the end, and only then moves the eases. When the flash
// ease does the timing, its finish is therefore noticed one Update later than it happens.
void Confrontation::InitializeBeginConfrontationTopicSelectionAction::Update(int msDelta)
{
    if (backgroundVideo != nullptr)
    {
        backgroundVideo->Update(msDelta);
    }
    if (vfxVideo != nullptr)
    {
        vfxVideo->Update(msDelta);
    }
    // Without the effects video the eases time the entrance.
    const bool isOver = vfxVideo != nullptr ? vfxVideo->IsFinished() : flashEase.GetIsFinished();
    if (isOver)
    {
        if (Confrontation* confrontation = RunningConfrontation(state))
        {
            confrontation->ShowTopicPanel();
        }
        SetIsFinished(true);
        return;
    }

    // The value of the frame in which an ease finishes is not taken; the one before stays.
    const auto advance = [msDelta](EasingFunction& ease, double& value)
    {
        ease.Update(msDelta);
        if (!ease.GetIsFinished())
        {
            value = ease.GetCurrentValue();
        }
    };
    advance(characterEase, characterX);
    advance(blockEaseA, blockAX);
    advance(blockEaseB, blockBX);
    advance(flashEase, flashAlpha);
}

// Paints from back to front: the tinted background, the portraits, the block images, then the
// effects video. Only the vertical offset is used. Without a running confrontation there are no
// participants to ask for, so nothing is drawn.
void Confrontation::InitializeBeginConfrontationTopicSelectionAction::Draw(double, double yOffset)
{
    Confrontation* confrontation = RunningConfrontation(state);
    if (confrontation == nullptr)
    {
        return;
    }
    DialogCharacter* player = confrontation->GetPlayerCharacter();
    DialogCharacter* opponent = confrontation->GetOpponentCharacter();
    const double y = yOffset;
    const double width = gScreenWidth;

    if (backgroundVideo != nullptr)
    {
        const double height = backgroundVideo->GetHeight();
        // Each half of the video takes its participant's colour, or white if there is none. At
        // blockBX = -480 the left half stands at -480 and the right one at 960, both just off the
        // screen; at 0 they meet at 480.
        backgroundVideo->DrawClipped(Vector2(blockBX, y), false,
                                     player != nullptr ? player->GetBackgroundColor() : Color::White,
                                     Rectangle(0, 0, width / 2, height));
        backgroundVideo->DrawClipped(Vector2(width / 2 - blockBX, y), false,
                                     opponent != nullptr ? opponent->GetBackgroundColor() : Color::White,
                                     Rectangle(width / 2, 0, width / 2, height));
    }

    // The clip width is measured inside the sprite, which is itself shifted by characterX, so that
    // shift is taken out again. With blockAX = -100 and characterX = -40 the clip is 355 wide, and
    // on screen it ends at 355 - 40 = 315, which is 415 - 100.
    const double edge = gBandEdge + blockAX - characterX;
    // The left width is cut and the right one rounded: 355.6 gives 355 on the left and 356 on the
    // right.
    const int leftClip = static_cast<int>(edge);
    const int rightClip = static_cast<int>(edge + 0.5);
    // An unknown participant has no portrait to draw.
    if (player != nullptr)
    {
        // The white sprite goes over the normal one at the same place and with the same clip, so
        // flashAlpha alone decides how white the portrait looks.
        DrawLeftEntrancePortrait(player->GetEntranceForegroundSprite(), leftClip, y, characterX, 1);
        DrawLeftEntrancePortrait(player->GetEntranceForegroundWhiteSprite(), leftClip, y, characterX, flashAlpha);
    }
    if (opponent != nullptr)
    {
        DrawRightEntrancePortrait(opponent->GetEntranceForegroundSprite(), rightClip, y, characterX, 1);
        DrawRightEntrancePortrait(opponent->GetEntranceForegroundWhiteSprite(), rightClip, y, characterX, flashAlpha);
    }

    if (blockImage != nullptr)
    {
        const Rectangle whole(0, 0, blockImage->GetWidth(), blockImage->GetHeight());
        // The block images follow blockBX, while the edge of the portrait bands follows blockAX.
        blockImage->DrawClipped(Vector2(blockBX, y), whole, false, false, 1, Color::White);
        blockImage->DrawClipped(Vector2(width / 2 - blockBX, y), whole, true, false, 1, Color::White);
    }
    if (vfxVideo != nullptr)
    {
        vfxVideo->Draw(Vector2(0, y));
    }
}

void Confrontation::InitializeBeginConfrontationTopicSelectionAction::DrawLeftEntrancePortrait(
    Sprite* sprite, int clipWidth, double y, double x, double alpha)
{
    if (sprite == nullptr)
    {
        return;
    }
    const Color color(alpha, 1, 1, 1);
    // Source and target use the same row offset, so clipping never shifts the portrait: sprite row
    // 57 lands at y + 57.
    sprite->DrawClippedTinted(Vector2(x, y + gBandTop), Rectangle(0, gBandTop, clipWidth, gBandHeight), false, color);
    for (int i = 0; i < gStripCount; ++i)
    {
        // With a clip of 415, strip 2 starts at column 423 and row 63 and is 233 tall, ending at
        // row 296, 6 above the block's lower end. The source column equals the distance from x, so
        // the strips continue the picture without a seam.
        const double stripX = clipWidth + gStripWidth * i;
        const double stripY = gBandTop + 3 * i;
        sprite->DrawClippedTinted(Vector2(x + stripX, y + stripY),
                                  Rectangle(stripX, stripY, gStripWidth, gBandHeight - 6 * i), false, color);
    }
}

void Confrontation::InitializeBeginConfrontationTopicSelectionAction::DrawRightEntrancePortrait(
    Sprite* sprite, int clipWidth, double y, double x, double alpha)
{
    if (sprite == nullptr)
    {
        return;
    }
    const double width = gScreenWidth;
    const Color color(alpha, 1, 1, 1);
    // The source rectangle is that of the left side; only the target is mirrored. With x = 0 and a
    // clip of 415 the block covers 545 to 960, and a negative x pushes it out to the right.
    sprite->DrawClippedTinted(Vector2(width - clipWidth - x, y + gBandTop),
                              Rectangle(0, gBandTop, clipWidth, gBandHeight), true, color);
    for (int i = 0; i < gStripCount; ++i)
    {
        const double stripX = clipWidth + gStripWidth * i;
        const double stripY = gBandTop + 3 * i;
        // A strip is placed by its left edge, so its own width is subtracted too: strip 0 then
        // starts at 541 and touches the block at 545.
        sprite->DrawClippedTinted(Vector2(width - x - gStripWidth - stripX, y + stripY),
                                  Rectangle(stripX, stripY, gStripWidth, gBandHeight - 6 * i), true, color);
    }
}

Confrontation::BeginConfrontationTopicSelectionAction::BeginConfrontationTopicSelectionAction(XmlReader& reader)
{
    // Cancelling is ignored by this listener, so the list can be left only by choosing a topic.
    buttonArray.isCancelable = false;
    reader.StartElement("BeginConfrontationTopicSelectionAction");
    playerDefeatedIndex = reader.ReadIntElement("PlayerDefeatedIndex");
    endActionIndex = reader.ReadIntElement("EndActionIndex");
    // The initial topic is optional and is kept apart from the list; its enabled flag is
    // remembered separately.
    if (reader.ElementExists("InitialTopic"))
    {
        reader.StartElement("InitialTopic");
        initialTopic = std::make_unique<ConfrontationTopic>(reader);
        initialTopicEnabled = initialTopic->IsEnabled;
        reader.EndElement();
    }
    reader.StartElement("TopicList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        topics.push_back(std::make_unique<ConfrontationTopic>(reader));
        // The key is the topic's own address, which stays the same when the vector grows because
        // the vector holds only pointers.
        initialEnabledByTopic[topics.back().get()] = topics.back()->IsEnabled;
    }
    reader.EndElement();
    reader.EndElement();
}

Confrontation::BeginConfrontationTopicSelectionAction::~BeginConfrontationTopicSelectionAction()
{
    // Only an action that began on the main thread listens.
    if (isListening)
    {
        EventProviders::RemoveListener(EventProviders::ButtonArrayEventListeners, this);
    }
}

// Gathers the targets this action jumps to itself and the defeat index it hands to the
// confrontation. Duplicates are kept. A new kind of target has to be added here as well.
std::vector<int> Confrontation::BeginConfrontationTopicSelectionAction::GetActionIndexes() const
{
    std::vector<int> indexes{playerDefeatedIndex, endActionIndex};
    if (initialTopic)
    {
        indexes.push_back(initialTopic->ActionIndex);
    }
    for (const std::unique_ptr<ConfrontationTopic>& topic : topics)
    {
        indexes.push_back(topic->ActionIndex);
    }
    return indexes;
}

void Confrontation::BeginConfrontationTopicSelectionAction::RestoreInitialState()
{
    if (initialTopic)
    {
        initialTopic->IsEnabled = initialTopicEnabled;
        initialTopic->isCompleted = false;
    }
    for (const std::unique_ptr<ConfrontationTopic>& topic : topics)
    {
        // The constructor made an entry for each topic, so the lookup always finds one.
        topic->IsEnabled = initialEnabledByTopic[topic.get()];
        topic->isCompleted = false;
    }
}

// Runs again whenever a finished topic jumps back here, so the table and the options are rebuilt
// from the topics' current flags. The order of the checks matters: initial topic, nothing left,
// single choice, and only then the list.
void Confrontation::BeginConfrontationTopicSelectionAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    runState->canFastForwardCurrentDialog = false;
    Confrontation* confrontation = RunningConfrontation(runState);
    if (confrontation != nullptr)
    {
        // A restart comes back here.
        confrontation->SetTopicSelectionIndex(runState->currentActionIndex);
    }

    std::map<std::string, ConfrontationTopic*>& topicsById = StartTopicTable(confrontation);
    // Stays true for an empty list. A topic that is disabled but not completed makes it false, and
    // the initial topic does not count.
    bool allCompleted = true;
    ConfrontationTopic* lastOffered = nullptr;
    std::vector<ButtonArrayLoadParameters> options;
    for (const std::unique_ptr<ConfrontationTopic>& topic : topics)
    {
        // Completed and disabled topics are entered too, so that a disabled one can be found by
        // its id and enabled later. The initial topic is not entered. If two topics share an id,
        // the later one is found.
        topicsById[topic->Id] = topic.get();
        if (topic->isCompleted)
        {
            continue;
        }
        allCompleted = false;
        if (topic->IsEnabled)
        {
            ButtonArrayLoadParameters option;
            option.text = topic->Name;
            options.push_back(option);
            lastOffered = topic.get();
        }
    }
    // Done before the early returns, so that a defeat inside the initial or the single topic
    // already has its jump target. Once all are completed, the index set earlier stays.
    if (!allCompleted)
    {
        buttonArray.Load(options);
        if (confrontation != nullptr)
        {
            confrontation->SetPlayerDefeatedIndex(playerDefeatedIndex);
        }
    }

    // The initial topic comes first whenever it is not completed, enabled or not.
    if (initialTopic && !initialTopic->isCompleted)
    {
        runState->SetNextActionIndex(initialTopic->ActionIndex);
        runState->currentConfrontationTopic = initialTopic.get();
        SetIsFinished(true);
        return;
    }
    if (allCompleted)
    {
        runState->SetNextActionIndex(endActionIndex);
        SetIsFinished(true);
        return;
    }
    // No list for a single choice.
    if (options.size() == 1)
    {
        // If A is completed, B enabled and C disabled, B is the only option and lastOffered points
        // to it.
        runState->SetNextActionIndex(lastOffered->ActionIndex);
        runState->currentConfrontationTopic = lastOffered;
        SetIsFinished(true);
        return;
    }
    isTopicChosen = false;
    // Removing first keeps the action registered once, even if it begins again without a Reset in
    // between.
    EventProviders::RemoveListener(EventProviders::ButtonArrayEventListeners, this);
    EventProviders::AddListener(EventProviders::ButtonArrayEventListeners, this);
    isListening = true;
    buttonArray.Show();
    // Update and Draw do nothing while the action is finished, so the flag must be down for the
    // list to work.
    SetIsFinished(false);
}

void Confrontation::BeginConfrontationTopicSelectionAction::Update(int msDelta)
{
    if (GetIsFinished())
    {
        return;
    }
    buttonArray.Update(msDelta);
    // The click only raises this flag; Close is called here, after the array's own Update has
    // returned, and once for each choice.
    if (isTopicChosen)
    {
        isTopicChosen = false;
        buttonArray.Close();
    }
    // The jump to the topic was made at the click; the driver goes there once the buttons have slid out.
    if (buttonArray.IsClosed())
    {
        SetIsFinished(true);
    }
}

void Confrontation::BeginConfrontationTopicSelectionAction::Draw(double xOffset, double yOffset)
{
    if (!GetIsFinished())
    {
        buttonArray.Draw(xOffset, yOffset);
    }
}

// Stops listening but leaves the topics' flags alone; those go back only in RestoreInitialState.
// Clearing isListening spares the destructor a second removal.
void Confrontation::BeginConfrontationTopicSelectionAction::Reset()
{
    ContinuousAction::Reset();
    if (isListening)
    {
        EventProviders::RemoveListener(EventProviders::ButtonArrayEventListeners, this);
        isListening = false;
    }
}

void Confrontation::BeginConfrontationTopicSelectionAction::OnButtonArrayButtonClicked(ButtonArray* sender, int id)
{
    // The listener list is shared, so a click may come from another button array.
    if (sender != &buttonArray || state == nullptr)
    {
        return;
    }
    int position = 0;
    for (const std::unique_ptr<ConfrontationTopic>& topic : topics)
    {
        // This filter must match the one in Begin, because the id counts only the topics offered.
        // With A completed, B enabled, C disabled and D enabled, the buttons are B and D, and id 1
        // leads to D. An id beyond the last offered topic changes nothing.
        if (!topic->IsEnabled || topic->isCompleted)
        {
            continue;
        }
        if (position == id)
        {
            state->currentConfrontationTopic = topic.get();
            state->SetNextActionIndex(topic->ActionIndex);
            buttonArray.OrderHideAnimations(id);
            isTopicChosen = true;
            return;
        }
        ++position;
    }
}
