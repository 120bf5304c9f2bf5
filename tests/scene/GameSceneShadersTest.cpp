// The game built on a GL context has every shader it can draw with compiled once the build is
// done: the first frames of the start screen and of a level played by the bot compile none.

#include "app/Bot.h"
#include "platform/core/Engine.h"
#include "platform/render/GlBackend.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Shader.h"
#include "scene/GameScene.h"

namespace vornak::engine::enginetest {
namespace {

using GameSceneShaders = GlRenderTest;

TEST_F(GameSceneShaders, EveryShaderIsCompiledWithTheSceneAndNoneInItsFirstFrames) {
    auto* gl = dynamic_cast<GlBackend*>(&host->Backend());
    ASSERT_NE(gl, nullptr);
    Scene scene;
    scene::GameSceneOptions options;
    options.seed = 5;
    scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
    {
        Scene::BuildScope build(scene);
        auto* bot = scene.CreateGameObject("Bot")->AddComponent<app::Bot>();
        bot->Ball = objects.ball->GetTransform();
    }
    const int atStart = gl->ProgramsLinked();
    int ready = 0;
    // The built-in shaders and the interface's two, each built (by this scene or an earlier one
    // of this process), none failed.
    for (const auto& shader : Shader::All()) {
        EXPECT_TRUE(shader->IsValid()) << shader->Name();
        EXPECT_FALSE(shader->gpu.failed) << shader->Name();
        ready += shader->gpu.program != 0 ? 1 : 0;
    }
    EXPECT_GE(ready, 11);
    // Long enough for the bot to start the level and play into it.
    for (int i = 0; i < 300; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_EQ(gl->ProgramsLinked(), atStart) << "a frame compiled a shader";
}

}  // namespace
}  // namespace vornak::engine::enginetest
