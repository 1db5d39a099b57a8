/*
 * Checks when a Ref retains and releases, using the reference count and a counter of destroyed
 * objects. The counter lives in the test, outside the object, so it can still be read after the
 * object is gone.
 */
#include <gtest/gtest.h>

#include "engine/Ref.h"

namespace {

struct Tracked : eng::RefCounted {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};
struct Derived : Tracked {
    using Tracked::Tracked;
};

TEST(EngineCoreRef, CopyRetainsAndLastReleaseDestroys) {
    int deaths = 0;
    eng::Ref<Tracked> a(new Tracked(&deaths));
    EXPECT_EQ(a->getReferenceCount(), 1);
    {
        eng::Ref<Tracked> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        EXPECT_TRUE(b == a);
    }
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(deaths, 0);
    a.reset();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(a);
}

TEST(EngineCoreRef, MoveTransfersWithoutRetain) {
    int deaths = 0;
    eng::Ref<Tracked> a(new Tracked(&deaths));
    // Moving empties the source instead of adding a reference, so the count stays at 1 through
    // both move construction and move assignment.
    eng::Ref<Tracked> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b->getReferenceCount(), 1);
    eng::Ref<Tracked> c;
    c = std::move(b);
    EXPECT_EQ(c->getReferenceCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(EngineCoreRef, AssignmentReleasesOldAndSurvivesSelfAssignment) {
    int deaths = 0;
    eng::Ref<Tracked> a(new Tracked(&deaths));
    eng::Ref<Tracked> b(new Tracked(&deaths));
    a = b; // the first object loses its only reference
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->getReferenceCount(), 2);
    auto& alias = a;
    a = alias;
    // Assigns the same object again as a raw pointer; the retain and the release must cancel out,
    // leaving the count at 2.
    a = a.get();
    EXPECT_EQ(b->getReferenceCount(), 2);
    EXPECT_EQ(deaths, 1);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST(EngineCoreRef, UpcastAndDynamicCastShareTheCount) {
    int deaths = 0;
    eng::Ref<Derived> d(new Derived(&deaths));
    eng::Ref<Tracked> base = d;
    EXPECT_EQ(d->getReferenceCount(), 2);
    auto back = eng::dynamicRef<Derived>(base);
    ASSERT_TRUE(back);
    EXPECT_EQ(d->getReferenceCount(), 3);
    struct Other : eng::RefCounted {};
    eng::Ref<eng::RefCounted> other(new Other);
    // A cast to an unrelated type gives an empty Ref.
    EXPECT_FALSE(eng::dynamicRef<Derived>(other));
    d.reset();
    base.reset();
    EXPECT_EQ(deaths, 0);
    // The Ref obtained by casting is the last owner, so the object dies here and not before.
    back.reset();
    EXPECT_EQ(deaths, 1);
}

} // namespace
