/*
 * Runs tweens over local variables frame by frame and checks the values, callback counts and
 * handle states that result. A test starts a tween, chains its settings onto the returned handle
 * and then steps the fixture's manager, which reads, eases and writes the variable and runs the
 * callbacks inside that step. Tests about time scale or bad deltas call Update directly, because
 * Step passes one delta for both clocks. The free functions take no manager and reach it through
 * TweenManager::current, so that pointer is shared state, as is the captured log that many tests
 * search for warnings.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "TweenFixture.h"

using gp::Ease;
using gp::LoopType;
using gp::Tween;

using TweenManagerTest = TweenFixture;

// With no SetEase call the curve is 1 - (1 - t)^2, so half the duration gives 1 - 0.25 = 0.75.
TEST_F(TweenManagerTest, UnnamedEaseIsOutQuad) {
    float x = 0.f;
    tm.To(&x, 1.f, 1.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f);
}

// The delay uses up two frames of 0.25 s, and the second one starts the tween with no time left
// over, so x has not moved yet. Four more frames make up the full second. The end is compared
// exactly, not within a tolerance: the last frame has to land on 0.7 itself, without rounding
// error from interpolating.
TEST_F(TweenManagerTest, DelayThenEndsExactlyAtEndValue) {
    float x = 0.1f;
    int starts = 0, completes = 0;
    tm.To(&x, 0.7f, 1.f).SetEase(Ease::InOutSine).SetDelay(0.5f).OnStart([&] { ++starts; }).OnComplete([&] {
        ++completes;
    });
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(x, 0.1f);
    EXPECT_EQ(starts, 1);  // the frame that ends the delay starts it
    Step(0.25f, 4);
    EXPECT_EQ(x, 0.7f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tm.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> expected;  // value after each 0.25 s frame, linear 0 -> 1 over 1 s
    };
    // A frame that ends a loop already shows the start of the next one: Restart reads 0 at 1 s,
    // not 1, and reaches 1 only when its last loop ends. Yoyo runs every second loop backwards, so
    // three loops finish at 1 and two at 0. Incremental starts each loop where the last one ended,
    // so its second loop runs from 1 to 2.
    const Case cases[] = {
        {LoopType::Restart, 2, {0.25f, 0.5f, 0.75f, 0.f, 0.25f, 0.5f, 0.75f, 1.f}},
        {LoopType::Yoyo, 3, {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.25f, 0.5f, 0.75f, 1.f}},
        {LoopType::Yoyo, 2, {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f}},
        {LoopType::Incremental, 2, {0.25f, 0.5f, 0.75f, 1.f, 1.25f, 1.5f, 1.75f, 2.f}},
    };
    for (const Case& c : cases) {
        // Type and loop count are packed into one number, so a failure tells the two Yoyo cases
        // apart.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        float x = 0.f;
        int steps = 0, completes = 0;
        Tween t = tm.To(&x, 1.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        for (float want : c.expected) {
            Step(0.25f);
            EXPECT_NEAR(x, want, 1e-5f);
        }
        // The end of the final loop counts as a step too, so steps equals the loop count, while
        // completion is reported once for the whole run.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenManagerTest, EndlessYoyoKeepsRunning) {
    float x = 0.f;
    int steps = 0;
    Tween t = tm.To(&x, 1.f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    // Loops of 0.5 s fit 20 times into 10.125 s, leaving 0.125 s. Loop 20, counted from zero, is
    // even and runs forwards, so x is 0.125 / 0.5 = 0.25. The delta is an exact binary fraction,
    // so 81 additions bring no drift that could shift a loop boundary.
    Step(0.125f, 81);  // 10.125 s
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(steps, 20);
    EXPECT_NEAR(x, 0.25f, 1e-5f);
    EXPECT_TRUE(std::isinf(t.Duration(true)));
}

// From turns a tween round: the value given to To becomes the start, and the value the variable
// held becomes the end. The start is written during the call itself, before any frame runs.
TEST_F(TweenManagerTest, FromModes) {
    float x = 5.f;
    tm.To(&x, 0.f, 1.f).SetEase(Ease::Linear).From();
    EXPECT_FLOAT_EQ(x, 0.f);  // jumps to the given value at once
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 5.f);

    float y = 5.f;
    // Relative applies to the start here: 5 + 3 = 8 is where y jumps to, and it travels back to 5.
    // SetRelative comes before From, which writes the start at once.
    tm.To(&y, 3.f, 1.f).SetEase(Ease::Linear).SetRelative().From();
    EXPECT_FLOAT_EQ(y, 8.f);
    Step(1.f);
    EXPECT_FLOAT_EQ(y, 5.f);

    float z = 5.f;
    // With an argument, From sets only the start and To keeps its end, so z runs from 2 to 10 and
    // is at 6 halfway.
    tm.To(&z, 10.f, 1.f).SetEase(Ease::Linear).From(2.f);
    EXPECT_FLOAT_EQ(z, 2.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(z, 6.f);

    tm.To(&z, 1.f, 1.f).From(glm::vec2(1.f));  // wrong type: ignored with a warning
    EXPECT_TRUE(gp::Log::Contains("another type"));
}

TEST_F(TweenManagerTest, RelativeVectorAndQuaternionTweens) {
    glm::vec3 pos(1.f, 2.f, 3.f);
    // The relative end is (1, 2, 3) + (1, 0, -1) = (2, 2, 2), so halfway z has gone from 3 to 2.5.
    // The rotation below is absolute, and half its time must give half its angle, 45 degrees.
    tm.To([&] { return pos; }, [&](const glm::vec3& v) { pos = v; }, glm::vec3(1.f, 0.f, -1.f), 1.f)
        .SetEase(Ease::Linear)
        .SetRelative();
    glm::quat rot(1.f, 0.f, 0.f, 0.f);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    tm.To([&] { return rot; }, [&](const glm::quat& q) { rot = q; }, quarter, 1.f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(pos.x, 1.5f, 1e-5f);
    EXPECT_NEAR(pos.z, 2.5f, 1e-5f);
    EXPECT_NEAR(glm::degrees(glm::angle(rot)), 45.f, 1e-3f);
    Step(0.5f);
    EXPECT_EQ(pos, glm::vec3(2.f, 2.f, 2.f));
    EXPECT_NEAR(glm::degrees(glm::angle(rot)), 90.f, 1e-3f);
}

TEST_F(TweenManagerTest, SpeedBasedDurationComesFromDistance) {
    glm::vec2 p(0.f);
    // Once SetSpeedBased is on, the last argument of To is read as a speed instead of a duration.
    // For vectors the distance is the straight length, here sqrt(9 + 16) = 5; for quaternions it
    // is the angle in degrees.
    Tween move = tm.To([&] { return p; }, [&](glm::vec2 v) { p = v; }, glm::vec2(3.f, 4.f), 2.5f)
                     .SetEase(Ease::Linear)
                     .SetSpeedBased();
    glm::quat rot(1.f, 0.f, 0.f, 0.f);
    Tween turn = tm.To([&] { return rot; }, [&](glm::quat q) { rot = q; },
                       glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f)), 150.f)
                     .SetEase(Ease::Linear)
                     .SetSpeedBased();
    Step(0.1f);
    EXPECT_NEAR(move.Duration(), 2.f, 1e-5f);  // 5 units at 2.5 per second
    EXPECT_NEAR(turn.Duration(), 0.6f, 1e-4f);  // 90 degrees at 150 per second
    // This brings the total to 0.7 s, past the 0.6 s turn but well short of the 2 s move.
    Step(0.1f, 6);
    EXPECT_FALSE(turn.IsActive());
    EXPECT_NEAR(glm::degrees(glm::angle(rot)), 90.f, 1e-3f);

    float x = 0.f;
    // Distance divided by a speed of zero gives no usable duration, so the tween warns and jumps
    // to its end on the first frame.
    tm.To(&x, 1.f, 0.f).SetSpeedBased();
    Step(0.1f);
    EXPECT_FLOAT_EQ(x, 1.f);
    EXPECT_TRUE(gp::Log::Contains("speed-based"));
}

TEST_F(TweenManagerTest, PunchAndShakeEndAtOrigin) {
    const glm::vec3 origin(1.f, 2.f, 3.f);
    glm::vec3 pos = origin;
    float widest = 0.f;
    tm.Punch([&] { return pos; }, [&](const glm::vec3& v) { pos = v; }, glm::vec3(0.f, 1.f, 0.f), 0.5f, 5, 1.f)
        .OnUpdate([&] { widest = std::max(widest, std::fabs(pos.y - origin.y)); });
    float scale = 1.f;
    float lowest = 1.f;
    // The punch is positive and elasticity is 0, so scale may rise above 1 but must not dip below
    // it. The lowest value is gathered in OnUpdate because the dip would be gone by the end.
    tm.Punch([&] { return scale; }, [&](float s) { scale = s; }, 0.3f, 0.5f, 4, 0.f).OnUpdate([&] {
        lowest = std::min(lowest, scale);
    });
    glm::vec3 shaken = origin;
    float shakeWidest = 0.f;
    tm.Shake([&] { return shaken; }, [&](const glm::vec3& v) { shaken = v; }, glm::vec3(2.f), 0.5f, 8)
        .OnUpdate([&] {
            const glm::vec3 d = glm::abs(shaken - origin);
            shakeWidest = std::max({shakeWidest, d.x, d.y, d.z});
            // Strength limits each axis separately, so the check takes the largest component and
            // not the vector's length. Being inside OnUpdate, it covers every frame of the shake.
            EXPECT_LE(std::max({d.x, d.y, d.z}), 2.f + 1e-5f);
        });
    // Forty frames last about 0.67 s, enough to finish all three effects of 0.5 s. The exact
    // comparisons that follow require the origin itself to be restored, not a nearly faded offset.
    Step(1.f / 60.f, 40);
    EXPECT_EQ(pos, origin);
    EXPECT_EQ(scale, 1.f);
    EXPECT_EQ(shaken, origin);
    EXPECT_GT(widest, 0.5f);
    EXPECT_GE(lowest, 1.f);  // elasticity 0 never swings past the origin
    EXPECT_GT(shakeWidest, 0.2f);
}

TEST_F(TweenManagerTest, ZeroNegativeAndNaNDurationsCompleteOnFirstUpdate) {
    struct Case {
        float duration;
        bool warns;
    };
    for (const Case c : {Case{0.f, false}, Case{-2.f, false}, Case{std::nanf(""), true}}) {
        SCOPED_TRACE(c.duration);
        // Clearing per case keeps one case's warning from satisfying the check of another.
        gp::Log::ClearCaptured();
        float x = 0.f;
        int completes = 0;
        tm.To(&x, 4.f, c.duration).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completes; });
        EXPECT_EQ(x, 0.f);
        // A delta of zero is enough to finish a tween without length. Creation alone is not: x is
        // still 0 before this call.
        tm.Update(0.f, 0.f);
        EXPECT_EQ(x, 4.f);  // three loops of a yoyo end at the end value
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(gp::Log::Contains("NaN"), c.warns);
    }
    EXPECT_EQ(tm.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, BadFrameDeltaIsLoggedOnceAndIgnored) {
    float x = 0.f;
    tm.To(&x, 1.f, 1.f).SetEase(Ease::Linear);
    // The two calls pass four bad deltas, NaN or negative, across both clocks, yet only one line
    // may be logged. Neither call may disturb the tween's clock, so the next good half second
    // gives exactly 0.5.
    tm.Update(std::nanf(""), -1.f);
    tm.Update(-0.5f, -0.5f);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(std::count_if(gp::Log::Captured().begin(), gp::Log::Captured().end(),
                            [](const std::string& l) { return l.find("frame delta") != std::string::npos; }),
              1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenManagerTest, TimeScaleIndependence) {
    float scaled = 0.f, unscaled = 0.f;
    tm.To(&scaled, 1.f, 1.f).SetEase(Ease::Linear);
    tm.To(&unscaled, 1.f, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    bool called = false;
    gp::DelayedCall(0.5f, [&] { called = true; }, true);
    // Update takes the scaled delta first and the unscaled one second. SetUpdate(true) and the
    // last argument of DelayedCall select the second, so those two advance while the scaled tween
    // stands still. The next call adds 0.25 to one and 0.125 to the other.
    tm.Update(0.f, 0.5f);  // time scale 0, as while an advert shows
    EXPECT_EQ(scaled, 0.f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    EXPECT_TRUE(called);
    tm.Update(0.25f, 0.125f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.625f);
}

TEST_F(TweenManagerTest, KillByTargetStopsItsTweensOnly) {
    float a = 0.f, a2 = 0.f, b = 0.f;
    const int targetA = 0;
    int aUpdates = 0, aCompletes = 0, aKills = 0;
    for (float* v : {&a, &a2}) {
        // The pointer v is captured by value because the loop variable is gone when the tween
        // runs. SetTarget files both tweens under the same address, so one Kill finds the pair.
        tm.To([v] { return *v; }, [v](float f) { *v = f; }, 1.f, 1.f)
            .SetTarget(&targetA)
            .OnUpdate([&] { ++aUpdates; })
            .OnComplete([&] { ++aCompletes; })
            .OnKill([&] { ++aKills; });
    }
    Tween tb = tm.To(&b, 1.f, 1.f);
    Step(0.25f);
    EXPECT_TRUE(tm.IsTweening(&targetA));
    EXPECT_EQ(tm.Kill(&targetA), 2);
    EXPECT_EQ(aKills, 2);
    EXPECT_FALSE(tm.IsTweening(&targetA));
    const float frozen = a;
    Step(0.25f, 4);
    // Two updates are one frame for each of the two tweens; none came after the kill. The tween on
    // b ran on and finished.
    EXPECT_EQ(aUpdates, 2);
    EXPECT_EQ(aCompletes, 0);
    EXPECT_EQ(a, frozen);
    EXPECT_EQ(b, 1.f);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(tm.Kill(nullptr), 0);
}

TEST_F(TweenManagerTest, KillWithCompleteAndCompleteByTarget) {
    float x = 0.f, y = 0.f;
    int completes = 0;
    tm.To(&x, 3.f, 1.f).OnComplete([&] { ++completes; });
    tm.To(&y, 2.f, 1.f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    // A tween made from a pointer has that pointer as its target without SetTarget. Passing true
    // finishes the tween before it is removed: the end value is written and OnComplete runs, with
    // no frame stepped.
    EXPECT_EQ(tm.Kill(&x, true), 1);
    EXPECT_EQ(x, 3.f);
    EXPECT_EQ(tm.Complete(&y), 1);  // an endless tween ends at the end of its current loop
    EXPECT_EQ(y, 2.f);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(tm.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, CallbacksMayKillAndCreateTweens) {
    float x = 0.f, y = 0.f, z = 0.f;
    Tween self;
    int selfCompletes = 0;
    // The callback captures self by reference because the handle is assigned only after the chain
    // has been built. Killing the tween from its own OnUpdate must also keep OnComplete from
    // running.
    self = tm.To(&x, 1.f, 1.f).OnUpdate([&] { self.Kill(); }).OnComplete([&] { ++selfCompletes; });

    Tween victim;
    Tween created;
    tm.To(&y, 1.f, 0.25f).OnComplete([&] {
        victim.Kill();
        created = tm.To(&z, 1.f, 1.f).SetEase(Ease::Linear);
    });
    // Being created after its killer, this tween is still waiting for its turn when it is killed.
    // If the manager ran it regardless, z would go negative and the check for 0 would fail.
    victim = tm.To(&z, -1.f, 1.f);  // would write z later in this same update

    Step(0.25f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(selfCompletes, 0);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(z, 0.f);  // created during the update: first moves on the next one
    EXPECT_TRUE(created.IsActive());
    Step(0.25f);
    EXPECT_FLOAT_EQ(z, 0.25f);

    int kills = 0;
    for (int i = 0; i < 5; ++i) tm.To(&x, 1.f, 1.f).OnKill([&] { ++kills; });
    // KillAll runs here while the manager is walking its tweens. It must end the five others, each
    // with one OnKill, as well as the tween whose callback is running.
    tm.To(&y, 5.f, 0.1f).OnComplete([&] { tm.KillAll(); });
    Step(0.25f);
    EXPECT_EQ(kills, 5);
    EXPECT_EQ(tm.ActiveCount(), 0);

    // A nested Update of a whole second would carry x to its end at 2. The manager refuses it with
    // a warning, so only the outer quarter second counts.
    tm.To(&x, 2.f, 1.f).OnUpdate([&] { tm.Update(1.f, 1.f); });
    Step(0.25f);
    EXPECT_TRUE(gp::Log::Contains("Update called from inside a tween callback"));
    EXPECT_LT(x, 2.f);
}

TEST_F(TweenManagerTest, CallbackMayReplaceItself) {
    float x = 0.f;
    int first = 0, second = 0;
    Tween t;
    t = tm.To(&x, 1.f, 1.f).SetLoops(3).OnStepComplete([&] {
        ++first;
        // This replaces the very function that is being executed, which must stay alive until it
        // returns. The new one takes over from the next loop: of three step events the first goes
        // to the old callback and two to the new.
        t.OnStepComplete([&] { ++second; });
    });
    Step(1.f, 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(TweenManagerTest, ExpiredLinkKillsSilently) {
    auto owner = std::make_shared<float>(0.f);
    float* raw = owner.get();
    int callbacks = 0;
    // The accessors hold a raw pointer, so the tween does not keep the owner alive; SetLink is
    // what tells the manager that the object has gone. That check must come before the getter or
    // setter runs, and not even OnKill is called.
    Tween t = tm.To([raw] { return *raw; }, [raw](float v) { *raw = v; }, 1.f, 1.f)
                  .SetLink(owner)
                  .OnUpdate([&] { ++callbacks; })
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; });
    Step(0.25f);
    EXPECT_EQ(callbacks, 1);
    owner.reset();  // the object is gone; ASan would catch a write through raw
    Step(0.25f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tm.ActiveCount(), 0);

    // Already expired when linked.
    float y = 0.f;
    // The only shared_ptr is a temporary that dies with this statement, so the link is dead from
    // the start and the tween never writes y.
    std::weak_ptr<int> gone = std::make_shared<int>(1);
    tm.To(&y, 1.f, 1.f).SetLink(gone);
    Step(0.25f);
    EXPECT_EQ(y, 0.f);
}

TEST_F(TweenManagerTest, DeadHandlesAreInertEvenInTheNextGame) {
    float x = 0.f;
    Tween t = tm.To(&x, 1.f, 1.f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    // Each call on a dead handle does nothing and still returns something to chain on. FAIL would
    // report a completion that got through.
    t.SetEase(Ease::OutBack).SetDelay(1.f).OnComplete([] { FAIL(); });
    t.Goto(0.5f);
    t.Complete();
    t.Kill();
    // The old handle must not come back to life when its record is reused, so it has to tell its
    // own tween from a later one in the same place.
    Tween reused = tm.To(&x, 2.f, 1.f);  // takes the same record
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(reused.IsActive());
    EXPECT_FALSE(Tween().IsActive());

    gp::TweenManager* first = gp::TweenManager::current;
    {
        // Constructing a manager makes it the current one, and handles from the earlier manager
        // count as inactive from then on. Destroying it leaves current null rather than going back
        // to the first, so the test saves that pointer and restores it at the end.
        gp::TweenManager next;
        EXPECT_EQ(gp::TweenManager::current, &next);
        EXPECT_FALSE(reused.IsActive());
        Tween fresh = next.To(&x, 3.f, 1.f);
        EXPECT_TRUE(fresh.IsActive());
    }
    EXPECT_EQ(gp::TweenManager::current, nullptr);
    EXPECT_FALSE(reused.IsActive());
    EXPECT_FALSE(gp::DOVirtualFloat(0.f, 1.f, 1.f, [](float) {}).IsActive());
    EXPECT_TRUE(gp::Log::Contains("no TweenManager"));
    gp::TweenManager::current = first;
}

TEST_F(TweenManagerTest, GotoPauseAndElapsed) {
    float x = 0.f;
    Tween t = tm.To(&x, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).SetDelay(5.f);
    // Goto counts time over all loops, without the delay. At 1.5 s one loop is done and the second
    // is halfway back, so x is 0.5; Elapsed(false) gives only the time within the current loop.
    t.Goto(1.5f);  // skips the delay
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 1.5f);
    EXPECT_FLOAT_EQ(t.Elapsed(false), 0.5f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    t.Goto(0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    t.Pause();
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // A position past the end finishes the tween. Two yoyo loops end where they began, so x is 0
    // and the handle is dead.
    t.Goto(10.f);
    EXPECT_EQ(x, 0.f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenManagerTest, VirtualFloatAndDelayedCall) {
    std::vector<float> seen;
    gp::DOVirtualFloat(10.f, 20.f, 1.f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    int calls = 0;
    gp::DelayedCall(0.5f, [&] { ++calls; });
    // Adding 100 makes a cancelled call that ran anyway stand out from the one that should run.
    Tween cancelled = gp::DelayedCall(0.5f, [&] { calls += 100; });
    cancelled.Kill();
    Step(0.25f, 4);
    // The setter is first called after the first frame, so the start value 10 is not among the
    // values seen.
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 15.f, 17.5f, 20.f}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenManagerTest, CustomEaseCurve) {
    float x = 0.f;
    // The curve reaches 1 at half time and stays there, so x is already at its end value after 0.5
    // s.
    tm.To(&x, 10.f, 1.f).SetEase(gp::EaseCurve({{0.f, 0.f}, {0.5f, 1.f}, {1.f, 1.f}}));
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 10.f);
    float y = 0.f;
    tm.To(&y, 1.f, 1.f).SetEase([](float) { return std::nanf(""); });
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);  // a broken curve falls back to linear, with a warning
    EXPECT_TRUE(gp::Log::Contains("custom ease"));
}

TEST_F(TweenManagerTest, CapacityGrowsWithAWarning) {
    tm.SetCapacity(4, 1);
    float values[600] = {};
    std::vector<Tween> handles;
    for (float& v : values) handles.push_back(tm.To(&v, 1.f, 1.f).SetEase(Ease::Linear));
    tm.CreateSequence().Append(tm.To(&values[0], 2.f, 1.f));
    tm.CreateSequence().AppendInterval(1.f);
    // The count is 600 plain tweens, one tween inside a sequence and the two sequences themselves.
    // Tweens and sequences have separate pools: the first grows from 4 to 8 and onwards, the
    // second from 1 to 2.
    EXPECT_EQ(tm.ActiveCount(), 603);
    EXPECT_GE(tm.TweenCapacity(), 601);
    EXPECT_EQ(tm.SequenceCapacity(), 2);
    EXPECT_TRUE(gp::Log::Contains("capacity raised to 8"));
    EXPECT_TRUE(gp::Log::Contains("sequences alive, capacity raised to 2"));
    Step(0.5f);
    EXPECT_FLOAT_EQ(values[599], 0.5f);
    EXPECT_TRUE(handles.front().IsActive());  // records never move when the pool grows

    // A capacity of zero is refused with a message, and the tweens already running carry on to
    // their end.
    tm.SetCapacity(0, 5);
    EXPECT_TRUE(gp::Log::Contains("is invalid"));
    Step(0.5f, 3);
    EXPECT_EQ(tm.ActiveCount(), 0);
}
