// The registered cursor services.
#include "shell/CursorServices.h"

namespace
{
// Keeps one registered pointer, null at first; replacing it frees nothing.
CursorServices* gCursorServices = nullptr;
}

CursorServices* CursorServices::Get()
{
    return gCursorServices;
}

void CursorServices::Set(CursorServices* services)
{
    gCursorServices = services;
}
