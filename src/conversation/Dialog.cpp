// The dialog box: one run of a line (reveal, events, voice, blips), its clicks, tabs, arrows and evidence selector,
// and the events the markup makes.
#include "conversation/Dialog.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "case/EvidenceManager.h"
#include "case/PartnerManager.h"
#include "conversation/Conversation.h"
#include "conversation/ConversationState.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"
#include "shell/PerUserFiles.h"
#include "ui/Arrow.h"
#include "ui/EvidenceSelector.h"
#include "ui/Tab.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

// These statics are shared by all dialogs and get their values from Initialize. Until it runs
// there is no font, and DrawText then returns without drawing.
Rectangle Dialog::textArea;
double Dialog::textPadding = 0;
Font* Dialog::dialogFont = nullptr;
Color Dialog::normalTextColor;
const Color Dialog::asideTextColor = Color(1, 0.529, 0.809, 0.921);
const Color Dialog::emphasisTextColor = Color(1, 1, 0.2, 0.2);

namespace
{

// Live dialogs by voice clip path. Dialogs run on the main thread, but one still held by its action goes with the
// case, on the thread that unloads it.
std::mutex gVoiceClipUsersMutex;
// The address of this map is also the last argument of both the load and the unload call, so the
// two match whichever dialog makes them.
std::map<std::string, int> gVoiceClipUsers;

// Null unless a conversation is running and it is a confrontation, so callers use the result as
// their test. After Reset the dialog has no state, and calls that touch the topic panel then do
// nothing.
Conversation* RunningConfrontation(ConversationState* state)
{
    if (state == nullptr || state->currentConversation == nullptr || !state->currentConversation->IsConfrontation())
    {
        return nullptr;
    }
    return state->currentConversation;
}

// Tells every dialog listener of an event that carries nothing but its dialog.
void RaiseForDialog(Dialog* dialog, void (DialogEventListener::*handler)(Dialog*))
{
    EventProviders::DialogEventListeners.Raise(
        [dialog, handler](DialogEventListener& listener) { (listener.*handler)(dialog); });
}

}

void Dialog::Initialize(int x, int y, int width, int height, double padding, Font* font)
{
    normalTextColor = Color::White;
    textArea = Rectangle(x, y, width, height);
    textPadding = padding;
    dialogFont = font;
}

// The tabs and arrows are built even for lines that never show them, so Reset and HandleClick use
// them without a null test; the evidence selector is the one part that may be null. The voice clip
// is not loaded here: AcquireVoiceClip does that separately.
Dialog::Dialog(const std::string& voiceFilePath, int voiceLeadInTimeMs, int delayBeforeContinuingMs,
               bool isInterrogation, bool hideInterrogationTabs, bool isInConfrontation, bool canNavigateBack,
               bool canNavigateForward, bool mustPresentEvidence, bool canCancelEvidenceSelection)
    : navigateBackArrow(std::make_unique<Arrow>(927, 375, ArrowDirection::Up, 10, true)),
      navigateForwardArrow(std::make_unique<Arrow>(927, 505, ArrowDirection::Down, 10, true)),
      voiceFilePath(voiceFilePath),
      voiceLeadInTimeMs(voiceLeadInTimeMs),
      delayBeforeContinuingMs(delayBeforeContinuingMs),
      isInterrogation(isInterrogation),
      hideInterrogationTabs(hideInterrogationTabs),
      isInConfrontation(isInConfrontation),
      pressForInfoTab(std::make_unique<Tab>(gScreenWidth - 563, true, "PRESS FOR INFO")),
      presentEvidenceTab(std::make_unique<Tab>(gScreenWidth - 373, true, "PRESENT EVIDENCE")),
      usePartnerTab(std::make_unique<Tab>(gScreenWidth / 2 - 91, true, "", false, TabPosition::Top)),
      endInterrogationTab(
          std::make_unique<Tab>(gScreenWidth - 183, true, isInConfrontation ? "BACK TO TOPICS" : "END INTERROGATION")),
      continueArrow(std::make_unique<Arrow>(927, 505, ArrowDirection::Down, 10, false)),
      canNavigateBack(canNavigateBack),
      canNavigateForward(canNavigateForward),
      // Only a line that can present evidence has a selector: the other lines would only pay for building it.
      evidenceSelector(mustPresentEvidence || isInterrogation
                           ? std::make_unique<EvidenceSelector>(canCancelEvidenceSelection)
                           : nullptr),
      mustPresentEvidence(mustPresentEvidence)
{
}

Dialog::~Dialog()
{
    ReleaseVoiceClip();
    // Reset has taken it off the list unless the dialog is destroyed while running; only then is the list touched.
    if (isListeningToSelector)
    {
        EventProviders::RemoveListener(EventProviders::EvidenceSelectorEventListeners, this);
    }
}

