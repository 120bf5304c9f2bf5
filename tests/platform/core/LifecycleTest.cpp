// Lifecycle of components: wake, enable, start, the frame phases, activation down the hierarchy,
// templates, destruction and lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneHarness.h"

using namespace vornak::engine;

namespace {

// Drives a scene frame by frame and checks, hook by hook, the order in which components are woken,
// enabled, updated and destroyed. Hooks append "object:hook" lines to one shared journal, and a
// test compares those lines with an exact list. Take() hands the lines over and empties the
// journal, so each comparison covers just what happened since the last one. A typical test builds
// objects, drains the setup lines, acts or steps frames, then takes again. Hooks that run inside a
// call, such as Awake in AddComponent, show up before any frame is stepped.
std::vector<std::string> journal;

// The component must already be attached to an object, because the line is built from that
// object's name. Tests therefore give objects distinct names wherever the order between them
// matters.
void Note(const Component* c, const char* what) {
    journal.push_back(c->GetGameObject()->Name + ":" + what);
}

// Records every hook under the name of its object.
class Probe : public Behaviour {
public:
    int Field = 0;
    // Starts at -1, a value no test assigns to Field, so an Awake that never ran can be told from
    // one that read the default 0.
    int FieldSeenInAwake = -1;
    Vector3 PositionSeenInAwake{-1.0f};
    // Read once, in Start, so a test must set it before the first frame. Setting it after
    // AddComponent is early enough, since Start does not run inside that call.
    bool RoutinesInStart = false;

    void Awake() override {
        FieldSeenInAwake = Field;
        PositionSeenInAwake = GetTransform()->Position();
        Note(this, "Awake");
    }
    void OnEnable() override { Note(this, "OnEnable"); }
    void Start() override {
        Note(this, "Start");
        if (RoutinesInStart) {
            StartCoroutine(EveryFrame());
            StartCoroutine(EveryEndOfFrame());
        }
    }
    void FixedUpdate() override {
        Note(this, "FixedUpdate");
        // The same Time::deltaTime is read here and in Update, but it must hold the physics step
        // here and the frame length there. The two lists keep the readings apart.
        fixedDeltas.push_back(Time::deltaTime);
    }
    void Update() override {
        Note(this, "Update");
        updateDeltas.push_back(Time::deltaTime);
    }
    void LateUpdate() override { Note(this, "LateUpdate"); }
    void OnDisable() override { Note(this, "OnDisable"); }
    void OnDestroy() override { Note(this, "OnDestroy"); }

    std::vector<float> fixedDeltas, updateDeltas;

private:
    // The line is written after the wait, so starting the routine logs nothing. Started from Start
    // in frame one, it first logs in frame two, between Update and LateUpdate.
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            Note(this, "Sequence");
        }
    }
    // Unlike EveryFrame, this wait is over within the frame that started it: the first line comes
    // after LateUpdate of that same frame.
    Routine EveryEndOfFrame() {
        for (;;) {
            co_await EndOfFrame();
            Note(this, "EndOfFrame");
        }
    }
};

// A component with no per-frame hooks, for lookups.
class Marker : public Component {};

