// The clock of an ease (begin, update, finish, reset, start delay, zero duration) and the value of every shape.
#include "foundation/EasingFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

TEST(EasingFunctionTest, LinearEaseRunsToItsEndAndStopsThere)
{
    // The arguments are start value, end value and duration. After 25 of 100 the value is 10 + (20
    // - 10) * 0.25 = 12.5.
    LinearEase ease(10, 20, 100);
    ease.Begin();
    ease.Update(25);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 12.5);
    EXPECT_TRUE(ease.GetIsStarted());
    EXPECT_FALSE(ease.GetIsFinished());
    // The sum would be 225, but elapsed time is capped at the duration, so the value cannot run
    // past its end.
    ease.Update(200);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 20);
    EXPECT_TRUE(ease.GetIsFinished());
    EXPECT_EQ(ease.GetElapsed(), 100);
}

TEST(EasingFunctionTest, FinishesExactlyWhenElapsedReachesTheDuration)
{
    LinearEase ease(0, 1, 100);
    ease.Begin();
    // One unit short of the duration is still running; reaching it exactly is enough to finish,
    // with no need to exceed it.
    ease.Update(99);
    EXPECT_FALSE(ease.GetIsFinished());
    ease.Update(1);
    EXPECT_TRUE(ease.GetIsFinished());
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 1);
}

TEST(EasingFunctionTest, UpdatesBeforeBeginAndAfterFinishingChangeNothing)
{
    LinearEase ease(0, 10, 100);
    // Time passed in before Begin is dropped and not saved up for later.
    ease.Update(50);
    EXPECT_EQ(ease.GetElapsed(), 0);
    EXPECT_FALSE(ease.GetIsStarted());
    EXPECT_FALSE(ease.GetIsFinished());
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 0);

    ease.Begin();
    // Finish moves elapsed to the full duration, so the update after it must leave 100 and not
    // 150.
    ease.Finish();
    ease.Update(50);
    EXPECT_EQ(ease.GetElapsed(), 100);
    EXPECT_TRUE(ease.GetIsStarted());
    EXPECT_TRUE(ease.GetIsFinished());
}

TEST(EasingFunctionTest, FinishLeavesStartedAsItIs)
{
    LinearEase ease(0, 10, 100);
    // Started and finished are separate states: an ease that never began can be finished, so
    // neither may be inferred from the other.
    ease.Finish();
    EXPECT_TRUE(ease.GetIsFinished());
    EXPECT_FALSE(ease.GetIsStarted());
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 10);
}

TEST(EasingFunctionTest, ResetAndBeginRestartFromAnyState)
{
    LinearEase ease(0, 10, 100);
    ease.Begin();
    ease.Update(60);
    // Reset rewinds and also stops the ease; it needs a new Begin before updates count again.
    ease.Reset();
    EXPECT_FALSE(ease.GetIsStarted());
    EXPECT_FALSE(ease.GetIsFinished());
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 0);

    ease.Finish();
    // Begin on a finished ease rewinds it without a Reset in between, so the next 30 of 100 give
    // 3.
    ease.Begin();
    EXPECT_TRUE(ease.GetIsStarted());
    EXPECT_FALSE(ease.GetIsFinished());
    EXPECT_EQ(ease.GetElapsed(), 0);
    ease.Update(30);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 3);
}

TEST(EasingFunctionTest, ZeroDurationGivesTheEndValueAndFinishesOnTheFirstUpdate)
{
    // Progress would be 0 / 0 here, so the end value has to be chosen without dividing, even
    // before Begin.
    QuadraticEase ease(5, 7, 0);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 7);
    ease.Begin();
    EXPECT_FALSE(ease.GetIsFinished());
    // An update of zero length is enough to finish, but it is needed: Begin alone leaves the ease
    // unfinished.
    ease.Update(0);
    EXPECT_TRUE(ease.GetIsFinished());
    EXPECT_EQ(ease.GetElapsed(), 0);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 7);
    EXPECT_FALSE(std::isnan(ease.GetCurrentValue()));
}

TEST(EasingFunctionTest, StartDelayHoldsTheStartValueAndLengthensTheRun)
{
    LinearEase ease(0, 100, 100);
    // The delay comes on top of the duration, for a full run of 250 + 100 = 350.
    ease.SetStartDelay(250);
    ease.Begin();
    ease.Update(200);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 0);
    // Elapsed is now 300, which is 50 past the delay, so progress is 50 / 100.
    ease.Update(100);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 50);
    EXPECT_FALSE(ease.GetIsFinished());
    ease.Update(1000);
    EXPECT_TRUE(ease.GetIsFinished());
    EXPECT_EQ(ease.GetElapsed(), 350);
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 100);

    // Finish has to include the delay as well; jumping to the bare duration would set elapsed back
    // to 100.
    ease.Finish();
    EXPECT_EQ(ease.GetElapsed(), 350);
}

