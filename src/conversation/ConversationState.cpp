// The conversation state: index moves, character snapshots, the interjection banner, copying and the reset between
// conversations.
#include "conversation/ConversationState.h"

#include "case/Case.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "conversation/Conversation.h"
#include "foundation/Sprite.h"

namespace
{

// Keeps what a conversation's driver and actions share during a run: the action index, the look of
// the two characters and the interjection banner. SetNextActionIndex moves the run and raises a
// flag that the driver reads, and ClearStepFlags lowers it for the next step. Character snapshots
// are themselves ConversationState objects, filled with character fields alone, so copying a state
// copies them recursively. StartInterjection makes the banner's four eases, and UpdateInterjection
// has to be called repeatedly to bring the banner in, hold it and take it out.
constexpr double gBannerScreenWidth = 960;
// One duration for slides and fades, so a slide and the fade begun with it take equally long.
constexpr int gBannerEaseMs = 250;
// The banner stands still for at least this long once it has slid in and faded in.
constexpr int gBannerHoldMs = 749;

bool IsRunning(const std::unique_ptr<EasingFunction>& ease)
{
    return ease && ease->GetIsStarted() && !ease->GetIsFinished();
}

bool HasBegun(const std::unique_ptr<EasingFunction>& ease)
{
    return ease && ease->GetIsStarted();
}

bool HasFinished(const std::unique_ptr<EasingFunction>& ease)
{
    return ease && ease->GetIsFinished();
}

// Brings a freshly made ease to the progress of the source, which was made with the same values.
std::unique_ptr<EasingFunction> WithProgressOf(std::unique_ptr<EasingFunction> ease, const EasingFunction& source)
{
    // The delay is set before Begin, and the elapsed time is then replayed in a single update.
    ease->SetStartDelay(source.GetStartDelay());
    if (source.GetIsStarted())
    {
        ease->Begin();
        ease->Update(source.GetElapsed());
    }
    // A source ended early by Finish may have less elapsed time than its duration, so the replay
    // alone could leave the copy still running.
    if (source.GetIsFinished() && !ease->GetIsFinished())
    {
        ease->Finish();
    }
    return ease;
}

std::unique_ptr<EasingFunction> MakeSlideIn(double width)
{
    // Starts just off the left edge and stops centred: a banner 400 wide goes from -400 to 280.
    // MakeSlideOut takes it from 280 to 960, just off the right edge, so the two must agree on the
    // centre.
    return std::make_unique<QuadraticEase>(-width, (gBannerScreenWidth - width) * 0.5, gBannerEaseMs);
}

std::unique_ptr<EasingFunction> MakeSlideOut(double width)
{
    return std::make_unique<QuadraticEase>((gBannerScreenWidth - width) * 0.5, gBannerScreenWidth, gBannerEaseMs);
}

std::unique_ptr<EasingFunction> MakeFadeIn()
{
    return std::make_unique<LinearEase>(0, 255, gBannerEaseMs);
}

std::unique_ptr<EasingFunction> MakeFadeOut()
{
    return std::make_unique<LinearEase>(255, 0, gBannerEaseMs);
}

}

ConversationState::~ConversationState() = default;

ConversationState::ConversationState(const ConversationState& other) : DialogPortraitState()
{
    CopyFrom(other);
}

ConversationState& ConversationState::operator=(const ConversationState& other)
{
    if (this != &other)
    {
        CopyFrom(other);
    }
    return *this;
}

