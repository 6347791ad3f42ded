// Easing functions: one number driven from a start value to an end value over a duration, advanced by the elapsed
// milliseconds of each frame. The base owns the clock and the mapping to the value range; each shape maps
// normalised time (0 to 1) to a normalised value. No allocation after construction; one virtual call per value.
#pragma once

class EasingFunction
{
public:
    // Built reset: not started, not finished.
    EasingFunction(double startValue, double endValue, int durationMs);
    virtual ~EasingFunction() = default;

    // Restarts the run from the start, from any state.
    void Begin();
    // Only while started and not finished: elapsed time runs up to start delay + duration, where the ease finishes.
    void Update(int frameMs);
    void Reset();
    // Jumps to the end; the started flag is left as it is.
    void Finish();

    // The start value during the start delay, the end value for a zero duration, else the shape's value.
    double GetCurrentValue() const;
    bool GetIsStarted() const { return isStarted; }
    bool GetIsFinished() const { return isFinished; }

    // Time after Begin during which the value stays at the start value; the duration runs after it.
    void SetStartDelay(int delayMs) { startDelayMs = delayMs; }
    int GetStartDelay() const { return startDelayMs; }
    int GetDuration() const { return durationMs; }
    int GetElapsed() const { return elapsedMs; }

    // The shape: normalised value for normalised time x.
    virtual double GetNormalizedValue(double x) const = 0;

private:
    int durationMs;
    int elapsedMs = 0;
    int startDelayMs = 0;
    bool isStarted = false;
    bool isFinished = false;
    double startValue;
    double endValue;
};

// x.
class LinearEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};

// 1 - (1 - x)^2: fast start, slow end.
class QuadraticEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};

// Slow start and end, 0.5 at the middle.
class SCurveEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};

// A staircase of stepCount equal steps, 1 at x = 1. Without steps the value jumps from 0 to 1 at the end.
class LinearStepEase : public EasingFunction
{
public:
    LinearStepEase(double startValue, double endValue, int durationMs, int stepCount);
    double GetNormalizedValue(double x) const override;

private:
    int stepCount;
};

// 0 at both ends and 1 at the middle: a fall and a rebound.
class GravityBounceEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};

// (0.5 sin(n pi x + pi) + 0.5)(1 - x): swings between 0 and a ceiling that falls from 1 to 0; 0.5 at x = 0.
class EarthquakeEase : public EasingFunction
{
public:
    EarthquakeEase(double startValue, double endValue, int durationMs, int shakeCount);
    double GetNormalizedValue(double x) const override;

private:
    int shakeCount;
};

// sin(n pi x + pi)(1 - x): swings around 0 within a bound that falls from 1 to 0.
class CenteredEarthquakeEase : public EasingFunction
{
public:
    CenteredEarthquakeEase(double startValue, double endValue, int durationMs, int shakeCount);
    double GetNormalizedValue(double x) const override;

private:
    int shakeCount;
};

// The three shapes of a confrontation's entrance work on 108 steps over the duration (step = x * 108, truncated).
class ConfrontationEntranceCharacterEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};

class ConfrontationEntranceBlockEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};

class ConfrontationEntranceFlashEase : public EasingFunction
{
public:
    using EasingFunction::EasingFunction;
    double GetNormalizedValue(double x) const override;
};