TEST(EasingFunctionTest, StartDelayWithZeroDurationJumpsToTheEndAfterTheDelay)
{
    LinearEase ease(1, 2, 0);
    ease.SetStartDelay(100);
    ease.Begin();
    // Unlike a zero duration without delay, the start value shows until the delay has passed.
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 1);
    ease.Update(100);
    EXPECT_TRUE(ease.GetIsFinished());
    EXPECT_DOUBLE_EQ(ease.GetCurrentValue(), 2);
}

namespace
{
struct ShapeCase
{
    std::string name;
    std::shared_ptr<EasingFunction> ease;
    std::vector<std::pair<double, double>> points;  // normalised time, normalised value
};
}

TEST(EasingFunctionTest, ShapesTakeTheirValuesAtKnownPoints)
{
    // With start 0 and end 1 the table gives the bare shapes. Ten steps at 0.25 give floor(2.5) /
    // 10 = 0.2, and zero steps must stay at 0 until the end without dividing by zero. Gravity and
    // both earthquakes finish at 0, and the plain earthquake begins at 0.5, the middle of its
    // swing.
    const ShapeCase cases[] = {
        {"linear", std::make_shared<LinearEase>(0, 1, 100), {{0, 0}, {0.3, 0.3}, {1, 1}}},
        {"quadratic", std::make_shared<QuadraticEase>(0, 1, 100), {{0, 0}, {0.5, 0.75}, {1, 1}}},
        {"s-curve", std::make_shared<SCurveEase>(0, 1, 100),
         {{0, 0}, {0.25, 0.125}, {0.5, 0.5}, {0.75, 0.875}, {1, 1}}},
        {"steps", std::make_shared<LinearStepEase>(0, 1, 100, 10), {{0, 0}, {0.25, 0.2}, {0.99, 0.9}, {1, 1}}},
        {"no steps", std::make_shared<LinearStepEase>(0, 1, 100, 0), {{0, 0}, {0.5, 0}, {1, 1}}},
        {"gravity", std::make_shared<GravityBounceEase>(0, 1, 100), {{0, 0}, {0.25, 0.25}, {0.5, 1}, {1, 0}}},
        {"earthquake", std::make_shared<EarthquakeEase>(0, 1, 100, 14), {{0, 0.5}, {1, 0}}},
        {"centred earthquake", std::make_shared<CenteredEarthquakeEase>(0, 1, 100, 15), {{0, 0}, {1, 0}}},
    };
    for (const ShapeCase& c : cases)
    {
        for (const auto& [x, value] : c.points)
        {
            SCOPED_TRACE(c.name + " at " + std::to_string(x));
            // Progress is passed in directly, so no Begin or Update is needed. The tolerance
            // covers shapes whose result is not an exact double.
            EXPECT_NEAR(c.ease->GetNormalizedValue(x), value, 1e-12);
        }
    }
}

TEST(EasingFunctionTest, EarthquakesSwingWithinAFallingBound)
{
    const EarthquakeEase quake(0, 1, 100, 2);
    // Two shakes: one full swing, at its top at x = 0.25 and at its bottom at x = 0.75.
    EXPECT_NEAR(quake.GetNormalizedValue(0.25), 0, 1e-12);
    // The swing may reach 1 - x, so its extreme at 0.75 is 0.25.
    EXPECT_NEAR(quake.GetNormalizedValue(0.75), 0.25, 1e-12);
    const CenteredEarthquakeEase centred(0, 1, 100, 1);
    // A single shake is half a swing, here to the negative side, with the full bound of 1 - 0.5.
    EXPECT_NEAR(centred.GetNormalizedValue(0.5), -0.5, 1e-12);
    for (double x = 0; x <= 1; x += 0.01)
    {
        // The centred form may use both signs within 1 - x, while the plain one stays between 0
        // and 1 - x. The small slack absorbs rounding.
        EXPECT_LE(std::abs(centred.GetNormalizedValue(x)), 1 - x + 1e-12);
        EXPECT_GE(quake.GetNormalizedValue(x), -1e-12);
        EXPECT_LE(quake.GetNormalizedValue(x), 1 - x + 1e-12);
    }
}

TEST(EasingFunctionTest, FinishedEasesEndOnTheirShapesValueAtOne)
{
    struct EndCase
    {
        std::string name;
        std::shared_ptr<EasingFunction> ease;
        double end;
    };
    // The final value is 3 + 6 * shape(1), so shapes that end at 0 come back to 3 instead of
    // reaching 9.
    const EndCase cases[] = {
        {"linear", std::make_shared<LinearEase>(3, 9, 40), 9},
        {"quadratic", std::make_shared<QuadraticEase>(3, 9, 40), 9},
        {"s-curve", std::make_shared<SCurveEase>(3, 9, 40), 9},
        {"steps", std::make_shared<LinearStepEase>(3, 9, 40, 7), 9},
        {"gravity", std::make_shared<GravityBounceEase>(3, 9, 40), 3},
        {"earthquake", std::make_shared<EarthquakeEase>(3, 9, 40, 14), 3},
        {"centred earthquake", std::make_shared<CenteredEarthquakeEase>(3, 9, 40, 15), 3},
        {"entrance character", std::make_shared<ConfrontationEntranceCharacterEase>(3, 9, 40), 3},
        {"entrance block", std::make_shared<ConfrontationEntranceBlockEase>(3, 9, 40), 3},
        {"entrance flash", std::make_shared<ConfrontationEntranceFlashEase>(3, 9, 40), 3},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.ease->Begin();
        c.ease->Update(1000);
        EXPECT_TRUE(c.ease->GetIsFinished());
        EXPECT_NEAR(c.ease->GetCurrentValue(), c.end, 1e-9);
        c.ease->Reset();
        // At progress 0 the plain earthquake stands at 0.5, hence 3 + 6 * 0.5 = 6; the other
        // shapes start at 0.
        const double atStart = c.name == "earthquake" ? 6 : 3;
        EXPECT_NEAR(c.ease->GetCurrentValue(), atStart, 1e-9);
    }
}

