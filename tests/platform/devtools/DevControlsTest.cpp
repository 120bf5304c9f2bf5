// The developer controls: the picker's read-out and notifications, the text input's limit, the
// toggle and the button, and that each draws inside an overlay frame.

#include "platform/devtools/DevControls.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/devtools/DevOverlay.h"
#include "support/ImGuiFrame.h"
#include "support/SceneHarness.h"

namespace vornak::engine::enginetest {
namespace {

// Each test puts controls on objects of the harness scene, subscribes lambdas that count or record
// their events, and then drives the controls by direct calls or by simulated typing. Draw runs
// inside a panel callback, so a control is drawn only when ImGuiFrame runs the overlay's panels.
// The callbacks and listeners capture locals by reference, and the panel registry is static, so
// each test removes its panel by token before those locals go away.
class DevControlsTest : public vornak::test::SceneHarness {};

TEST_F(DevControlsTest, ValuesNotifyOnRealChangesOnly) {
    GameObject* go = Make("Tools");
    auto* picker = go->AddComponent<DevColorPicker>();
    int picks = 0;
    picker->OnValueChanged.Add([&](Color) { ++picks; });
    picker->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(picks, 0) << "code setting the colour is not a pick";
    // The second Pick repeats the current colour, so picks ends at 1, not 2.
    picker->Pick(Color(1, 0, 0, 0.25f));
    picker->Pick(Color(1, 0, 0, 0.25f));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(DevColorPicker::ToHex(Color(1, 0, 0, 0.25f)), "#FF0000");
    // 0.5 * 255 is 127.5, which rounds up to 128, hex 80; 1.2 clamps to 1 and gives FF, -1 clamps
    // to 0 and gives 00. Alpha has no digits in the text.
    EXPECT_EQ(DevColorPicker::ToHex(Color(0.5f, 1.2f, -1, 1)), "#80FF00") << "channels are clamped";

    auto* input = go->AddComponent<DevTextInput>();
    input->MaxLength = 4;
    std::string seen;
    input->OnValueChanged.Add([&](const std::string& t) { seen = t; });
    input->SetText("abcdef");
    EXPECT_EQ(input->GetText(), "abcd");
    // Listeners get the text after the cut to MaxLength, not what was passed in.
    EXPECT_EQ(seen, "abcd");

    auto* toggle = go->AddComponent<DevToggle>();
    int flips = 0;
    toggle->OnValueChanged.Add([&](bool) { ++flips; });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    EXPECT_EQ(flips, 1);
    auto* button = go->AddComponent<DevButton>();
    int presses = 0;
    button->OnClick.Add([&] { ++presses; });
    button->Press();
    EXPECT_EQ(presses, 1);

    // Each draws in an overlay panel without a window.
    {
        vornak::test::ImGuiFrame frame;
        DevPanelToken token = DevOverlay::AddPanel("Controls", [&] {
            picker->Draw();
            input->Draw();
            toggle->Draw();
            button->Draw();
        });
        for (int i = 0; i < 2; ++i) frame.Run(true);
        DevOverlay::RemovePanel(token);
    }
    EXPECT_EQ(picks, 1) << "drawing alone changes nothing";
    EXPECT_EQ(input->GetText(), "abcd");
}

TEST_F(DevControlsTest, TypedLineReachesTheInputAndEnterSubmitsIt) {
    auto* input = Make("Tools")->AddComponent<DevTextInput>();
    std::vector<std::string> submitted;
    input->OnSubmit.Add([&](const std::string& t) { submitted.push_back(t); });
    vornak::test::ImGuiFrame frame;
    bool focus = true;
    DevPanelToken token = DevOverlay::AddPanel("Field", [&] {
        // ImGui gives the focus to the widget that follows, so this has to come before Draw. The
        // flag limits the request to one frame; asking again each frame would disturb the field
        // while it is being typed into.
        if (focus) ImGui::SetKeyboardFocusHere();
        focus = false;
        input->Draw();
    });
    ImGuiIO& io = ImGui::GetIO();
    constexpr int ENTER = 13;
    // KeyMap tells ImGui which slot of KeysDown stands for Enter, so the test can press the key by
    // setting that slot, without SDL.
    io.KeyMap[ImGuiKey_Enter] = ENTER;
    // A focus request takes effect a frame late, and characters queued before the field is active
    // would be lost, so the field gets two frames first.
    frame.Run(true);
    frame.Run(true);
    io.AddInputCharacter('1');
    io.AddInputCharacter('2');
    frame.Run(true);
    EXPECT_EQ(input->GetText(), "12") << "each edit reaches the field";
    EXPECT_TRUE(submitted.empty());
    // Held for one frame and then released, Enter counts as a single press, so the line is
    // submitted once.
    io.KeysDown[ENTER] = true;
    frame.Run(true);
    io.KeysDown[ENTER] = false;
    frame.Run(true);
    EXPECT_EQ(submitted, std::vector<std::string>{"12"});
    DevOverlay::RemovePanel(token);
}

}  // namespace
}  // namespace vornak::engine::enginetest
