// Painting scene objects with skin colours: the targets and their roles, the shared material
// copies, following a change at once or through the blend, the fog, the random tower role and
// the model selector's wiring.

#include <gtest/gtest.h>

#include <memory>

#include "ball/JumpingBehaviour.h"
#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/CameraTargetBehaviour.h"
#include "skins/ModelSelectorBehaviour.h"
#include "skins/RandomizeSkinColorBehaviour.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinColorSetterFogBehaviour.h"
#include "skins/SkinSpriteResolver.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"
#include "tower/generation/GenerationManager.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Compares all four channels, alpha included, each strictly within eps. The default of 1e-4 is far
// finer than one 8-bit step (about 0.004), so a colour stored through bytes may need another
// check.
bool Near(const Color& a, const Color& b, float eps = 1e-4f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
           std::fabs(a.a - b.a) < eps;
}

// Builds a skin whose Tower gradient runs from the tower colour to the obstacle colour and whose
// Perfect role is yellow in both skins. Background has a gradient but no colour entry, and no role
// has a sprite; the sprite test depends on both.
SkinPtr MakeSkin(const char* name, Color ball, Color obstacle, Color tower, Color backBottom, Color backTop) {
    auto s = std::make_shared<Skin>(name);
    s->Colors = {{SkinColorType::Ball, ball},
                 {SkinColorType::Obstacle, obstacle},
                 {SkinColorType::DefaultTower, tower},
                 {SkinColorType::Perfect, Color(1, 1, 0, 1)}};
    s->Gradients = {{SkinColorType::Background, Gradient::TwoColor(backBottom, backTop)},
                    {SkinColorType::Tower, Gradient::TwoColor(tower, obstacle)}};
    return s;
}

// A scene with two skins that differ in each role the tests paint. Tests add setters, step a frame
// so that they start on skin A, then call ChangeSkin(1) to move to skin B and look at the painted
// targets.
class SkinColorSetterTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        a = MakeSkin("A", Color(1, 0, 0, 1), Color(0, 0, 0, 1), Color(0.8f, 0.8f, 0.8f, 1), Color(0, 0, 1, 1),
                     Color(0, 1, 1, 1));
        b = MakeSkin("B", Color(0, 1, 0, 1), Color(0.2f, 0.2f, 0.2f, 1), Color(0.4f, 0.6f, 0.8f, 1),
                     Color(1, 1, 0, 1), Color(1, 0, 1, 1));
        Scene::BuildScope build(*scene);
        skins = SkinsManager::Instance();
        // The list must be filled before the first frame, when the manager starts and makes the
        // first entry active. Index 0 is A and index 1 is B.
        skins->MutableSkins() = {a, b};
        // A blend of one second gives the frame counts used below: 30 frames are half of it and 70
        // are safely past its end.
        skins->_lerpTime = 1.0f;
    }
    void TearDown() override {
        // The loader is set through a free function and not through the scene, so it would outlive
        // the test that installed it and go on serving that test's picture.
        SetSkinSpriteLoader(nullptr);
        SceneHarness::TearDown();
    }
    // A mesh object with its own base material of the given shader, then a setter.
    SkinColorSetterBehaviour* MeshSetter(const char* shader, SkinColorType role,
                                         SkinChangeType type = SkinChangeType::Lerp,
                                         std::shared_ptr<Material> base = nullptr) {
        Scene::BuildScope build(*scene);
        GameObject* go = Make("Mesh");
        go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
        // Without a given base each call makes its own material, so setters do not share a copy by
        // accident. When a base is passed in, the shader argument has no effect and the base keeps
        // its colour.
        if (!base) {
            base = Material::Create(shader, "Base");
            const char* prop = base->HasProperty("_BaseColor") ? "_BaseColor" : "_Color";
            // The alpha of 0.3 differs from the skins' alpha of 1, so a check can tell whether
            // painting kept the material's alpha or overwrote it.
            base->SetColor(prop, Color(0.5f, 0.5f, 0.5f, 0.3f));
        }
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(base);
        // The setter goes on after the renderer has its material. Its role and change type are
        // filled in before the first frame, which is when it starts and first paints.
        auto* setter = go->AddComponent<SkinColorSetterBehaviour>();
        setter->MeshCT = role;
        setter->skinChangeType = type;
        return setter;
    }
    static Color MeshColor(SkinColorSetterBehaviour* s) {
        // Reads the material the renderer shows at this moment, not the base, so it follows the
        // setter when the material is swapped for a copy. It needs targetMesh to be set.
        return SkinColorSetterBehaviour::GetMeshColor(*s->targetMesh->SharedMaterial());
    }

    SkinsManager* skins = nullptr;
    SkinPtr a, b;
};