// The flag makes each dialog count once however often this is called. A line without a voice never
// gets an entry in the map.
void Dialog::AcquireVoiceClip()
{
    if (voiceFilePath.empty() || holdsVoiceClip)
    {
        return;
    }
    holdsVoiceClip = true;
    // The lock is held through the load as well as the count. Otherwise a release on another
    // thread could unload the clip between the two.
    std::lock_guard lock(gVoiceClipUsersMutex);
    // A second live dialog of the same clip shares it: loading again would replace a clip that may be playing.
    if (gVoiceClipUsers[voiceFilePath]++ == 0)
    {
        ResourceLoader::GetInstance()->LoadDialog(voiceFilePath, voiceFilePath, &gVoiceClipUsers);
    }
}

// The last user unloads. With two dialogs on one clip the count is 2: the first release leaves 1
// and returns, the second reaches 0, erases the entry and unloads. A second call by the same
// dialog does nothing, because its flag is already cleared.
void Dialog::ReleaseVoiceClip()
{
    if (!holdsVoiceClip)
    {
        return;
    }
    holdsVoiceClip = false;
    std::lock_guard lock(gVoiceClipUsersMutex);
    const auto users = gVoiceClipUsers.find(voiceFilePath);
    if (users != gVoiceClipUsers.end() && --users->second > 0)
    {
        return;
    }
    if (users != gVoiceClipUsers.end())
    {
        gVoiceClipUsers.erase(users);
    }
    ResourceLoader::GetInstance()->UnloadDialog(voiceFilePath, &gVoiceClipUsers);
}

int Dialog::GetVoiceClipUserCount(const std::string& path)
{
    std::lock_guard lock(gVoiceClipUsersMutex);
    // Looked up with find, since operator[] would leave an entry of 0 behind for a path that was
    // merely asked about.
    const auto users = gVoiceClipUsers.find(path);
    return users == gVoiceClipUsers.end() ? 0 : users->second;
}

bool Dialog::IsEvidenceSelectorShowing() const
{
    return evidenceSelector && evidenceSelector->isShowing;
}

// Called by Update or FinishRevealing when there are events to play. A line without events never
// starts playback, which is why IsReadyToContinue treats the two cases apart.
void Dialog::StartEventPlayback()
{
    currentEventIndex = 0;
    isEventPlaybackStarted = true;
}

Dialog::DialogEvent* Dialog::CurrentEvent() const
{
    if (!isEventPlaybackStarted || currentEventIndex >= playbackEvents.size())
    {
        return nullptr;
    }
    return playbackEvents[currentEventIndex].get();
}

// Prepares one run of the line. The events are cloned because the steps below move them and cut up
// their pauses; the originals stay as they were, so the same line can be run again. Emotions are
// moved first and pauses split afterwards, so that pauses added by the moves are split too.
void Dialog::Begin(ConversationState* newState)
{
    // Must come before the new state is stored: Reset clears the talking flags of the state from
    // the previous run and then lets go of it.
    Reset();
    playbackEvents.clear();
    playbackEvents.reserve(events.size() + 4);
    for (const std::unique_ptr<DialogEvent>& event : events)
    {
        playbackEvents.push_back(event->Clone());
    }
    voiceStartTimeMs = voiceLeadInTimeMs;
    elapsedMs = 0;

    Case* currentCase = Case::GetInstance();
    std::string speakerId;
    if (newState != nullptr && newState->speakerPosition == CharacterPosition::Left)
    {
        speakerId = newState->leftCharacterId;
    }
    else if (newState != nullptr && newState->speakerPosition == CharacterPosition::Right)
    {
        speakerId = newState->rightCharacterId;
    }
    // Stays null when no side speaks, the id is empty or there is no case. Emotion changes then
    // keep their places, since no lead-in time can be asked for.
    DialogCharacter* speaker = nullptr;
    if (!speakerId.empty() && currentCase != nullptr && currentCase->GetDialogCharacterManager() != nullptr)
    {
        speaker = currentCase->GetDialogCharacterManager()->GetCharacterFromId(speakerId);
    }
    // Follows the speed changes up to the event being looked at. MoveEventEarlier uses this one
    // value for the letters it goes back over.
    double speed = DefaultMsPerLetter;
    for (std::size_t i = 0; i < playbackEvents.size(); ++i)
    {
        DialogEvent* event = playbackEvents[i].get();
        if (auto* speedChange = dynamic_cast<SpeedChangeEvent*>(event))
        {
            speed = speedChange->msPerLetter;
        }
        else if (auto* emotion = dynamic_cast<SpeakerEmotionChangeEvent*>(event); emotion != nullptr && speaker)
        {
            const int lead = speaker->GetOneTimeEmotionLeadInTime(emotion->emotionId);
            if (lead > 0)
            {
                // Remembered by pointer because the move can add a pause as well as shift the
                // event, so the index alone no longer says where to go on.
                DialogEvent* following = i + 1 < playbackEvents.size() ? playbackEvents[i + 1].get() : nullptr;
                MoveEventEarlier(i, lead, speed);
                // Go on with the event that followed the moved one.
                auto at = std::find_if(playbackEvents.begin(), playbackEvents.end(),
                                       [following](const auto& e) { return e.get() == following; });
                // The minus one makes up for the loop's own step. If nothing followed, the search
                // gives the end, i becomes the last index and the loop stops. The moved event
                // always lands before the one that followed it, so the result is never the
                // beginning and the subtraction cannot wrap.
                i = static_cast<std::size_t>(at - playbackEvents.begin()) - 1;
            }
        }
    }
    AdjustPausesForVoiceVolume();

    navigateBackArrow->isEnabled = canNavigateBack;
    navigateForwardArrow->isEnabled = canNavigateForward;
    evidenceSelectorShown = false;
    if (evidenceSelector)
    {
        evidenceSelector->Begin();
    }
    EventProviders::RemoveListener(EventProviders::EvidenceSelectorEventListeners, this);
    EventProviders::AddListener(EventProviders::EvidenceSelectorEventListeners, this);
    isListeningToSelector = true;

    if (currentCase != nullptr && currentCase->GetPartnerManager() != nullptr &&
        !currentCase->GetPartnerManager()->GetCurrentPartnerId().empty())
    {
        // Reset has cleared the partner, so it is fetched anew for each run. The tab takes its
        // text and icon from here, and UsesPartnerTab stays false without it.
        currentPartner = currentCase->GetPartnerManager()->GetCurrentPartner();
        if (currentPartner != nullptr && !currentPartner->GetConversationAbilityName().empty())
        {
            usePartnerTab->SetText(currentPartner->GetConversationAbilityName());
            usePartnerTab->icon = currentPartner->GetIconSprite();
        }
    }

    msPerLetter = DefaultMsPerLetter;
    isFinished = false;
    state = newState;
    if (state != nullptr)
    {
        state->leftCharacterIsTalking = false;
        state->rightCharacterIsTalking = false;
    }
    // The whole text is there at once. The events that still count are raised inside this call, so
    // listeners can be called before Begin returns; the state has to be set by then.
    if (isNonInteractive)
    {
        FinishRevealing(true);
    }
}

