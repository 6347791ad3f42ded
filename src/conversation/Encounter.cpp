// Reading an encounter, its opening and exit, the topic list, presenting evidence and the end of each conversation.
#include "conversation/Encounter.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/DialogCharacterManager.h"
#include "case/DialogCutsceneAnimation.h"
#include "case/EvidenceManager.h"
#include "case/PartnerManager.h"
#include "conversation/UnlockConditions.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/Vector2.h"
#include "foundation/XmlReader.h"
#include "shell/MouseHelper.h"
#include "ui/ButtonArray.h"
#include "ui/EvidenceSelector.h"
#include "ui/Tab.h"

#include <utility>

namespace
{

const char* const gExitTabText = "EXIT";
const char* const gPresentEvidenceTabText = "PRESENT EVIDENCE";

// Gives the wording for ReadList's error, as in "which is not an interrogation". Plain leaves the
// switch, so the last return also ends the function for a value outside the enumeration.
const char* KindName(ConversationKind kind)
{
    switch (kind)
    {
    case ConversationKind::Interrogation:
        return "an interrogation";
    case ConversationKind::Confrontation:
        return "a confrontation";
    case ConversationKind::Plain:
        break;
    }
    return "a plain conversation";
}

// Reads a conversation wrapped in an element of its own and hands it to the caller to own. The
// element is closed here, so the reader stands behind it for the next read.
std::unique_ptr<Conversation> ReadNestedConversation(XmlReader& reader, const char* elementName)
{
    reader.StartElement(elementName);
    std::unique_ptr<Conversation> conversation = Conversation::LoadFromXml(reader);
    reader.EndElement();
    return conversation;
}

// The cast drops the fraction towards zero, so 254.9 gives 254 and -0.5 gives 0.
int Truncated(const EasingFunction& ease)
{
    return static_cast<int>(ease.GetCurrentValue());
}

Rectangle ScreenRect()
{
    return Rectangle(0, 0, gScreenWidth, gScreenHeight);
}

}

Image* Encounter::dialogBackgroundImage = nullptr;
Image* Encounter::darkBackgroundImage = nullptr;

// The two images are shared by all encounters and held as plain pointers, so they must stay alive
// while any encounter draws. Draw leaves out one that is null.
void Encounter::Initialize(Image* dialogBackground, Image* darkBackground)
{
    dialogBackgroundImage = dialogBackground;
    darkBackgroundImage = darkBackground;
}

Encounter::Encounter()
{
    BuildParts();
}

Encounter::Encounter(XmlReader& reader)
{
    BuildParts();
    reader.StartElement("Encounter");
    auto optionalText = [&](const char* name) {
        return reader.ElementExists(name) ? reader.ReadTextElement(name) : std::string();
    };
    // The id is read before everything else, so that an error in the remaining content can already
    // name the encounter.
    id = optionalText("Id");
    WithErrorContext(GetDisplayName(), [&] { ReadContent(reader); });
}

void Encounter::ReadContent(XmlReader& reader)
{
    auto optionalText = [&](const char* name) {
        return reader.ElementExists(name) ? reader.ReadTextElement(name) : std::string();
    };
    initialLeftCharacterId = optionalText("InitialLeftCharacterId");
    initialLeftCharacterEmotionId = optionalText("InitialLeftCharacterEmotionId");
    initialRightCharacterId = optionalText("InitialRightCharacterId");
    initialRightCharacterEmotionId = optionalText("InitialRightCharacterEmotionId");
    const bool hasOwnOneShot = reader.ElementExists("OneShotConversation");
    if (hasOwnOneShot)
    {
        SetOneShotConversation(ReadNestedConversation(reader, "OneShotConversation"));
    }
    if (reader.ElementExists("PresentWrongEvidenceConversation"))
    {
        presentWrongEvidenceConversation = ReadNestedConversation(reader, "PresentWrongEvidenceConversation");
    }
    if (reader.ElementExists("PresentWrongProfileConversation"))
    {
        presentWrongProfileConversation = ReadNestedConversation(reader, "PresentWrongProfileConversation");
    }
    const std::string initialId = optionalText("InitialConversationId");
    // A conversation nested in the encounter wins over one named by id: with the id left empty,
    // ReadList can never replace the nested one.
    const std::string oneShotId = hasOwnOneShot ? std::string() : optionalText("OneShotConversationId");

    // The order of these three calls fixes the order of allTopics: plain, then interrogations,
    // then confrontations. RefreshTopicList builds its options in the same order, and a click is
    // mapped back by position, so both must change together.
    ReadList(reader, "ConversationList", "ConversationId", ConversationKind::Plain, conversations, initialId,
             oneShotId);
    ReadList(reader, "InterrogationList", "InterrogationId", ConversationKind::Interrogation, interrogations,
             initialId, oneShotId);
    ReadList(reader, "ConfrontationList", "ConfrontationId", ConversationKind::Confrontation, confrontations,
             initialId, oneShotId);

    reader.StartElement("PresentEvidenceConversationDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string evidenceId = reader.ReadTextElement("EvidenceId");
        // An evidence id that occurs twice keeps the later conversation; the assignment destroys
        // the earlier one.
        presentEvidenceConversationById[evidenceId] = Conversation::LoadFromXml(reader);
    }
    reader.EndElement();
    // Closes the "Encounter" element that the constructor opened, after the line before has closed
    // the dictionary.
    reader.EndElement();
}