TEST_F(SkinColorSetterTest, MeshesArePaintedThroughBaseColorOrColorKeepingTheirAlpha) {
    auto* lit = MeshSetter(Shader::LIT, SkinColorType::Ball);
    auto* unlit = MeshSetter(Shader::UNLIT, SkinColorType::Obstacle);
    StepFrames(1);  // the skins manager and the setters start: the first skin, no blend
    EXPECT_EQ(skins->ActiveSkin(), a);
    std::shared_ptr<Material> m = lit->targetMesh->SharedMaterial();
    // Red comes from the skin and 0.3 from the base material; the skin's own alpha of 1 must not
    // appear.
    EXPECT_TRUE(Near(m->GetColor("_BaseColor"), Color(1, 0, 0, 0.3f)));
    EXPECT_TRUE(Near(unlit->targetMesh->SharedMaterial()->GetColor("_Color"), Color(0, 0, 0, 0.3f)));
    // Painting has to pick a property the shader already has. Writing _BaseColor on the unlit
    // material would leave the visible colour unchanged.
    EXPECT_FALSE(unlit->targetMesh->SharedMaterial()->HasProperty("_BaseColor"));
}

TEST_F(SkinColorSetterTest, NormalSettersJumpAndLerpSettersBlendToTheNewSkin) {
    auto* normal = MeshSetter(Shader::LIT, SkinColorType::Ball, SkinChangeType::Normal);
    auto* lerp = MeshSetter(Shader::UNLIT, SkinColorType::Ball, SkinChangeType::Lerp);
    StepFrames(1);
    // No frame is stepped before the next two checks, so they see what ChangeSkin does within the
    // call itself: the Normal setter is already on B and the Lerp setter still on A.
    skins->ChangeSkin(1);
    EXPECT_TRUE(Near(MeshColor(normal), Color(0, 1, 0, 0.3f))) << "at once, in the frame of the change";
    EXPECT_TRUE(Near(MeshColor(lerp), Color(1, 0, 0, 0.3f))) << "the blend's first step is the old skin";
    // Halfway from red to green both channels are near 0.5. The margin of 0.02 leaves room for
    // about one frame of the blend, which is 1/60 or 0.017.
    StepFrames(30);  // half of the one-second blend
    const Color mid = MeshColor(lerp);
    EXPECT_NEAR(mid.r, 0.5f, 0.02f);
    EXPECT_NEAR(mid.g, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(mid.a, 0.3f);
    // Together with the 30 frames before, this makes 70, so the blend has finished and the strict
    // default tolerance of Near applies.
    StepFrames(40);
    EXPECT_TRUE(Near(MeshColor(lerp), Color(0, 1, 0, 0.3f))) << "ends exactly on the new skin";
}

// A shared copy is found by the base material's id, the shader name and the role. The five setters
// here use one base, yet they need four copies: one for the two plain tower setters, one for the
// obstacle role, one for the inactive setter and one for the setter without a role.
TEST_F(SkinColorSetterTest, SettersShareMaterialCopiesByBaseAndRole) {
    auto base = Material::Create(Shader::LIT, "Slice");
    auto* first = MeshSetter(Shader::LIT, SkinColorType::DefaultTower, SkinChangeType::Lerp, base);
    auto* second = MeshSetter(Shader::LIT, SkinColorType::DefaultTower, SkinChangeType::Lerp, base);
    auto* obstacle = MeshSetter(Shader::LIT, SkinColorType::Obstacle, SkinChangeType::Lerp, base);
    auto* own = MeshSetter(Shader::LIT, SkinColorType::DefaultTower, SkinChangeType::Lerp, base);
    // Must be cleared before the first frame. With IsActive off, the setter keys its copy by its
    // own object's id instead of the material's, so it shares with nobody although base and role
    // match the first setter's.
    own->IsActive = false;
    auto* none = MeshSetter(Shader::LIT, SkinColorType::NotSet, SkinChangeType::Lerp, base);
    StepFrames(1);

    auto m1 = first->targetMesh->SharedMaterial();
    EXPECT_NE(m1, base) << "the base material itself is never painted";
    EXPECT_EQ(second->targetMesh->SharedMaterial(), m1);
    EXPECT_NE(obstacle->targetMesh->SharedMaterial(), m1);
    EXPECT_NE(own->targetMesh->SharedMaterial(), m1);
    // The object's id is packed into one number, the generation in the upper 32 bits and the index
    // in the lower. Generation 1 and index 5 would give 4294967301. The cast comes before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(own->baseMaterialId,
              std::to_string((static_cast<uint64_t>(own->GetGameObject()->Id().generation) << 32) |
                             own->GetGameObject()->Id().index));
    EXPECT_EQ(first->baseMaterialId, std::to_string(base->GetInstanceID()));
    // A setter with no role still takes a shared copy, and changes no colour.
    auto mn = none->targetMesh->SharedMaterial();
    EXPECT_NE(mn, base);
    // Its copy still has the base's grey, since NotSet selects no colour.
    EXPECT_TRUE(Near(mn->GetColor("_BaseColor"), base->GetColor("_BaseColor")));
    EXPECT_EQ(skins->SharedMaterialsDictionary.size(), 4u);
    // The parts are joined without separators: a base id of 12 would give
    // "12Vornak/LitDefaultTower". The manager's dictionary and the copy's name both use this text,
    // so a change to the shader name or the role's spelling changes both.
    const std::string key = first->baseMaterialId + "Vornak/LitDefaultTower";
    ASSERT_TRUE(skins->SharedMaterialsDictionary.count(key));
    EXPECT_EQ(m1->Name, "Slice " + key);

    // A material of another shader under the key is replaced by a fresh copy.
    skins->SharedMaterialsDictionary[key] = Material::Create(Shader::UNLIT, "Stranger");
    // GetMaterial puts baseMaterialId in front of the text it is given, so passing only shader and
    // role reaches the same entry as key. The stranger has to be replaced in the dictionary too,
    // or the next setter would pick it up.
    auto again = first->GetMaterial("Vornak/LitDefaultTower", base);
    EXPECT_EQ(again->GetShader(), base->GetShader());
    EXPECT_EQ(skins->SharedMaterialsDictionary[key], again);
    // The cache emptied at a session's end gives fresh copies at the next application.
    skins->SharedMaterialsDictionary.clear();
    // The skin is the same as before, so only the emptied cache can bring a new material. Since m1
    // is still held here, the new copy cannot get the old one's address, which keeps the next
    // comparison meaningful.
    first->ChangeSkin(skins->ActiveSkin());
    EXPECT_NE(first->targetMesh->SharedMaterial(), m1);
    // ... and every session's copy is named as the first was: the names used to take the key once
    // more at every session, so each copy was larger than the last over long play.
    for (int session = 0; session < 50; ++session) {
        skins->SharedMaterialsDictionary.clear();
        first->ChangeSkin(skins->ActiveSkin());
    }
    // The name must be built from the base material, not from the copy the renderer holds at the
    // time; otherwise it would contain the key many times over after these rounds.
    EXPECT_EQ(first->targetMesh->SharedMaterial()->Name, "Slice " + key);
}

