// What a field cutscene's conversation phase needs of the encounter it runs: begin it, step and draw it, see it end
// and read the move to another location that it hands back. The phase reads its encounter through the case data's
// encounter reader and runs it through this view: the conversation subsystem's Encounter through an adapter, any other
// encounter when it offers the view itself. One that does neither cannot be played by a cutscene and is refused when
// the cutscene is read.
// Threads: main thread only.
#pragma once

#include "conversation/ConversationState.h"

#include <memory>

class CaseEncounter;
class Encounter;

class CutsceneEncounter
{
public:
    virtual ~CutsceneEncounter() = default;

    virtual void Begin() = 0;
    virtual void Update(int msDelta) = 0;
    virtual void Draw() = 0;
    // The encounter has ended (its conversation is over and it has slid out).
    virtual bool GetIsFinished() const = 0;
    // The request its conversation left, kept by the encounter after it has reset its conversation state.
    virtual LocationChangeRequest GetLocationChangeRequest() const = 0;
    // Called once the request has been read; the encounter goes back to rest.
    virtual void Reset() {}
};

// The conversation subsystem's encounter as a cutscene runs it.
class EncounterInCutscene : public CutsceneEncounter
{
public:
    explicit EncounterInCutscene(Encounter& encounter) : encounter(encounter) {}

    void Begin() override;
    void Update(int msDelta) override;
    void Draw() override;
    bool GetIsFinished() const override;
    LocationChangeRequest GetLocationChangeRequest() const override;
    void Reset() override;

private:
    Encounter& encounter;
};

// The view through which a cutscene runs the encounter: an adapter kept in adapter for an Encounter, else the
// encounter itself when it offers the view, else null.
CutsceneEncounter* GetCutsceneView(CaseEncounter* encounter, std::unique_ptr<CutsceneEncounter>& adapter);