Encounter::~Encounter()
{
    // Only an encounter destroyed while engaged is still listed; the case threads never destroy one of those.
    if (isListening)
    {
        RemoveListeners();
    }
}

Encounter* Encounter::From(CaseEncounter* encounter)
{
    // Gives null for a null pointer and for a case encounter of another class, so the caller has
    // to check the result.
    return dynamic_cast<Encounter*>(encounter);
}

void Encounter::BuildParts()
{
    topicButtonArray = std::make_unique<ButtonArray>();
    speakerNameTab = std::make_unique<Tab>(0, false, "", false, TabPosition::UpperRow);
    exitTab = std::make_unique<Tab>(gScreenWidth - 183, true, gExitTabText, false, TabPosition::UpperRow);
    presentEvidenceTab =
        std::make_unique<Tab>(gScreenWidth - 373, true, gPresentEvidenceTabText, false, TabPosition::UpperRow);
    evidenceSelector = std::make_unique<EvidenceSelector>(true, false);

    const double halfWidth = gScreenWidth / 2.0;
    fadeInEase = std::make_unique<LinearEase>(0, 255, TransitionMilliseconds);
    slideInEase = std::make_unique<QuadraticEase>(SlideDistance, 0, TransitionMilliseconds);
    // Offsets are measured from the portrait's resting place: the left one starts half a screen to
    // the left and moves to 0, the right one mirrors it.
    leftPortraitSlideInEase = std::make_unique<QuadraticEase>(-halfWidth, 0, TransitionMilliseconds);
    // Entering, the portraits wait one transition, the time the panel needs to slide in. Leaving
    // turns this round: the portraits go at once, and the panel and the fade wait.
    leftPortraitSlideInEase->SetStartDelay(TransitionMilliseconds);
    rightPortraitSlideInEase = std::make_unique<QuadraticEase>(halfWidth, 0, TransitionMilliseconds);
    rightPortraitSlideInEase->SetStartDelay(TransitionMilliseconds);
    fadeOutEase = std::make_unique<LinearEase>(255, 0, TransitionMilliseconds);
    fadeOutEase->SetStartDelay(TransitionMilliseconds);
    slideOutEase = std::make_unique<QuadraticEase>(0, SlideDistance, TransitionMilliseconds);
    slideOutEase->SetStartDelay(TransitionMilliseconds);
    leftPortraitSlideOutEase = std::make_unique<QuadraticEase>(0, -halfWidth, TransitionMilliseconds);
    rightPortraitSlideOutEase = std::make_unique<QuadraticEase>(0, halfWidth, TransitionMilliseconds);
}

std::string Encounter::GetDisplayName() const
{
    return id.empty() ? std::string("An encounter without an id") : "Encounter \"" + id + "\"";
}