class Lifecycle : public vornak::test::SceneHarness {
protected:
    // The journal is global and outlives each test, so it is emptied here to keep lines from an
    // earlier test out of the first comparison.
    void SetUp() override {
        SceneHarness::SetUp();
        journal.clear();
    }
    // Journal lines since the last call.
    std::vector<std::string> Take() {
        // Swapping with an empty vector returns the lines and clears the journal in one step, so
        // no line can be reported twice.
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    GameObject* go = Make("a");
    Probe* p = go->AddComponent<Probe>();
    p->RoutinesInStart = true;
    // Awake and OnEnable at once; Start waits for the first frame.
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:OnEnable"}));

    // 0.05 s frames against the 0.02 s physics step: 2 fixed steps, then 3 (0.1 s in total).
    scene->Step(0.05f);
    EXPECT_EQ(Take(), (Lines{"a:Start", "a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate",
                             "a:EndOfFrame"}));
    scene->Step(0.05f);
    EXPECT_EQ(Take(), (Lines{"a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:Sequence",
                             "a:LateUpdate", "a:EndOfFrame"}));

    for (float d : p->fixedDeltas) EXPECT_EQ(d, Time::fixedDeltaTime);
    for (float d : p->updateDeltas) EXPECT_FLOAT_EQ(d, 0.05f);
}

// Steps must follow the sum of scaled frame times, not the number of frames. For example, 120
// frames of 1/60 s at scale 0.5 give 1 s of game time, and 1 / 0.02 = 50 steps. At scale 2, ten
// frames of 0.1 s give 2 s and 100 steps.
TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
    struct Case {
        float frame, scale;
        int frames, expectedSteps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 60, 50},  // one second
        {1.0f / 60.0f, 0.5f, 120, 50}, {1.0f / 60.0f, 0.0f, 60, 0},
        {0.1f, 2.0f, 10, 100},         {1.0f, 1.0f, 3, 50},  // long frames are cut to a third of a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " scale " << c.scale);
        // Declared before the scene so that it is destroyed after it: locals go in reverse order.
        // The time scale is global, so it is set anew for each case once this object exists.
        vornak::test::FreshEngine fresh;
        Scene s;
        Time::timeScale = c.scale;
        Probe* p = s.CreateGameObject("p")->AddComponent<Probe>();
        s.StepFrames(c.frames, c.frame);
        EXPECT_EQ(static_cast<int>(p->fixedDeltas.size()), c.expectedSteps);
        // Each case adds up to a whole number of physics steps, so nothing but rounding error may
        // be left in the accumulator.
        EXPECT_NEAR(s.FixedAccumulator(), 0.0f, 1e-5f);
    }
}

TEST_F(Lifecycle, StartRunsOnceAndOnlyWhenEnabled) {
    GameObject* go = Make("a");
    Probe* p = go->AddComponent<Probe>();
    // Disabling comes before any frame, so Start is still pending. The two frames that follow must
    // neither run it nor drop it.
    p->SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:OnEnable", "a:OnDisable"}));

    p->SetEnabled(true);
    StepFrames(1);  // the third frame holds the second physics step
    EXPECT_EQ(Take(), (Lines{"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    // Switching the whole object off and on gives the same OnDisable and OnEnable pair as the
    // component's own flag. Awake and Start are not repeated, as both have already run.
    go->SetActive(false);
    go->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"a:OnDisable", "a:OnEnable", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        Probe* made = nullptr;
        void Update() override {
            // The new probe is woken inside this call, in the middle of the frame's update phase.
            // It still gets no Start, Update or LateUpdate until the next frame. The check on made
            // keeps the spawner from making another one each frame.
            if (!made) made = Scene::Current()->CreateGameObject("late")->AddComponent<Probe>();
        }
    };
    Make("s")->AddComponent<Spawner>();
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"late:Awake", "late:OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (Lines{"late:Start", "late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

TEST_F(Lifecycle, ActivationRunsDownTheHierarchy) {
    GameObject* root = Make("root");
    GameObject* child = Make("child", root->GetTransform());
    GameObject* grandchild = Make("grandchild", child->GetTransform());
    GameObject* off = Make("off", root->GetTransform());
    off->SetActive(false);
    // The probe on "off" stays silent here: adding a component to an inactive object does not run
    // Awake, which waits for the first activation.
    for (GameObject* g : {root, child, grandchild, off}) g->AddComponent<Probe>();
    EXPECT_EQ(Take(), (Lines{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable",
                             "grandchild:Awake", "grandchild:OnEnable"}));

    root->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"root:OnDisable", "child:OnDisable", "grandchild:OnDisable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    // A parent's state changes only the combined result, not the child's own flag. That flag is
    // what lets the grandchild come back when root is switched on again.
    EXPECT_TRUE(grandchild->ActiveSelf());

    root->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"root:OnEnable", "child:OnEnable", "grandchild:OnEnable"}));
    EXPECT_FALSE(off->ActiveInHierarchy());

    // A child whose own flag is off is woken the first time it becomes active.
    off->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"off:Awake", "off:OnEnable"}));

    // Moving under an inactive parent deactivates; moving out again reactivates.
    off->SetActive(false);
    Take();
    grandchild->GetTransform()->SetParent(off->GetTransform());
    EXPECT_EQ(Take(), (Lines{"grandchild:OnDisable"}));
    grandchild->GetTransform()->SetParent(root->GetTransform());
    EXPECT_EQ(Take(), (Lines{"grandchild:OnEnable"}));
}