// One setter can serve several targets on its object, each with its own role. The camera takes a
// flat colour and a gradient, the particle system two colours and a gradient, and the trail a
// gradient.
TEST_F(SkinColorSetterTest, CameraBackgroundsTrailsAndParticlesTakeTheirRoles) {
    GameObject *cam, *fx, *trailObject;
    {
        // The inner block closes the build before the first frame is stepped. The pointers are
        // declared outside it so that the checks can reach the objects.
        Scene::BuildScope build(*scene);
        cam = Make("Camera");
        cam->AddComponent<Camera>();
        cam->AddComponent<GradientBackground>();
        auto* s = cam->AddComponent<SkinColorSetterBehaviour>();
        s->CameraCT = SkinColorType::Obstacle;
        s->BackgroundCT = SkinColorType::Background;
        fx = Make("Particles");
        fx->AddComponent<ParticleSystem>();
        auto* ps = fx->AddComponent<SkinColorSetterBehaviour>();
        ps->PSStartColorCT = SkinColorType::Ball;
        ps->PSMeshColorCT = SkinColorType::DefaultTower;
        ps->PSColorOverLifetimeCT = SkinColorType::Tower;
        trailObject = Make("Trail");
        trailObject->AddComponent<TrailRenderer>();
        trailObject->AddComponent<SkinColorSetterBehaviour>()->TrailRendererCT = SkinColorType::Tower;
    }
    StepFrames(1);
    EXPECT_TRUE(Near(cam->GetComponent<Camera>()->BackgroundColor, a->GetColor(SkinColorType::Obstacle)));
    auto* bg = cam->GetComponent<GradientBackground>();
    EXPECT_EQ(bg->Gradient, a->GetGradient(SkinColorType::Background));
    auto* ps = fx->GetComponent<ParticleSystem>();
    EXPECT_TRUE(Near(ps->StartColor, Color(1, 0, 0, 1)));
    EXPECT_EQ(ps->ColorOverLifetime, a->GetGradient(SkinColorType::Tower));
    auto* psr = fx->GetComponent<ParticleSystemRenderer>();
    // The particle renderer must first be given a copy. Painting the default in place would
    // recolour each particle system that uses it, which the last check of this test looks for.
    EXPECT_NE(psr->SharedMaterial(), ParticleSystemRenderer::DefaultMaterial());
    EXPECT_TRUE(Near(SkinColorSetterBehaviour::GetMeshColor(*psr->SharedMaterial()),
                     a->GetColor(SkinColorType::DefaultTower)));
    EXPECT_EQ(trailObject->GetComponent<TrailRenderer>()->ColorGradient,
              a->GetGradient(SkinColorType::Tower));
    // The shared default material of every particle system is left alone.
    EXPECT_TRUE(Near(ParticleSystemRenderer::DefaultMaterial()->GetColor("_BaseColor"), Color::White()));
}