// Resolves each listed id to a conversation the content manager already knows, so the
// conversations have to be read before the encounters. The lists keep plain pointers. An unknown
// id or a conversation of the wrong kind throws and ends the reading.
void Encounter::ReadList(XmlReader& reader, const char* listName, const char* idName, ConversationKind kind,
                         std::vector<Conversation*>& list, const std::string& initialId, const std::string& oneShotId)
{
    ContentManager* content = Case::GetInstance()->GetContentManager();
    reader.StartElement(listName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string conversationId = reader.ReadTextElement(idName);
        CaseConversation* found = content->GetConversationFromId(conversationId);
        if (found == nullptr)
        {
            throw QuillmereException(GetDisplayName() + ": its \"" + listName + "\" names \"" + conversationId +
                                     "\", which is no conversation of the case.");
        }
        auto* conversation = dynamic_cast<Conversation*>(found);
        // The null test comes first because the cast fails for a case conversation of another
        // class, which has no kind to ask for.
        if (conversation == nullptr || conversation->GetKind() != kind)
        {
            throw QuillmereException(GetDisplayName() + ": its \"" + listName + "\" names \"" + conversationId +
                                     "\", which is not " + KindName(kind) + ".");
        }
        list.push_back(conversation);
        allTopics.push_back(conversation);
        // An empty mark names no entry.
        if (!initialId.empty() && conversationId == initialId)
        {
            initialConversation = conversation;
        }
        else if (!oneShotId.empty() && conversationId == oneShotId)
        {
            // Reached only when the initial id did not match, so an entry named by both ids
            // becomes the initial conversation and not the one-shot one.
            oneShotConversation = conversation;
            ownedOneShotConversation.reset();
        }
    }
    reader.EndElement();
}

// Without ownership, the caller must keep the conversation alive for as long as the encounter may
// run it; one owned from before is destroyed. With ownership, the pointer goes to the other
// overload and must not be deleted elsewhere.
void Encounter::SetOneShotConversation(Conversation* conversation, bool takeOwnership)
{
    if (takeOwnership)
    {
        SetOneShotConversation(std::unique_ptr<Conversation>(conversation));
        return;
    }
    ownedOneShotConversation.reset();
    oneShotConversation = conversation;
}

// The rest of the class works with the plain pointer, whoever owns the conversation. Passing null
// leaves the encounter without a one-shot conversation.
void Encounter::SetOneShotConversation(std::unique_ptr<Conversation> conversation)
{
    ownedOneShotConversation = std::move(conversation);
    oneShotConversation = ownedOneShotConversation.get();
}

// Null means that nothing was written for this evidence, and the caller then falls back on a
// wrong-evidence or wrong-profile conversation. The dictionary keeps ownership of the result.
Conversation* Encounter::GetPresentEvidenceConversation(const std::string& evidenceId) const
{
    const auto found = presentEvidenceConversationById.find(evidenceId);
    return found == presentEvidenceConversationById.end() ? nullptr : found->second.get();
}

void Encounter::AddListeners()
{
    // Removed first, so that the encounter is listed exactly once.
    RemoveListeners();
    EventProviders::AddListener(EventProviders::ButtonArrayEventListeners, this);
    EventProviders::AddListener(EventProviders::EvidenceSelectorEventListeners, this);
    isListening = true;
}

void Encounter::RemoveListeners()
{
    EventProviders::RemoveListener(EventProviders::ButtonArrayEventListeners, this);
    EventProviders::RemoveListener(EventProviders::EvidenceSelectorEventListeners, this);
    isListening = false;
}

void Encounter::Reset()
{
    exitTab->Reset();
    presentEvidenceTab->Reset();
    EasingFunction* const eases[] = {
        fadeInEase.get(),  slideInEase.get(),  leftPortraitSlideInEase.get(),  rightPortraitSlideInEase.get(),
        fadeOutEase.get(), slideOutEase.get(), leftPortraitSlideOutEase.get(), rightPortraitSlideOutEase.get(),
    };
    for (EasingFunction* ease : eases)
    {
        // UpdatePanel takes a started slide-out for an exit in progress. If the eases of the last
        // visit were not reset, the next visit would slide in and then end at once.
        ease->Reset();
    }
    RemoveListeners();
    // The topics stop listening here, on the main thread, so that the case's unloading thread never has to.
    topicButtonArray->Reset();
    isClosingButtonArray = false;
}

