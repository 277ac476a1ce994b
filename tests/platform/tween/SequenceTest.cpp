/*
 * Checks how a Sequence places tweens, intervals and callbacks on one timeline and plays them as
 * the manager is stepped. Append puts an item at the end, Join beside the previous one and Insert
 * at a given time; after that the sequence drives its items, through loops, kills and jumps. The
 * tests build a sequence first and then advance time, because items are refused once it has
 * started. Most steps are binary fractions such as 0.25, so that sums of steps land exactly on the
 * boundaries being tested.
 */
#include <memory>

#include "TweenFixture.h"

using gp::Ease;
using gp::LoopType;
using gp::Sequence;
using gp::Tween;

using SequenceTest = TweenFixture;

// Items that fall on the same moment have a fixed order too: at 1.5 the callback comes before D
// starts, and at 2 D is done before the sequence is.
TEST_F(SequenceTest, PlacesItemsAndFiresInTimeOrder) {
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    auto tween = [&](float* v, float dur, const std::string& name) {
        return tm.To(v, 1.f, dur).SetEase(Ease::Linear).OnStart(Note(name + ".start")).OnComplete(
            Note(name + ".done"));
    };
    Sequence s = tm.CreateSequence()
                     .Append(tween(&a, 1.f, "A"))          // 0 .. 1
                     .Join(tween(&b, 0.5f, "B"))           // 0 .. 0.5
                     .AppendInterval(0.5f)                 // end at 1.5
                     .AppendCallback(Note("cb"))           // 1.5
                     .Insert(0.25f, tween(&c, 0.25f, "C"))  // 0.25 .. 0.5
                     .Append(tween(&d, 0.5f, "D"))          // 1.5 .. 2
                     .OnComplete(Note("seq.done"));
    // The length is where the last item ends: A takes 1, the interval 0.5 and D 0.5. B and C lie
    // inside that span and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.f);

    Step(0.125f, 10);  // 1.25 s: inside the interval
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(d, 0.f);
    // Six more steps of 0.125 bring the time from 1.25 to exactly 2, where D and the sequence both
    // end.
    Step(0.125f, 6);
    EXPECT_EQ(d, 1.f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{
                          At("A.start", 0.125f), At("B.start", 0.125f), At("C.start", 0.25f),
                          At("B.done", 0.5f), At("C.done", 0.5f), At("A.done", 1.f), At("cb", 1.5f),
                          At("D.start", 1.5f), At("D.done", 2.f), At("seq.done", 2.f)}));
}

TEST_F(SequenceTest, BigStepStillRunsItemsInOrder) {
    float x = 1.f;
    tm.CreateSequence()
        .Append(tm.To(&x, 2.f, 0.5f).OnComplete(Note("first")))
        .Append(tm.To(&x, 5.f, 0.5f).OnStart(Note("second")))
        .AppendCallback(Note("end"));
    // One step of 3 s covers the whole sequence of 1 s. Both tweens write x, so ending at 5 shows
    // that the second was applied last; the events share the time 3 because the clock moved only
    // once.
    Step(3.f);
    EXPECT_EQ(x, 5.f);
    EXPECT_EQ(events, (std::vector<std::string>{At("first", 3.f), At("second", 3.f), At("end", 3.f)}));
}

