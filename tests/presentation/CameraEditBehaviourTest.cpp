// The camera tuning tool: its stored records, the sliders and the restore button.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/store/Store.h"
#include "platform/vcam/VirtualCamera.h"
#include "presentation/CameraEditBehaviour.h"
#include "presentation/CameraSliderBehaviour.h"
#include "presentation/CameraTargetBehaviour.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace engine;

// Two records are kept apart: KEY holds the framing in use, DEFAULT_KEY the one that the restore
// button goes back to.
constexpr const char* KEY = CameraEditBehaviour::CAMERA_INFO_KEY;
constexpr const char* DEFAULT_KEY = CameraEditBehaviour::DEFAULT_CAMERA_INFO_KEY;

// Builds a target and a virtual camera with a known framing: offset y 3, pitch 30, distance 14,
// field of view 55. The tool itself is left to each test, because creating it already reads and
// writes the store, and the records must be in place before that.
class CameraEditTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        GameObject* t = Make("Camera Target");
        target = t->AddComponent<CameraTargetBehaviour>();
        target->Offset = {0, 3, 0};
        GameObject* v = Make("Virtual Camera");
        v->GetTransform()->SetEulerAngles({30, 0, 0});
        framing = v->AddComponent<VirtualCameraFraming>();
        framing->CameraDistance = 14.0f;
        vcam = v->AddComponent<VirtualCamera>();
        vcam->Follow = t->GetTransform();
        vcam->Lens.FieldOfView = 55.0f;
    }
    void TearDown() override { SceneHarness::TearDown(); }

    CameraEditBehaviour* Tool() { return CameraEditBehaviour::Create(*scene, vcam, target); }

    static std::string Stored(const CameraInfo& info) { return info.ToJson(); }
    static CameraInfo Info(Vector3 offset, Vector3 rotation, float fov, float distance) {
        CameraInfo i;
        i.CameraOffset = offset;
        i.CameraRotation = rotation;
        i.CameraFOV = fov;
        i.CameraDistance = distance;
        return i;
    }
    void ExpectScene(const CameraInfo& i) {
        EXPECT_NEAR(target->Offset.x, i.CameraOffset.x, 1e-5f);
        EXPECT_NEAR(target->Offset.y, i.CameraOffset.y, 1e-5f);
        EXPECT_NEAR(target->Offset.z, i.CameraOffset.z, 1e-5f);
        // The angle between the two rotations is compared, not their Euler angles, since different
        // Euler triples can describe the same rotation.
        EXPECT_NEAR(Quat::Angle(vcam->GetTransform()->Rotation(), Quat::Euler(i.CameraRotation)), 0.0f,
                    0.05f);
        EXPECT_FLOAT_EQ(vcam->Lens.FieldOfView, i.CameraFOV);
        EXPECT_FLOAT_EQ(framing->CameraDistance, i.CameraDistance);
    }

    CameraTargetBehaviour* target = nullptr;
    VirtualCamera* vcam = nullptr;
    VirtualCameraFraming* framing = nullptr;
};

TEST_F(CameraEditTest, RecordJsonUsesTheFieldNamesAndReadsBackExactly) {
    // Values such as 0.1 and 47.3 have no exact binary form, so the exact comparisons after
    // reading back demand that the JSON carries enough digits to restore the same float.
    const CameraInfo info = Info({0.1f, -2.5f, 3}, {10, 200.25f, 0}, 47.3f, 12.7f);
    const auto j = nlohmann::json::parse(info.ToJson());
    EXPECT_FLOAT_EQ(j["CameraOffset"]["y"].get<float>(), -2.5f);
    EXPECT_FLOAT_EQ(j["CameraRotation"]["y"].get<float>(), 200.25f);
    EXPECT_FLOAT_EQ(j["CameraFOV"].get<float>(), 47.3f);
    EXPECT_FLOAT_EQ(j["CameraDistance"].get<float>(), 12.7f);
    CameraInfo back;
    ASSERT_TRUE(CameraInfo::FromJson(info.ToJson(), back));
    EXPECT_EQ(back.CameraOffset, info.CameraOffset);
    EXPECT_EQ(back.CameraRotation, info.CameraRotation);
    EXPECT_EQ(back.CameraFOV, info.CameraFOV);
    EXPECT_EQ(back.CameraDistance, info.CameraDistance);

    // Missing fields keep zero.
    ASSERT_TRUE(CameraInfo::FromJson(R"({"CameraFOV": 45, "CameraOffset": {"y": 2}})", back));
    // The record being read into still held the full values from above, so zeros here show that
    // missing fields are cleared, not left as they were. The same holds inside a vector: only y is
    // given, and x and z become 0.
    EXPECT_EQ(back.CameraOffset, Vector3(0, 2, 0));
    EXPECT_EQ(back.CameraRotation, Vector3(0));
    EXPECT_EQ(back.CameraFOV, 45.0f);
    EXPECT_EQ(back.CameraDistance, 0.0f);
}

