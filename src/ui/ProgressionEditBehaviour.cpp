/*
 * Clicks become level manager calls; a refused one is explained on the message line, and an
 * accepted one clears that line. A typed level goes through ParseLevel, which sorts the text into
 * empty, not a number or a number, and then through a range check before the jump. The text is
 * copied out before the field is cleared, because the refusal message quotes it.
 */
#include "ui/ProgressionEditBehaviour.h"

#include <fmt/format.h>

#include "core/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevWidgets.h"

namespace vornak {

using engine::Log;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Past this the number is only "far too large"; it keeps the sum inside 64 bits.
constexpr int64_t PARSE_CEILING = 1000000000000LL;

// Message returns a reference, so the case without a text widget needs a string that outlives the
// call.
const std::string NO_MESSAGE;

}  // namespace

// Outer blanks are trimmed and one sign is allowed: " -12 " gives Number with -12, while "+" and
// "1 2" give NotANumber. The number stays 0 unless the result is Number.
ProgressionEditBehaviour::InputKind ProgressionEditBehaviour::ParseLevel(std::string_view text,
                                                                         int64_t& number) {
    number = 0;
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    if (begin == end) return InputKind::Empty;
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-') {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) return InputKind::NotANumber;
    int64_t n = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return InputKind::NotANumber;
        // Digits past the ceiling are still checked but no longer added. The last value below it
        // is 999,999,999,999, so the result never exceeds 9,999,999,999,999.
        if (n < PARSE_CEILING) n = n * 10 + (c - '0');
    }
    number = negative ? -n : n;
    return InputKind::Number;
}

void ProgressionEditBehaviour::Start() {
    ClearField();
}

void ProgressionEditBehaviour::OnNextLevelClick() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    if (lm->Level() >= LevelManager::MAX_STORED_LEVEL) {
        Say(fmt::format("Level {} is the last one", LevelManager::MAX_STORED_LEVEL));
        return;
    }
    Say({});
    lm->GoToNextLevel();
}

void ProgressionEditBehaviour::OnPreviousLevelClick() {
    Say({});
    if (LevelManager* lm = LevelManager::Instance()) lm->GoToPreviousLevel();
}

void ProgressionEditBehaviour::OnGoToLevelClick() {
    const engine::DevTextInput* field = LevelInputField.Get();
    const std::string text = field ? field->GetText() : std::string();
    int64_t n = 0;
    const InputKind kind = ParseLevel(text, n);
    // The field empties whatever was typed, so the next number starts from a clean line.
    ClearField();
    if (kind == InputKind::Empty) {
        Say({});
        return;
    }
    if (kind == InputKind::NotANumber) {
        Say(fmt::format("\"{}\" is not a level number: type 1 to {}", text, LevelManager::MAX_STORED_LEVEL));
        return;
    }
    // Must precede the cast to int below, since a parsed value can be far larger than an int
    // holds. Zero and negative numbers are refused here too.
    if (n < 1 || n > LevelManager::MAX_STORED_LEVEL) {
        // Far levels were reached by walking every level's height in a float, which landed a
        // jump to 4,000,000 on 4,000,002 and one to 10,000,000 back on level 1.
        const std::string level = n >= PARSE_CEILING || n <= -PARSE_CEILING ? "that far" : std::to_string(n);
        Say(fmt::format("There is no level {}: type 1 to {}", level, LevelManager::MAX_STORED_LEVEL));
        return;
    }
    Say({});
    if (LevelManager* lm = LevelManager::Instance()) lm->GoToLevel(static_cast<int>(n));
}

const std::string& ProgressionEditBehaviour::Message() const {
    const engine::DevText* text = MessageText.Get();
    return text ? text->Text : NO_MESSAGE;
}

void ProgressionEditBehaviour::ClearField() {
    if (engine::DevTextInput* field = LevelInputField.Get()) field->SetText({});
}

void ProgressionEditBehaviour::Say(std::string message) {
    // Logged before the move below takes the string's contents. An empty message clears the line
    // without a log entry.
    if (!message.empty()) Log::Warning(message);
    if (engine::DevText* text = MessageText.Get()) text->Text = std::move(message);
}

}  // namespace vornak
