/*
 * Checks how the managers' shared Instance lookup finds, creates, deduplicates and gives up its
 * object. A lookup takes the first active component of its type in the current scene and makes a
 * named object if there is none, but after its instance was destroyed it yields null for the rest
 * of that scene. Surplus copies are gone after a frame is stepped. The last tests cover the
 * spacing of generated object names and the choice of scene when several were open.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CoreFixture.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using engine::GameObject;
using engine::Scene;

class SingletonTest : public coretest::CoreFixture {};

TEST_F(SingletonTest, CreatesANamedObjectWhenNoneExistsAndReusesIt) {
    ScoreManager* sm = ScoreManager::Instance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->GetGameObject()->Name, "Score Manager");
    EXPECT_EQ(ScoreManager::Instance(), sm);
    EXPECT_EQ(scene->Find("Score Manager"), sm->GetGameObject());
    // The score manager listens to the session, which made the session manager on the way.
    EXPECT_NE(scene->Find("Game Manager"), nullptr);
    // Counted after the lookups, so an object added or lost by later lookups or frames would show.
    const size_t objects = scene->ObjectCount();
    StepFrames(2);
    EXPECT_EQ(ScoreManager::Instance(), sm);
    EXPECT_EQ(scene->ObjectCount(), objects);
}

TEST_F(SingletonTest, KeepsTheFirstOfSeveralAndDestroysTheOthersObjects) {
    GameObject* a = scene->CreateGameObject("A");
    auto* first = a->AddComponent<LevelManager>();
    GameObject* b = scene->CreateGameObject("B");
    b->AddComponent<LevelManager>();
    GameObject* c = scene->CreateGameObject("C");
    c->AddComponent<LevelManager>();
    // A Ref compares equal to null once its object is destroyed. The raw pointers b and c would
    // keep their old values and could not show that.
    engine::Ref<GameObject> refB = b, refC = c;

    EXPECT_EQ(LevelManager::Instance(), first);
    StepFrames(1);
    EXPECT_EQ(refB, nullptr);
    EXPECT_EQ(refC, nullptr);
    // Throwing the copies away must not make the kept manager unreachable.
    EXPECT_EQ(LevelManager::Instance(), first);
    // An existing component was kept, so no object with the generated name was made.
    EXPECT_EQ(scene->Find("Level Manager"), nullptr);
}

TEST_F(SingletonTest, ASecondCopyOnTheSameObjectGoesAloneLeavingTheFirst) {
    GameObject* a = scene->CreateGameObject("A");
    auto* first = a->AddComponent<LevelManager>();
    a->AddComponent<LevelManager>();
    engine::Ref<GameObject> refA = a;
    EXPECT_EQ(LevelManager::Instance(), first);
    StepFrames(1);
    // The object also carries the kept manager, so only the surplus component may go, not the
    // whole object as in the case of separate ones.
    ASSERT_NE(refA, nullptr);
    std::vector<LevelManager*> left;
    a->GetComponents(left);
    EXPECT_EQ(left, std::vector<LevelManager*>{first});
    EXPECT_EQ(LevelManager::Instance(), first);
}

TEST_F(SingletonTest, InactiveComponentsAreNotFound) {
    GameObject* off = scene->CreateGameObject("Off");
    auto* hidden = off->AddComponent<LevelManager>();
    // The lookup passes over the inactive object and creates a new manager, although a component
    // of the type exists.
    off->SetActive(false);
    LevelManager* lm = LevelManager::Instance();
    ASSERT_NE(lm, nullptr);
    EXPECT_NE(lm, hidden);
    EXPECT_EQ(lm->GetGameObject()->Name, "Level Manager");
}

TEST_F(SingletonTest, YieldsNothingOnceItsInstanceWasDestroyedAndListenersSkipTheirWork) {
    ScoreManager* sm = ScoreManager::Instance();
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(sm, nullptr);
    ASSERT_NE(gm, nullptr);
    Scene::Destroy(gm->GetGameObject());
    StepFrames(1);
    // Null here keeps a destroyed manager from being created again, so code that uses Instance
    // must be ready for null.
    EXPECT_EQ(GameManager::Instance(), nullptr);
    const size_t objects = scene->ObjectCount();
    // Disabling and re-enabling a listener neither crashes nor brings the manager back.
    sm->SetEnabled(false);
    sm->SetEnabled(true);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(scene->ObjectCount(), objects);
    // Other types are unaffected.
    EXPECT_EQ(ScoreManager::Instance(), sm);
}

TEST_F(SingletonTest, ANewSceneStartsWithEveryManagerAvailable) {
    ASSERT_NE(LevelManager::Instance(), nullptr);
    scene.reset();  // destroys the instance: the old scene is quitting
    // The refusal to recreate belongs to the scene that lost the instance, so a new scene makes
    // its own manager.
    scene = std::make_unique<Scene>();
    LevelManager* lm = LevelManager::Instance();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->GetScene(), scene.get());
}

TEST(SingletonNaming, AddSpacesToSentence) {
    struct Case {
        const char* text;
        bool preserveAcronyms;
        const char* expected;
    };
    // A capital after a lower-case letter starts a word. With acronyms preserved, the last capital
    // of a run also does if a lower-case letter follows: "ABTests" splits before the T. Without
    // that, the run stays joined to the next word. A space already there is not doubled.
    const Case cases[] = {
        {"", true, ""},
        {"LevelManager", true, "Level Manager"},
        {"ScoreManager", false, "Score Manager"},
        {"ABTestsManager", true, "AB Tests Manager"},
        {"ABTestsManager", false, "ABTests Manager"},
        {"HTMLParser", true, "HTML Parser"},
        {"HTMLParser", false, "HTMLParser"},
        {"ABC", true, "ABC"},  // the last capital never starts a word of its own
        {"Already Spaced", true, "Already Spaced"},
        {"lowerStart", true, "lower Start"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingletonBase::AddSpacesToSentence(c.text, c.preserveAcronyms), c.expected)
            << c.text << " preserve=" << c.preserveAcronyms;
}

TEST(SingletonScenes, LookupsGoToTheLiveSceneAfterScenesCloseOutOfOrder) {
    // This test has no fixture, so it brings its own engine guard. Declared before the scenes, it
    // is destroyed after them.
    vornak::test::FreshEngine fresh;
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    auto third = std::make_unique<Scene>();
    // The middle scene closes before the newest, so the current scene must fall back past both to
    // the first.
    second.reset();
    third.reset();
    ASSERT_EQ(Scene::Current(), first.get());
    LevelManager* lm = LevelManager::Instance();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->GetScene(), first.get());
}

}  // namespace
}  // namespace vornak