TEST_F(Lifecycle, HookThatFlipsActivationAgainLeavesConsistentState) {
    struct Reenabler : Behaviour {
        // Switches the object back on from inside the SetActive(false) call that is still running,
        // so two activation changes are nested.
        void OnDisable() override { GetGameObject()->SetActive(true); }
    };
    GameObject* root = Make("root");
    GameObject* child = Make("child", root->GetTransform());
    root->AddComponent<Reenabler>();
    Probe* p = child->AddComponent<Probe>();
    Take();
    root->SetActive(false);
    EXPECT_TRUE(root->ActiveInHierarchy());
    EXPECT_TRUE(p->IsActiveAndEnabled());
    StepFrames(1);
    // The child has no OnDisable or OnEnable line, although root went off and on. The nested call
    // restored root before the outer one had told the child anything, and the outer call must then
    // not go on to disable it.
    EXPECT_EQ(Take(), (Lines{"child:Start", "child:Update", "child:LateUpdate"}));
}

TEST_F(Lifecycle, TemplateWakesAfterItsBuilderRan) {
    // The builder makes its objects in the scene it is given and returns the root. Waking is held
    // back until it returns, so values set after AddComponent, such as Field = 42, are already
    // there when Awake reads them.
    Prefab prefab{"Crate", [](Scene& s, Transform* parent) {
                      GameObject* root = s.CreateGameObject("crate", parent);
                      root->AddComponent<Probe>()->Field = 42;
                      GameObject* lid = s.CreateGameObject("lid", root->GetTransform());
                      lid->AddComponent<Probe>()->Field = 7;
                      GameObject* hidden = s.CreateGameObject("hidden", root->GetTransform());
                      hidden->AddComponent<Probe>();
                      // Switching off after adding the probe works only because a build holds
                      // waking back. Outside a build, AddComponent on an active object would have
                      // run Awake already.
                      hidden->SetActive(false);
                      // This also runs for the second instantiation further down, so the journal
                      // has to be drained before each Instantiate call.
                      EXPECT_TRUE(journal.empty());  // nothing woke while building
                      return root;
                  }};
    GameObject* a = scene->Instantiate(prefab, Vector3(1, 2, 3), Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Take(), (Lines{"crate:Awake", "crate:OnEnable", "lid:Awake", "lid:OnEnable"}));
    EXPECT_EQ(a->GetComponent<Probe>()->FieldSeenInAwake, 42);
    // The position passed to Instantiate has to be applied before waking starts, otherwise Awake
    // would read the place the builder left the object in.
    EXPECT_EQ(a->GetComponent<Probe>()->PositionSeenInAwake, Vector3(1, 2, 3));
    EXPECT_EQ(a->GetTransform()->Find("lid")->GetGameObject()->GetComponent<Probe>()->FieldSeenInAwake, 7);

    // The inactive part wakes when it is shown.
    a->GetTransform()->Find("hidden")->GetGameObject()->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"hidden:Awake", "hidden:OnEnable"}));

    // Each instantiation builds a fresh copy.
    GameObject* b = scene->Instantiate(prefab);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetTransform()->ChildCount(), 2);

    // A template without a builder yields null and a log message instead of a call through an
    // empty function.
    EXPECT_EQ(scene->Instantiate(Prefab{}), nullptr);
    EXPECT_TRUE(Log::RecentContains("empty template"));
}

TEST_F(Lifecycle, TemplateInstantiatedFromAwakeWakesInItsOwnTurn) {
    // Static because Maker is a local class, and its methods cannot use automatic variables of the
    // enclosing function.
    static Prefab inner{"Inner", [](Scene& s, Transform*) {
                            GameObject* g = s.CreateGameObject("inner");
                            g->AddComponent<Probe>();
                            return g;
                        }};
    struct Maker : Behaviour {
        void Awake() override {
            Note(this, "Awake");
            GetScene()->Instantiate(inner);
        }
        void OnEnable() override { Note(this, "OnEnable"); }
    };
    Prefab outer{"Outer", [](Scene& s, Transform*) {
                     GameObject* g = s.CreateGameObject("outer");
                     g->AddComponent<Maker>();
                     s.CreateGameObject("second", g->GetTransform())->AddComponent<Probe>();
                     return g;
                 }};
    scene->Instantiate(outer);
    // The inner template is built and fully woken within the outer Awake, so its two lines fall
    // between the outer object's Awake and OnEnable. The rest of the outer hierarchy is still
    // waiting and follows afterwards.
    EXPECT_EQ(Take(), (Lines{"outer:Awake", "inner:Awake", "inner:OnEnable", "outer:OnEnable", "second:Awake",
                             "second:OnEnable"}));
}