// Moves an emotion change back by leadMs of playing time, so that its one-time animation has run
// when the text reaches the old place. It walks back over the earlier events and uses up the lead
// with the letters between them and the pauses it meets.
void Dialog::MoveEventEarlier(std::size_t index, int leadMs, double speed)
{
    std::unique_ptr<DialogEvent> moved = std::move(playbackEvents[index]);
    playbackEvents.erase(playbackEvents.begin() + static_cast<std::ptrdiff_t>(index));
    // What is left of the lead, while boundary is the text position the walk has reached. Both
    // shrink together until the lead is used up or no event is left.
    double remaining = leadMs;
    int boundary = moved->position;
    for (std::size_t j = index; j-- > 0;)
    {
        DialogEvent* before = playbackEvents[j].get();
        const auto insertAt = playbackEvents.begin() + static_cast<std::ptrdiff_t>(j + 1);
        if (before->position < boundary)
        {
            // Letters cost no time at a speed of 0 or less.
            const double span = speed > 0 ? (boundary - before->position) * speed : 0;
            if (speed > 0 && span >= remaining)
            {
                // Whole letters only. With a lead of 100 at 30 ms per letter, an event at position
                // 20 goes back 3 letters to 17, provided the event before it stands at 16 or
                // earlier.
                moved->position = boundary - static_cast<int>(remaining / speed);
                playbackEvents.insert(insertAt, std::move(moved));
                return;
            }
            // The stretch was too short for the lead, so its time is taken off and the walk goes
            // on from the earlier event. Fractions are dropped: 100 less 3 letters at 12.5 ms
            // leaves 62.
            remaining = std::trunc(remaining - span);
            boundary = before->position;
        }
        if (auto* pause = dynamic_cast<PauseEvent*>(before))
        {
            // The lead ends inside this pause, so the pause is cut in two around the event. A
            // pause of 400 with 150 left becomes 250, then the emotion, then a new pause of 150;
            // the total wait does not change.
            if (pause->ms > remaining)
            {
                pause->ms -= remaining;
                moved->position = boundary;
                // Read before the event is moved into the list, because the pointer is empty
                // afterwards.
                Dialog* owner = moved->dialog;
                const auto movedAt = playbackEvents.insert(insertAt, std::move(moved));
                // Placed from the result of the first insertion, since that one may have
                // reallocated the list and made insertAt invalid.
                playbackEvents.insert(movedAt + 1, std::make_unique<PauseEvent>(boundary, owner, remaining));
                return;
            }
            remaining = std::trunc(remaining - pause->ms);
        }
    }
    // No earlier event could take up the whole lead, so the emotion goes to the very start. If the
    // rest is longer than the voice's start time, a pause of that length holds back the text and
    // the voice waits equally long: with 600 left and a start at 200, both begin at 600.
    moved->position = 0;
    Dialog* owner = moved->dialog;
    playbackEvents.insert(playbackEvents.begin(), std::move(moved));
    if (remaining > voiceStartTimeMs)
    {
        playbackEvents.insert(playbackEvents.begin() + 1, std::make_unique<PauseEvent>(0, owner, remaining));
        voiceStartTimeMs = remaining;
    }
}