// For interface elements GraphicCT paints the image or text itself and TextOutlineCT the outline,
// which belongs to the text's font material. That is why outlines need shared copies and plain
// images do not.
TEST_F(SkinColorSetterTest, InterfaceImagesAndTextsTakeTheirRolesAndShareOutlineMaterials) {
    Image* image;
    Text *first, *second;
    {
        Scene::BuildScope build(*scene);
        image = Make("Image")->AddComponent<Image>();
        // Set before the setter exists, so that the first painting finds an alpha of 0.4 to keep.
        image->SetColor(Color(1, 1, 1, 0.4f));
        image->GetGameObject()->AddComponent<SkinColorSetterBehaviour>()->GraphicCT = SkinColorType::Ball;
        // Walks over the addresses of the two pointers, so each round fills in first or second
        // itself.
        for (Text** t : {&first, &second}) {
            *t = Make("Text")->AddComponent<Text>();
            auto* s = (*t)->GetGameObject()->AddComponent<SkinColorSetterBehaviour>();
            s->GraphicCT = SkinColorType::Obstacle;
            s->TextOutlineCT = SkinColorType::DefaultTower;
        }
    }
    StepFrames(1);
    // Colours keep the graphic's own alpha.
    EXPECT_TRUE(Near(image->GetColor(), Color(1, 0, 0, 0.4f)));
    EXPECT_TRUE(Near(first->GetColor(), Color(0, 0, 0, 1)));
    // Texts of the same roles share one font material copy, never the toolkit's default, and
    // the outline is stored through 8-bit channels.
    EXPECT_EQ(first->GetFontMaterial(), second->GetFontMaterial());
    EXPECT_NE(first->GetFontMaterial(), Text::DefaultTextMaterial());
    const Color outline = first->OutlineColor();
    // 0.8 falls on a byte step, 204/255, and survives as it was; 0.5 would come back as 128/255,
    // about 0.502. The expected value therefore repeats the rounding.
    EXPECT_FLOAT_EQ(outline.r, std::round(0.8f * 255.0f) / 255.0f);
    // One colour paints the graphic and the outline whatever the roles.
    first->GetGameObject()->GetComponent<SkinColorSetterBehaviour>()->ColorChangeSkin(Color(0, 0, 1, 1));
    // The role for the graphic is Obstacle and for the outline DefaultTower, yet both now show
    // blue.
    EXPECT_TRUE(Near(first->GetColor(), Color(0, 0, 1, 1)));
    EXPECT_FLOAT_EQ(first->OutlineColor().b, 1.0f);
}