// Written by hand because the snapshots and the banner's eases are held by unique_ptr and cannot
// be copied by default. A field added to the class is carried over only once it is listed here.
void ConversationState::CopyFrom(const ConversationState& other)
{
    leftCharacterId = other.leftCharacterId;
    leftCharacterEmotionId = other.leftCharacterEmotionId;
    leftCharacterIsTalking = other.leftCharacterIsTalking;
    leftCharacterMouthStep = other.leftCharacterMouthStep;
    leftCharacterOffsetEase = other.leftCharacterOffsetEase;
    leftCharacterIsZoomed = other.leftCharacterIsZoomed;
    leftReplacementCharacterId = other.leftReplacementCharacterId;
    leftReplacementEmotionId = other.leftReplacementEmotionId;
    leftReplacementEase = other.leftReplacementEase;
    rightCharacterId = other.rightCharacterId;
    rightCharacterEmotionId = other.rightCharacterEmotionId;
    rightCharacterIsTalking = other.rightCharacterIsTalking;
    rightCharacterMouthStep = other.rightCharacterMouthStep;
    rightCharacterOffsetEase = other.rightCharacterOffsetEase;
    rightCharacterIsZoomed = other.rightCharacterIsZoomed;
    rightReplacementCharacterId = other.rightReplacementCharacterId;
    rightReplacementEmotionId = other.rightReplacementEmotionId;
    rightReplacementEase = other.rightReplacementEase;
    isFastForwarding = other.isFastForwarding;
    breakdownCharacterPosition = other.breakdownCharacterPosition;
    isBreakdownStarting = other.isBreakdownStarting;
    isBreakdownFlashFinished = other.isBreakdownFlashFinished;

    // Copied before they replace ours, in case ours are what the other's point into.
    std::unique_ptr<ConversationState> otherSaved =
        other.savedCharacters ? std::make_unique<ConversationState>(*other.savedCharacters) : nullptr;
    // Both snapshots are copied through the copy constructor, which brings along any snapshots
    // they hold themselves.
    std::unique_ptr<ConversationState> otherConfrontation =
        other.confrontationCharacters ? std::make_unique<ConversationState>(*other.confrontationCharacters) : nullptr;
    savedCharacters = std::move(otherSaved);
    confrontationCharacters = std::move(otherConfrontation);

    returnActionIndex = other.returnActionIndex;
    currentActionIndex = other.currentActionIndex;
    previousActionIndex = other.previousActionIndex;
    actionIndexChanged = other.actionIndexChanged;
    speakerPosition = other.speakerPosition;
    leftCharacterMouthCount = other.leftCharacterMouthCount;
    rightCharacterMouthCount = other.rightCharacterMouthCount;
    directNavigation = other.directNavigation;
    exitConversation = other.exitConversation;
    exitEncounter = other.exitEncounter;
    goToPresentWrongEvidence = other.goToPresentWrongEvidence;
    preserveBgm = other.preserveBgm;
    preserveAmbiance = other.preserveAmbiance;
    dialogCutsceneAnimation = other.dialogCutsceneAnimation;
    // Only the pointer is taken over: the copy refers to the same conversation, which neither
    // state owns.
    currentConversation = other.currentConversation;
    currentConfrontationTopic = other.currentConfrontationTopic;
    locationChangeRequest = other.locationChangeRequest;
    CopyInterjectionFrom(other);
    pendingJumpIndex = other.pendingJumpIndex;
    lastSpeakerName = other.lastSpeakerName;
    lastDialogText = other.lastDialogText;
    isFastForwardAllowed = other.isFastForwardAllowed;
    canFastForwardCurrentDialog = other.canFastForwardCurrentDialog;
    skipOneTimeEmotions = other.skipOneTimeEmotions;
    speakerName = other.speakerName;
    screenShakeXEase = other.screenShakeXEase;
    screenShakeYEase = other.screenShakeYEase;
}

void ConversationState::CopyInterjectionFrom(const ConversationState& other)
{
    interjectionSprite = other.interjectionSprite;
    interjectionHoldMs = other.interjectionHoldMs;
    isInterjectionActive = other.isInterjectionActive;
    interjectionBannerWidth = other.interjectionBannerWidth;
    // The eases are rebuilt rather than copied, and WithProgressOf needs them made with the
    // source's values. The width must therefore be the source's; another one would put the banner
    // elsewhere at the same elapsed time.
    const double width = other.interjectionBannerWidth;
    interjectionSlideInEase =
        other.interjectionSlideInEase ? WithProgressOf(MakeSlideIn(width), *other.interjectionSlideInEase) : nullptr;
    interjectionSlideOutEase =
        other.interjectionSlideOutEase ? WithProgressOf(MakeSlideOut(width), *other.interjectionSlideOutEase) : nullptr;
    interjectionFadeInEase =
        other.interjectionFadeInEase ? WithProgressOf(MakeFadeIn(), *other.interjectionFadeInEase) : nullptr;
    interjectionFadeOutEase =
        other.interjectionFadeOutEase ? WithProgressOf(MakeFadeOut(), *other.interjectionFadeOutEase) : nullptr;
}