// Starts a visit in one of three ways: with the one-shot conversation if there is one, else with
// the initial conversation if it may run, else with the topics.
void Encounter::Begin()
{
    Reset();
    state = ConversationState();
    backgroundAlpha = 0;
    panelYOffset = InitialPanelYOffset;
    topicButtonArray->Reset();
    RefreshTopicList();
    evidenceSelector->Reset();
    // A fresh engagement holds nothing of the last one: a conversation that ended it would otherwise be taken for
    // one that has just ended, and the topics would be shown twice.
    currentConversation = nullptr;
    pendingConversation = nullptr;
    pendingButtonArray = nullptr;
    currentButtonArray = nullptr;
    previousButtonArray = nullptr;
    isPressFromSlide = false;

    bool runsInitialConversation = false;
    if (oneShotConversation == nullptr)
    {
        // The initial conversation opens a visit only until it has been completed. With unlock
        // conditions it never starts by itself and has to be chosen from the topics.
        runsInitialConversation = initialConversation != nullptr && !initialConversation->GetHasBeenCompleted() &&
                                  !initialConversation->HasUnlockConditions();
        if (!runsInitialConversation)
        {
            // The encounter places its initial characters only when the topics come first. A
            // conversation that opens the visit starts from the blank state made above.
            state.leftCharacterId = initialLeftCharacterId;
            state.leftCharacterEmotionId = initialLeftCharacterEmotionId;
            state.rightCharacterId = initialRightCharacterId;
            state.rightCharacterEmotionId = initialRightCharacterEmotionId;
            state.leftCharacterOffsetEase = leftPortraitSlideInEase.get();
            state.rightCharacterOffsetEase = rightPortraitSlideInEase.get();
            leftPortraitSlideInEase->Begin();
            rightPortraitSlideInEase->Begin();
            if (initialLeftCharacterId.empty())
            {
                // An empty id has no portrait to bring in, so its slide is ended at once instead
                // of being left to run.
                leftPortraitSlideInEase->Finish();
            }
            if (initialRightCharacterId.empty())
            {
                rightPortraitSlideInEase->Finish();
            }
        }
    }

    fadeInEase->Begin();
    // Conversations are neither updated nor drawn before this ease has finished, so it has to be
    // started on every path, also when a conversation opens the visit.
    slideInEase->Begin();
    AddListeners();

    if (oneShotConversation != nullptr)
    {
        currentConversation = oneShotConversation;
        // The conversation is given the address of the encounter's own state. Update, Draw and
        // HandleConversationEnd read the speaker, the effects and the exit flags from that same
        // object, so the state must stay where it is while a conversation runs.
        currentConversation->Begin(&state);
    }
    else if (runsInitialConversation)
    {
        currentConversation = initialConversation;
        currentConversation->Begin(&state);
    }
    else
    {
        // The tabs stand with the topics, as in the first engagement, even when the last one ended while the topics
        // were away.
        exitTab->SetIsHidden(false, false);
        presentEvidenceTab->SetIsHidden(false, false);
        pendingButtonArray = topicButtonArray.get();
        ShowNextArray();
    }

    isFinished = false;
    locationChangeRequest = LocationChangeRequest();
    speakerNameTab->SetIsHidden(true, false);
}

// Makes the pending array current and shows it. With nothing pending, the current array is
// remembered as the previous one and current becomes null, which UpdateTopics takes as the sign to
// open the evidence selector.
void Encounter::ShowNextArray()
{
    if (pendingButtonArray != nullptr)
    {
        currentButtonArray = pendingButtonArray;
        pendingButtonArray = nullptr;
        currentButtonArray->Show();
        return;
    }
    previousButtonArray = currentButtonArray;
    currentButtonArray = nullptr;
    pendingButtonArray = nullptr;
}

void Encounter::ReturnToTopics()
{
    // The array shown last comes back if it still has buttons. If there was none, or it is empty,
    // the topic list takes its place.
    pendingButtonArray = previousButtonArray != nullptr && !previousButtonArray->GetButtons().empty()
                             ? previousButtonArray
                             : topicButtonArray.get();
    exitTab->SetIsHidden(false, true);
    presentEvidenceTab->SetIsHidden(false, true);
    ShowNextArray();
}

// Only starts the leaving; UpdatePanel sets isFinished once the panel has slid out. The state must
// point to the slide-out eases, because the portraits are placed through the state.
void Encounter::BeginExit()
{
    fadeOutEase->Begin();
    slideOutEase->Begin();
    leftPortraitSlideOutEase->Begin();
    rightPortraitSlideOutEase->Begin();
    state.leftCharacterOffsetEase = leftPortraitSlideOutEase.get();
    state.rightCharacterOffsetEase = rightPortraitSlideOutEase.get();
}

// Ends the lowering of music and ambiance. Each way out of HandleConversationEnd passes here,
// except the one that goes straight on into a wrong-evidence conversation.
void Encounter::Unduck()
{
    AudioManager* audio = Case::GetInstance()->GetAudioManager();
    audio->UnduckBgm();
    audio->UnduckAmbiance();
}

