// After objects are shown, hidden, added, moved, reordered or destroyed, the frame's layout lays
// out only around them, and leaves every rectangle where a whole pass would put it.

#include <functional>
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

// Puts two self-sizing columns through a run of structural changes and checks, after each, that
// one ordinary frame leaves the same rectangles as LayoutPass::Run over the whole canvas. The
// cases share one scene and run in order, so each starts from the layout the one before left
// behind. Setup steps two frames so that the first snapshot is of a settled layout, not of the
// builders' starting sizes.
class LayoutChangesTest : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        // A column that sizes itself to its items, inside a panel; a second column elsewhere.
        RectTransform* panel = MakeRect("Panel", nullptr, {0.5f, 0.6f}, {400, 500});
        column = Column("Column", panel, {0.5f, 1.0f});
        other = Column("Other", nullptr, {0.5f, 0.1f});
        // Heights 40, 50, 60 and 70 must differ: Snapshot() lists items in sibling order, so
        // swapping equal items would give the same list and the reordering case would seem to move
        // nothing.
        for (int i = 0; i < 4; ++i)
            items.push_back(Item("Item " + std::to_string(i), column, 40.0f + 10.0f * i));
        Item("Other Item", other, 30.0f);
        StepFrames(2);
    }
    RectTransform* Column(const std::string& name, RectTransform* parent, const Vector2& anchor) {
        // The height of 10 is only a start; the fitter replaces it with the group's preferred
        // height, here 40 + 50 + 60 + 70 plus three gaps of 8, which is 244.
        RectTransform* rt = MakeRect(name, parent ? parent->GetTransform() : nullptr, anchor, {300, 10});
        auto* g = rt->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        g->Spacing = 8;
        g->ChildControlHeight = true;
        g->ChildForceExpandHeight = false;
        auto* f = rt->GetGameObject()->AddComponent<ContentSizeFitter>();
        f->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
        return rt;
    }
    RectTransform* Item(const std::string& name, RectTransform* parent, float height) {
        RectTransform* rt = MakeRect(name, parent->GetTransform(), {0.5f, 0.5f}, {200, 10});
        rt->GetGameObject()->AddComponent<LayoutElement>()->PreferredHeight = height;
        return rt;
    }
    // Every rectangle's place and size, in the canvas's order.
    std::vector<Vector4> Snapshot() {
        std::vector<Vector4> out;
        // Held in a std::function because the lambda calls itself by name. Objects without a
        // rectangle add no entry, but their children are still visited.
        std::function<void(Transform*)> walk = [&](Transform* t) {
            if (RectTransform* rt = RectTransform::Find(t->GetGameObject())) {
                const Vector3 p = t->Position();
                const Rect r = rt->GetRect();
                out.emplace_back(p.x, p.y, r.width, r.height);
            }
            for (Transform* c : t->Children()) walk(c);
        };
        walk(Root());
        return out;
    }

    RectTransform* column = nullptr;
    RectTransform* other = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(LayoutChangesTest, ChangesOfStructureEndWhereAWholePassPutsEverything) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"an item hidden", [&] { items[1]->GetGameObject()->SetActive(false); }},
        {"the item shown again", [&] { items[1]->GetGameObject()->SetActive(true); }},
        {"an item added", [&] { Item("New", column, 25.0f); }},
        {"an item moved to the other column",
         [&] { items[2]->GetTransform()->SetParent(other->GetTransform(), false); }},
        {"an item moved to the front", [&] { items[3]->GetTransform()->SetSiblingIndex(0); }},
        {"an item destroyed", [&] { Scene::DestroyImmediate(items[0]->GetGameObject()); }},
        {"the whole column hidden and a new item added to it",
         [&] {
             // Hidden first, so the item joins a column that is already inactive; the next case
             // shows the column with that item in it.
             column->GetGameObject()->SetActive(false);
             Item("Hidden New", column, 15.0f);
         }},
        {"the column shown again", [&] { column->GetGameObject()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        const std::vector<Vector4> before = Snapshot();
        c.change();
        StepFrames(1);
        // Taken before the whole pass, which writes to the same rectangles.
        const std::vector<Vector4> incremental = Snapshot();
        LayoutPass::Run(canvas);
        const std::vector<Vector4> whole = Snapshot();
        // Stops the test on a mismatch, since the loop below indexes both lists up to the length
        // of one.
        ASSERT_EQ(incremental.size(), whole.size()) << c.what;
        for (size_t i = 0; i < whole.size(); ++i)
            EXPECT_EQ(incremental[i], whole[i]) << c.what << ", rect " << i;
        // Guards against a case that changes nothing, for which the comparison above would hold
        // trivially.
        EXPECT_NE(before, whole) << c.what << " should move something";
    }
}

}  // namespace
}  // namespace vornak::engine::enginetest
