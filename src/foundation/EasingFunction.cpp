// The clock of an ease and the shapes of every ease.
#include "foundation/EasingFunction.h"

#include <cmath>
#include <numbers>

// Turns elapsed milliseconds into a number between two end values by way of a shape function.
// Begin starts the clock, Update adds each frame's time, and GetCurrentValue turns the clock into
// a fraction x, asks the subclass's GetNormalizedValue for a factor and scales that onto the range
// from startValue to endValue. GetCurrentValue reads only the clock and not the flags, so an ease
// that was never begun still yields a value. The factor need not end at 1 and may exceed it.
EasingFunction::EasingFunction(double startValue, double endValue, int durationMs)
    : durationMs(durationMs), startValue(startValue), endValue(endValue)
{
    Reset();
}

void EasingFunction::Begin()
{
    elapsedMs = 0;
    isFinished = false;
    isStarted = true;
}

void EasingFunction::Update(int frameMs)
{
    if (!isStarted || isFinished)
    {
        return;
    }
    elapsedMs += frameMs;
    // The clock stops exactly at the end, so x never passes 1 through a long frame: delay 100 and
    // duration 400 with 490 elapsed and a 16 ms frame gives 500, not 506.
    if (elapsedMs >= startDelayMs + durationMs)
    {
        elapsedMs = startDelayMs + durationMs;
        isFinished = true;
    }
}

void EasingFunction::Reset()
{
    elapsedMs = 0;
    isStarted = false;
    isFinished = false;
}

void EasingFunction::Finish()
{
    // The clock moves along with the flag because GetCurrentValue looks at the clock alone.
    elapsedMs = startDelayMs + durationMs;
    isFinished = true;
}

double EasingFunction::GetCurrentValue() const
{
    if (elapsedMs < startDelayMs)
    {
        return startValue;
    }
    // Keeps the division below from dividing by zero; with no delay either, the end value shows
    // even before Begin.
    if (durationMs == 0)
    {
        return endValue;
    }
    const double x = static_cast<double>(elapsedMs - startDelayMs) / durationMs;
    return startValue + GetNormalizedValue(x) * (endValue - startValue);
}

double LinearEase::GetNormalizedValue(double x) const
{
    return x;
}

double QuadraticEase::GetNormalizedValue(double x) const
{
    return 1 - (1 - x) * (1 - x);
}

double SCurveEase::GetNormalizedValue(double x) const
{
    if (x < 0.5)
    {
        return 2 * x * x;
    }
    // Mirrors the first half, and both meet at 0.5: x = 0.25 gives 0.125 and x = 0.75 gives rest =
    // 0.5 and 0.875.
    const double rest = 1 - 2 * (x - 0.5);
    return 0.5 + 0.5 * (1 - rest * rest);
}

LinearStepEase::LinearStepEase(double startValue, double endValue, int durationMs, int stepCount)
    : EasingFunction(startValue, endValue, durationMs), stepCount(stepCount)
{
}

double LinearStepEase::GetNormalizedValue(double x) const
{
    if (stepCount <= 0)
    {
        return x >= 1 ? 1 : 0;
    }
    // With 4 steps, x = 0.6 gives floor(2.4) / 4 = 0.5.
    return std::floor(stepCount * x) / stepCount;
}

double GravityBounceEase::GetNormalizedValue(double x) const
{
    if (x < 0.5)
    {
        return 4 * x * x;
    }
    return 4 * (x - 1) * (x - 1);
}

EarthquakeEase::EarthquakeEase(double startValue, double endValue, int durationMs, int shakeCount)
    : EasingFunction(startValue, endValue, durationMs), shakeCount(shakeCount)
{
}

double EarthquakeEase::GetNormalizedValue(double x) const
{
    // shakeCount counts half waves, and the added pi makes the first swing go down. With 3 shakes,
    // x = 0.5 gives sin(2.5 pi) = 1, halved by the falling factor to 0.5.
    return (0.5 * std::sin(shakeCount * std::numbers::pi * x + std::numbers::pi) + 0.5) * (1 - x);
}

CenteredEarthquakeEase::CenteredEarthquakeEase(double startValue, double endValue, int durationMs, int shakeCount)
    : EasingFunction(startValue, endValue, durationMs), shakeCount(shakeCount)
{
}

double CenteredEarthquakeEase::GetNormalizedValue(double x) const
{
    return std::sin(shakeCount * std::numbers::pi * x + std::numbers::pi) * (1 - x);
}

namespace
{

int EntranceStep(double x)
{
    return static_cast<int>(x * 108);
}

// Rising from 0 at step 12 to 1 at step 21.
double EntranceRise(int step)
{
    const double t = (step - 12) / 9.0;
    return t * t;
}

}

double ConfrontationEntranceCharacterEase::GetNormalizedValue(double x) const
{
    const int f = EntranceStep(x);
    if (f < 12 || f >= 100)
    {
        return 0;
    }
    if (f <= 20)
    {
        return EntranceRise(f);
    }
    if (f <= 30)
    {
        // Overshoots: steps 21 to 30 climb from 1 to 1.09, so a range of 0 to 200 reaches 218 here
        // and 220 at step 31.
        return 1 + 0.1 * (f - 21) / 10;
    }
    if (f <= 33)
    {
        const double t = (f - 31) / 3.0;
        return 1.1 - 0.1 * t * t;
    }
    if (f <= 89)
    {
        return 1;
    }
    const double t = (f - 90) / 10.0;
    return 1 - t * t;
}

double ConfrontationEntranceBlockEase::GetNormalizedValue(double x) const
{
    // A damped wobble around 1 after the rise.
    static constexpr double wobble[] = {0.95, 1, 0.98125, 1, 0.99583, 1, 0.997917};
    const int f = EntranceStep(x);
    if (f < 12 || f >= 100)
    {
        return 0;
    }
    if (f <= 20)
    {
        return EntranceRise(f);
    }
    if (f <= 27)
    {
        // The bounds and the table belong together: steps 21 to 27 use indexes 0 to 6, the whole
        // table.
        return wobble[f - 21];
    }
    if (f <= 85)
    {
        return 1;
    }
    const double t = (f - 86) / 14.0;
    return 1 - t * t;
}

double ConfrontationEntranceFlashEase::GetNormalizedValue(double x) const
{
    const int f = EntranceStep(x);
    if (f >= 34 && f <= 37)
    {
        // Steps 34 to 37 give 1, 0.75, 0.5 and 0.25.
        return 1 - (f - 34) * 0.25;
    }
    return 0;
}
