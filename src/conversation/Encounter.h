// The talk scene that opens when the player engages a character or object: the darkened location, the dialog box
// sliding up, the portraits, the topic list with its "EXIT" and "PRESENT EVIDENCE" tabs, the evidence selector, and
// the conversations it runs on the state it owns; what happens when a conversation ends; the exit and the move the
// last conversation asked for.
//
// Holders (field objects, partners, location transitions, field cutscenes) call Begin once, then Update and Draw
// every frame until GetIsFinished, read GetLocationChangeRequest, and call Reset.
// Threads: read on the case-loading thread; everything else on the main thread. The listener lists are touched only
// from Begin and Reset (and from the destructor of an encounter destroyed while engaged).
#pragma once

#include "case/CaseContent.h"
#include "conversation/Conversation.h"
#include "conversation/ConversationState.h"
#include "foundation/EasingFunction.h"
#include "foundation/EventListeners.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ButtonArray;
class EvidenceSelector;
class Image;
class Tab;
class XmlReader;

class Encounter : public CaseEncounter, public ButtonArrayEventListener, public EvidenceSelectorEventListener
{
public:
    // The box slides this far: the dialog box's 180 pixels and 35 more.
    static constexpr int SlideDistance = 215;
    // Where the box stands before the first update after Begin.
    static constexpr int InitialPanelYOffset = 195;
    static constexpr int TransitionMilliseconds = 250;

    // Once at start-up with "image/DialogBackground.png" and "image/EncounterDarkBackground.png"; either may be
    // null (it is then not drawn).
    static void Initialize(Image* dialogBackground, Image* darkBackground);
    static Image* GetDialogBackgroundImage() { return dialogBackgroundImage; }
    static Image* GetDarkBackgroundImage() { return darkBackgroundImage; }

    // Empty lists, no conversations; a host gives it its one conversation with SetOneShotConversation.
    Encounter();
    // Reads the "Encounter" child of the reader's current element, looking the list ids up in the current case's
    // content. Throws QuillmereException for a missing required element, and, naming the encounter, for a list id
    // that names no conversation or one of another kind.
    explicit Encounter(XmlReader& reader);
    ~Encounter() override;
    Encounter(const Encounter&) = delete;
    Encounter& operator=(const Encounter&) = delete;

    // The Encounter behind the field's and the partners' handle; null for null.
    static Encounter* From(CaseEncounter* encounter);

    // The conversation that replaces the topic list; the encounter deletes it when it takes ownership.
    void SetOneShotConversation(Conversation* conversation, bool takeOwnership);
    void SetOneShotConversation(std::unique_ptr<Conversation> conversation);

    // Starts (or restarts) the encounter with a fresh state.
    void Begin();
    void Update(int msDelta);
    void Draw();
    // The tabs and eases back to rest, out of the listener lists.
    void Reset();
    bool GetIsFinished() const { return isFinished; }
    // Type None unless the last conversation ended the encounter with a move.
    LocationChangeRequest GetLocationChangeRequest() const { return locationChangeRequest; }
    // The topic options from the lists, and whether "PRESENT EVIDENCE" reacts.
    void RefreshTopicList();

    void OnButtonArrayButtonClicked(ButtonArray* sender, int id) override;
    void OnButtonArrayCanceled(ButtonArray* sender) override;
    void OnEvidenceSelectorEvidencePresented(EvidenceSelector* sender, std::string evidenceId) override;
    void OnEvidenceSelectorClosed(EvidenceSelector* sender) override;

