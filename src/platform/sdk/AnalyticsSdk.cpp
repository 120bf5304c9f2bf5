/*
 * Turns progression events into named JSON records for SdkRecorder. The two overloads differ in
 * the score alone, and both write the status as text through StatusName.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include "platform/sdk/SdkRecorder.h"

namespace vornak::engine {

const char* AnalyticsSdk::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Undefined:
            return "Undefined";
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached by a value outside the enumerators, such as one cast from the number 7.
    return "Undefined";
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                       std::string_view progression02) {
    // An empty second field is left out of the record altogether rather than written as an empty
    // string.
    if (progression02.empty())
        SdkRecorder::Record(SDK_NAME, "ProgressionEvent",
                            {{"status", StatusName(status)}, {"progression01", progression01}});
    else
        SdkRecorder::Record(SDK_NAME, "ProgressionEvent",
                            {{"status", StatusName(status)},
                             {"progression01", progression01},
                             {"progression02", progression02}});
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                       std::string_view progression02, int score) {
    // The score is written whatever its value: Complete, "world1", an empty second field and 0
    // record status, progression01 and a score of 0, without progression02.
    if (progression02.empty())
        SdkRecorder::Record(
            SDK_NAME, "ProgressionEvent",
            {{"status", StatusName(status)}, {"progression01", progression01}, {"score", score}});
    else
        SdkRecorder::Record(SDK_NAME, "ProgressionEvent",
                            {{"status", StatusName(status)},
                             {"progression01", progression01},
                             {"score", score},
                             {"progression02", progression02}});
}

}  // namespace vornak::engine