// A sprite target prefers the skin's image for its role and uses the role's colour when there is
// none. Only Background has an image here, and both skins name the same one.
TEST_F(SkinColorSetterTest, SpritesShowTheSkinsImageAndFallBackToTheColour) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto picture = Sprite::Create(texture);
    SetSkinSpriteLoader([picture](const SpriteRef& r) { return r.Path == "bg/stars" ? picture : nullptr; });
    a->Sprites = {{SkinColorType::Background, SpriteRef("bg/stars")}};
    b->Sprites = {{SkinColorType::Background, SpriteRef("bg/stars")}};
    SpriteRenderer *normal, *lerp;
    {
        Scene::BuildScope build(*scene);
        normal = Make("Normal")->AddComponent<SpriteRenderer>();
        auto* s1 = normal->GetGameObject()->AddComponent<SkinColorSetterBehaviour>();
        s1->SpriteRendererCT = SkinColorType::Background;
        s1->skinChangeType = SkinChangeType::Normal;
        lerp = Make("Lerp")->AddComponent<SpriteRenderer>();
        lerp->GetGameObject()->AddComponent<SkinColorSetterBehaviour>()->SpriteRendererCT =
            SkinColorType::Ball;
    }
    StepFrames(1);
    EXPECT_EQ(normal->Sprite, picture);
    EXPECT_TRUE(Near(lerp->Color, Color(1, 0, 0, 1))) << "no image for the role: its colour";
    // Both skins share the picture, so without clearing it the next check would pass even if the
    // change did nothing.
    normal->Sprite = nullptr;
    skins->ChangeSkin(1);
    EXPECT_EQ(normal->Sprite, picture) << "a Normal setter shows the new skin's image at once";
    // A blended skin carries no image, so a Lerp setter shows colours while a change runs.
    lerp->GetGameObject()->GetComponent<SkinColorSetterBehaviour>()->SpriteRendererCT =
        SkinColorType::Background;
    // The role is switched while the blend is still running and the sprite is cleared, so whatever
    // shows afterwards was written by the blend's remaining steps.
    lerp->Sprite = nullptr;
    StepFrames(70);
    EXPECT_EQ(lerp->Sprite, nullptr);
    // Background has no entry among the skin colours, so its colour lookup yields the transparent
    // default. The sprite is therefore painted clear and not with any colour of its gradient.
    EXPECT_TRUE(Near(lerp->Color, Color::Clear())) << "the blend's colour of a role with only an image";
}