TEST_F(CameraEditTest, FirstLaunchStoresTheScenesFramingAsDefaultAndNothingElseUntilASliderMoves) {
    CameraEditBehaviour* tool = Tool();
    ASSERT_TRUE(Store::HasKey(DEFAULT_KEY));
    EXPECT_FALSE(Store::HasKey(KEY));
    CameraInfo def;
    ASSERT_TRUE(CameraInfo::FromJson(Store::GetString(DEFAULT_KEY), def));
    EXPECT_NEAR(def.CameraOffset.y, 3.0f, 1e-6f);
    EXPECT_NEAR(def.CameraRotation.x, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(def.CameraFOV, 55.0f);
    EXPECT_FLOAT_EQ(def.CameraDistance, 14.0f);

    // Until the first update fills the sliders, moves are ignored.
    EXPECT_FALSE(tool->IsInitialized());
    tool->PosYSlider->SetValue(8.0f);
    EXPECT_FALSE(Store::HasKey(KEY));
    EXPECT_FLOAT_EQ(target->Offset.y, 3.0f);

    // The first update overwrites the 8 that was set too early with the scene's 3. Filling the
    // sliders must not count as a move, or a current record would be stored here.
    StepFrames(3);
    EXPECT_TRUE(tool->IsInitialized());
    EXPECT_FALSE(Store::HasKey(KEY));
    EXPECT_FLOAT_EQ(tool->PosYSlider->Value(), 3.0f);
    EXPECT_NEAR(tool->RotXSlider->Value(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tool->FOVSlider->Value(), 55.0f);
    EXPECT_FLOAT_EQ(tool->CameraDistanceSlider->Value(), 14.0f);

    // Each slider moves its own field, applied and stored at once.
    struct Move {
        // A pointer to member names the slider, so one loop can drive all eight.
        Ref<DevSlider> CameraEditBehaviour::*slider;
        float value;
    };
    const Move moves[] = {
        {&CameraEditBehaviour::PosXSlider, 1.5f},  {&CameraEditBehaviour::PosYSlider, 4.0f},
        {&CameraEditBehaviour::PosZSlider, -6.0f}, {&CameraEditBehaviour::RotXSlider, 40.0f},
        {&CameraEditBehaviour::RotYSlider, 10.0f}, {&CameraEditBehaviour::RotZSlider, 5.0f},
        {&CameraEditBehaviour::FOVSlider, 70.0f},  {&CameraEditBehaviour::CameraDistanceSlider, 22.0f},
    };
    for (const Move& m : moves) (tool->*m.slider)->SetValue(m.value);
    // Compared only after all eight moves, so a slider that overwrote another one's field would
    // show up here.
    const CameraInfo expected = Info({1.5f, 4, -6}, {40, 10, 5}, 70, 22);
    ExpectScene(expected);
    CameraInfo stored;
    ASSERT_TRUE(CameraInfo::FromJson(Store::GetString(KEY), stored));
    EXPECT_EQ(stored.CameraOffset, expected.CameraOffset);
    EXPECT_EQ(stored.CameraRotation, expected.CameraRotation);
    EXPECT_EQ(stored.CameraFOV, 70.0f);
    EXPECT_EQ(stored.CameraDistance, 22.0f);
    // The default is written once only.
    ASSERT_TRUE(CameraInfo::FromJson(Store::GetString(DEFAULT_KEY), def));
    EXPECT_FLOAT_EQ(def.CameraFOV, 55.0f);

    // The value labels show two decimals.
    StepFrames(1);
    EXPECT_EQ(tool->PosXSlider->GetComponent<CameraSliderBehaviour>()->ValueText->Text, "1.50");
    EXPECT_EQ(tool->FOVSlider->GetComponent<CameraSliderBehaviour>()->ValueText->Text, "70.00");
}

TEST_F(CameraEditTest, StoredRecordIsAppliedAtCreationTheCurrentOneFirst) {
    const CameraInfo current = Info({0, 6, -1}, {25, 15, 0}, 65, 18);
    const CameraInfo def = Info({0, 2, 0}, {20, 0, 0}, 50, 10);
    Store::SetString(DEFAULT_KEY, Stored(def));

    // Only a default: it is applied, and becomes the current record.
    CameraEditBehaviour* tool = Tool();
    // The scene starts at 55 and 14, so 50 and 10 can only come from the stored default. No frame
    // is stepped: with a stored record the tool is initialized on creation, unlike on a first
    // launch.
    ExpectScene(def);
    EXPECT_TRUE(tool->IsInitialized());
    EXPECT_EQ(Store::GetString(KEY), Stored(def));
    Scene::DestroyImmediate(tool->GetGameObject());

    Store::SetString(KEY, Stored(current));
    tool = Tool();
    // Both records exist now and the scene still shows the default, so a match with the current
    // one proves that it takes precedence.
    ExpectScene(current);
    EXPECT_FLOAT_EQ(tool->PosYSlider->Value(), 6.0f);
    EXPECT_FLOAT_EQ(tool->CameraDistanceSlider->Value(), 18.0f);
    EXPECT_NEAR(tool->RotYSlider->Value(), 15.0f, 1e-3f);
}

TEST_F(CameraEditTest, DamagedRecordFallsBackToTheDefaultWithAWarning) {
    const CameraInfo def = Info({0, 2, 0}, {20, 0, 0}, 50, 10);
    // Covers text that does not parse, a root that is not an object, and fields or components of
    // the wrong type. One bad field rejects the whole record.
    const char* damaged[] = {"not json at all",
                             "[1, 2, 3]",
                             R"({"CameraFOV": "wide"})",
                             R"({"CameraOffset": 5})",
                             R"({"CameraRotation": {"x": null}})",
                             ""};
    for (const char* text : damaged) {
        // A warning left from the previous text would satisfy the check below, so the log is
        // cleared each time. KEY must be set again too, since the previous tool replaced the
        // damaged text with a good record.
        Log::ClearRecent();
        Store::SetString(DEFAULT_KEY, Stored(def));
        Store::SetString(KEY, text);
        CameraEditBehaviour* tool = Tool();
        ExpectScene(def);
        EXPECT_TRUE(Log::RecentContains("\"CAMERA_INFO\" is damaged")) << text;
        // The damaged record is replaced by the one now in use.
        EXPECT_EQ(Store::GetString(KEY), Stored(def)) << text;
        Scene::DestroyImmediate(tool->GetGameObject());
    }

    // Both damaged: the scene's framing is kept and becomes the default again.
    Log::ClearRecent();
    Store::SetString(KEY, "{");
    Store::SetString(DEFAULT_KEY, "{");
    // After the loop the camera stands at the default's 50. Moving it to 61 makes the kept framing
    // different from the records used before.
    vcam->Lens.FieldOfView = 61.0f;
    Tool();
    EXPECT_TRUE(Log::RecentContains("\"DEFAULT_CAMERA_INFO\" is damaged"));
    EXPECT_FLOAT_EQ(vcam->Lens.FieldOfView, 61.0f);
    CameraInfo stored;
    ASSERT_TRUE(CameraInfo::FromJson(Store::GetString(DEFAULT_KEY), stored));
    EXPECT_FLOAT_EQ(stored.CameraFOV, 61.0f);
}

TEST_F(CameraEditTest, RestoreDefaultAppliesItOrDoesNothingWithoutOne) {
    // Only a current record exists. Creating the tool with it does not write a default, unlike on
    // a first launch, so the click below finds nothing to restore.
    Store::SetString(KEY, Stored(Info({0, 6, 0}, {25, 0, 0}, 65, 18)));
    CameraEditBehaviour* tool = Tool();
    StepFrames(1);
    const std::string before = Store::GetString(KEY);
    tool->OnRestoreDefaultClick();  // no default stored
    EXPECT_FALSE(Store::HasKey(DEFAULT_KEY));
    EXPECT_EQ(Store::GetString(KEY), before);
    EXPECT_FLOAT_EQ(vcam->Lens.FieldOfView, 65.0f);

    const CameraInfo def = Info({1, 2, 3}, {20, 0, 0}, 50, 10);
    // Stored after the tool was created, so the click must read the store at that moment and not
    // rely on what was there at creation.
    Store::SetString(DEFAULT_KEY, Stored(def));
    tool->OnRestoreDefaultClick();
    ExpectScene(def);
    EXPECT_EQ(Store::GetString(KEY), Stored(def));
    EXPECT_FLOAT_EQ(tool->PosZSlider->Value(), 3.0f);
    EXPECT_FLOAT_EQ(tool->FOVSlider->Value(), 50.0f);
}

TEST_F(CameraEditTest, ToolWithoutItsCameraWarnsAndTouchesNothing) {
    CameraEditBehaviour* tool = CameraEditBehaviour::Create(*scene, nullptr, target);
    EXPECT_TRUE(Log::RecentContains("has no CameraToEdit"));
    // Updates, a restore and a slider move all run without the camera, and not even the target,
    // which is present, may change.
    StepFrames(2);
    tool->OnRestoreDefaultClick();
    tool->PosXSlider->SetValue(5.0f);
    EXPECT_FALSE(Store::HasKey(KEY));
    EXPECT_FALSE(Store::HasKey(DEFAULT_KEY));
    EXPECT_FLOAT_EQ(target->Offset.x, 0.0f);
}

}  // namespace
}  // namespace vornak
