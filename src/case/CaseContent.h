// The case data's view of the content classes that live in the conversation and field subsystems (conversations,
// encounters, field characters and field cutscenes): the few operations the managers call, and the readers those
// subsystems register at start-up so that the managers can build their objects from "case.xml".
//
// The higher subsystems derive their classes from these bases (Conversation from CaseConversation, and so on) and
// register their readers before any case is loaded; the managers own what the readers return. Registration happens
// on the main thread before other threads start; reading happens on the case-loading thread.
#pragma once

#include <memory>

class XmlReader;

// A conversation, an interrogation or a confrontation.
class CaseConversation
{
public:
    virtual ~CaseConversation() = default;

    // Whether conversations added in play keep this one locked until they are met.
    virtual bool HasUnlockConditions() const = 0;
    // True when there are unlock conditions and every one reports itself met.
    virtual bool AreUnlockConditionsMet() const = 0;

    // Builds the conversation element ("Conversation", "Interrogation" or "Confrontation") that is a child of the
    // reader's current element. Errors of the reader and of the conversation's own reading pass through.
    using Reader = std::unique_ptr<CaseConversation> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of conversations is registered." before the conversation subsystem has
    // registered its reader.
    static std::unique_ptr<CaseConversation> LoadFromXml(XmlReader& reader);
};

// An encounter: the host of the conversations a player has with characters.
class CaseEncounter
{
public:
    virtual ~CaseEncounter() = default;

    // Builds the "Encounter" child of the reader's current element (a dictionary "Entry", a foreground element, a
    // cutscene's conversation phase). Errors of the reader pass through.
    using Reader = std::unique_ptr<CaseEncounter> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of encounters is registered." before one is registered.
    static std::unique_ptr<CaseEncounter> LoadFromXml(XmlReader& reader);

    // A new default encounter whose one-shot conversation is the given one, which it owns and runs when it begins.
    using OneShotMaker = std::unique_ptr<CaseEncounter> (*)(std::unique_ptr<CaseConversation> conversation);
    static void SetOneShotMaker(OneShotMaker maker);
    // Throws QuillmereException "No maker of encounters is registered." before one is registered.
    static std::unique_ptr<CaseEncounter> CreateWithOneShotConversation(std::unique_ptr<CaseConversation> conversation);
};

// A character who walks the locations; the managers keep prototypes and hand out copies.
class CaseFieldCharacter
{
public:
    virtual ~CaseFieldCharacter() = default;

    // A new, independent copy, owned by the caller.
    virtual std::unique_ptr<CaseFieldCharacter> Clone() const = 0;

    // Builds the "FieldCharacter" child of the reader's current element.
    using Reader = std::unique_ptr<CaseFieldCharacter> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of field characters is registered." before one is registered.
    static std::unique_ptr<CaseFieldCharacter> LoadFromXml(XmlReader& reader);
};

// A scripted field cutscene. It keeps its four progress flags here, where the field cutscene manager saves,
// restores and resets them; the cutscene itself sets them as it runs.
class CaseFieldCutscene
{
public:
    virtual ~CaseFieldCutscene() = default;

    // Puts every character the cutscene bound back to its saved position, direction and sprite direction, and
    // clears the started flag.
    virtual void Reset() = 0;

    // May be started (set by the enable-cutscene action).
    bool GetIsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool value) { isEnabled = value; }
    // Has run to its end; cleared when it begins.
    bool GetIsFinished() const { return isFinished; }
    void SetIsFinished(bool value) { isFinished = value; }
    // Has begun running.
    bool GetIsStarted() const { return isStarted; }
    void SetIsStarted(bool value) { isStarted = value; }
    // Has run to its end at least once.
    bool GetHasCompleted() const { return hasCompleted; }
    void SetHasCompleted(bool value) { hasCompleted = value; }

    // Builds the "FieldCutscene" child of the reader's current element, its IsEnabled as the file says and its other
    // flags false.
    using Reader = std::unique_ptr<CaseFieldCutscene> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of field cutscenes is registered." before one is registered.
    static std::unique_ptr<CaseFieldCutscene> LoadFromXml(XmlReader& reader);

private:
    bool isEnabled = false;
    bool isFinished = false;
    bool isStarted = false;
    bool hasCompleted = false;
};
