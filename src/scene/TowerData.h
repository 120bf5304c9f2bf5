#pragma once
// The tower's tuning data (assets/tower/*.json) loaded into the components' public fields. A
// missing or damaged file is never fatal: a warning names the file and the built-in values stay.

#include <string>

namespace vornak {
class DifficultyManager;
class SegmentsManager;
class GenerationManager;
}  // namespace vornak

namespace vornak::scene {

inline constexpr const char* DIFFICULTY_FILE = "tower/difficulty.json";
inline constexpr const char* SEGMENTS_FILE = "tower/segments.json";
inline constexpr const char* GENERATION_FILE = "tower/generation.json";

// Built-in values (the same as the shipped files).
void ApplyDefaultDifficulty(DifficultyManager& difficulty);
void ApplyDefaultSegments(SegmentsManager& segments);

// Each returns false when the file could not be used (and the built-in values remain).
bool LoadDifficultyData(DifficultyManager& difficulty, const std::string& file = DIFFICULTY_FILE);
bool LoadSegmentsData(SegmentsManager& segments, const std::string& file = SEGMENTS_FILE);
bool LoadGenerationData(GenerationManager& generation, const std::string& file = GENERATION_FILE);

}  // namespace vornak::scene
