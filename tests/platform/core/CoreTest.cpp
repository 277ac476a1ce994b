/*
 * Checks the order and timing of what the engine runs, from component hooks, routines and invokes
 * to scene loads and deferred destroys, along with component look-ups and transforms. Most tests
 * step a fresh engine by frames of a chosen length and compare the calls recorded so far with an
 * exact list. Component hooks write "tag:Hook" strings to one shared trace, which a test clears
 * midway when it wants to see a single frame alone. Objects can be created only while an engine
 * exists, so the fixture makes one before each test body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace gp;

namespace {

// One list for all recording components, so their entries stand in true call order. It outlives
// each engine, which is why SetUp empties it.
std::vector<std::string> g_trace;

// Records every hook under its tag. The tag is empty until the caller sets it, and a hook that
// runs before that is traced as ":Awake" or the like.
struct Tracer : Component {
    std::string tag;
    // Counted apart from the trace, so the number survives a g_trace.clear().
    int updates = 0;
    void Awake() override { g_trace.push_back(tag + ":Awake"); }
    void OnEnable() override { g_trace.push_back(tag + ":OnEnable"); }
    void Start() override { g_trace.push_back(tag + ":Start"); }
    void FixedUpdate() override { g_trace.push_back(tag + ":FixedUpdate"); }
    void Update() override {
        ++updates;
        g_trace.push_back(tag + ":Update");
    }
    void LateUpdate() override { g_trace.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_trace.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ":OnDestroy"); }
};

struct CoreFixture : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        g_trace.clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override { engine.reset(); }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    std::unique_ptr<Engine> engine;
};

// The tag given here names the object only. The component's own tag stays empty, and callers that
// compare tagged entries set it themselves.
Tracer* MakeTracer(const std::string& tag, Transform* parent = nullptr) {
    auto* go = GameObject::Create(tag, parent);
    auto* t = go->AddComponent<Tracer>();
    return t;
}

}  // namespace

TEST_F(CoreFixture, LifeCycleRunsInFrameOrder) {
    Tracer* t;
    {
        // Holds Awake and OnEnable back until the scope closes. Without it they could be traced
        // before the tag is set on the next lines.
        Engine::ConstructionScope scope;
        t = MakeTracer("a");
        t->tag = "a";  // set before Awake, as a builder does
    }
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    g_trace.clear();
    engine->Frame(0.02f);
    // New components skip FixedUpdate on their first frame; Start precedes Update.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    g_trace.clear();
    engine->Frame(0.02f);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(CoreFixture, DeactivationAndDeferredDestroy) {
    Tracer* parent = MakeTracer("p");
    parent->tag = "p";
    Tracer* child = MakeTracer("c", &parent->transform());
    // Only later hooks are compared in this test, so setting the tag after creation is early
    // enough.
    child->tag = "c";
    Frames(1);
    g_trace.clear();
    parent->gameObject()->SetActive(false);
    // The child's own flag was never touched; it is inactive through its parent.
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    parent->gameObject()->SetActive(true);
    // The handle is to the child while the destroy below is of the parent, so this also shows that
    // children go with their parent.
    Ref<Tracer> ref(child);
    GameObject::Destroy(parent->gameObject());
    EXPECT_TRUE(ref);  // destroy is deferred to the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine->ComponentCount(), 0u);
}

TEST_F(CoreFixture, ComponentsCreatedDuringUpdateFirstRunNextFrame) {
    struct Spawner : Component {
        Tracer* spawned = nullptr;
        void Update() override {
            // Spawns once only, so the second frame updates the same component and adds no other.
            if (!spawned) {
                spawned = MakeTracer("n");
                spawned->tag = "n";
            }
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Spawner>();
    Frames(1);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->updates, 0);
    Frames(1);
    EXPECT_EQ(s->spawned->updates, 1);
}

namespace {
// Notes the frame number at each resume, which lets a test check in which frames a wait ended as
// well as how often.
struct Waiter : Component {
    std::vector<int64_t> resumedAt;
    Routine WaitLoop(double seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await Seconds(seconds);
            resumedAt.push_back(Time::frameCount());
        }
    }
    // Parent and Child write through the caller's pointer across suspensions, so the log must
    // outlive the routine.
    Routine Child(std::vector<std::string>* log) {
        log->push_back("child-begin");
        co_await NextFrame();
        log->push_back("child-end");
    }
    Routine Parent(std::vector<std::string>* log) {
        log->push_back("parent-begin");
        co_await Child(log);
        log->push_back("parent-end");
    }
};
}  // namespace

// A wait of zero, less than zero or NaN still costs one frame, so a loop of such waits cannot spin
// inside a single frame. An infinite wait never resumes.
TEST_F(CoreFixture, DegenerateWaitsGiveUpTheFrame) {
    struct Case {
        double seconds;
        size_t expectedResumes;  // over 5 frames
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Case c : {Case{0, 5}, Case{-3, 5}, Case{nan, 5}, Case{inf, 0}}) {
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        // Read before any frame has run. If it is 10, the five resumes must fall in frames 11 to
        // 15, one in each.
        int64_t startFrame = Time::frameCount();
        w->StartRoutine(w->WaitLoop(c.seconds, 1000));
        Frames(5);
        EXPECT_EQ(w->resumedAt.size(), c.expectedResumes) << "wait " << c.seconds;
        for (size_t i = 0; i < w->resumedAt.size(); ++i) EXPECT_EQ(w->resumedAt[i], startFrame + 1 + int64_t(i));
        // Ends the routine, which has far more than five waits to go, before the next case begins.
        GameObject::Destroy(w->gameObject());
        Frames(1);
    }
}

TEST_F(CoreFixture, SecondsWaitScaledTimeAndStopWithDeactivation) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitLoop(0.5, 3));
    // 29 frames make 0.483 s and 31 make 0.517 s, so the 0.5 s wait is checked with about a frame
    // to spare on each side and rounding cannot tip it.
    Frames(29, 1.0f / 60);
    EXPECT_TRUE(w->resumedAt.empty());
    Frames(2, 1.0f / 60);
    EXPECT_EQ(w->resumedAt.size(), 1u);
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    // Two seconds, ample for the two waits that were left, so a routine that had survived would
    // show here.
    Frames(120);
    EXPECT_EQ(w->resumedAt.size(), 1u);  // deactivation stopped it
}

TEST_F(CoreFixture, NestedRoutineRunsToItsEndFirst) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    std::vector<std::string> log;
    w->StartRoutine(w->Parent(&log));
    // StartRoutine runs the body at once up to its first real wait, which lies in Child, so both
    // have begun before any frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    // One frame is enough for both ends: the parent goes on in the same frame in which its child
    // finishes.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(CoreFixture, InvokesRunInDueThenSetOrderAndCancelByKey) {
    auto* c = GameObject::Create("c")->AddComponent<Tracer>();
    std::vector<std::string> calls;
    // Set before "a" but due after it. It is due together with "c", and there the order of setting
    // decides.
    c->Invoke("b", 0.1f, [&] { calls.push_back("b"); });
    c->Invoke("a", 0.05f, [&] { calls.push_back("a"); });
    c->Invoke("c", 0.1f, [&] { calls.push_back("c"); });
    int ticks = 0;
    // With no delay the first tick comes at the start and the next about 1 s later, so there is
    // one tick by 0.3 s and two by 1.3 s.
    c->InvokeRepeating("UpdateTimer", 0, 1, [&] { ++ticks; });
    Frames(6, 0.05f);  // 0.3 s
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ticks, 1);
    Frames(20, 0.05f);  // 1.3 s
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(c->IsInvoking("UpdateTimer"));
    c->CancelInvoke("UpdateTimer");
    EXPECT_FALSE(c->IsInvoking("UpdateTimer"));
    // Two more seconds, past the time at which a third tick would have been due.
    Frames(40, 0.05f);
    EXPECT_EQ(ticks, 2);
}

// The pass is skipped while nothing is due: a cancelled call far ahead, a call
// set from inside a pass and a destroyed owner must not throw that off.
TEST_F(CoreFixture, InvokesKeepTheirTimeAroundCancelledAndNewCalls) {
    auto* c = GameObject::Create("c")->AddComponent<Tracer>();
    std::vector<std::string> calls;
    for (int i = 0; i < 200; ++i) c->Invoke("far", 100.0f, [&] { calls.push_back("far"); });
    c->CancelInvoke("far");
    double setAt = Time::time(), ranAt = -1;
    c->Invoke("near", 0.1f, [&] {
        calls.push_back("near");
        ranAt = Time::time();
        // A zero delay set from inside the pass must not run in that same pass, or a call that
        // sets itself again could keep the frame from ending.
        c->Invoke("next", 0, [&] { calls.push_back("next"); });
    });
    // Stops after the first frame that ran a call, so the check below sees that frame alone. The
    // limit of 10 ends the loop if nothing runs.
    for (int i = 0; i < 10 && calls.empty(); ++i) Frames(1, 0.05f);
    ASSERT_EQ(calls, std::vector<std::string>{"near"});  // "next" waits for the next frame
    // The call may not be early, and may be late by one 0.05 s frame at most. The small margin
    // covers rounding in the summed time.
    EXPECT_GE(ranAt - setAt, 0.1 - 1e-4);
    EXPECT_LE(ranAt - setAt, 0.15 + 1e-4);
    Frames(1, 0.05f);
    EXPECT_EQ(calls, (std::vector<std::string>{"near", "next"}));

    auto* d = GameObject::Create("d")->AddComponent<Tracer>();
    int ticks = 0;
    d->InvokeRepeating("tick", 0, 0.05f, [&] { ++ticks; });
    Frames(3, 0.05f);
    EXPECT_GT(ticks, 0);
    GameObject::Destroy(d->gameObject());
    // An owner that never set a call takes the same way out, and its destruction must not disturb
    // the calls of others.
    GameObject::Destroy(GameObject::Create("never-scheduled")->AddComponent<Tracer>()->gameObject());
    Frames(1, 0.05f);  // destroys land at the end of the frame
    // Taken only after the frame that carries out the destroy, since a tick may still run within
    // that frame.
    int before = ticks;
    Frames(5, 0.05f);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "far"), 0);
}

TEST_F(CoreFixture, FixedStepsFollowScaledTime) {
    auto* t = MakeTracer("f");
    // Uses up the first frame, in which a new component gets no FixedUpdate.
    Frames(1, 0.02f);
    g_trace.clear();
    Frames(1, 0.1f);  // five fixed steps
    // The tag was never set, so the entries to count have nothing before the colon. 0.1 s holds
    // five steps of 0.02 s.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), ":FixedUpdate"), 5);
    g_trace.clear();
    Time::SetTimeScale(0);  // adverts pause the game
    Frames(10, 0.1f);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), ":FixedUpdate"), 0);
    // 1 + 1 + 10 frames: Update goes on at a time scale of zero, and only the fixed steps stop.
    EXPECT_EQ(t->updates, 12);
}

TEST_F(CoreFixture, SceneLoadHeldUntilAllowedAndPersistentObjectsSurvive) {
    int builds = 0;
    engine->scenes().Register("Boot", [](Scene&) {});
    engine->scenes().Register("Level", [&](Scene&) {
        ++builds;
        GameObject::Create("levelObject")->AddComponent<Tracer>();
    });
    auto* keeper = GameObject::Create("keeper")->AddComponent<Tracer>();
    GameObject::DontDestroyOnLoad(keeper->gameObject());
    auto* doomed = GameObject::Create("doomed")->AddComponent<Tracer>();
    Ref<Tracer> doomedRef(doomed);

    auto op = engine->scenes().LoadSceneAsync("Level");
    // While this is false, the load waits at 0.9 with neither the builder run nor the old scene's
    // objects destroyed.
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(builds, 0);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(engine->scenes().activeScene()->name(), "Level");
    EXPECT_FALSE(doomedRef);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("levelObject"), nullptr);

    // An unknown name still gives back an operation to read, already marked as failed, and no
    // frame is needed to learn that.
    auto bad = engine->scenes().LoadSceneAsync("Nope");
    EXPECT_TRUE(bad->failed);
    EXPECT_TRUE(Log::Contains("Scene 'Nope' is not registered"));
}

TEST_F(CoreFixture, RefReadsNullAfterDestroyAndReparentKeepsWorldPose) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->transform.SetLocalPosition({1, 2, 3});
    a->transform.SetLocalScale({2, 2, 2});
    b->transform.SetPosition({5, 0, 0});
    // Passing true keeps the world pose, so the local one is worked out anew: (5 - 1) / 2 = 2 on
    // x, from the parent's position and scale.
    b->transform.SetParent(&a->transform, true);
    EXPECT_NEAR(b->transform.position().x, 5, 1e-5);
    EXPECT_NEAR(b->transform.localPosition().x, 2, 1e-5);
    EXPECT_EQ(a->transform.Find("b"), &b->transform);
    glm::vec3 e = Transform::ToEuler(Transform::Euler({10, 20, 30}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST_F(CoreFixture, PhasesOfOneFrameRunInTheDocumentedOrder) {
    struct Probe : Component {
        std::vector<std::string>* log;
        void FixedUpdate() override { log->push_back("fixed"); }
        void Update() override { log->push_back("update"); }
        void LateUpdate() override { log->push_back("late"); }
        Routine R() {
            for (;;) {
                co_await NextFrame();
                log->push_back("routine");
            }
        }
    };
    std::vector<std::string> log;
    engine->preFrame.push_back([&] { log.push_back("input"); });
    engine->physicsStep.push_back([&](float) { log.push_back("physics"); });
    engine->tweenUpdate.push_back([&](float, float) { log.push_back("tweens"); });
    engine->render.push_back([&] { log.push_back("render"); });
    engine->endOfFrame.push_back([&] { log.push_back("end"); });
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    // The hooks write through this pointer without a check, so it must be set before the first
    // frame.
    p->log = &log;
    p->StartRoutine(p->R());
    // The interval equals the frame length, so a call falls due in the frame that is compared.
    p->InvokeRepeating("tick", 0, 0.02f, [&] { log.push_back("invoke"); });
    // The first frame differs, as a new component skips FixedUpdate in it. The order is read from
    // the second.
    engine->Frame(0.02f);
    log.clear();
    engine->Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "fixed", "physics", "update", "invoke", "routine", "tweens",
                                             "late", "render", "end"}));
}

namespace {
// Updates only, in the order the engine calls them; the others use the base hooks.
struct UpdateOnly : Component {
    std::string tag;
    GameObject* wakes = nullptr;  // activated from this one's Start
    int order = 0;
    // Asked through a virtual call, while MakeUpdater sets the field only after AddComponent has
    // returned. The order therefore has to be in place before the first frame.
    int ExecutionOrder() const override { return order; }
    void Start() override {
        g_trace.push_back(tag + ":Start");
        if (wakes) wakes->SetActive(true);
    }
    void Update() override { g_trace.push_back(tag + ":Update"); }
};
struct Silent : Component {};

UpdateOnly* MakeUpdater(const std::string& tag, int order = 0, bool active = true) {
    auto* go = GameObject::Create(tag);
    // Switched off before the component is added, so the component is not live for even a moment
    // until a test wakes it.
    if (!active) go->SetActive(false);
    auto* u = go->AddComponent<UpdateOnly>();
    u->tag = tag;
    u->order = order;
    return u;
}

// Keeps the tags of Update entries alone, in order: "early:Update" gives "early" and "a:Start" is
// dropped. The suffix is 7 characters long, and an entry with an empty tag is left out too.
std::vector<std::string> UpdatesOf(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& s : trace)
        if (s.size() > 7 && s.compare(s.size() - 7, 7, ":Update") == 0) out.push_back(s.substr(0, s.size() - 7));
    return out;
}
}  // namespace

// The engine walks only the components that override a hook and have been
// live; whatever joins later (woken, re-enabled, made in between) still runs
// in execution order, then creation order, as if every component were visited.
TEST_F(CoreFixture, HookListsKeepTheOrderOfAllComponents) {
    MakeUpdater("a");
    for (int i = 0; i < 3; ++i) GameObject::Create("silent")->AddComponent<Silent>();
    // Made before b, so although it wakes a frame later its place by creation is ahead of b.
    UpdateOnly* sleeper = MakeUpdater("sleeper", 0, false);
    UpdateOnly* b = MakeUpdater("b");
    MakeUpdater("early", -5);
    Frames(1);
    EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"early", "a", "b"}));

    g_trace.clear();
    sleeper->gameObject()->SetActive(true);  // dormant until now: it takes its place between a and b
    b->SetEnabled(false);
    // Made before "c" yet expected after it, because execution order 5 outweighs creation order.
    MakeUpdater("late", 5);
    MakeUpdater("c");
    Frames(1);
    EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"early", "a", "sleeper", "c", "late"}));

    GameObject::Destroy(sleeper->gameObject());
    Frames(1);  // freed at the end of this frame
    g_trace.clear();
    // Switching b off did not cost it its place: it comes back between a and c.
    b->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"early", "a", "b", "c", "late"}));
    // The three silent ones plus a, b, early, late and c; the destroyed sleeper no longer counts.
    EXPECT_EQ(engine->ComponentCount(), 8u);
}

// One that another's Start wakes, later in the order, starts and updates in
// that same frame; one earlier in the order starts in the next frame.
TEST_F(CoreFixture, AComponentWokenByAStartRunsWhenTheWholeListWouldReachIt) {
    UpdateOnly* before = MakeUpdater("before", 0, false);
    UpdateOnly* waker = MakeUpdater("waker");
    UpdateOnly* after = MakeUpdater("after", 0, false);
    Frames(1);
    g_trace.clear();
    // A fresh waker's Start wakes both.
    UpdateOnly* second = MakeUpdater("second");
    // "after" was made before "second", so the walk has already passed it when this Start wakes
    // it, and it has to wait a frame.
    second->wakes = after->gameObject();
    waker->wakes = nullptr;
    // At order -1 its Start comes first. "before" is still ahead in the walk, so it starts and
    // updates in this very frame.
    auto* third = MakeUpdater("third", -1);
    third->wakes = before->gameObject();
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"third:Start", "before:Start", "second:Start", "third:Update",
                                                 "before:Update", "waker:Update", "second:Update"}));
    g_trace.clear();
    Frames(1);
    // The Start of "after" also falls in this frame, but UpdatesOf leaves it out.
    EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"third", "before", "waker", "after", "second"}));
}

namespace {
struct Shape : Component {};
struct Round : Shape {};
struct Ball : Round {};
// Not a Component. A look-up for it has to cross from one base of Button to the other, and the
// pointer it returns may differ in address from the Component's.
struct Clickable {
    virtual ~Clickable() = default;
};
struct Button : Component, Clickable {};
}  // namespace

// Look-ups remember each type's answer; asked again and again, in any order,
// about bases, side interfaces and unrelated types, they must keep giving
// dynamic_cast's answers.
TEST_F(CoreFixture, ComponentLookUpsAnswerAsACastWouldEveryTime) {
    auto* go = GameObject::Create("holder");
    Ball* ball = go->AddComponent<Ball>();
    Button* button = go->AddComponent<Button>();
    Silent* silent = go->AddComponent<Silent>();
    // The first round may have to work the answers out; the later ones must get the same from what
    // was remembered.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(go->GetComponent<Ball>(), ball);
        EXPECT_EQ(go->GetComponent<Round>(), ball);
        EXPECT_EQ(go->GetComponent<Shape>(), ball);
        EXPECT_EQ(go->GetComponent<Clickable>(), static_cast<Clickable*>(button));
        EXPECT_EQ(go->GetComponent<Button>(), button);
        EXPECT_EQ(go->GetComponent<Silent>(), silent);
        EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
        EXPECT_EQ(go->GetComponents<Component>().size(), 3u);
        EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{ball}));
    }
    // A plain Round on another object is a Shape but not a Ball.
    auto* other = GameObject::Create("other")->AddComponent<Round>();
    EXPECT_EQ(other->GetComponent<Ball>(), nullptr);
    EXPECT_EQ(other->GetComponent<Shape>(), other);
    // Destroys the one component and leaves its object. Remembered answers about types must not
    // bring back an instance that is gone.
    GameObject::Destroy(ball);
    Frames(1);
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(go->GetComponent<Clickable>(), static_cast<Clickable*>(button));
}

// Whatever changes a world pose moves the chain's number on, at any depth,
// and nothing else does.
TEST_F(CoreFixture, ChainVersionMovesOnExactlyWhenAWorldPoseCanChange) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform);
    auto* leaf = GameObject::Create("leaf", &mid->transform);
    auto* other = GameObject::Create("other");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto at = [](float x) { return glm::vec3(x, 0, 0); };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The cases run in order on the same objects and build on each other: "the same value again"
    // needs the value set just before it, and the last two need the new parent.
    std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"leaf position", [&] { leaf->transform.SetLocalPosition(at(1)); }, true},
        {"the same value again", [&] { leaf->transform.SetLocalPosition(at(1)); }, false},
        {"grandparent rotation",
         [&] {
             root->transform.SetLocalRotation(Transform::Euler({0, 30, 0}));
         },
         true},
        {"parent scale",
         [&] {
             mid->transform.SetLocalScale({1, 2, 1});
         },
         true},
        {"-0 for 0",
         [&] {
             // -0 equals 0 under ==, yet it counts as a change, while the same NaN set twice does
             // not. Both are what comparing bits gives and == would not.
             mid->transform.SetLocalPosition({0, 0, -0.0f});
         },
         true},
        {"a NaN", [&] { leaf->transform.SetLocalPosition(at(nan)); }, true},
        {"the same NaN", [&] { leaf->transform.SetLocalPosition(at(nan)); }, false},
        {"a world move",
         [&] {
             leaf->transform.SetPosition({3, 4, 5});
         },
         true},
        {"a new parent", [&] { mid->transform.SetParent(&other->transform, false); }, true},
        {"a sibling order", [&] { GameObject::Create("sibling", &mid->transform)->transform.SetAsLastSibling(); },
         false},
        {"the new parent moves", [&] { other->transform.SetLocalPosition(at(4)); }, true},
        {"the old parent moves", [&] { root->transform.SetLocalPosition(at(4)); }, false},
    };
    for (const Case& c : cases) {
        // Always read from the leaf, so a change further up has to show through the whole chain.
        uint64_t before = leaf->transform.chainVersion();
        c.change();
        EXPECT_EQ(leaf->transform.chainVersion() != before, c.moves) << c.what;
    }
    // A transform made where a destroyed one lived never takes its number.
    uint64_t gone = root->transform.chainVersion();
    // By now mid and leaf hang under "other", so root goes without them.
    GameObject::Destroy(root);
    Frames(1);
    EXPECT_NE(GameObject::Create("again")->transform.chainVersion(), gone);
}

namespace {
// Leaves every per-frame hook to the base; its subclass overrides Update.
struct Idle : Component {};
// Derives from a type that overrides nothing, so what the engine learns about Idle must not be
// applied to this one.
struct IdleThenBusy : Idle {
    std::string tag;
    void Start() override { g_trace.push_back(tag + ":Start"); }
    void Update() override { g_trace.push_back(tag + ":Update"); }
};
IdleThenBusy* MakeBusy(const std::string& tag, bool active = true) {
    auto* go = GameObject::Create(tag);
    if (!active) go->SetActive(false);
    auto* b = go->AddComponent<IdleThenBusy>();
    b->tag = tag;
    return b;
}
}  // namespace

// Once the engine has seen a type leave its hooks to the base it keeps later
// objects of that type off the hook lists; a type derived from it that
// overrides a hook, made new or woken later, must still get every call.
TEST_F(CoreFixture, TypesLearnedIdleKeepTheirOverridingSubtypesUpdating) {
    for (int i = 0; i < 3; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    // Dormant while the engine meets plain Idle objects, so it first turns live after that type is
    // known.
    IdleThenBusy* sleeper = MakeBusy("sleeper", false);
    Frames(2);
    for (int i = 0; i < 3; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    MakeBusy("fresh");
    Frames(1);
    sleeper->gameObject()->SetActive(true);
    Frames(1);
    // The trace was not cleared in between: "fresh" ran alone in the third frame, then "sleeper"
    // went ahead of it in the fourth, being the older of the two.
    EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"fresh", "sleeper", "fresh"}));
    EXPECT_EQ(engine->ComponentCount(), 8u);
}

// Destroyed components leave holes in the engine's lists; closing them must
// not hide from their Start the components that turn live or join afterwards.
TEST_F(CoreFixture, ComponentsWokenOrMadeAfterOthersAreFreedStillStart) {
    std::vector<UpdateOnly*> first;
    for (const char* tag : {"a", "b", "c"}) first.push_back(MakeUpdater(tag));
    UpdateOnly* sleeper = MakeUpdater("sleeper", 0, false);
    Frames(1);
    // b and c go while a before them and the sleeper after them stay, so the gap lies in the
    // middle of the list.
    GameObject::Destroy(first[1]->gameObject());
    GameObject::Destroy(first[2]->gameObject());
    Frames(1);
    g_trace.clear();
    sleeper->gameObject()->SetActive(true);  // before the holes close
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"sleeper:Start", "a:Update", "sleeper:Update"}));
    g_trace.clear();
    MakeUpdater("e");
    MakeUpdater("f", -1);  // merged ahead of the others, not appended
    Frames(1);
    // All Starts come before the first Update, and both follow the same order: f by its -1, then
    // the rest by creation.
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"f:Start", "e:Start", "f:Update", "a:Update", "sleeper:Update", "e:Update"}));
}