// Advances the slides and the fade, and tells whether the panel was sliding when the call began.
// The frame in which the slide-in reaches its end therefore still counts as moving, and the next
// one does not.
bool Encounter::UpdatePanel(int msDelta)
{
    bool isMoving = false;
    if (slideInEase->GetIsStarted() && !slideInEase->GetIsFinished())
    {
        slideInEase->Update(msDelta);
        panelYOffset = Truncated(*slideInEase);
        isMoving = true;
    }
    else if (slideOutEase->GetIsStarted())
    {
        if (slideOutEase->GetIsFinished())
        {
            // Set one update after the ease has finished: the update that ends the slide takes the
            // other branch, so the final position is still drawn before the encounter reports its
            // end.
            isFinished = true;
        }
        else
        {
            slideOutEase->Update(msDelta);
        }
        panelYOffset = Truncated(*slideOutEase);
        // Stays true through the whole exit. A conversation that ended the encounter is still
        // current and finished, and without this Update would handle its end again each frame and
        // restart the exit.
        isMoving = true;
    }
    else
    {
        panelYOffset = 0;
    }

    if (fadeInEase->GetIsStarted() && !fadeInEase->GetIsFinished())
    {
        fadeInEase->Update(msDelta);
        backgroundAlpha = Truncated(*fadeInEase);
    }
    else if (fadeOutEase->GetIsStarted())
    {
        fadeOutEase->Update(msDelta);
        backgroundAlpha = Truncated(*fadeOutEase);
    }
    else
    {
        backgroundAlpha = 255;
    }

    // Advanced here and not only in UpdateConversation, because the portraits also have to slide
    // while the topics are shown.
    leftPortraitSlideInEase->Update(msDelta);
    leftPortraitSlideOutEase->Update(msDelta);
    rightPortraitSlideInEase->Update(msDelta);
    rightPortraitSlideOutEase->Update(msDelta);
    return isMoving;
}

// Keeps clicks made during a slide from reaching the tabs, topics and conversations. Example: the
// button goes down while the panel moves and comes up after it has stopped. The first call notes
// the press, a later one discards the click it completes, and the click after that counts again.
void Encounter::DropClicksWhileMoving(bool isMoving)
{
    if (isMoving)
    {
        // A press made now completes its click only after the slide; that click belongs to the slide as well.
        if (MouseHelper::IsMouseDown(ScreenRect()))
        {
            isPressFromSlide = true;
        }
        MouseHelper::ClearClick();
        MouseHelper::ClearDoubleClick();
        return;
    }
    if (!isPressFromSlide)
    {
        return;
    }
    if (MouseHelper::IsClickedAnywhere() || MouseHelper::IsDoubleClickedAnywhere())
    {
        MouseHelper::ClearClick();
        MouseHelper::ClearDoubleClick();
        isPressFromSlide = false;
    }
    else if (!MouseHelper::IsMouseDown(ScreenRect()))
    {
        // The button is up and no click came of the press, so the mark is lifted; otherwise it
        // would swallow the player's next, proper click.
        isPressFromSlide = false;
    }
}

void Encounter::Update(int msDelta)
{
    const bool isMoving = UpdatePanel(msDelta);
    // Has to run before the selector, the topics and the conversation are updated, since each of
    // them may act on a click in this same frame.
    DropClicksWhileMoving(isMoving);

    if (evidenceSelector->isShowing)
    {
        evidenceSelector->Update(msDelta);
        if (!evidenceSelector->isShowing)
        {
            // Also runs when evidence was presented and its conversation is already current. The
            // topics then become the current array again, but they are neither updated nor drawn
            // until that conversation has ended.
            ReturnToTopics();
        }
    }
    else if (currentConversation == nullptr)
    {
        UpdateTopics(msDelta);
    }
    else if (slideInEase->GetIsFinished())
    {
        UpdateConversation(msDelta);
        if (currentConversation != nullptr && currentConversation->GetIsFinished() && !isMoving)
        {
            HandleConversationEnd();
        }
    }

    // Comes after the conversation's update, so the portraits follow what the state holds in this
    // frame and not in the one before.
    Case::GetInstance()->GetDialogCharacterManager()->Update(state, msDelta);

    if (!state.speakerName.empty())
    {
        speakerNameTab->SetText(state.speakerName);
        speakerNameTab->SetIsHidden(false, true);
    }
    else
    {
        speakerNameTab->SetIsHidden(true, true);
    }
    speakerNameTab->UpdateAnimation(msDelta);
}

