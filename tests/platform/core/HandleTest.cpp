// Handles that read as null once their object is gone: Ref's casts and the
// listeners tied to an owner.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace gp;

namespace {

struct Counter : Component {
    int hits = 0;
};
struct Other : Component {};

struct Handles : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
    }
    void Free(Object* o) {
        if (auto* c = dynamic_cast<Component*>(o))
            GameObject::Destroy(c->gameObject());
        else
            GameObject::Destroy(static_cast<GameObject*>(o));
        engine->Frame(1.0f / 60);  // destroys are flushed at the end of the frame
    }
    std::unique_ptr<Engine> engine;
};

}  // namespace

// Up-casts convert on their own; a down-cast has to say so.
static_assert(std::is_convertible_v<Ref<Counter>, Ref<Component>>);
static_assert(std::is_convertible_v<Ref<Counter>, Ref<Object>>);
static_assert(!std::is_convertible_v<Ref<Component>, Ref<Counter>>);
static_assert(!std::is_constructible_v<Ref<Counter>, Ref<Component>>);
static_assert(!std::is_constructible_v<Ref<Counter>, Ref<Other>>);

TEST_F(Handles, RefCastIsTheObjectOnlyWhenItIsAliveAndOfThatType) {
    Counter* counter = GameObject::Create("c")->AddComponent<Counter>();
    Ref<Component> asCounter = Ref<Counter>(counter);
    Ref<Component> asOther = Ref<Other>(GameObject::Create("o")->AddComponent<Other>());
    EXPECT_EQ(RefCast<Counter>(asCounter).get(), counter);
    EXPECT_FALSE(RefCast<Counter>(asOther));
    EXPECT_FALSE(RefCast<Counter>(Ref<Component>()));
    Ref<Counter> kept = RefCast<Counter>(asCounter);
    Free(counter);
    EXPECT_FALSE(kept) << "a cast handle expires with its object";
    EXPECT_FALSE(RefCast<Counter>(asCounter));
}

TEST_F(Handles, AnOwnedListenerStopsWithItsOwnerAndLetsGoOfItsCaptures) {
    Event<int> event;
    Counter* owner = GameObject::Create("owner")->AddComponent<Counter>();
    GameObject* bystander = GameObject::Create("bystander");
    auto capture = std::make_shared<int>(0);
    int unowned = 0, otherOwner = 0;
    event.Add(owner, [owner, capture](int n) { owner->hits += n; });
    event.Add([&unowned](int n) { unowned += n; });
    event.Add(bystander, [&otherOwner](int n) { otherOwner += n; });
    event.Invoke(2);
    EXPECT_EQ(owner->hits, 2);
    EXPECT_EQ(event.Count(), 3u);

    Free(owner);  // a raw call into it now would be a use after free (ASan)
    EXPECT_EQ(event.Count(), 2u);
    event.Invoke(3);
    EXPECT_EQ(unowned, 5);
    EXPECT_EQ(otherOwner, 5);
    EXPECT_EQ(capture.use_count(), 1) << "the dropped listener's captures are freed";
}

TEST_F(Handles, AnOwnedListenerIsRemovedByIdAndMayOutliveNothingItCalls) {
    Event<> event;
    Counter* a = GameObject::Create("a")->AddComponent<Counter>();
    Counter* b = GameObject::Create("b")->AddComponent<Counter>();
    uint64_t id = event.Add(a, [a] { ++a->hits; });
    // A listener that destroys another owner mid-call: the owner lives to
    // the end of the frame, so the rest of this call still reaches it.
    event.Add(b, [b] {
        ++b->hits;
        GameObject::Destroy(b->gameObject());
    });
    event.Add(b, [b] { ++b->hits; });
    event.Invoke();
    EXPECT_EQ(b->hits, 2);
    engine->Frame(1.0f / 60);
    event.Remove(id);
    event.Invoke();
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(event.Count(), 0u);
}
