/*
 * Builds a scene in which a test can drive the generator by hand and see what it placed. A test
 * wraps Box templates in Candidate and Requirement, hands them to AddBlock, moves the ball and
 * calls Step; Names, Count and EndAlong then read the result from the block. Every box carries a
 * ChainProbe that records the calls made on it. The probes share two static pointers, which a test
 * may set and TearDown clears. Blocks belong in place before the first Step, as generation runs
 * with the frames.
 */
#pragma once
// A small world for the generator: a level table, a target, a deletion point, a root, and
// templates that are boxes with "start"/"end" markers at their two ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/pool/ObjectPool.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"
#include "tower/generation/GenerationManager.h"
#include "tower/generation/ISpawnable.h"

namespace vornak::test {

// On the root of every test template; counts the generator's and the pool's calls.
class ChainProbe : public engine::Behaviour, public IGenerationObjectBehaviour, public ISpawnable {
public:
    void OnGenerate() override {
        ++generated;
        // The position is copied at the moment of the call, so a test can tell where the edge
        // stood when this object was generated, even if it moves later.
        if (edge) edgeAtGenerate = edge->Position();
    }
    void OnSpawn() override { ++spawned; }
    void OnDespawn() override {
        ++despawned;
        // Names are added in the order of the calls, so the log shows which object was removed
        // first.
        if (despawnLog) despawnLog->push_back(GetGameObject()->Name);
    }
    // Nothing sets these counters back, so an object reused from the pool goes on counting from
    // its earlier life.
    int generated = 0;
    int spawned = 0;
    int despawned = 0;
    engine::Vector3 edgeAtGenerate{0.0f};
    // These are static because probes are created inside the template, out of the test's reach.
    // They own nothing: what they point to has to outlive their use.
    static inline engine::Transform* edge = nullptr;
    static inline std::vector<std::string>* despawnLog = nullptr;
};

// A box of the given length along +Z with its pivot in the middle.
inline engine::Prefab Box(const std::string& name, float length) {
    // Name and length are captured by value because the lambda runs later, when an object is
    // really made, and Box's arguments may be gone by then.
    return engine::Prefab{name, [name, length](engine::Scene& s, engine::Transform* parent) {
                              engine::GameObject* root = s.CreateGameObject(name, parent);
                              root->AddComponent<ChainProbe>();
                              // The markers sit half a length either side of the pivot: a box of
                              // length 10 has its start at z = -5 and its end at z = 5.
                              s.CreateGameObject("start", root->GetTransform())
                                  ->GetTransform()
                                  ->SetLocalPosition({0, 0, -length / 2});
                              s.CreateGameObject("end", root->GetTransform())
                                  ->GetTransform()
                                  ->SetLocalPosition({0, 0, length / 2});
                              return root;
                          }};
}

inline GenerationSettings Candidate(const engine::Prefab& prefab, float weight = 1.0f, int cooldown = 0) {
    GenerationSettings s;
    s.prefab = prefab;
    s.appearChance = weight;
    s.cooldown = cooldown;
    return s;
}

class GenerationFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
        vornak::test::ResetEngine();
        engine::Random::InitState(7);
        scene = std::make_unique<engine::Scene>();
        {
            // The level table is filled while the build scope is open, so it is there before the
            // level manager wakes.
            engine::Scene::BuildScope build(*scene);
            levels = scene->CreateGameObject("Level Manager")->AddComponent<LevelManager>();
            levels->LevelProgressRequirements = {{1, 40.0f}, {3, 60.0f}};
        }
        ball = scene->CreateGameObject("Ball")->GetTransform();
        deletion = scene->CreateGameObject("Deletion Point")->GetTransform();
        // As a child of the ball the deletion point travels with it: with the ball at z = 20 it
        // lies at z = -80.
        deletion->SetParent(ball, false);
        // Far behind by default, so that tests of building see everything they built.
        deletion->SetLocalPosition({0, 0, -100});
        root = scene->CreateGameObject("Root")->GetTransform();
        gen = scene->CreateGameObject("Generator")->AddComponent<GenerationManager>();
        gen->target = ball;
        gen->deletionPoint = deletion;
        gen->spawnDistance = 30.0f;
    }
    void TearDown() override {
        // The shared pointers are cleared before the scene goes, so a probe called during its
        // destruction cannot write into a log that the test has already dropped.
        ChainProbe::edge = nullptr;
        ChainProbe::despawnLog = nullptr;
        scene.reset();
        vornak::test::ResetEngine();
    }

    // One block over the fixture's root with the given requirements.
    GenerationBlock& AddBlock(std::vector<GenerationRequirement>&& reqs) {
        GenerationBlock b;
        b.root = root;
        b.generationRequirements = std::move(reqs);
        gen->generationBlocks.push_back(std::move(b));
        // The reference points into the generator's own list and may not survive another AddBlock.
        return gen->generationBlocks.back();
    }
    static GenerationRequirement Requirement(int fromLevel, std::vector<GenerationSettings> settings,
                                             bool levelBased = true) {
        GenerationRequirement r;
        r.fromLevel = fromLevel;
        r.isRandomLevelBased = levelBased;
        r.generationSettings = std::move(settings);
        return r;
    }

    static std::vector<std::string> Names(const GenerationBlock& b) {
        // An object whose transform is gone is listed as "?", so positions in the result still
        // match those in the block. Count skips such objects.
        std::vector<std::string> out;
        for (const auto& o : b.GeneratedObjects)
            out.push_back(o.transform ? o.transform->GetGameObject()->Name : "?");
        return out;
    }
    static int Count(const GenerationBlock& b, const std::string& name) {
        int n = 0;
        for (const auto& o : b.GeneratedObjects)
            n += (o.transform && o.transform->GetGameObject()->Name == name);
        return n;
    }
    // Distance along the root's forward from the root to a placed object's end marker.
    static float EndAlong(const GenerationObject& o, const engine::Transform* from) {
        // The dot product with the forward direction ignores any sideways offset and works for a
        // turned root too. For a root at the origin facing +Z, a box of length 10 centred at z =
        // 15 gives 20.
        return glm::dot(o.end->Position() - from->Position(), from->Forward());
    }
    void Step(int frames = 1) { scene->StepFrames(frames, FRAME); }

    // The scene owns the objects behind the raw pointers below, so none of them may be used once
    // it is reset.
    std::unique_ptr<engine::Scene> scene;
    LevelManager* levels = nullptr;
    GenerationManager* gen = nullptr;
    engine::Transform* ball = nullptr;
    engine::Transform* deletion = nullptr;
    engine::Transform* root = nullptr;
};

}  // namespace vornak::test
