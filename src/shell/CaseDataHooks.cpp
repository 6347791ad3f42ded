// The registered case-data hooks.
#include "shell/CaseDataHooks.h"

namespace
{
// Holds the one registered hooks pointer that Set replaces and Get returns.
CaseDataHooks* gCaseDataHooks = nullptr;
}

CaseDataHooks* CaseDataHooks::Get()
{
    return gCaseDataHooks;
}

void CaseDataHooks::Set(CaseDataHooks* hooks)
{
    gCaseDataHooks = hooks;
}
