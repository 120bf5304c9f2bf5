// The texts over the play field (score, best score, pop-ups, level numbers, fever captions) are
// read in a glance over a bright, moving tower: a bold face, and a dark outline wide enough to
// stand off a near-white pole.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "scene/ui/Screens.h"
#include "ui/LocalizationManager.h"

namespace vornak::scene {

namespace {

const engine::Color IN_PLAY_OUTLINE{0.06f, 0.06f, 0.09f, 1.0f};
constexpr float IN_PLAY_OUTLINE_WIDTH = 0.42f;

// Puts the bold face back after a language table was loaded: the text setters hand every
// localised text the table's regular face. Added after a text's setter, so it runs after it.
class InPlayFontBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Target;
    std::shared_ptr<engine::Font> Bold;

    void Awake() override {
        if (LocalizationManager* loc = LocalizationManager::Instance()) {
            manager = loc;
            loc->OnLoadLanguage.Add<&InPlayFontBehaviour::Apply>(this);
        }
        Apply();
    }
    void OnDestroy() override {
        if (LocalizationManager* loc = manager.Get())
            loc->OnLoadLanguage.Remove<&InPlayFontBehaviour::Apply>(this);
        manager.Reset();
    }

private:
    void Apply() {
        if (engine::Text* t = Target.Get(); t && Bold && t->GetFont() != Bold) t->SetFont(Bold);
    }
    engine::Ref<LocalizationManager> manager;
};

}  // namespace

engine::Text* InPlayLettering(engine::Text* text, const LocalizationManager* manager) {
    if (!text) return text;
    text->SetOutlineColor(IN_PLAY_OUTLINE);
    text->SetOutlineWidth(IN_PLAY_OUTLINE_WIDTH);
    std::shared_ptr<engine::Font> bold = InPlayFont(manager);
    if (!bold) return text;
    text->SetFont(bold);
    auto* keep = text->GetGameObject()->AddComponent<InPlayFontBehaviour>();
    keep->Target = text;
    keep->Bold = std::move(bold);
    return text;
}

}  // namespace vornak::scene
