#pragma once
// What the panels at the end of a run have in common: the texts they write (in the formats the
// death and level-passed screens share), the captions they localise, and the rewarded videos
// they ask for.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace vornak::engine {
class Image;
class Text;
}  // namespace vornak::engine

namespace vornak::levelend {

// The score manager's best score after its caption: "Best: 42".
std::string BestScoreText(std::string_view caption);
// The score manager's current score alone.
std::string ScoreText();
// The share of the current level done, in whole percent: never below 0 and never 100, so a
// death cannot read as a finished level. A level without a height counts as not started.
int CompletedPercent();
// "63% COMPLETED".
std::string CompletedText(std::string_view caption);
// The level number after its caption and a blank: "Level 7".
std::string LevelText(std::string_view caption);
// The level number alone.
int CurrentLevel();
// The diamonds manager's crystals waiting to be banked.
int DiamondsToAdd();

// Writes a text when the reference is set.
void Write(const engine::Ref<engine::Text>& text, std::string_view value);
// Sets a radial timer's fill when the reference is set.
void SetFill(const engine::Ref<engine::Image>& image, float fill);

// The publisher SDK's answer at this moment.
bool RewardedVideoAvailable();
// Asks the ad pacing for a rewarded video; without it the video counts as not watched.
void ShowRewardedVideo(std::function<void(bool)> onComplete);

// The localisation manager's text of `key`, or the caption as it is when no manager exists.
std::string Localised(std::string_view key, std::string_view current);
// A text that shows a localised caption takes the localisation manager's font (as the text
// setters do), so a caption in another script is drawn with glyphs that cover it.
void UseLocalisedFont(const engine::Ref<engine::Text>& text);

}  // namespace vornak::levelend
