// The case data's view of the content classes that live in the conversation and field subsystems (conversations,
// encounters, locations, areas, field characters and field cutscenes): the few operations the managers call, and the readers those
// subsystems register at start-up so that the managers can build their objects from "case.xml".
//
// The higher subsystems derive their classes from these bases (Conversation from CaseConversation, and so on) and
// register their readers before any case is loaded; the managers own what the readers return. Registration happens
// on the main thread before other threads start; reading happens on the case-loading thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class XmlReader;
class XmlWriter;

// A conversation, an interrogation or a confrontation. It keeps here the state that the content manager resets,
// saves and restores; the conversation itself changes it as it is played.
class CaseConversation
{
public:
    virtual ~CaseConversation() = default;

    // Whether conversations added in play keep this one locked until they are met.
    virtual bool HasUnlockConditions() const = 0;
    // True when there are unlock conditions and every one reports itself met.
    virtual bool AreUnlockConditionsMet() const = 0;
    // Destroys every unlock condition.
    virtual void ClearUnlockConditions() = 0;
    // Writes one "Entry" per unlock condition, in list order, each holding the condition's own element.
    virtual void SaveUnlockConditionsToXml(XmlWriter& writer) const = 0;
    // Appends the condition that the reader's current "Entry" holds. Throws QuillmereException "Unknown unlock
    // condition type." for an element of another kind.
    virtual void AddUnlockConditionFromXml(XmlReader& reader) = 0;
    // Puts the conversation's actions back as the case file has them; called after the fields below are set.
    virtual void RestoreInitialState() = 0;

    // May be chosen.
    bool GetIsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool value) { isEnabled = value; }
    // Has been played to its end.
    bool GetHasBeenCompleted() const { return hasBeenCompleted; }
    void SetHasBeenCompleted(bool value) { hasBeenCompleted = value; }
    // The player used the wrong partner in it.
    bool GetWrongPartnerUsed() const { return wrongPartnerUsed; }
    void SetWrongPartnerUsed(bool value) { wrongPartnerUsed = value; }

    // Builds the conversation element ("Conversation", "Interrogation" or "Confrontation") that is a child of the
    // reader's current element. Errors of the reader and of the conversation's own reading pass through.
    using Reader = std::unique_ptr<CaseConversation> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of conversations is registered." before the conversation subsystem has
    // registered its reader.
    static std::unique_ptr<CaseConversation> LoadFromXml(XmlReader& reader);

private:
    bool isEnabled = false;
    bool hasBeenCompleted = false;
    bool wrongPartnerUsed = false;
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

// A place the player stands in, with its hidden foreground elements for the partner to find.
class CaseLocation
{
public:
    virtual ~CaseLocation() = default;

    struct HiddenElementState
    {
        std::string name;
        bool isDiscovered = false;
    };

    // The hidden foreground elements in the location's order; names may repeat.
    virtual std::vector<HiddenElementState> GetHiddenElementStates() const = 0;
    // Index into the list above.
    virtual void SetHiddenElementDiscovered(std::size_t index, bool isDiscovered) = 0;
    // Clears the running encounter, the running and queued field cutscenes, the interaction state and the current
    // foreground element and crowd.
    virtual void ResetInteractionState() = 0;
    // Writes the location's part of a save game directly into the open element: "CurrentLocationId", the characters'
    // positions and directions, "CurrentBgm" and "CurrentAmbiance".
    virtual void SaveToSaveFile(XmlWriter& writer) = 0;
    // Reads that part back from the save's "Case" element; the partner manager has been read before.
    virtual void LoadFromSaveFile(XmlReader& reader) = 0;
    // The ids of the locations its exits lead to; the case refuses to load when one names no location.
    virtual std::vector<std::string> GetTargetLocationIds() const { return {}; }

    // Builds the "Location" child of the reader's current element.
    using Reader = std::unique_ptr<CaseLocation> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of locations is registered." before one is registered.
    static std::unique_ptr<CaseLocation> LoadFromXml(XmlReader& reader);
};

// A group of locations, one of them current while the player is in the area.
class CaseArea
{
public:
    virtual ~CaseArea() = default;

    // The area has no current location until one is set again.
    virtual void ClearCurrentLocation() = 0;
    // Looks the location up in the case's content and makes it current; an id that names none leaves the area
    // without a current location. While loading a save the location's music and ambiance are not started afresh.
    virtual void SetCurrentLocationById(const std::string& locationId, bool isLoadingSave) = 0;
    virtual void Update(int msDelta) = 0;
    virtual void Draw() = 0;
    // The scene and its characters without the user interface, with the image layer in thumbnail mode.
    virtual void DrawForScreenshot() = 0;
    // Writes "CurrentAreaId", then the current location's part; expects a current location.
    virtual void SaveToSaveFile(XmlWriter& writer) = 0;

    // Builds the "Area" child of the reader's current element.
    using Reader = std::unique_ptr<CaseArea> (*)(XmlReader& reader);
    static void SetReader(Reader reader);
    // Throws QuillmereException "No reader of areas is registered." before one is registered.
    static std::unique_ptr<CaseArea> LoadFromXml(XmlReader& reader);

    // Reads "CurrentAreaId" and "CurrentLocationId" from the save's "Case" element, makes that location current in
    // that area and lets it read its part; returns the area, which the content manager owns.
    using SaveLoader = CaseArea* (*)(XmlReader& reader);
    static void SetSaveLoader(SaveLoader loader);
    // Throws QuillmereException "No reader of saved areas is registered." before one is registered.
    static CaseArea* LoadFromSaveFile(XmlReader& reader);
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