// Turns the pauses into what the current voice volume calls for. The volume is read here, at the
// start of the run, so a later change does not alter the pauses of this line.
void Dialog::AdjustPausesForVoiceVolume()
{
    for (std::size_t i = 0; i < playbackEvents.size(); ++i)
    {
        auto* pause = dynamic_cast<PauseEvent*>(playbackEvents[i].get());
        if (pause == nullptr)
        {
            continue;
        }
        const double x = pause->ms;
        const int position = pause->position;
        if (gVoiceVolume > 0)
        {
            // The mouth is shut during the last part of the pause; the total stays the same.
            const double shut = x > 500 ? 300 : x - 2 * x / 5;
            pause->ms = x - shut;
            playbackEvents.insert(playbackEvents.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                  std::make_unique<AudioPauseEvent>(position, this, shut));
            // Steps over the part just inserted, so that it is not looked at as a pause of its
            // own.
            ++i;
        }
        else
        {
            // Without a voice a click-driven line pauses the same everywhere.
            const double ms = delayBeforeContinuingMs >= 0 ? x : 500;
            playbackEvents[i] = std::make_unique<AudioPauseEvent>(position, this, ms);
        }
    }
}

bool Dialog::UsesPartnerTab() const
{
    Case* currentCase = Case::GetInstance();
    return currentCase != nullptr && currentCase->GetPartnerManager() != nullptr &&
           !currentCase->GetPartnerManager()->GetCurrentPartnerId().empty() && currentPartner != nullptr &&
           !currentPartner->GetConversationAbilityName().empty();
}

// Outside a confrontation the tab is always there. Inside one it leads back to the topics, so it
// needs more than one enabled topic to choose from. With no state, as after Reset, a confrontation
// line does not show it.
bool Dialog::ShowsEndTab() const
{
    if (!isInConfrontation)
    {
        return true;
    }
    Conversation* confrontation = RunningConfrontation(state);
    return confrontation != nullptr && confrontation->GetEnabledTopicCount() > 1;
}

// One frame in a fixed order: start the voice, run down the pause or reveal letters, raise the
// events reached, play the blip, then serve whatever waits for the player. Events come after the
// letters because they are due by the revealed count.
void Dialog::Update(int msDelta)
{
    const double t0 = elapsedMs;
    elapsedMs += msDelta;
    // True in the single frame in which the time passes the voice's start: with a start of 200,
    // the step from 192 to 208 plays it. The last test keeps the voice silent when the player has
    // already skipped to the end of the line.
    if (t0 <= voiceStartTimeMs && voiceStartTimeMs < elapsedMs && !voiceFilePath.empty() && gVoiceVolume > 0 &&
        !IsReadyToContinue())
    {
        AudioPlayer::PlayDialog(voiceFilePath);
    }

    if (!isEventPlaybackStarted && !playbackEvents.empty())
    {
        StartEventPlayback();
    }

    const int textLength = static_cast<int>(text.size());
    bool lettersAdvanced = false;
    if (pauseRemainingMs > 0)
    {
        letterTimerMs = 0;
        pauseRemainingMs -= msDelta;
        audioPauseRemainingMs -= msDelta;
        if (audioPauseRemainingMs < 0)
        {
            audioPauseRemainingMs = 0;
        }
        if (pauseRemainingMs < 0)
        {
            // The rest of the frame counts toward the letters.
            letterTimerMs = -pauseRemainingMs;
            pauseRemainingMs = 0;
        }
    }
    else
    {
        pausedAtLetter = -1;
        if (!IsReadyToContinue())
        {
            letterTimerMs += msDelta;
            if (msPerLetter <= 0)
            {
                // No letter arithmetic at such a speed: the rest of the text at once.
                revealedLetterCount = textLength;
                letterTimerMs = 0;
                lettersAdvanced = true;
            }
            else if (revealedLetterCount <= 0 || letterTimerMs > msPerLetter)
            {
                // At 30 ms per letter, a timer of 70 gives 2 letters and keeps 10 for the next
                // frame. The count is compared with the room left before it is converted, so a
                // very long frame can neither run past the text nor overflow the int.
                const double n = std::floor(letterTimerMs / msPerLetter);
                const int room = textLength - revealedLetterCount;
                revealedLetterCount += n >= room ? room : static_cast<int>(n);
                letterTimerMs = std::max(0.0, letterTimerMs - n * msPerLetter);
                lettersAdvanced = true;
            }
        }
    }

    if (pauseRemainingMs <= 0)
    {
        for (DialogEvent* event = CurrentEvent(); event != nullptr && revealedLetterCount >= event->position;
             event = CurrentEvent())
        {
            // Advanced before the event is raised, so a listener that ends the line from inside
            // the call goes on with the next event and does not raise this one again.
            ++currentEventIndex;
            event->Raise();
            // A pause holds back the events behind it, even those at the same position. The
            // letters may already have passed it within this frame: with 12 revealed and a pause
            // at 10, GetVisibleText shows 10 until the pause is over.
            if (pauseRemainingMs > 0)
            {
                pausedAtLetter = event->position;
                break;
            }
        }
    }

    // The blips stand in for the voice when its volume is 0. They need letters in this frame and
    // more than 50 ms since the last one, so fast text does not sound one for each letter.
    if (gVoiceVolume == 0 && !IsReadyToContinue())
    {
        msSinceLetterBlip += msDelta;
        if (lettersAdvanced && msSinceLetterBlip > 50)
        {
            AudioPlayer::PlaySound(LetterBlipSoundId);
            msSinceLetterBlip = 0;
        }
    }

    const bool isInterjectionActive = state != nullptr && state->isInterjectionActive;
    if (IsReadyToContinue())
    {
        bool selectorUpdated = false;
        // A line that demands evidence goes through three stages once its text is done: the
        // selector opens by itself, it is updated while it shows, and once it has closed the line
        // is finished. Closing it without presenting anything asks for the end.
        if (mustPresentEvidence)
        {
            if (IsEvidenceSelectorShowing())
            {
                evidenceSelector->Update(msDelta);
                selectorUpdated = true;
            }
            else if (!evidenceSelectorShown)
            {
                // No null test is needed: the constructor builds a selector for lines that must
                // present evidence.
                evidenceSelector->Show();
                evidenceSelectorShown = true;
                if (Conversation* confrontation = RunningConfrontation(state))
                {
                    confrontation->HideTopicPanel();
                }
            }
            else
            {
                if (!evidencePresented)
                {
                    RaiseListeners([](DialogEventListener& listener, Dialog* sender) {
                        listener.OnDialogEndRequested(sender);
                    });
                }
                isFinished = true;
            }
        }
        else
        {
            isFinished = true;
        }

        if (!selectorUpdated)
        {
            const bool showing = IsEvidenceSelectorShowing();
            if (!isInterrogation && !showing)
            {
                // Lines that go on by themselves have no arrow to move. Leaving early skips
                // nothing, because the tab update at the end is for interrogations.
                if (delayBeforeContinuingMs >= 0 || isNonInteractive)
                {
                    return;
                }
                continueArrow->Update(msDelta);
            }
            else if (showing)
            {
                evidenceSelector->Update(msDelta);
            }
            else
            {
                if (isInterjectionActive)
                {
                    return;
                }
                if (!hideInterrogationTabs)
                {
                    pressForInfoTab->UpdateState();
                    presentEvidenceTab->UpdateState();
                    if (UsesPartnerTab())
                    {
                        usePartnerTab->UpdateState();
                    }
                }
                if (ShowsEndTab())
                {
                    endInterrogationTab->UpdateState();
                }
                navigateBackArrow->Update(msDelta);
                navigateForwardArrow->Update(msDelta);
            }
        }
    }

    // Runs while the text is still being revealed too; that is what keeps the tabs disabled until
    // the line is ready.
    if (isInterrogation && !isInterjectionActive)
    {
        UpdateInterrogationTabStates();
    }
}

