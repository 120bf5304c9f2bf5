/*
 * Holds the parts of the manager base that need no template: making an object name from a type
 * name, and recording which manager types have lost their instance. The record is a scene system
 * keyed by one address per type, so a mark answers for its own scene alone.
 */
#include "core/Singleton.h"

#include <algorithm>

namespace vornak {
namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Lives as long as its scene; remembers which manager types have lost their instance there.
class SingletonRegistry final : public engine::SceneSystem {
public:
    bool Has(const void* key) const {
        return std::find(quitting.begin(), quitting.end(), key) != quitting.end();
    }
    void Add(const void* key) {
        if (!Has(key)) quitting.push_back(key);
    }

private:
    std::vector<const void*> quitting;
};

}  // namespace

std::string SingletonBase::AddSpacesToSentence(std::string_view text, bool preserveAcronyms) {
    if (text.empty()) return {};
    std::string result;
    // Each character gains at most one blank, so twice the length is enough.
    result.reserve(text.size() * 2);
    result += text[0];
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (IsUpper(c)) {
            const char prev = text[i - 1];
            const bool afterWord = prev != ' ' && !IsUpper(prev);
            // In "ABTests" the T follows a capital and precedes a small letter, so it gets a
            // blank; the D of "UserID" ends the text and gets none.
            const bool endsAcronym =
                preserveAcronyms && IsUpper(prev) && i < text.size() - 1 && !IsUpper(text[i + 1]);
            if (afterWord || endsAcronym) result += ' ';
        }
        result += c;
    }
    return result;
}

bool SingletonBase::IsQuitting(const engine::Scene* scene, const void* typeKey) {
    if (!scene) return false;
    const auto* registry = scene->FindSystem<SingletonRegistry>();
    return registry && registry->Has(typeKey);
}

void SingletonBase::MarkQuitting(engine::Scene* scene, const void* typeKey) {
    if (!scene) return;
    scene->GetSystem<SingletonRegistry>().Add(typeKey);
}

}  // namespace vornak