void ConversationState::SetNextActionIndex(int index)
{
    // Keeps the index being left: a jump from 3 to 10 gives previous 3 and current 10. The flag is
    // raised even if the index stays the same, which is how an action can hold the driver on its
    // own position.
    previousActionIndex = currentActionIndex;
    currentActionIndex = index;
    actionIndexChanged = true;
}

void ConversationState::ClearStepFlags()
{
    actionIndexChanged = false;
    // This flag lasts only until the next step. The banner itself moves on, since
    // UpdateInterjection looks at the eases and not at the flag.
    isInterjectionActive = false;
}

void ConversationState::SaveReturnIndex()
{
    // Takes the index left by the latest move, so it has to be called after the jump and before
    // another move. After a jump from 3 to 10 it saves 3; one step later, at 11, it would save 10.
    returnActionIndex = previousActionIndex;
}

void ConversationState::ReturnToSavedIndex()
{
    // A negative value means that nothing is saved; the index then stays untouched and the driver
    // steps on as usual. Otherwise the run returns to the saved action itself, not to the one
    // after it.
    if (returnActionIndex >= 0)
    {
        SetNextActionIndex(returnActionIndex);
    }
    // A saved index serves for one return only.
    returnActionIndex = -1;
}

std::unique_ptr<ConversationState> ConversationState::CreateCharacterSnapshot() const
{
    auto snapshot = std::make_unique<ConversationState>();
    // The snapshot is a full state in which only the character fields mean anything; the rest
    // keeps its defaults and must not be read as the run's.
    snapshot->RestoreCharacters(this);
    return snapshot;
}

void ConversationState::RestoreCharacters(const ConversationState* from)
{
    // Restoring without a saved snapshot leaves the characters as they are. With one, ids,
    // emotions and zoom come back, but talking, mouth movement and eases are not touched.
    if (from == nullptr)
    {
        return;
    }
    leftCharacterId = from->leftCharacterId;
    leftCharacterEmotionId = from->leftCharacterEmotionId;
    leftCharacterIsZoomed = from->leftCharacterIsZoomed;
    rightCharacterId = from->rightCharacterId;
    rightCharacterEmotionId = from->rightCharacterEmotionId;
    rightCharacterIsZoomed = from->rightCharacterIsZoomed;
}

void ConversationState::SaveCharacterSnapshot()
{
    savedCharacters = CreateCharacterSnapshot();
}

void ConversationState::RestoreCharacterSnapshot()
{
    RestoreCharacters(savedCharacters.get());
    // This snapshot is used up by restoring it, whereas the confrontation's stays and can be
    // restored again and again.
    savedCharacters.reset();
}

void ConversationState::SaveConfrontationSnapshot()
{
    confrontationCharacters = CreateCharacterSnapshot();
    DialogCharacterManager* characters = Case::GetInstance()->GetDialogCharacterManager();
    const DialogCharacter* left = characters->GetCharacterFromId(leftCharacterId);
    const DialogCharacter* right = characters->GetCharacterFromId(rightCharacterId);
    // The emotions just captured are replaced by each character's default, so a later restore
    // brings the characters back with their default look, not the one they had when saved. A
    // character that is not found gets an empty emotion id.
    confrontationCharacters->leftCharacterEmotionId = left != nullptr ? left->GetDefaultEmotionId() : "";
    confrontationCharacters->rightCharacterEmotionId = right != nullptr ? right->GetDefaultEmotionId() : "";
}

void ConversationState::RestoreConfrontationSnapshot()
{
    RestoreCharacters(confrontationCharacters.get());
}

void ConversationState::StartInterjection(Sprite* banner)
{
    interjectionSprite = banner;
    // Starting again while a banner is showing replaces it and begins from the left edge with a
    // fresh hold.
    interjectionHoldMs = 0;
    isInterjectionActive = true;
    // A null banner gives width 0; the eases still run their full time, so the timing is the same
    // without a picture.
    interjectionBannerWidth = banner != nullptr ? banner->GetWidth() : 0;
    interjectionSlideInEase = MakeSlideIn(interjectionBannerWidth);
    interjectionSlideInEase->Begin();
    // The two ways out are made now but not begun. UpdateInterjection takes all four eases to
    // exist together and starts these after the hold.
    interjectionSlideOutEase = MakeSlideOut(interjectionBannerWidth);
    interjectionFadeInEase = MakeFadeIn();
    interjectionFadeInEase->Begin();
    interjectionFadeOutEase = MakeFadeOut();
}