void Dialog::UpdateInterrogationTabStates()
{
    const bool ready = IsReadyToContinue();
    if (!hideInterrogationTabs)
    {
        pressForInfoTab->isEnabled = ready;
        Case* currentCase = Case::GetInstance();
        const bool holdsEvidence = currentCase != nullptr && currentCase->GetEvidenceManager() != nullptr &&
                                   currentCase->GetEvidenceManager()->GetHeldCount() > 0;
        // Needs at least one piece of evidence in hand, as the selector would have nothing to
        // offer.
        presentEvidenceTab->isEnabled = ready && holdsEvidence;
        if (UsesPartnerTab())
        {
            usePartnerTab->isEnabled = ready;
        }
    }
    endInterrogationTab->isEnabled = ready && ShowsEndTab();
}

// Does nothing for a line without a voice, so resetting such a line does not cut off a clip that
// another one is playing.
void Dialog::StopVoice()
{
    if (!voiceFilePath.empty() && gVoiceVolume > 0)
    {
        AudioPlayer::StopDialog();
    }
}

// Takes a plain function, so it suits events whose values are fixed. A call that has to carry a
// value of its own, such as the evidence id, goes to the providers directly.
void Dialog::RaiseListeners(void (*raise)(DialogEventListener&, Dialog*))
{
    EventProviders::DialogEventListeners.Raise([this, raise](DialogEventListener& listener) { raise(listener, this); });
}

