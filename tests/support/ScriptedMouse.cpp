// The scripted mouse over the mouse helper.
#include "ScriptedMouse.h"

#include "shell/MouseHelper.h"

#include <cmath>

namespace testsupport
{

ScriptedMouse::ScriptedMouse(uint64_t startTicks) : clock(startTicks)
{
    MouseHelper::Init();
    Send();
}

void ScriptedMouse::MoveTo(Vector2 newPosition)
{
    position = newPosition;
    Send();
}

void ScriptedMouse::Press(Vector2 newPosition)
{
    position = newPosition;
    buttonDown = true;
    Send();
}

void ScriptedMouse::Release()
{
    buttonDown = false;
    Send();
}

void ScriptedMouse::Click(Vector2 newPosition)
{
    WaitOutDoubleClick();
    Press(newPosition);
    Release();
}

void ScriptedMouse::PressAndHold(Vector2 newPosition)
{
    Press(newPosition);
    Advance(MouseHelper::ClickTimeLimitMilliseconds + 1);
}

void ScriptedMouse::Advance(uint64_t milliseconds)
{
    clock.Advance(milliseconds);
    MouseHelper::Update();
}

void ScriptedMouse::EndFrame()
{
    MouseHelper::ClearClick();
    MouseHelper::ClearDoubleClick();
}

void ScriptedMouse::WaitOutDoubleClick()
{
    Advance(MouseHelper::DoubleClickWindowMilliseconds + 1);
}

void ScriptedMouse::Send()
{
    // Outside fullscreen, window pixels are virtual-screen pixels.
    MouseHelper::UpdateState(buttonDown, static_cast<int>(std::lround(position.x)),
                             static_cast<int>(std::lround(position.y)), true);
}

}