void Encounter::UpdateTopics(int msDelta)
{
    if (currentButtonArray == nullptr)
    {
        return;
    }
    // A topic click or the evidence tab only sets this flag; the closing starts at the next
    // update. The tabs are hidden together with the array.
    if (isClosingButtonArray)
    {
        currentButtonArray->Close();
        isClosingButtonArray = false;
        exitTab->SetIsHidden(true, true);
        presentEvidenceTab->SetIsHidden(true, true);
    }
    currentButtonArray->Update(msDelta);
    if (currentButtonArray->IsClosed())
    {
        // A closed array leads to the chosen conversation if a topic was clicked. After a click on
        // the evidence tab nothing is pending, so ShowNextArray leaves no current array and the
        // selector opens.
        if (pendingConversation != nullptr)
        {
            currentConversation = pendingConversation;
            pendingConversation = nullptr;
            currentConversation->Begin(&state);
        }
        else
        {
            ShowNextArray();
            if (currentButtonArray == nullptr)
            {
                evidenceSelector->Begin();
                evidenceSelector->Show();
            }
        }
    }

    if (currentButtonArray == topicButtonArray.get() && !evidenceSelector->isShowing)
    {
        exitTab->UpdateState();
        exitTab->UpdateAnimation(msDelta);
        if (exitTab->isClicked)
        {
            // Leaving by the tab asks for no change of location: locationChangeRequest still holds
            // the blank request set by Begin.
            BeginExit();
        }
        presentEvidenceTab->UpdateState();
        presentEvidenceTab->UpdateAnimation(msDelta);
        if (presentEvidenceTab->isClicked)
        {
            // With no array pending, the closing of the topics ends in the evidence selector and
            // not in another list.
            pendingButtonArray = nullptr;
            isClosingButtonArray = true;
        }
    }
}

void Encounter::UpdateConversation(int msDelta)
{
    if (state.dialogCutsceneAnimation != nullptr)
    {
        state.dialogCutsceneAnimation->Update(msDelta);
    }
    // Also advanced with the portrait eases above: an exit from a conversation slides the portraits out twice as fast.
    if (state.leftCharacterOffsetEase != nullptr)
    {
        state.leftCharacterOffsetEase->Update(msDelta);
    }
    if (state.rightCharacterOffsetEase != nullptr)
    {
        state.rightCharacterOffsetEase->Update(msDelta);
    }
    if (state.screenShakeXEase != nullptr && !state.screenShakeXEase->GetIsFinished())
    {
        state.screenShakeXEase->Update(msDelta);
    }
    if (state.screenShakeYEase != nullptr && !state.screenShakeYEase->GetIsFinished())
    {
        state.screenShakeYEase->Update(msDelta);
    }
    // The conversation goes last, so an effect it puts into the state now is advanced for the
    // first time in the next frame.
    currentConversation->Update(msDelta);
}

// Decides what follows, and the order of the tests matters: a requested exit comes first, then the
// end of the one-shot conversation, which also ends the encounter, then a wrong-evidence
// conversation, and last the return to the topics.
void Encounter::HandleConversationEnd()
{
    AudioPlayer::StopDialog();
    // Copied before the state is reset, because the flag is needed further down. The location
    // request is saved before its reset for the same reason.
    const bool goToPresentWrongEvidence = state.goToPresentWrongEvidence;
    if (state.exitEncounter)
    {
        locationChangeRequest = state.locationChangeRequest;
        state.Reset();
        Unduck();
        // BeginExit writes the slide-out eases into the state, so it has to follow the reset.
        BeginExit();
        return;
    }
    state.Reset();
    if (currentConversation == oneShotConversation)
    {
        Unduck();
        BeginExit();
        return;
    }
    if (goToPresentWrongEvidence)
    {
        // The evidence is the one remembered when the selector presented it. If the matching
        // conversation does not exist, the code goes on to the topics.
        const bool isProfile = Case::GetInstance()->GetEvidenceManager()->IsEvidenceProfile(presentedEvidenceId);
        Conversation* wrong =
            isProfile ? presentWrongProfileConversation.get() : presentWrongEvidenceConversation.get();
        if (wrong != nullptr)
        {
            // The music stays lowered until the wrong-evidence conversation ends.
            currentConversation = wrong;
            currentConversation->Begin(&state);
            return;
        }
    }
    Unduck();
    currentConversation = nullptr;
    // The conversation may have completed itself or changed which topics are open. The list is
    // rebuilt before ReturnToTopics, which looks at whether the array has buttons and then shows
    // it.
    RefreshTopicList();
    ReturnToTopics();
}

