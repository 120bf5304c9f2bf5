// Multicast events: call order, removal by identity, changes to the list during a call, nesting.

#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vornak::engine;

namespace {

using Lines = std::vector<std::string>;

struct Listener {
    std::string name;
    Lines* log;
    void OnPing(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { log->push_back(name + " other:" + std::to_string(v)); }
};

// Subscribes in the base class's method, unsubscribes from the derived one: the same handler.
struct BaseListener {
    virtual ~BaseListener() = default;
    int calls = 0;
    void OnPing(int) { ++calls; }
};
struct DerivedListener : BaseListener {
    int extra = 0;
};

TEST(Event, CallsInSubscriptionOrderAndRemovesByIdentity) {
    Lines log;
    Listener a{"a", &log}, b{"b", &log};
    Event<int> e;
    e.Add<&Listener::OnPing>(&a);
    e.Add<&Listener::OnPing>(&b);
    EventToken t = e.Add([&](int v) { log.push_back("fn:" + std::to_string(v)); });
    e.Add<&Listener::OnOther>(&a);
    e.Add<&Listener::OnPing>(&a);  // twice, as multicast lists allow
    e.Invoke(1);
    EXPECT_EQ(log, (Lines{"a:1", "b:1", "fn:1", "a other:1", "a:1"}));

    // Removing a (member, object) pair takes its last subscription only and leaves other
    // methods of the same object and the same method of other objects alone.
    log.clear();
    e.Remove<&Listener::OnPing>(&a);
    e.Invoke(2);
    EXPECT_EQ(log, (Lines{"a:2", "b:2", "fn:2", "a other:2"}));

    log.clear();
    e.Remove(t);
    e.Remove(t);  // a second removal finds nothing
    e.Remove(EventToken{0});
    e.Remove<&Listener::OnPing>(&a);
    e.Remove<&Listener::OnPing>(&a);  // nothing left to remove
    e.Invoke(3);
    EXPECT_EQ(log, (Lines{"b:3", "a other:3"}));
    EXPECT_EQ(e.Count(), 2u);

    e.RemoveAll(&a);
    EXPECT_EQ(e.Count(), 1u);
    e.Clear();
    EXPECT_TRUE(e.Empty());
    e.Invoke(4);
}

TEST(Event, IdentityDoesNotDependOnThePointerTypeUsed) {
    DerivedListener d;
    Event<int> e;
    e.Add<&BaseListener::OnPing>(&d);                                 // through the derived pointer
    e.Remove<&BaseListener::OnPing>(static_cast<BaseListener*>(&d));  // through the base pointer
    e.Invoke(1);
    EXPECT_EQ(d.calls, 0);
    EXPECT_TRUE(e.Empty());

    e.Add<&BaseListener::OnPing>(static_cast<BaseListener*>(&d));
    e.Remove<&BaseListener::OnPing>(&d);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, ChangesDuringACall) {
    Lines log;
    Event<int> e;
    Listener late{"late", &log}, victim{"victim", &log};
    EventToken self = 0;
    e.Add([&](int v) {
        log.push_back("first:" + std::to_string(v));
        if (v == 1) {
            // Added now: not called by this call, called by the next one.
            e.Add<&Listener::OnPing>(&late);
            // Removed now: not called any more, this call included.
            e.Remove<&Listener::OnPing>(&victim);
        }
    });
    e.Add<&Listener::OnPing>(&victim);
    self = e.Add([&](int v) {
        log.push_back("once:" + std::to_string(v));
        e.Remove(self);                                  // removing itself while it runs
        for (int i = 0; i < 64; ++i) e.Add([](int) {});  // grow the list while it is walked
        for (int i = 0; i < 64; ++i) e.Remove(self + 1 + static_cast<EventToken>(i));
    });
    e.Invoke(1);
    EXPECT_EQ(log, (Lines{"first:1", "once:1"}));
    log.clear();
    e.Invoke(2);
    EXPECT_EQ(log, (Lines{"first:2", "late:2"}));
}

TEST(Event, NestedInvoke) {
    Lines log;
    Event<int> e;
    EventToken second = 0;
    e.Add([&](int v) {
        log.push_back("outer:" + std::to_string(v));
        if (v > 0) e.Invoke(v - 1);
    });
    second = e.Add([&](int v) {
        log.push_back("second:" + std::to_string(v));
        // Removed inside the inner call: the outer call must not reach it either.
        if (v == 0) e.Remove(second);
    });
    e.Invoke(1);
    EXPECT_EQ(log, (Lines{"outer:1", "outer:0", "second:0"}));
    EXPECT_EQ(e.Count(), 1u);
}

}  // namespace