TEST_F(Lifecycle, ActivatingAnObjectInsideABuildWakesItWhenTheBuildEnds) {
    GameObject* shelf = Make("shelf");
    shelf->SetActive(false);
    shelf->AddComponent<Probe>();
    {
        // Waking is put off while this scope is alive and happens when it ends, so the inner
        // braces decide when the hooks run.
        Scene::BuildScope scope(*scene);
        shelf->SetActive(true);
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(Take(), (Lines{"shelf:Awake", "shelf:OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    struct Killer : Behaviour {
        Ref<GameObject> target;
        bool seenAliveInLateUpdate = false;
        void Update() override {
            // Update only requests the destruction, so the target still counts as alive in
            // LateUpdate of the same frame. Once it is gone the Ref tests false and the request is
            // not repeated.
            if (target) Scene::Destroy(target.Get());
        }
        void LateUpdate() override { seenAliveInLateUpdate = static_cast<bool>(target); }
    };
    GameObject* victim = Make("victim");
    victim->AddComponent<Probe>();
    GameObject* child = Make("child", victim->GetTransform());
    child->AddComponent<Probe>();
    Ref<GameObject> victimRef = victim, childRef = child;
    Ref<Probe> probeRef = child->GetComponent<Probe>();
    Killer* k = Make("killer")->AddComponent<Killer>();
    k->target = victim;
    // Taken after every object and component of the test exists, so the later difference counts
    // only what the frame removed: two objects, each with a transform and a probe, make 6.
    const size_t liveBefore = Object::LiveCount();
    Take();

    StepFrames(1);
    EXPECT_TRUE(k->seenAliveInLateUpdate);
    EXPECT_TRUE(victimRef == nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(probeRef == nullptr);
    // Both objects go with their transforms and probes.
    EXPECT_EQ(Object::LiveCount(), liveBefore - 6);
    Lines frame = Take();
    // The frame also logs the ordinary hooks of both probes, so only its last four lines are
    // compared. The whole hierarchy is disabled before the first OnDestroy runs.
    const Lines tail(frame.end() - 4, frame.end());
    EXPECT_EQ(tail, (Lines{"victim:OnDisable", "child:OnDisable", "victim:OnDestroy", "child:OnDestroy"}));
    EXPECT_EQ(scene->ObjectCount(), 1u);
}

TEST_F(Lifecycle, DestroyImmediateAndDestroyComponent) {
    GameObject* a = Make("a");
    a->AddComponent<Probe>();
    Make("a-child", a->GetTransform())->AddComponent<Probe>();
    Ref<GameObject> ref = a;
    Take();
    // Here the hooks run and the references clear inside the call, with no frame stepped. The
    // order is the same as for deferred destruction: all OnDisable lines first, then OnDestroy.
    Scene::DestroyImmediate(a);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(Take(), (Lines{"a:OnDisable", "a-child:OnDisable", "a:OnDestroy", "a-child:OnDestroy"}));

    GameObject* b = Make("b");
    Probe* p = b->AddComponent<Probe>();
    Ref<Probe> pref = p;
    Take();
    // Destroying a component leaves its object in place. The probe stays valid until the end of
    // the next frame, and after that the object no longer finds it.
    Scene::Destroy(p);
    EXPECT_TRUE(pref != nullptr);
    StepFrames(1);
    EXPECT_TRUE(pref == nullptr);
    EXPECT_EQ(b->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(Take().back(), "b:OnDestroy");

    // A transform goes only with its object.
    Scene::Destroy(b->GetTransform());
    StepFrames(1);
    EXPECT_NE(b->GetTransform(), nullptr);
    EXPECT_TRUE(Log::RecentContains("transform cannot be destroyed"));

    // An object that was never active was never woken, so it is not told it goes.
    GameObject* never = Make("never");
    never->SetActive(false);
    never->AddComponent<Probe>();
    Scene::DestroyImmediate(never);
    EXPECT_TRUE(Take().empty());
}

// A delay is measured in scaled time from the moment of the call. At scale 0.5 a 0.1 s frame adds
// 0.05 s, so a delay of 0.5 s takes ten frames: alive after nine, gone after the tenth. A delay of
// zero ends with the first frame.
TEST_F(Lifecycle, DestroyWithDelayCountsGameTime) {
    struct Case {
        float scale, delay;
        int framesAlive;  // of 0.1 s each
    };
    const Case cases[] = {{1.0f, 0.5f, 4}, {0.5f, 0.5f, 9}, {1.0f, 0.0f, 0}, {1.0f, 0.3f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " delay " << c.delay);
        Time::timeScale = c.scale;
        // With the clock already moved on, a delay mistaken for an absolute time would expire too
        // early and show up in the loop below.
        StepFrames(3, 0.1f);  // start away from zero
        Ref<GameObject> ref = Make("timed");
        Scene::Destroy(ref.Get(), c.delay);
        if (c.delay > 0) {
            // A delayed request is only scheduled, so the object does not yet count as being
            // destroyed.
            EXPECT_FALSE(ref->IsDestroying());
        }
        for (int i = 0; i < c.framesAlive; ++i) {
            StepFrames(1, 0.1f);
            EXPECT_TRUE(ref != nullptr) << "frame " << i;
        }
        StepFrames(1, 0.1f);
        EXPECT_TRUE(ref == nullptr);
    }
}

TEST_F(Lifecycle, DestroyingAgainFromADestroyHookIsHarmless) {
    // Hooks that ask for an immediate destroy of what is already going, or of a parent that is
    // taking them with it.
    struct ParentKiller : Behaviour {
        // Each call here re-enters a destruction that may already be under way. The component must
        // stay usable until the hook returns, because later calls still go through this, and the
        // parent must still be reachable from the transform.
        void OnDestroy() override {
            Note(this, "OnDestroy");
            Scene::DestroyImmediate(GetTransform()->Parent()->GetGameObject());
            Scene::DestroyImmediate(GetGameObject());
            Scene::DestroyImmediate(this);
        }
    };
    const size_t base = Object::LiveCount();
    GameObject* root = Make("root");
    root->AddComponent<Probe>();
    Make("kid", root->GetTransform())->AddComponent<ParentKiller>();
    Take();
    Scene::DestroyImmediate(root);
    // Despite the repeated requests each OnDestroy appears once, and the live count returns to its
    // starting value, so nothing was destroyed twice or left behind.
    EXPECT_EQ(Take(), (Lines{"root:OnDisable", "root:OnDestroy", "kid:OnDestroy"}));
    EXPECT_EQ(Object::LiveCount(), base);

    // The child alone first: its hook takes the parent down while the child is still going.
    root = Make("root");
    Make("kid", root->GetTransform())->AddComponent<ParentKiller>();
    Ref<GameObject> rootRef = root;
    Take();
    // Root carries no probe this time, so the only line expected is the child's own. Root has to
    // go completely even though the request comes from a child that is halfway through its own
    // destruction.
    Scene::DestroyImmediate(root->GetTransform()->GetChild(0)->GetGameObject());
    EXPECT_TRUE(rootRef == nullptr);
    EXPECT_EQ(Take(), (Lines{"kid:OnDestroy"}));
    EXPECT_EQ(Object::LiveCount(), base);

    // A component that removes itself, or its object, while it is being woken.
    struct Quitter : Behaviour {
        void Awake() override {
            // The name chooses between the two cases, so it must be set before the component is
            // added: Awake runs inside AddComponent.
            if (GetGameObject()->Name == "whole")
                Scene::DestroyImmediate(GetGameObject());
            else
                Scene::DestroyImmediate(this);
        }
        void OnEnable() override { Note(this, "OnEnable"); }
    };
    GameObject* part = Make("part");
    part->AddComponent<Quitter>();
    EXPECT_EQ(part->GetComponent<Quitter>(), nullptr);
    // Held through a Ref because the object is gone when AddComponent returns, and a raw pointer
    // would then dangle.
    Ref<GameObject> whole = Make("whole");
    whole->AddComponent<Quitter>();
    EXPECT_TRUE(whole == nullptr);
    EXPECT_TRUE(Take().empty());
    // Two more frames make sure that no pending Start or update entry still refers to the
    // components that removed themselves.
    StepFrames(2);
}

TEST_F(Lifecycle, ComponentLookups) {
    GameObject* root = Make("root");
    GameObject* hidden = Make("hidden", root->GetTransform());
    GameObject* shown = Make("shown", root->GetTransform());
    GameObject* leaf = Make("leaf", shown->GetTransform());
    hidden->SetActive(false);
    Marker* mh = hidden->AddComponent<Marker>();
    Marker* ms = shown->AddComponent<Marker>();
    Marker* ml = leaf->AddComponent<Marker>();
    Probe* rootProbe = root->AddComponent<Probe>();

    // "hidden" is the first child and has a marker, but the default search skips inactive objects
    // and reaches "shown". Passing true includes it, and sibling order then puts it first.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), ms);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), mh);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), rootProbe);  // itself first

    std::vector<Marker*> all;
    root->GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<Marker*>{ms, ml}));
    all.clear();
    root->GetComponentsInChildren(all, true);
    EXPECT_EQ(all, (std::vector<Marker*>{mh, ms, ml}));

    EXPECT_EQ(ml->GetComponentInParent<Probe>(), rootProbe);
    EXPECT_EQ(ml->GetComponentInParent<Marker>(), ml);  // itself first
    // The active check also applies to the object the search starts from, so a marker on an
    // inactive object does not find even itself unless inactive ones are included.
    EXPECT_EQ(mh->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(mh->GetComponentInParent<Marker>(true), mh);
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);

    // Disabled components are still found by the plain lookups, as scenes expect.
    rootProbe->SetEnabled(false);
    EXPECT_EQ(root->GetComponent<Probe>(), rootProbe);
}

// The order must not depend on the hierarchy or on gaps left by destroyed objects. After "b" goes,
// filling its place with the last entry would give "adc" instead of "acd".
TEST_F(Lifecycle, FindObjectsOfTypeKeepsCreationOrder) {
    std::vector<GameObject*> made;
    for (const char* n : {"a", "b", "c", "d"}) {
        made.push_back(Make(n));
        made.back()->AddComponent<Marker>();
    }
    // Reparenting and sibling moves do not change the order.
    made[0]->GetTransform()->SetParent(made[3]->GetTransform());
    Scene::Destroy(made[1]);
    StepFrames(1);
    Make("e")->AddComponent<Marker>();
    made[2]->SetActive(false);

    auto names = [&](bool includeInactive) {
        std::vector<Marker*> found;
        scene->FindObjectsOfType(found, includeInactive);
        std::string s;
        for (Marker* m : found) s += m->GetGameObject()->Name;
        return s;
    };
    EXPECT_EQ(names(false), "ade");
    EXPECT_EQ(names(true), "acde");
    // Repeating the search shows that looking things up does not itself disturb the order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(names(true), "acde");
    EXPECT_EQ(scene->Find("d"), made[3]);
    EXPECT_EQ(scene->Find("c"), nullptr);  // inactive
}

// Destroying a scene that is not current must leave the current one alone. When the current one
// goes, it must not hand back to a scene that no longer exists. The pointer first dangles by then
// and is only compared, never followed.
TEST_F(Lifecycle, SceneCurrentSurvivesOutOfOrderTeardown) {
    // The fixture's scene is current; a second one takes over and gives back in any order.
    Scene* first = scene.get();
    auto second = std::make_unique<Scene>();
    EXPECT_EQ(Scene::Current(), second.get());
    scene.reset();  // not the current one
    EXPECT_EQ(Scene::Current(), second.get());
    second.reset();
    EXPECT_NE(Scene::Current(), first);
    EXPECT_EQ(Scene::Current(), nullptr);
    // Creating an object needs a current scene; without one the call returns null.
    EXPECT_EQ(GameObject::Create("orphan"), nullptr);
    // Gives the fixture a scene again, so that it ends the test holding one, as it began.
    scene = std::make_unique<Scene>();
}

}  // namespace
