// Every part of the engine's process-wide state lives in the engine context: a context made for a
// test sees none of the program's state and leaves none behind, and a reset brings every part
// back to a fresh context's.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/UnixClock.h"
#include "platform/input/Input.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"

namespace vornak::engine {
namespace {

// One part of the state: how a run leaves its mark on it, and whether the mark is there.
struct Part {
    // Shown in failure messages, and "store" is also matched by its text in the reset test, so
    // renaming that entry breaks the test.
    const char* name;
    // Both functions act on whichever context is current when they are called, so one Part serves
    // every context.
    std::function<void()> mark;
    std::function<bool()> marked;
};

// Built once and shared by the tests. A part added here is covered by each test that goes through
// MarkAll and ExpectAll.
const std::vector<Part>& Parts() {
    static const std::vector<Part> parts = {
        {"clocks",
         [] {
             // Sets two clock values, and the check reports a mark if either remains, so a reset
             // that restores just one of them still fails.
             Time::timeScale = 0.25f;
             Time::frameCount = 99;
         },
         [] { return Time::timeScale == 0.25f || Time::frameCount != 0; }},
        {"input", [] { Input::InjectTouchDown(Vector2(10.0f, 20.0f)); },
         [] { return Input::IsFingerHeld(0); }},
        {"store", [] { Store::SetInt("Context.Mark", 7); }, [] { return Store::HasKey("Context.Mark"); }},
        {"publisher", [] { PublisherSdk::SetPlayerCohort("marked"); },
         [] { return PublisherSdk::GetPlayerCohort() == "marked"; }},
        {"analytics memory", [] { SdkRecorder::Record("test", "Marked", nlohmann::json::object()); },
         [] { return SdkRecorder::Count("Marked") != 0; }},
        {"layer names", [] { LayerMask::AddLayer("ContextMark"); },
         [] { return LayerMask::NameToLayer("ContextMark") >= 0; }},
        {"render settings", [] { RenderSettings::fog = true; },
         [] { return static_cast<bool>(RenderSettings::fog); }},
        {"unix clock", [] { UnixClock::Set(1000); }, [] { return UnixClock::IsSet(); }},
        {"recent log", [] { Log::Warning("context mark"); },
         [] { return Log::RecentContains("context mark"); }},
    };
    return parts;
}

void MarkAll() {
    for (const Part& p : Parts()) p.mark();
}

// Uses EXPECT rather than ASSERT, so one run names every part that is in the wrong state, with
// `where` telling at which point.
void ExpectAll(bool marked, const char* where) {
    for (const Part& p : Parts()) EXPECT_EQ(p.marked(), marked) << p.name << " " << where;
}

// The tests mark the context that is current for the whole program, so it is reset on both sides
// of each test, store included; otherwise marks would carry over into the next test.
class EngineContextTest : public ::testing::Test {
protected:
    void SetUp() override { EngineContext::Reset(StoreReset::Erase); }
    void TearDown() override { EngineContext::Reset(StoreReset::Erase); }
};

TEST_F(EngineContextTest, TwoContextsAreIndependent) {
    MarkAll();
    {
        EngineContext fresh;
        // Making a context does not switch to it; Use does, until the end of its scope. Declared
        // after `fresh`, it is destroyed first, so the earlier context is current again before
        // `fresh` goes away.
        EngineContext::Use use(fresh);
        ExpectAll(false, "in a fresh context");
        EXPECT_TRUE(EngineContext::Clean());

        // Its own scene and objects, gone with it.
        auto scene = std::make_unique<Scene>();
        GameObject* go = scene->CreateGameObject("Local");
        Ref<GameObject> ref(go);
        EXPECT_EQ(Scene::Current(), scene.get());
        EXPECT_FALSE(EngineContext::Clean());
        MarkAll();
        scene.reset();
        EXPECT_FALSE(ref);
        // Clean() holds although MarkAll has just marked every part, so it answers for the scene
        // and its objects, not for the marks.
        EXPECT_TRUE(EngineContext::Clean());
    }
    ExpectAll(true, "back on the first context, untouched by the other");
    EXPECT_EQ(Scene::Current(), nullptr);
}

// Handles resolve in the current context only, and an object leaves the table it was made in,
// whichever context is current when it goes.
TEST_F(EngineContextTest, ObjectsOfTwoContextsNeverMeet) {
    auto home = std::make_unique<Scene>();
    GameObject* mine = home->CreateGameObject("Mine");
    const Ref<GameObject> mineRef(mine);
    // Counted while the first context is current, and compared below once it is current again. The
    // check asks only for a drop, as a game object may take other objects with it.
    const size_t homeLive = Object::LiveCount();
    {
        EngineContext other;
        EngineContext::Use use(other);
        auto away = std::make_unique<Scene>();
        const Ref<GameObject> theirs(away->CreateGameObject("Theirs"));
        EXPECT_EQ(mineRef.Get(), nullptr) << "a handle from the first context matches nothing here";
        // The raw pointer is needed because the handle resolves to null here. The object has to
        // leave the first context's table, not the table of the current one.
        Scene::DestroyImmediate(mine);
        EXPECT_TRUE(theirs) << "destroying the first context's object left this table alone";
        EXPECT_EQ(theirs->Name, "Theirs");
        // The scene has to go while its own context still exists, so it is released before the
        // block ends.
        away.reset();
        EXPECT_TRUE(EngineContext::Clean());
    }
    EXPECT_FALSE(mineRef);
    EXPECT_LT(Object::LiveCount(), homeLive);
    home.reset();
    EXPECT_TRUE(EngineContext::Clean());
}

TEST_F(EngineContextTest, AResetLeavesNothingBehindButTheStoreWhenKept) {
    MarkAll();
    EngineContext::Reset(StoreReset::Keep);
    // The name is converted to std::string because == on two char pointers would compare
    // addresses, not text.
    for (const Part& p : Parts())
        EXPECT_EQ(p.marked(), std::string(p.name) == "store")
            << p.name << " after a reset that keeps the store";
    // The store's mark survived the first reset, so this one shows that Erase clears it as well.
    EngineContext::Reset(StoreReset::Erase);
    ExpectAll(false, "after a reset");
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5) << "the built-in layers stay";
}

TEST_F(EngineContextTest, AContextGoingAwayClosesItsOwnStoreAndLeavesTheCurrentOneAlone) {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and `dir` holds the
    // real directory name afterwards.
    std::string dir = (std::filesystem::path(::testing::TempDir()) / "vornak-context-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/vornak.db";
    Store::SetInt("Level", 1);  // the current context's store, in memory
    {
        auto other = std::make_unique<EngineContext>();
        {
            // The inner scope ends before other.reset(), so the context is destroyed while it is
            // not the current one, which is the case under test.
            EngineContext::Use use(*other);
            ASSERT_TRUE(Store::Open(file));
            Store::SetInt("Level", 42);
            Store::SetInt("Best", 7);
        }
        EXPECT_FALSE(Store::IsOpen()) << "the file belongs to the other context";
        // Nothing calls Store::Close() for this file; destroying the context has to close it with
        // both values written.
        other.reset();
    }
    EXPECT_EQ(Store::GetInt("Level"), 1) << "the current store was left alone";
    {
        // A new context starts with an empty store, so the values read here can come only from the
        // file.
        EngineContext reader;
        EngineContext::Use use(reader);
        ASSERT_TRUE(Store::Open(file));
        EXPECT_EQ(Store::GetInt("Level"), 42);
        EXPECT_EQ(Store::GetInt("Best"), 7);
        Store::Close();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vornak::engine