// Must agree with the filters in RefreshTopicList, or clicks would start the wrong topic. A
// completed plain conversation without a required partner stays listed with its check mark; one
// with a partner, an interrogation or a confrontation disappears once completed.
bool Encounter::IsHiddenTopic(const Conversation& conversation)
{
    if (!conversation.GetIsEnabled())
    {
        return true;
    }
    return conversation.GetHasBeenCompleted() &&
           (!conversation.GetRequiredPartnerId().empty() || conversation.GetKind() != ConversationKind::Plain);
}

// The lock appears only after the player has tried the topic with the wrong partner; until then
// the count is 0. It is also 0 for a partner id the case does not know.
int Encounter::GetPartnerLockCount(const Conversation& conversation)
{
    const std::string& partnerId = conversation.GetRequiredPartnerId();
    if (partnerId.empty() || !conversation.GetWrongPartnerUsed())
    {
        return 0;
    }
    return Case::GetInstance()->GetPartnerManager()->GetPartnerFromId(partnerId) != nullptr ? 1 : 0;
}

void Encounter::RefreshTopicList()
{
    std::vector<ButtonArrayLoadParameters> options;
    for (Conversation* conversation : conversations)
    {
        if (!conversation->GetIsEnabled() ||
            (!conversation->GetRequiredPartnerId().empty() && conversation->GetHasBeenCompleted()))
        {
            continue;
        }
        ButtonArrayLoadParameters option;
        option.text = conversation->GetName();
        option.isCheckMarked = conversation->GetHasBeenCompleted();
        // Unlock conditions take precedence over the partner lock. With three conditions, one of
        // them newly met, the option gets two locks and an unlocking count of 1; at the next
        // refresh the count is 0.
        option.lockCount = conversation->HasUnlockConditions() ? conversation->GetUnmetUnlockConditionCount()
                                                                : GetPartnerLockCount(*conversation);
        // A met condition animates its lock away once; it is handled from then on.
        for (const std::unique_ptr<Conversation::UnlockCondition>& condition : conversation->GetUnlockConditions())
        {
            if (condition->IsConditionMet() && !condition->GetHasHandledMetCondition())
            {
                ++option.unlockingCount;
                condition->SetHasHandledMetCondition(true);
            }
        }
        options.push_back(std::move(option));
    }
    auto addUnfinished = [&](const std::vector<Conversation*>& list, const char* suffix) {
        for (Conversation* conversation : list)
        {
            if (!conversation->GetIsEnabled() || conversation->GetHasBeenCompleted())
            {
                continue;
            }
            ButtonArrayLoadParameters option;
            option.text = conversation->GetName() + suffix;
            option.lockCount = GetPartnerLockCount(*conversation);
            options.push_back(std::move(option));
        }
    };
    addUnfinished(interrogations, " (Interrogation)");
    addUnfinished(confrontations, " (Confrontation)");
    topicButtonArray->Load(options);
    // The tab can be used only while the player holds at least one piece of evidence.
    presentEvidenceTab->isEnabled = Case::GetInstance()->GetEvidenceManager()->GetHeldCount() > 0;
}

void Encounter::OnButtonArrayButtonClicked(ButtonArray* sender, int clickedId)
{
    // Ignores clicks from any other button array, and negative ids, which stand for no option.
    if (sender != topicButtonArray.get() || clickedId < 0)
    {
        return;
    }
    // The options skip hidden topics: walk the list counting only those shown.
    std::size_t target = static_cast<std::size_t>(clickedId);
    // Example: of topics A, B, C and D, B is hidden and the player clicks option 1. The target
    // starts at 1, B at index 1 moves it to 2, C is shown, and the loop ends at C. This holds only
    // while the topics' visibility is as it was when the list was loaded.
    for (std::size_t i = 0; i <= target && i < allTopics.size(); ++i)
    {
        if (IsHiddenTopic(*allTopics[i]))
        {
            ++target;
        }
    }
    if (target >= allTopics.size())
    {
        return;
    }
    pendingConversation = allTopics[target];
    // The array counts its own buttons, so it is given the clicked id and not the index into
    // allTopics.
    currentButtonArray->OrderHideAnimations(clickedId);
    previousButtonArray = currentButtonArray;
    isClosingButtonArray = true;
}

void Encounter::OnButtonArrayCanceled(ButtonArray*)
{
}

