// The adapter through which a field cutscene runs the conversation subsystem's encounter.
#include "field/CutsceneEncounter.h"

#include "case/CaseContent.h"
#include "conversation/Encounter.h"

// Forwards each call of the cutscene's view to the wrapped conversation encounter, which the
// adapter refers to but does not own, so that encounter must outlive it.
void EncounterInCutscene::Begin()
{
    encounter.Begin();
}

void EncounterInCutscene::Update(int msDelta)
{
    encounter.Update(msDelta);
}

void EncounterInCutscene::Draw()
{
    encounter.Draw();
}

bool EncounterInCutscene::GetIsFinished() const
{
    return encounter.GetIsFinished();
}

LocationChangeRequest EncounterInCutscene::GetLocationChangeRequest() const
{
    return encounter.GetLocationChangeRequest();
}

void EncounterInCutscene::Reset()
{
    encounter.Reset();
}

CutsceneEncounter* GetCutsceneView(CaseEncounter* encounter, std::unique_ptr<CutsceneEncounter>& adapter)
{
    // Drops the adapter of an earlier call, so a view that came from it is invalid from here on,
    // even when the new encounter needs no adapter.
    adapter.reset();
    if (Encounter* conversationEncounter = Encounter::From(encounter))
    {
        adapter = std::make_unique<EncounterInCutscene>(*conversationEncounter);
        return adapter.get();
    }
    return dynamic_cast<CutsceneEncounter*>(encounter);
}