void ConversationState::UpdateInterjection(int msDelta)
{
    // Also the idle case: with no banner the eases are null, and the call only clears again what
    // is already empty.
    if (!interjectionSlideInEase || !interjectionSlideOutEase || !interjectionFadeInEase || !interjectionFadeOutEase)
    {
        DropInterjection();
        return;
    }

    // The way out is asked first, so at most one slide is updated per call; the fades below follow
    // the same pattern.
    if (IsRunning(interjectionSlideOutEase))
    {
        interjectionSlideOutEase->Update(msDelta);
    }
    else if (IsRunning(interjectionSlideInEase))
    {
        interjectionSlideInEase->Update(msDelta);
    }
    if (IsRunning(interjectionFadeOutEase))
    {
        interjectionFadeOutEase->Update(msDelta);
    }
    else if (IsRunning(interjectionFadeInEase))
    {
        interjectionFadeInEase->Update(msDelta);
    }

    // Holds from the moment both ways in have finished until the ways out begin; without the
    // HasBegun tests, the ways out would be begun again on every later call.
    if (HasFinished(interjectionSlideInEase) && HasFinished(interjectionFadeInEase) &&
        !HasBegun(interjectionSlideOutEase) && !HasBegun(interjectionFadeOutEase))
    {
        // Counted from the frame in which both have finished; a delta crossing the hold begins the way out at once.
        if (interjectionHoldMs <= gBannerHoldMs)
        {
            // With frames of 16 ms the count reaches 736 after 46 frames and 752 after 47, and the
            // way out begins on the 47th. It gets its first update on the next call.
            interjectionHoldMs += msDelta;
        }
        if (interjectionHoldMs > gBannerHoldMs)
        {
            interjectionSlideOutEase->Begin();
            interjectionFadeOutEase->Begin();
        }
    }

    if (HasFinished(interjectionSlideOutEase) && HasFinished(interjectionFadeOutEase))
    {
        DropInterjection();
    }
}

void ConversationState::DropInterjection()
{
    // The state only points at the sprite, so dropping it deletes nothing but the eases. Hold time
    // and width keep old values until StartInterjection sets them again.
    interjectionSprite = nullptr;
    interjectionSlideInEase.reset();
    interjectionSlideOutEase.reset();
    interjectionFadeInEase.reset();
    interjectionFadeOutEase.reset();
}

void ConversationState::HideConfrontationTopicPanel()
{
    // Null until a conversation has begun on this state. For a conversation whose class does not
    // override it, HideTopicPanel does nothing.
    if (currentConversation != nullptr)
    {
        currentConversation->HideTopicPanel();
    }
}

void ConversationState::Reset()
{
    // Goes through the normal move, so the change flag is raised and previousActionIndex keeps the
    // place where the last run stopped. Conversation::Begin lowers the flag again.
    SetNextActionIndex(0);

    // Character ids and emotions are left alone, so the same characters remain in place for the
    // next conversation, though no longer talking or zoomed. A banner under way also goes on.
    speakerPosition = CharacterPosition::None;
    leftCharacterIsTalking = false;
    leftCharacterMouthStep = false;
    leftCharacterMouthCount = 0;
    leftCharacterIsZoomed = false;
    rightCharacterIsTalking = false;
    rightCharacterMouthStep = false;
    rightCharacterMouthCount = 0;
    rightCharacterIsZoomed = false;

    // The ambiance's preservation outlives the conversation; the music's does not.
    exitConversation = false;
    exitEncounter = false;
    goToPresentWrongEvidence = false;
    preserveBgm = false;

    locationChangeRequest = LocationChangeRequest();

    isFastForwardAllowed = true;
    // With this false the fast-forward tab is neither updated nor drawn until something allows it
    // for the dialog being shown.
    canFastForwardCurrentDialog = false;
    isFastForwarding = false;
    skipOneTimeEmotions = false;
    speakerName.clear();

    breakdownCharacterPosition = CharacterPosition::None;
    isBreakdownFlashFinished = false;
    isBreakdownStarting = false;

    // Only this snapshot belongs to a single run; confrontationCharacters survives the reset and
    // can still be restored later.
    savedCharacters.reset();
}