// True when the click was used up. Lines that go on by themselves take no clicks, and a click on a
// finished line that hits nothing gives false. An open selector comes first, then the unfinished
// text, then the tabs and arrows.
bool Dialog::HandleClick()
{
    if (delayBeforeContinuingMs >= 0 || isNonInteractive)
    {
        return false;
    }
    const bool isInterjectionActive = state != nullptr && state->isInterjectionActive;
    if (isInterrogation)
    {
        if (IsEvidenceSelectorShowing())
        {
            evidenceSelector->HandleClick();
            return true;
        }
        if (!isInterjectionActive)
        {
            if (!hideInterrogationTabs)
            {
                // The tabs are brought up to date before their click flags are tested below.
                // During an interjection this is left out.
                pressForInfoTab->UpdateState();
                presentEvidenceTab->UpdateState();
                if (UsesPartnerTab())
                {
                    usePartnerTab->UpdateState();
                }
            }
            if (ShowsEndTab())
            {
                endInterrogationTab->UpdateState();
            }
            navigateBackArrow->UpdateState();
            navigateForwardArrow->UpdateState();
        }
        else if (mustPresentEvidence && IsReadyToContinue())
        {
            return true;
        }
    }
    else
    {
        if (IsEvidenceSelectorShowing())
        {
            evidenceSelector->HandleClick();
            return true;
        }
        if (mustPresentEvidence && IsReadyToContinue())
        {
            // The selector opens by itself.
            return true;
        }
    }

    // The click completes the text and does no more; pressing a tab takes another click.
    if (!IsReadyToContinue())
    {
        FinishRevealing(true);
        return true;
    }

    // Run before the listeners are told, so they find the line complete, its remaining events
    // raised and its voice silent. The click flag is cleared earlier still, so one click is not
    // handled twice.
    auto stopAndFinish = [this] {
        StopVoice();
        FinishRevealing(true);
    };
    if (pressForInfoTab->isClicked)
    {
        pressForInfoTab->isClicked = false;
        stopAndFinish();
        RaiseListeners([](DialogEventListener& l, Dialog* d) { l.OnDialogPressForInfoClicked(d); });
        return true;
    }
    // The line is not finished here, since the player may close the selector without choosing.
    // Finishing waits until evidence is actually presented.
    if (presentEvidenceTab->isClicked && evidenceSelector)
    {
        presentEvidenceTab->isClicked = false;
        evidenceSelector->Begin();
        evidenceSelector->Show();
        if (Conversation* confrontation = RunningConfrontation(state))
        {
            confrontation->HideTopicPanel();
        }
        return true;
    }
    if (usePartnerTab->isClicked)
    {
        usePartnerTab->isClicked = false;
        stopAndFinish();
        RaiseListeners([](DialogEventListener& l, Dialog* d) { l.OnDialogUsePartner(d); });
        return true;
    }
    if (endInterrogationTab->isClicked)
    {
        endInterrogationTab->isClicked = false;
        stopAndFinish();
        RaiseListeners([](DialogEventListener& l, Dialog* d) { l.OnDialogEndRequested(d); });
        return true;
    }
    if (navigateBackArrow->isClicked)
    {
        navigateBackArrow->isClicked = false;
        stopAndFinish();
        // 1 is back and 2, below, is forward, the same values as
        // ConversationState::directNavigation.
        RaiseListeners([](DialogEventListener& l, Dialog* d) { l.OnDialogDirectlyNavigated(d, 1); });
        return true;
    }
    if (navigateForwardArrow->isClicked)
    {
        navigateForwardArrow->isClicked = false;
        stopAndFinish();
        RaiseListeners([](DialogEventListener& l, Dialog* d) { l.OnDialogDirectlyNavigated(d, 2); });
        return true;
    }
    return false;
}

// Jumps to the end of the line. Remaining events are still walked through in order, but those that
// do not ask to be raised early are passed over, and sounds are left out when the caller says so
// or while fast-forwarding.
void Dialog::FinishRevealing(bool playSoundEvents)
{
    if (state != nullptr)
    {
        // Set before the events are raised, so emotion changes among them already find it.
        state->skipOneTimeEmotions = true;
    }
    const bool soundsToo = playSoundEvents && !(state != nullptr && state->isFastForwarding);
    if (!isEventPlaybackStarted && !playbackEvents.empty())
    {
        StartEventPlayback();
    }
    revealedLetterCount = static_cast<int>(text.size());
    for (DialogEvent* event = CurrentEvent(); event != nullptr && event->position <= revealedLetterCount;
         event = CurrentEvent())
    {
        ++currentEventIndex;
        if (event->RaiseOnFinishEarly() && (!event->IsSoundEvent() || soundsToo))
        {
            event->Raise();
        }
    }
    // Stopping the clip is part of being finished: IsReadyToContinue stays false while this line's
    // voice plays. The pauses are cleared after the loop because events raised in it may have
    // added some.
    AudioPlayer::StopDialog();
    pauseRemainingMs = 0;
    audioPauseRemainingMs = 0;
    pausedAtLetter = -1;
    isFinished = true;
}

// Asks for the actual state, not for isFinished: the whole text, no pause, all events raised and
// this line's clip no longer playing. A clip of another path does not hold the line back.
bool Dialog::IsReadyToContinue() const
{
    if (revealedLetterCount < static_cast<int>(text.size()) || pauseRemainingMs > 0)
    {
        return false;
    }
    const bool allRaised = isEventPlaybackStarted ? currentEventIndex >= playbackEvents.size() : playbackEvents.empty();
    if (!allRaised)
    {
        return false;
    }
    return voiceFilePath.empty() || AudioPlayer::GetPlayingDialog() != voiceFilePath;
}

std::string Dialog::GetVisibleText() const
{
    if (revealedLetterCount <= 0)
    {
        return "";
    }
    if (IsReadyToContinue())
    {
        return text;
    }
    const int count = pausedAtLetter >= 0 ? pausedAtLetter : revealedLetterCount;
    return text.substr(0, static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(text.size()))));
}

