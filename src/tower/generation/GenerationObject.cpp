/*
 * Finds or creates the markers of a chain object and measures the offsets between them and the
 * pivot. The constructor scans the root's direct children; FromTemplate instantiates a prefab
 * under a shared inactive shelf, runs that constructor over the copy and keeps the resulting
 * references together with the prefab. The vector and distance methods read world positions at the
 * time of the call, so they follow later moves, and give zero when a reference they need is gone.
 */
#include "tower/generation/GenerationObject.h"

#include "platform/core/GameObject.h"

namespace vornak {

using engine::Transform;
using engine::Vector3;

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Template stand-ins wait here: inactive, so their components never wake, and at the origin, so
// their world pose is the template's own.
engine::Ref<Transform> templateShelf;

// The cached shelf is reused while it lives in the given scene and is not being destroyed;
// otherwise a new one replaces it, so a scene change leads to a fresh shelf.
Transform* TemplateShelf(engine::Scene& scene) {
    Transform* t = templateShelf.Get();
    if (t && t->GetScene() == &scene && !t->GetGameObject()->IsDestroying()) return t;
    engine::GameObject* go = scene.CreateGameObject("Generation Templates");
    go->SetActive(false);
    templateShelf = go->GetTransform();
    return go->GetTransform();
}
}  // namespace

// Narrows [b, e) to the trimmed name and compares it with the marker. Capitals are folded on the
// name's side alone, so `marker` must already be lower case. For " Start\n", b is 1 and e is 6,
// leaving five characters that match "start".
bool GenerationObject::IsMarkerName(std::string_view name, std::string_view marker) {
    size_t b = 0, e = name.size();
    while (b < e && IsBlank(name[b])) ++b;
    while (e > b && IsBlank(name[e - 1])) --e;
    // Equal lengths keep name[b + i] in range below and reject longer names such as "start2".
    if (e - b != marker.size()) return false;
    for (size_t i = 0; i < marker.size(); ++i)
        if (Lower(name[b + i]) != marker[i]) return false;
    return true;
}

GenerationObject::GenerationObject(Transform* root, float weight) : transform(root), appearChance(weight) {
    if (!root) return;
    Transform* s = nullptr;
    Transform* e = nullptr;
    for (Transform* child : root->Children()) {
        const std::string& name = child->GetGameObject()->Name;
        if (IsMarkerName(name, "start")) s = child;
        if (IsMarkerName(name, "end")) e = child;
    }
    engine::Scene* scene = root->GetScene();
    // Without a scene no marker can be made, so the reference stays null and IsValid() is false.
    if (!s && scene) s = scene->CreateGameObject("start", root)->GetTransform();
    if (!e && scene) e = scene->CreateGameObject("end", root)->GetTransform();
    start = s;
    end = e;
}

GenerationObject GenerationObject::FromTemplate(const engine::Prefab& prefab, float weight) {
    GenerationObject d;
    // Weight and template are set before the early returns, so a failed description still carries
    // them while IsValid() stays false.
    d.appearChance = weight;
    d.Template = prefab;
    engine::Scene* scene = engine::Scene::Current();
    if (!prefab || !scene) return d;
    engine::GameObject* copy = scene->Instantiate(prefab, TemplateShelf(*scene));
    if (!copy) return d;
    // This temporary has an empty Template, so its three references are copied one by one into
    // `d`, which keeps the prefab.
    GenerationObject described(copy->GetTransform(), weight);
    d.transform = described.transform;
    d.start = described.start;
    d.end = described.end;
    return d;
}

Vector3 GenerationObject::VectorFromStartToPivot() const {
    Transform* t = transform.Get();
    Transform* s = start.Get();
    return (t && s) ? t->Position() - s->Position() : Vector3(0.0f);
}

Vector3 GenerationObject::VectorFromPivotToEnd() const {
    Transform* t = transform.Get();
    Transform* e = end.Get();
    return (t && e) ? e->Position() - t->Position() : Vector3(0.0f);
}

// Straight line from marker to marker, which is shorter than the two pivot distances together when
// the pivot lies off that line: start (0,0,0), pivot (3,0,0) and end (3,4,0) give 5, not 7.
float GenerationObject::DistanceInBetween() const {
    Transform* s = start.Get();
    Transform* e = end.Get();
    return (s && e) ? glm::length(e->Position() - s->Position()) : 0.0f;
}

float GenerationObject::DistanceFromStartToPivot() const {
    return glm::length(VectorFromStartToPivot());
}

float GenerationObject::DistanceFromPivotToEnd() const {
    return glm::length(VectorFromPivotToEnd());
}

}  // namespace vornak