void Encounter::OnEvidenceSelectorEvidencePresented(EvidenceSelector* sender, std::string evidenceId)
{
    if (sender != evidenceSelector.get())
    {
        return;
    }
    // Kept beyond this call, because HandleConversationEnd needs it to choose between the
    // wrong-evidence and the wrong-profile conversation.
    presentedEvidenceId = evidenceId;
    Conversation* conversation = GetPresentEvidenceConversation(evidenceId);
    if (conversation == nullptr)
    {
        conversation = Case::GetInstance()->GetEvidenceManager()->IsEvidenceProfile(evidenceId)
                           ? presentWrongProfileConversation.get()
                           : presentWrongEvidenceConversation.get();
    }
    // ShowNextArray has normally put the topics into previousButtonArray before the selector
    // opened. The test keeps a null current array from overwriting them.
    if (currentButtonArray != nullptr)
    {
        previousButtonArray = currentButtonArray;
    }
    if (conversation != nullptr)
    {
        // It runs once the selector has slid away.
        currentConversation = conversation;
        currentConversation->Begin(&state);
    }
}

// Needs no work, because Update notices the closing itself when isShowing turns false.
void Encounter::OnEvidenceSelectorClosed(EvidenceSelector*)
{
}

void Encounter::Draw()
{
    // The shake takes part only when both of its eases are set. It moves the box, the name tab and
    // the texts, but not the dark background.
    const bool hasShake = state.screenShakeXEase != nullptr && state.screenShakeYEase != nullptr;
    const double shakeX = hasShake ? state.screenShakeXEase->GetCurrentValue() : 0;
    const double shakeY = hasShake ? state.screenShakeYEase->GetCurrentValue() : 0;
    const double boxX = shakeX;
    const double boxY = shakeY + panelYOffset;
    const bool isConversationShown = currentConversation != nullptr && slideInEase->GetIsFinished();

    if (darkBackgroundImage != nullptr)
    {
        // The alpha runs from 0 to 255 and becomes a fraction here: 51 gives 0.2. Dividing by 255
        // as an integer would give 0 for everything below full strength.
        darkBackgroundImage->DrawTinted(Vector2(0, 0), Color(backgroundAlpha / 255.0, 1, 1, 1));
    }
    Case::GetInstance()->GetDialogCharacterManager()->Draw(state);
    if (state.dialogCutsceneAnimation != nullptr)
    {
        state.dialogCutsceneAnimation->Draw();
    }
    if (evidenceSelector->isShowing)
    {
        evidenceSelector->Draw(panelYOffset);
    }
    else if (isConversationShown)
    {
        currentConversation->DrawBackground(boxX, boxY);
    }
    if (state.interjectionSprite != nullptr)
    {
        const EasingFunction* fadeIn = state.interjectionFadeInEase.get();
        const EasingFunction* fadeOut = state.interjectionFadeOutEase.get();
        double flash = 0;
        // A started fade-out takes over from the fade-in and counts as 0 once finished. A finished
        // fade-in keeps its last value until then, so the screen stays covered between the two.
        if (fadeOut != nullptr && fadeOut->GetIsStarted())
        {
            flash = fadeOut->GetIsFinished() ? 0 : fadeOut->GetCurrentValue();
        }
        else if (fadeIn != nullptr && fadeIn->GetIsStarted())
        {
            flash = fadeIn->GetCurrentValue();
        }
        if (darkBackgroundImage != nullptr)
        {
            darkBackgroundImage->DrawTinted(Vector2(0, 0), Color(flash / 255.0, 1, 1, 1));
        }
        DialogCharacterManager::DrawInterjection(state);
    }
    speakerNameTab->Draw(boxX, boxY);
    if (currentButtonArray == topicButtonArray.get() && !evidenceSelector->isShowing && currentConversation == nullptr)
    {
        exitTab->Draw(boxX, boxY);
        presentEvidenceTab->Draw(boxX, boxY);
    }
    // Over the tabs drawn so far, which slide out from behind the box.
    if (dialogBackgroundImage != nullptr)
    {
        dialogBackgroundImage->Draw(Vector2(boxX, boxY));
    }
    // The selector was drawn before the box and takes the place of both the conversation and the
    // topics. Between slide-in and conversation, a current array is drawn instead if there is one.
    if (!evidenceSelector->isShowing)
    {
        if (isConversationShown)
        {
            currentConversation->Draw(boxX, boxY);
        }
        else if (currentButtonArray != nullptr)
        {
            currentButtonArray->Draw(boxX, boxY);
        }
    }
}