// This form of ChangeSkin takes the role as an argument, so the setter's own MeshCT, left at
// NotSet here, does not matter. The skin is also passed in directly: B is painted although A is
// still the active one.
TEST_F(SkinColorSetterTest, OneRoleAppliesItsColourAndGradientToEveryTarget) {
    auto* s = MeshSetter(Shader::LIT, SkinColorType::NotSet);
    GameObject* go = s->GetGameObject();
    StepFrames(1);
    s->ChangeSkin(*b, SkinColorType::NotSet);
    EXPECT_TRUE(Near(MeshColor(s), Color(0.5f, 0.5f, 0.5f, 0.3f))) << "NotSet paints nothing";
    s->ChangeSkin(*b, SkinColorType::DefaultTower);
    // B's tower colour with the material's alpha of 0.3, even on this path.
    EXPECT_TRUE(Near(MeshColor(s), Color(0.4f, 0.6f, 0.8f, 0.3f)));
    EXPECT_EQ(go->GetComponent<MeshRenderer>()->SharedMaterial()->GetColor("_EmissionColor"),
              Color(0, 0, 0, 0))
        << "the setter itself writes no emission";
}

TEST_F(SkinColorSetterTest, FogIsSwitchedOnAndTakesTheMiddleOfItsGradient) {
    SkinColorSetterFogBehaviour* fog;
    {
        Scene::BuildScope build(*scene);
        fog = Make("Fog")->AddComponent<SkinColorSetterFogBehaviour>();
        fog->FogCT = SkinColorType::Background;
    }
    // Checked before any frame has run, so the fog has to be switched on while the scene is built
    // and not at the first skin change.
    EXPECT_TRUE(RenderSettings::fog);
    StepFrames(1);
    // Skin A's background runs from blue to cyan, and halfway between them green is 0.5.
    EXPECT_TRUE(Near(RenderSettings::fogColor, Color(0, 0.5f, 1, 1)));
    // The height is measured from the top, so 0 reads the gradient's far end. For skin B that is
    // magenta; its near end, yellow, would fail the check below.
    fog->fogColorGradientRelativeHeight = 0.0f;  // the top end of the gradient
    skins->ChangeSkin(1);
    StepFrames(70);
    EXPECT_TRUE(Near(RenderSettings::fogColor, Color(1, 0, 1, 1), 1e-3f));
    fog->ChangeSkin(SkinPtr());
    EXPECT_TRUE(Near(RenderSettings::fogColor, Color(1, 0, 1, 1), 1e-3f)) << "no skin changes nothing";
}

// Predicts each slice's role from a copy of the shared generator. Nothing between InitState and
// EndBuild may draw from that generator except the randomizing component, or the prediction no
// longer matches.
TEST_F(SkinColorSetterTest, RandomTowerRoleFollowsTheSharedGenerator) {
    int obstacles = 0;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        Rng copy(0);
        // Copying the state lets the test look at the next number without using it up; the
        // component then draws the same one.
        copy = Random::Shared();
        const float draw = copy.Range(0.0f, 1.1f);
        Scene::BuildScope build(*scene);
        GameObject* go = Make("Slice");
        auto* setter = go->AddComponent<SkinColorSetterBehaviour>();
        go->AddComponent<RandomizeSkinColorBehaviour>();
        // Ending the build by hand lets the new components run, so the role is settled for the
        // check below. BeginBuild opens it again at the end of the round, because the scope still
        // closes it when it is destroyed.
        scene->EndBuild();
        // Draws run from 0 to 1.1 and split at 0.5, so obstacles take 0.6 of 1.1, about 55 percent
        // or 22 of the 40 seeds.
        EXPECT_EQ(setter->MeshCT, draw < 0.5f ? SkinColorType::DefaultTower : SkinColorType::Obstacle);
        obstacles += setter->MeshCT == SkinColorType::Obstacle;
        scene->BeginBuild();
    }
    // The wide bounds only make sure that both roles occur; a component that never changed the
    // role would fail here.
    EXPECT_GT(obstacles, 10);
    EXPECT_LT(obstacles, 40);
}