// The selector is drawn here for ordinary lines; for interrogations DrawBackground does it, so it
// appears once in either case. Tabs and arrows disappear while it shows and after evidence has
// been presented.
void Dialog::Draw(double xOffset, double yOffset)
{
    const bool showing = IsEvidenceSelectorShowing();
    const bool isInterjectionActive = state != nullptr && state->isInterjectionActive;
    if (!isInterrogation && showing)
    {
        evidenceSelector->Draw(yOffset);
    }
    else if (isInterrogation && !showing && !evidencePresented && !isInterjectionActive)
    {
        if (!hideInterrogationTabs)
        {
            pressForInfoTab->Draw(xOffset, yOffset);
            presentEvidenceTab->Draw(xOffset, yOffset);
            if (UsesPartnerTab())
            {
                usePartnerTab->Draw(0, yOffset);
            }
        }
        if (ShowsEndTab())
        {
            endInterrogationTab->Draw(xOffset, yOffset);
        }
    }

    if (revealedLetterCount > 0)
    {
        DrawText(xOffset, yOffset);
    }

    if (IsReadyToContinue() && !evidencePresented && !showing)
    {
        if (!isInterrogation)
        {
            if (delayBeforeContinuingMs < 0 && !isNonInteractive)
            {
                continueArrow->Draw(xOffset, yOffset);
            }
        }
        else
        {
            navigateBackArrow->Draw(xOffset, yOffset);
            navigateForwardArrow->Draw(xOffset, yOffset);
        }
    }
}

// Positions count characters of the full text, line breaks included, so the color ranges also fit
// a partly revealed text. In "abc\ndef" the second line starts at 4; a first range ending at 5
// colors "abc" and "d", and "ef" falls to the next range or the normal color.
void Dialog::DrawText(double xOffset, double yOffset) const
{
    if (dialogFont == nullptr)
    {
        return;
    }
    const std::string visible = GetVisibleText();
    const double originX = textArea.x + textPadding + xOffset;
    const double originY = textArea.y + textPadding + yOffset;
    const int lineHeight = dialogFont->GetLineHeight();
    std::size_t rangeIndex = 0;
    int lineStart = 0;
    std::size_t lineBegin = 0;
    // An empty text still gives one empty line, which draws nothing. The loop ends when the next
    // line would begin beyond the last possible break.
    for (int k = 0; lineBegin <= visible.size(); ++k)
    {
        std::size_t lineFinish = visible.find('\n', lineBegin);
        if (lineFinish == std::string::npos)
        {
            lineFinish = visible.size();
        }
        const int lineLength = static_cast<int>(lineFinish - lineBegin);
        const int lineEnd = lineStart + lineLength;
        double x = originX;
        const double y = originY + k * lineHeight;
        int position = lineStart;
        auto colorOf = [](int style) {
            return style == AsideStyle ? asideTextColor : style == EmphasisStyle ? emphasisTextColor : normalTextColor;
        };
        // Moves x on by the width of what it drew, so the pieces of a line stand side by side. A
        // piece without letters is skipped.
        auto drawPiece = [&](int from, int to, const Color& color) {
            if (to <= from)
            {
                return;
            }
            const std::string piece = visible.substr(lineBegin + static_cast<std::size_t>(from - lineStart),
                                                     static_cast<std::size_t>(to - from));
            dialogFont->DrawTinted(piece, Vector2(x, y), color);
            x += dialogFont->GetWidth(piece);
        };
        while (position < lineEnd)
        {
            if (rangeIndex >= colorRanges.size())
            {
                drawPiece(position, lineEnd, normalTextColor);
                break;
            }
            // Ranges are used by their end alone: each one begins where the one before it stopped.
            // One that reaches beyond this line stays current for the next.
            const ColorRange& range = colorRanges[rangeIndex];
            if (range.end <= lineEnd)
            {
                drawPiece(position, range.end, colorOf(range.style));
                position = std::max(position, range.end);
                ++rangeIndex;
                continue;
            }
            drawPiece(position, lineEnd, colorOf(range.style));
            break;
        }
        // A run that ends at this line's break is used up here.
        while (rangeIndex < colorRanges.size() && colorRanges[rangeIndex].end <= lineEnd)
        {
            ++rangeIndex;
        }
        lineStart = lineEnd + 1;
        lineBegin = lineFinish + 1;
    }
}

void Dialog::DrawBackground(double, double yOffset)
{
    if (isInterrogation && IsEvidenceSelectorShowing())
    {
        evidenceSelector->Draw(yOffset);
    }
}