TEST_F(SequenceTest, DelayPrependIntervalAndNestedDelay) {
    float x = 0.f, y = 0.f;
    tm.CreateSequence()
        .Append(tm.To(&x, 1.f, 0.5f).SetEase(Ease::Linear))
        .Append(tm.To(&y, 1.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f))  // moves from 1.25 to 1.75 after the prepend
        .PrependInterval(0.25f)
        .SetDelay(0.25f);
    // In manager time the sequence's delay ends at 0.25 and the prepended interval at 0.5, so x
    // moves from 0.5 to 1 and has not left 0 yet.
    Step(0.25f, 2);
    EXPECT_EQ(x, 0.f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(0.25f, 3);  // 1.5 s: the second tween's delay ends
    EXPECT_EQ(y, 0.f);
    // At 1.75 s y is halfway through its move, which runs from 1.5 to 2: the sequence's delay of
    // 0.25 comes on top of 1.25 in its own time.
    Step(0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(SequenceTest, RestartLoopsRewindTheValue) {
    // Pulse out and back on one value, twice.
    float scale = 1.f;
    int loops = 0;
    tm.CreateSequence()
        .Append(tm.To(&scale, 2.f, 0.5f).SetEase(Ease::Linear))
        .Append(tm.To(&scale, 1.f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2)
        .OnStepComplete([&] { ++loops; });
    // At 0.75 s the second tween is halfway from 2 back to 1. The next check sees the same 1.5,
    // but on the way up in the second loop.
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(scale, 1.5f);
    Step(0.25f, 2);  // 1.25 s: a quarter into the second loop
    EXPECT_FLOAT_EQ(scale, 1.5f);
    // These steps end exactly at 2 s. The step callback runs for the last loop as well, which
    // makes two.
    Step(0.25f, 3);
    EXPECT_EQ(scale, 1.f);
    EXPECT_EQ(loops, 2);
}

TEST_F(SequenceTest, YoyoPlaysBackAndFiresCallbacksForwardOnly) {
    float x = 0.f;
    int calls = 0;
    Sequence s = tm.CreateSequence()
                     .Append(tm.To(&x, 1.f, 1.f).SetEase(Ease::Linear))
                     .InsertCallback(0.5f, [&] { ++calls; })
                     .SetLoops(3, LoopType::Yoyo);
    // At 1.5 s the second loop is playing backward and stands right on the callback's time, yet
    // the count stays at 1.
    Step(0.25f, 6);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(calls, 1);
    Step(0.25f, 4);  // 2.5 s: forward again
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(calls, 2);
    // An odd number of yoyo loops ends on a forward pass, so x stays at 1; an even number would
    // leave it at 0.
    Step(0.25f, 2);
    EXPECT_EQ(x, 1.f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillingATweenInsideLeavesTheRestRunning) {
    float a = 0.f, b = 0.f;
    // Only the address of owner is used, as the target by which the tween is found.
    const int owner = 0;
    bool done = false;
    Sequence s = tm.CreateSequence()
                     .Append(tm.To(&a, 1.f, 1.f).SetTarget(&owner))
                     .Join(tm.To(&b, 1.f, 1.f))
                     .OnComplete([&] { done = true; });
    Step(0.25f);
    const float frozen = a;
    EXPECT_TRUE(tm.IsTweening(&owner));
    // Only the tween carrying this target is killed. It keeps its value, while its neighbour and
    // the sequence run on to their normal end.
    EXPECT_EQ(tm.Kill(&owner), 1);
    Step(0.25f, 3);
    EXPECT_EQ(a, frozen);
    EXPECT_EQ(b, 1.f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillFromItsOwnCallbackAndByTarget) {
    float x = 0.f;
    Sequence s;
    int killed = 0, after = 0;
    // The callback captures s by reference and runs only when time is stepped, after s has been
    // assigned, so it kills the right sequence.
    s = tm.CreateSequence()
            .AppendCallback([&] { s.Kill(); })
            .AppendCallback([&] { ++after; })
            .Append(tm.To(&x, 1.f, 1.f).OnKill([&] { ++killed; }))
            .OnKill([&] { ++killed; });
    Step(0.25f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(after, 0);
    // One kill is reported by the sequence and one by the tween inside it, though that tween never
    // began to move x.
    EXPECT_EQ(killed, 2);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(tm.ActiveCount(), 0);

    const int panel = 0;
    tm.CreateSequence().SetTarget(&panel).Append(tm.To(&x, 1.f, 1.f));
    // The result counts the sequence alone; the tween inside goes with it, as the active count of
    // 0 confirms.
    EXPECT_EQ(tm.Kill(&panel), 1);
    EXPECT_EQ(tm.ActiveCount(), 0);
}

TEST_F(SequenceTest, ExpiredLinkOfOneItemSkipsItOnly) {
    auto token = std::make_shared<int>(0);
    float a = 0.f, b = 0.f;
    float* raw = &a;
    tm.CreateSequence()
        .Append(tm.To([raw] { return *raw; }, [raw](float v) { *raw = v; }, 1.f, 1.f).SetLink(token))
        .Join(tm.To(&b, 1.f, 1.f));
    Step(0.25f);
    // Dropping the last owner expires the link. From then on the tween must not call its getter or
    // setter, while the joined tween finishes.
    token.reset();
    const float frozen = a;
    Step(0.25f, 3);
    EXPECT_EQ(a, frozen);
    EXPECT_EQ(b, 1.f);
}

TEST_F(SequenceTest, UnscaledSequence) {
    float x = 0.f;
    tm.CreateSequence().AppendInterval(0.5f).Append(tm.To(&x, 1.f, 0.5f).SetEase(Ease::Linear)).SetUpdate(true);
    // The first argument is scaled time and the second unscaled. With scaled time at 0, as in a
    // paused game, the sequence still advances 0.75 s: the interval of 0.5 and half of the tween.
    tm.Update(0.f, 0.75f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(SequenceTest, RefusesLateOrInvalidItems) {
    float x = 0.f;
    Tween running = tm.To(&x, 1.f, 1.f);
    Step(0.1f);
    Sequence s = tm.CreateSequence().Append(running);  // already started
    EXPECT_TRUE(gp::Log::Contains("already started"));
    // The endless tween is taken in despite the message. The next Append finds it already owned,
    // and the sequence's length of 1 s counts a single pass of it.
    Tween inner = tm.To(&x, 1.f, 1.f).SetLoops(-1);
    s.Append(inner);
    EXPECT_TRUE(gp::Log::Contains("endless loops"));
    tm.CreateSequence().Append(inner);
    EXPECT_TRUE(gp::Log::Contains("already belongs"));
    inner.Complete();
    EXPECT_TRUE(gp::Log::Contains("inside a sequence is ignored"));
    Step(0.1f);
    s.AppendInterval(1.f);
    EXPECT_TRUE(gp::Log::Contains("after the sequence started"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    // An empty handle is ignored and leaves the sequence running.
    s.Append(Tween());
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, EmptyAndCallbackOnlySequencesComplete) {
    int calls = 0;
    tm.CreateSequence().OnComplete([&] { ++calls; });
    tm.CreateSequence().AppendCallback([&] { ++calls; }).AppendCallback([&] { ++calls; });
    // An update with no elapsed time is enough to finish sequences of zero length: one completion
    // and two callbacks make 3.
    tm.Update(0.f, 0.f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(tm.ActiveCount(), 0);

    // Endless and of no length: its callback runs once per update.
    int ticks = 0;
    // Without a limit of one pass per update, an endless loop of zero length would never return.
    tm.CreateSequence().AppendCallback([&] { ++ticks; }).SetLoops(-1);
    Step(0.1f, 3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SequenceTest, GotoBackwardRewindsValues) {
    float x = 0.f, y = 0.f;
    int cb = 0;
    Sequence s = tm.CreateSequence()
                     .Append(tm.To(&x, 1.f, 1.f).SetEase(Ease::Linear))
                     .AppendCallback([&] { ++cb; })
                     .Append(tm.To(&y, 1.f, 1.f).SetEase(Ease::Linear));
    // The jump plays what lies between: x finishes, the callback at 1 runs, and y gets halfway.
    s.Goto(1.5f);
    EXPECT_EQ(x, 1.f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(cb, 1);
    s.Goto(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.f);
    s.Goto(1.5f);
    // Going back over the callback did not run it; only the two forward passes count.
    EXPECT_EQ(cb, 2);
    s.Complete();
    EXPECT_EQ(y, 1.f);
    EXPECT_FALSE(s.IsActive());
}