    const std::string& GetId() const { return id; }
    const std::vector<Conversation*>& GetConversations() const { return conversations; }
    const std::vector<Conversation*>& GetInterrogations() const { return interrogations; }
    const std::vector<Conversation*>& GetConfrontations() const { return confrontations; }
    const std::vector<Conversation*>& GetAllTopics() const { return allTopics; }
    // Null for evidence without an entry.
    Conversation* GetPresentEvidenceConversation(const std::string& evidenceId) const;
    Conversation* GetInitialConversation() const { return initialConversation; }
    Conversation* GetOneShotConversation() const { return oneShotConversation; }
    Conversation* GetPresentWrongEvidenceConversation() const { return presentWrongEvidenceConversation.get(); }
    Conversation* GetPresentWrongProfileConversation() const { return presentWrongProfileConversation.get(); }
    Conversation* GetCurrentConversation() const { return currentConversation; }
    Conversation* GetPendingConversation() const { return pendingConversation; }
    ButtonArray& GetTopicButtonArray() const { return *topicButtonArray; }
    // Null or the topic array.
    ButtonArray* GetCurrentButtonArray() const { return currentButtonArray; }
    EvidenceSelector& GetEvidenceSelector() const { return *evidenceSelector; }
    Tab& GetExitTab() const { return *exitTab; }
    Tab& GetPresentEvidenceTab() const { return *presentEvidenceTab; }
    Tab& GetSpeakerNameTab() const { return *speakerNameTab; }
    ConversationState& GetState() { return state; }
    int GetBackgroundAlpha() const { return backgroundAlpha; }
    int GetPanelYOffset() const { return panelYOffset; }
    const std::string& GetPresentedEvidenceId() const { return presentedEvidenceId; }

private:
    void BuildParts();
    // Everything after the id; the constructor names the encounter in its failures.
    void ReadContent(XmlReader& reader);
    void ReadList(XmlReader& reader, const char* listName, const char* idName, ConversationKind kind,
                  std::vector<Conversation*>& list, const std::string& initialId, const std::string& oneShotId);
    // Whether the topic walk passes over the conversation: the topic list does not show it.
    static bool IsHiddenTopic(const Conversation& conversation);
    static int GetPartnerLockCount(const Conversation& conversation);
    void ShowNextArray();
    void ReturnToTopics();
    void BeginExit();
    static void Unduck();
    // Whether this update slid the box (and so ignores clicks).
    bool UpdatePanel(int msDelta);
    void UpdateTopics(int msDelta);
    void UpdateConversation(int msDelta);
    void HandleConversationEnd();
    void DropClicksWhileMoving(bool isMoving);
    void AddListeners();
    void RemoveListeners();
    std::string GetDisplayName() const;

    static Image* dialogBackgroundImage;
    static Image* darkBackgroundImage;

    std::vector<Conversation*> conversations;
    std::vector<Conversation*> interrogations;
    std::vector<Conversation*> confrontations;
    std::vector<Conversation*> allTopics;
    std::map<std::string, std::unique_ptr<Conversation>> presentEvidenceConversationById;
    std::unique_ptr<ButtonArray> topicButtonArray;
    ButtonArray* pendingButtonArray = nullptr;
    ButtonArray* currentButtonArray = nullptr;
    ButtonArray* previousButtonArray = nullptr;
    bool isClosingButtonArray = false;
    ConversationState state;
    Conversation* pendingConversation = nullptr;
    Conversation* currentConversation = nullptr;
    std::unique_ptr<Tab> speakerNameTab;
    std::unique_ptr<Tab> exitTab;
    std::unique_ptr<Tab> presentEvidenceTab;
    std::unique_ptr<EvidenceSelector> evidenceSelector;
    std::unique_ptr<LinearEase> fadeInEase;
    std::unique_ptr<QuadraticEase> slideInEase;
    std::unique_ptr<QuadraticEase> leftPortraitSlideInEase;
    std::unique_ptr<QuadraticEase> rightPortraitSlideInEase;
    std::unique_ptr<LinearEase> fadeOutEase;
    std::unique_ptr<QuadraticEase> slideOutEase;
    std::unique_ptr<QuadraticEase> leftPortraitSlideOutEase;
    std::unique_ptr<QuadraticEase> rightPortraitSlideOutEase;
    int backgroundAlpha = 0;
    int panelYOffset = 0;
    std::string id;
    std::string initialLeftCharacterId;
    std::string initialLeftCharacterEmotionId;
    std::string initialRightCharacterId;
    std::string initialRightCharacterEmotionId;
    Conversation* initialConversation = nullptr;
    Conversation* oneShotConversation = nullptr;
    std::unique_ptr<Conversation> ownedOneShotConversation;
    std::unique_ptr<Conversation> presentWrongEvidenceConversation;
    std::unique_ptr<Conversation> presentWrongProfileConversation;
    bool isFinished = false;
    LocationChangeRequest locationChangeRequest;
    std::string presentedEvidenceId;
    // In the listener lists, between Begin and Reset.
    bool isListening = false;
    // A press that began while the box slid: its click, when it completes, is dropped too.
    bool isPressFromSlide = false;
};
