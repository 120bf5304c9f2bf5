#pragma once
// Stand-in for the analytics SDK: level progression events with a status, up to two text fields
// and an optional score. Every call is recorded (SdkRecorder).

#include <string_view>

namespace vornak::engine {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class AnalyticsSdk {
public:
    static constexpr const char* SDK_NAME = "analytics";

    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02 = {});
    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02, int score);

    static const char* StatusName(ProgressionStatus status);
};

}  // namespace vornak::engine