TEST(EasingFunctionTest, ConfrontationFlashOver4536MsLightsSteps34To37)
{
    // The run is divided into 108 steps, so each lasts 4536 / 108 = 42 ms. Time 1440 falls in step
    // 34 and gives full light, 1500 in step 35 gives 0.75, and 1600 is already in step 38, where
    // it is dark.
    ConfrontationEntranceFlashEase flash(0, 1, 4536);
    const std::pair<int, double> cases[] = {{1400, 0}, {1440, 1}, {1500, 0.75}, {1530, 0.5}, {1570, 0.25}, {1600, 0}};
    for (const auto& [ms, value] : cases)
    {
        SCOPED_TRACE(ms);
        // Begin rewinds for every case, which makes each ms a time from the start and not an
        // addition to the last one.
        flash.Begin();
        flash.Update(ms);
        EXPECT_DOUBLE_EQ(flash.GetCurrentValue(), value);
    }
}

TEST(EasingFunctionTest, ConfrontationBlockWobblesAroundOne)
{
    const ConfrontationEntranceBlockEase block(0, 1, 4536);
    const double wobble[] = {0.95, 1, 0.98125, 1, 0.99583, 1, 0.997917};
    for (int step = 21; step <= 27; step++)
    {
        SCOPED_TRACE(step);
        // The added 0.5 aims at the middle of a step, so rounding cannot push the sample into a
        // neighbouring one.
        EXPECT_DOUBLE_EQ(block.GetNormalizedValue((step + 0.5) / 108), wobble[step - 21]);
    }
    // The rise from step 12 is a square over 9 steps: step 15 gives (3 / 9)^2 = 1/9. The fall from
    // step 86 is one minus a square over 14 steps: step 93 gives 1 - (7 / 14)^2 = 0.75.
    const std::pair<int, double> cases[] = {
        {0, 0}, {11, 0}, {12, 0}, {15, 1.0 / 9}, {20, 64.0 / 81}, {28, 1}, {85, 1}, {86, 1}, {93, 0.75},
        {99, 1 - 169.0 / 196}, {100, 0}, {107, 0},
    };
    for (const auto& [step, value] : cases)
    {
        SCOPED_TRACE(step);
        EXPECT_NEAR(block.GetNormalizedValue((step + 0.5) / 108), value, 1e-12);
    }
}

TEST(EasingFunctionTest, ConfrontationCharacterRisesOvershootsHoldsAndFalls)
{
    const ConfrontationEntranceCharacterEase character(0, 1, 4536);
    // After the square rise, steps 21 to 31 add 0.01 each up to 1.1, and by step 34 the overshoot
    // is gone. The fall from 90 takes 10 steps, so 95 gives 1 - 0.5^2 = 0.75.
    const std::pair<int, double> cases[] = {
        {0, 0}, {11, 0}, {12, 0}, {18, 4.0 / 9}, {20, 64.0 / 81}, {21, 1}, {26, 1.05}, {30, 1.09}, {31, 1.1},
        {33, 1.1 - 0.1 * 4.0 / 9}, {34, 1}, {89, 1}, {90, 1}, {95, 0.75}, {99, 0.19}, {100, 0}, {107, 0},
    };
    for (const auto& [step, value] : cases)
    {
        SCOPED_TRACE(step);
        EXPECT_NEAR(character.GetNormalizedValue((step + 0.5) / 108), value, 1e-12);
    }
    // Progress 1 works out as step 108, one past the last step, and must still give 0.
    EXPECT_EQ(character.GetNormalizedValue(1), 0);
}

TEST(EasingFunctionTest, LinearStepEaseHoldsEachStepUntilTheNext)
{
    // Five steps over 10 units last 2 units each: elapsed 4 and 5 both give 2/5, and 6 gives 3/5.
    std::unique_ptr<EasingFunction> ease = std::make_unique<LinearStepEase>(0, 1, 10, 5);
    ease->Begin();
    ease->Update(4);
    EXPECT_DOUBLE_EQ(ease->GetCurrentValue(), 0.4);
    ease->Update(1);
    EXPECT_DOUBLE_EQ(ease->GetCurrentValue(), 0.4);
    ease->Update(1);
    EXPECT_DOUBLE_EQ(ease->GetCurrentValue(), 0.6);
}
