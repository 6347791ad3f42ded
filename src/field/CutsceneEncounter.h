// What a field cutscene's conversation phase needs of the encounter it runs: begin it, step and draw it, see it end
// and read the move to another location that it hands back. The phase reads its encounter through the case data's
// encounter reader and runs it through this view; an encounter that does not offer it cannot be played by a
// cutscene and is refused when the cutscene is read.
// Threads: main thread only.
#pragma once

#include "conversation/ConversationState.h"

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
};
