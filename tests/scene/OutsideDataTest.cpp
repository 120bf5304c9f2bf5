// Data that comes from outside the program (data files, stored records, shader files) must never
// end the game or reach undefined behaviour: a number beyond a double, a value beyond the range of
// the field's type or a nonsense tuning value is refused with a warning that names the file and
// the field, and the built-in value stays.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "presentation/CameraEditBehaviour.h"
#include "scene/AssetPaths.h"
#include "scene/BallTemplate.h"
#include "scene/JsonData.h"
#include "scene/SceneLook.h"
#include "skins/Skin.h"
#include "support/SceneHarness.h"

namespace {

using vornak::engine::JsonFits;
using vornak::engine::Log;
namespace fs = std::filesystem;
using nlohmann::json;

// Tests that write files use this fixture, while the pure conversion and text tests below use
// plain TEST. The engine is reset before and after each test so state left by one does not decide
// the outcome of another.
class OutsideDataTest : public ::testing::Test {
protected:
    void SetUp() override { vornak::test::ResetEngine(); }
    void TearDown() override {
        vornak::test::ResetEngine();
        std::error_code ec;
        // The error_code overload reports a failure through ec instead of throwing, and a test
        // that wrote no file has no folder to remove.
        fs::remove_all(dir, ec);
    }
    // Writes a data file outside the assets folder and returns its name as the readers take it.
    std::string Write(const std::string& name, const std::string& text) {
        // Does nothing when the folder is already there, so one test may call Write several times.
        // Writing the same name again truncates the file, which the ball test relies on to reuse
        // ball.json.
        fs::create_directories(dir);
        const fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a loader opens it.
        std::ofstream(p) << text;
        return fs::relative(p, vornak::scene::AssetsDir()).string();
    }
    // The process id keeps test programs running side by side out of each other's folder. Tests
    // within one process share the path, hence the removal in TearDown.
    const fs::path dir = fs::temp_directory_path() / ("vornak_outside_data_" + std::to_string(::getpid()));
};

TEST(JsonFits, ConvertsOnlyWhatTheTypeCanHold) {
    struct Case {
        const char* text;
        bool asInt, asFloat, asInt64;
    };
    // The rows sit on the edges of each type: 2147483648 is one past the largest int,
    // 9223372036854775808 one past the largest int64, and 3e38 is just under the largest float,
    // about 3.4e38. An integer type takes a number by its value and not its spelling, so 3.0 and
    // 1e10 can pass while 3.5 cannot. Rounding is no reason for a float to refuse: -2147483649 has
    // no exact float but is accepted.
    const Case cases[] = {
        {"5", true, true, true},
        {"-2147483648", true, true, true},
        {"2147483648", false, true, true},
        {"-2147483649", false, true, true},
        {"1e10", false, true, true},
        {"3.0", true, true, true},
        {"3.5", false, true, false},
        {"-1e308", false, false, false},
        {"1e39", false, false, false},
        {"3e38", false, true, false},
        {"9223372036854775807", false, true, true},
        {"9223372036854775808", false, true, false},
        {"9.3e18", false, true, false},
        {"\"5\"", false, false, false},
        {"true", false, false, false},
        {"null", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const json j = json::parse(c.text);
        // No row holds 7, so any write to the target would show in the check below.
        int i = 7;
        float f = 7.0f;
        int64_t l = 7;
        EXPECT_EQ(JsonFits(j, i), c.asInt);
        EXPECT_EQ(JsonFits(j, f), c.asFloat);
        EXPECT_EQ(JsonFits(j, l), c.asInt64);
        if (!c.asInt) {
            EXPECT_EQ(i, 7) << "a value that does not fit leaves the target alone";
        }
    }
    std::vector<float> v;
    // One element that does not fit refuses the whole list.
    EXPECT_FALSE(JsonFits(json::parse("[1, 1e39]"), v));
    EXPECT_TRUE(JsonFits(json::parse("[1, 2.5]"), v));
    // The same vector was used for the refused list, so a size of 2 also shows that nothing from
    // that attempt remains in front of the new elements.
    EXPECT_EQ(v.size(), 2u);
    bool b = false;
    EXPECT_FALSE(JsonFits(json::parse("1"), b));
}

TEST(JsonText, BrokenUtf8IsReplacedNotThrown) {
    const json j = {{"cohort", std::string("\xff\xfe")}};
    // Building the value does not check the bytes; the library's strict dump does, and throws.
    EXPECT_THROW((void)j.dump(), json::exception);
    // Neither byte can occur in UTF-8, so each becomes its own U+FFFD, encoded as EF BF BD: two
    // bytes in, two replacement characters out.
    EXPECT_EQ(vornak::engine::JsonDumpSafe(j), "{\"cohort\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}");
    EXPECT_FALSE(vornak::engine::IsValidUtf8("\xff\xfe"));
    EXPECT_FALSE(vornak::engine::IsValidUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(vornak::engine::IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(vornak::engine::IsValidUtf8("abc\xE2\x82"));   // cut short
    EXPECT_TRUE(vornak::engine::IsValidUtf8("Fièvre — 熱 🙂"));
}

// A number beyond a double is valid JSON; nlohmann reports it as out_of_range, which used to end
// the program from every loader of a data file.
TEST_F(OutsideDataTest, NumberBeyondADoubleIsADamagedFileInEveryLoader) {
    const std::string huge = R"({"ModelRadius": 1e400, "Skins": [1e400], "Colors": [1e400]})";
    const std::string file = Write("huge.json", huge);
    EXPECT_FALSE(vornak::scene::LoadJsonAsset(file).has_value());
    EXPECT_TRUE(Log::RecentContains("huge.json"));

    // Without clearing, the warning from the previous loader could satisfy the next check.
    Log::ClearRecent();
    const vornak::scene::BallSettings ball = vornak::scene::BallSettings::Load(file);
    EXPECT_FLOAT_EQ(ball.ModelRadius, vornak::scene::BallSettings().ModelRadius);
    EXPECT_TRUE(Log::RecentContains("damaged"));

    Log::ClearRecent();
    EXPECT_TRUE(vornak::scene::LoadSkinFiles(file).empty());
    EXPECT_TRUE(Log::RecentContains("huge.json"));

    // A skin file of the index.
    const std::string skin = Write("skin.json", R"({"Name": "Big", "Colors": [{"SkinColorType": 1e400}]})");
    const std::string index = Write("index.json", R"({"Skins": ["skin.json"]})");
    Log::ClearRecent();
    EXPECT_TRUE(vornak::scene::LoadSkinFiles(index).empty());
    // The warning has to name the broken skin file and not just the index that lists it;
    // "index.json" would not match this text.
    EXPECT_TRUE(Log::RecentContains("skin.json"));
    (void)skin;
}

TEST_F(OutsideDataTest, BallValuesOutOfRangeKeepTheBuiltInOnesWithAWarningNamingTheField) {
    const vornak::scene::BallSettings defaults;
    struct Case {
        const char* text;
        const char* field;
    };
    // The rows fail for different reasons: 1e39 and -1e308 exceed a float, "heavy" is not a
    // number, and -5, 1e10, 1e20 and 1e30 fit a float but lie outside what the field accepts.
    const Case cases[] = {
        {R"({"JumpingBehaviour": {"MaxSpeed": 1e39}})", "MaxSpeed"},
        {R"({"JumpingBehaviour": {"MaxSpeed": -5}})", "MaxSpeed"},
        {R"({"JumpingBehaviour": {"JumpForce": 1e10}})", "JumpForce"},
        {R"({"JumpingBehaviour": {"minTimeBetweenJumps": -1e308}})", "minTimeBetweenJumps"},
        {R"({"Rigidbody": {"Mass": "heavy"}})", "Mass"},
        {R"({"StartPosition": [1e39, 0, 0]})", "StartPosition"},
        {R"({"StartPosition": [1e20, 0, 0]})", "StartPosition"},
        {R"({"Colliders": {"SolidRadius": 1e30}})", "SolidRadius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::ClearRecent();
        const std::string file = Write("ball.json", c.text);
        const vornak::scene::BallSettings s = vornak::scene::BallSettings::Load(file);
        EXPECT_FLOAT_EQ(s.MaxSpeed, defaults.MaxSpeed);
        EXPECT_FLOAT_EQ(s.JumpForce, defaults.JumpForce);
        EXPECT_FLOAT_EQ(s.MinTimeBetweenJumps, defaults.MinTimeBetweenJumps);
        EXPECT_FLOAT_EQ(s.Mass, defaults.Mass);
        EXPECT_FLOAT_EQ(s.SolidRadius, defaults.SolidRadius);
        // Only the first component is bad in the StartPosition rows, yet the whole vector must
        // equal the default.
        EXPECT_EQ(s.StartPosition, defaults.StartPosition);
        // An exact count, so a second warning for the same field fails as well as a missing one.
        ASSERT_EQ(Log::Recent().size(), 1u) << "one warning per bad field";
        EXPECT_TRUE(Log::RecentContains(c.field));
        EXPECT_TRUE(Log::RecentContains("ball.json"));
    }
}

TEST_F(OutsideDataTest, StoredRecordsOutOfRangeAreRefused) {
    // A skin record: a colour channel beyond a float, a role beyond an int.
    vornak::Skin skin;
    skin.Name = "Stored";
    for (
        const char* text : {
            R"({"Colors": [{"SkinColorType": 1, "Color": {"r": 1e300, "g": 0, "b": 0, "a": 1}}]})",
            R"({"Colors": [{"SkinColorType": 1e10, "Color": {"r": 1, "g": 0, "b": 0, "a": 1}}]})",
            R"({"Gradients": [{"SkinColorType": 1, "Gradient": {"mode": 1e30, "colorKeys": [], "alphaKeys": []}}]})",
            R"({"Gradients": [{"SkinColorType": 1, "Gradient": {"colorKeys": [], "alphaKeys": [{"alpha": 1, "time": -1e308}]}}]})",
        }) {
        SCOPED_TRACE(text);
        Log::ClearRecent();
        // The call still succeeds because the record itself is readable; only the entry with the
        // bad number is dropped.
        EXPECT_TRUE(skin.OverwriteFromJson(text));
        EXPECT_TRUE(skin.Colors.empty() && skin.Gradients.empty()) << "the entry is skipped";
        EXPECT_TRUE(Log::RecentContains("skipped"));
    }
    // A camera record that would put the camera where nothing can be drawn.
    for (const char* text : {R"({"CameraFOV": 1e30})", R"({"CameraFOV": 0})", R"({"CameraDistance": 1e39})",
                             R"({"CameraOffset": {"x": -1e308}, "CameraFOV": 50})", R"({"CameraFOV": 1e400})",
                             // Found by fuzz_records: no field of view read as 0, which then did not
                             // read back.
                             R"({"Skins": ["01_coral.json"]})", R"({"CameraOffset": {"x": 1}})"}) {
        vornak::CameraInfo info;
        // Unlike ball settings, a camera record is refused whole: the row with a bad offset fails
        // although its field of view of 50 is usable.
        EXPECT_FALSE(vornak::CameraInfo::FromJson(text, info)) << text;
    }
}

TEST_F(OutsideDataTest, ShaderQueueBeyondAnIntKeepsTheDefaultQueue) {
    const std::string body = "#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n";
    // Not all of these are too large: -1 fits an int but is still refused, nan is no usable
    // number, and 12abc must not be read as 12.
    for (const char* queue : {"7.99e23", "-1", "nan", "12abc", "1e400"}) {
        SCOPED_TRACE(queue);
        Log::ClearRecent();
        auto shader = vornak::engine::Shader::FromSource(
            "Test/Queue", std::string("#queue ") + queue + "\n" + body, "queue.glsl");
        // A bad queue costs only the directive, so the shader must still be created; the assertion
        // also guards the dereference below.
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->DefaultQueue(), vornak::engine::RenderQueue::GEOMETRY);
        EXPECT_TRUE(Log::RecentContains("queue.glsl"));
        EXPECT_TRUE(Log::RecentContains("#queue"));
    }
    // The counterpart to the loop: a plain whole number must come through exactly as written.
    auto numbered = vornak::engine::Shader::FromSource("Test/Queue", "#queue 2450\n" + body, "queue.glsl");
    EXPECT_EQ(numbered->DefaultQueue(), 2450);
}

}  // namespace