// Ends a run and leaves the dialog ready for Begin, which calls this first. The cloned events stay
// until then.
void Dialog::Reset()
{
    revealedLetterCount = 0;
    pauseRemainingMs = 0;
    audioPauseRemainingMs = 0;
    currentEventIndex = playbackEvents.size();
    isEventPlaybackStarted = false;
    // The largest value makes the first letters of the next run blip at once, without waiting for
    // the 50 ms.
    msSinceLetterBlip = std::numeric_limits<double>::max();
    styleStack = {NormalStyle};
    styleStartPosition = 0;
    pressForInfoTab->Reset();
    presentEvidenceTab->Reset();
    usePartnerTab->Reset();
    endInterrogationTab->Reset();
    currentPartner = nullptr;
    navigateBackArrow->Reset();
    navigateForwardArrow->Reset();
    continueArrow->Reset();
    if (evidenceSelector)
    {
        evidenceSelector->Reset();
    }
    EventProviders::RemoveListener(EventProviders::EvidenceSelectorEventListeners, this);
    isListeningToSelector = false;
    evidencePresented = false;
    pausedAtLetter = -1;
    // The flags must be cleared while the pointer is still there, or a character would go on
    // talking after its line has gone.
    if (state != nullptr)
    {
        state->leftCharacterIsTalking = false;
        state->rightCharacterIsTalking = false;
    }
    state = nullptr;
    StopVoice();
}

void Dialog::OnEvidenceSelectorEvidencePresented(EvidenceSelector* sender, std::string evidenceId)
{
    // The listener list is shared, so the selector of another dialog may be the sender. Null is
    // tested by itself because a dialog without a selector would otherwise match a null sender.
    if (sender == nullptr || sender != evidenceSelector.get())
    {
        return;
    }
    AudioPlayer::StopDialog();
    // Set before anything is raised. Update then sees the closed selector as an answer and does
    // not ask for the end of the conversation.
    evidencePresented = true;
    FinishRevealing(true);
    EventProviders::DialogEventListeners.Raise(
        [this, &evidenceId](DialogEventListener& listener) { listener.OnDialogEvidencePresented(this, evidenceId); });
}

// The counterpart of the HideTopicPanel calls made when the selector opens.
void Dialog::OnEvidenceSelectorClosed(EvidenceSelector*)
{
    if (Conversation* confrontation = RunningConfrontation(state))
    {
        confrontation->ShowTopicPanel();
    }
}

void Dialog::PauseEvent::Raise()
{
    dialog->pauseRemainingMs += ms;
}

// Counts in both timers, which Update runs down together, so the audio timer covers just the shut
// part. A pause of 1000 split into 700 and 300 leaves it at 0 for the first 700 ms.
void Dialog::AudioPauseEvent::Raise()
{
    dialog->pauseRemainingMs += ms;
    dialog->audioPauseRemainingMs += ms;
}

void Dialog::SpeedChangeEvent::Raise()
{
    // Holds from the next frame on; the letters of this frame were counted at the former speed
    // before the event was raised.
    dialog->msPerLetter = msPerLetter;
}

void Dialog::MouthChangeEvent::Raise()
{
    EventProviders::DialogEventListeners.Raise(
        [this](DialogEventListener& listener) { listener.OnDialogMouthChange(dialog, isMouthOpen); });
}

void Dialog::SpeakerEmotionChangeEvent::Raise()
{
    EventProviders::DialogEventListeners.Raise(
        [this](DialogEventListener& listener) { listener.OnDialogSpeakerEmotionChanged(dialog, emotionId); });
}

void Dialog::OtherEmotionChangeEvent::Raise()
{
    EventProviders::DialogEventListeners.Raise(
        [this](DialogEventListener& listener) { listener.OnDialogOtherEmotionChanged(dialog, emotionId); });
}

void Dialog::PlaySoundEvent::Raise()
{
    AudioPlayer::PlaySound(soundId);
}

void Dialog::ShakeEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogShake);
}

void Dialog::ScreenShakeEvent::Raise()
{
    EventProviders::DialogEventListeners.Raise(
        [this](DialogEventListener& listener) { listener.OnDialogScreenShake(dialog, intensity); });
}

void Dialog::NextFrameEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogNextFrame);
}

void Dialog::PlayerDamagedEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogPlayerDamaged);
}

void Dialog::OpponentDamagedEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogOpponentDamaged);
}

// Needs a loaded case with its audio manager. The flag is overwritten each time, so the last music
// event of the line decides whether the music is kept when the conversation ends.
void Dialog::PlayBgmEvent::Raise()
{
    Case::GetInstance()->GetAudioManager()->PlayBgmWithId(bgmId);
    if (dialog->state != nullptr)
    {
        dialog->state->preserveBgm = isPermanent;
    }
}

void Dialog::StopBgmEvent::Raise()
{
    Case::GetInstance()->GetAudioManager()->StopCurrentBgm(isInstant);
    if (dialog->state != nullptr)
    {
        // Shares the flag with PlayBgmEvent: a permanent stop keeps the silence, and a later start
        // that is not permanent takes that back.
        dialog->state->preserveBgm = isPermanent;
    }
}

void Dialog::ZoomEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogZoom);
}

void Dialog::EndZoomEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogEndZoom);
}

void Dialog::BeginBreakdownEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogBeginBreakdown);
}

void Dialog::EndBreakdownEvent::Raise()
{
    RaiseForDialog(dialog, &DialogEventListener::OnDialogEndBreakdown);
}