TEST_F(SkinColorSetterTest, ModelSelectorPointsFollowersAndEffectsAtTheChosenModel) {
    Scene::BuildScope build(*scene);
    GameObject* ball = Make("Ball");
    // The ball carries the components that play the effects, while its children are the models.
    // The selector is given only the models and has to find these components itself.
    auto* breaker = ball->AddComponent<SegmentBreakerBehaviour>();
    auto* jumping = ball->AddComponent<JumpingBehaviour>();
    GameObject* sphere = Make("Sphere", ball->GetTransform());
    GameObject* knife = Make("Knife", ball->GetTransform());
    // Starts switched off, so that finding it active later shows the selector's work.
    knife->SetActive(false);
    auto* selector = Make("Selector")->AddComponent<ModelSelectorBehaviour>();
    selector->SphereObject = sphere;
    selector->KnifeObject = knife;
    selector->CameraTarget = Make("Target")->AddComponent<CameraTargetBehaviour>();
    selector->BouncingCameraTarget = Make("Bouncing Target")->AddComponent<CameraTargetBehaviour>();
    selector->GenerationManager = Make("Generator")->AddComponent<GenerationManager>();
    // Each effect gets a renderer as well as a system, because the breaker keeps a reference to
    // the splash's renderer too.
    auto effect = [&](const char* name) {
        GameObject* go = Make(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        go->AddComponent<ParticleSystemRenderer>();
        return ps;
    };
    selector->LittleSplash = effect("Splash");
    selector->CrashParticles = effect("Crash");
    selector->NearMissParticles = effect("Near Miss");
    selector->DiamondParticles = effect("Diamonds");
    // The components have to be up before the selector is used, so the build is ended early. The
    // BeginBuild at the end of the test balances it for the scope's own closing.
    scene->EndBuild();

    selector->SetKnifeEnabled(true);
    EXPECT_TRUE(knife->ActiveSelf());
    Transform* t = knife->GetTransform();
    EXPECT_EQ(selector->CameraTarget->Target.Get(), t);
    EXPECT_EQ(selector->BouncingCameraTarget->Target.Get(), t);
    EXPECT_EQ(selector->GenerationManager->target.Get(), t);
    // The selector holds no field for this manager in the setup above, so it has to go through the
    // singleton.
    EXPECT_EQ(PerfectManager::Instance()->PerfectTarget.Get(), t);
    EXPECT_EQ(breaker->LittleSplash.Get(), selector->LittleSplash.Get());
    EXPECT_EQ(breaker->LittleSplashRenderer.Get(),
              selector->LittleSplash->GetGameObject()->GetComponent<Renderer>());
    EXPECT_EQ(breaker->CrashParticles.Get(), selector->CrashParticles.Get());
    EXPECT_EQ(breaker->NearMissParticles.Get(), selector->NearMissParticles.Get());
    EXPECT_EQ(jumping->DiamondParticles.Get(), selector->DiamondParticles.Get());

    selector->SetKnifeEnabled(false);
    EXPECT_FALSE(knife->ActiveSelf());
    // The target stays on the knife although the knife is now inactive. Only switching another
    // model on moves it, so callers must enable the new model and not just disable the old one.
    EXPECT_EQ(selector->CameraTarget->Target.Get(), t) << "switching a model off points nothing elsewhere";
    selector->SetJackhammerEnabled(true);  // no jackhammer in this scene: nothing happens
    EXPECT_EQ(selector->CameraTarget->Target.Get(), t);
    scene->BeginBuild();
}

}  // namespace
}  // namespace vornak
