/*
 * Listens to the game's start, death, revival, finish and cohort events and turns each into counts
 * in Stats and a line stamped with the frame. Line sends the text to standard output, to the Lines
 * list or to both. The flags carried between events decide whether a start is a restart and
 * whether the cohort still has to be named. Stats must be set before the first event, as the
 * handlers write straight through it.
 */
#include "app/RunReporter.h"

#include <cstdio>

#include <unistd.h>

#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "experiments/ABTestsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonRead.h"
#include "platform/store/Store.h"

namespace vornak::app {

using namespace vornak::engine;

double ResidentMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0.0;
    long pages = 0, resident = 0;
    // The resident size is the second number and is in pages, so 25600 pages of 4096 bytes come
    // out as 100 MB.
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return ok ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
              : 0.0;
}

// The game and Vornak managers must exist by now; only the cohort manager is optional.
void RunReporter::OnEnable() {
    auto* gm = GameManager::Instance();
    gm->OnGameStart.Add<&RunReporter::Started>(this);
    auto* vm = VornakManager::Instance();
    vm->OnDie.Add<&RunReporter::Died>(this);
    vm->OnRevive.Add<&RunReporter::Revived>(this);
    vm->OnFinishReached.Add<&RunReporter::Finished>(this);
    if (auto* cohorts = ABTestsManager::Find())
        cohorts->CohortChangeEnd.Add<&RunReporter::OnCohortChangeEnd>(this);
}

// Managers are looked up again and tested, because during teardown one may be gone before this
// component.
void RunReporter::OnDisable() {
    if (auto* gm = GameManager::Instance()) gm->OnGameStart.Remove<&RunReporter::Started>(this);
    if (auto* vm = VornakManager::Instance()) {
        vm->OnDie.Remove<&RunReporter::Died>(this);
        vm->OnRevive.Remove<&RunReporter::Revived>(this);
        vm->OnFinishReached.Remove<&RunReporter::Finished>(this);
    }
    if (auto* cohorts = ABTestsManager::Find())
        cohorts->CohortChangeEnd.Remove<&RunReporter::OnCohortChangeEnd>(this);
}

void RunReporter::OnCohortChangeEnd() {
    // The launch's end of change comes in the first frame, with the first session's start,
    // which has named the cohort already; a later one is a tester's change.
    const bool launch = !launchEndSeen;
    // If this event comes before the first start, the cohort is still unnamed: it is printed from
    // here, and Started then leaves it out.
    launchEndSeen = true;
    if (launch && cohortShown) return;
    Cohort();
}

void RunReporter::Cohort() {
    cohortShown = true;
    Stats->cohort = ABTestsManager::GetPlayerCohort();
    // Cleared first, so experiments of an earlier cohort do not stay in the summary data when no
    // manager is found.
    Stats->experiments.clear();
    std::string applied = "no experiment";
    if (ABTestsManager* cohorts = ABTestsManager::Find()) {
        Stats->experiments = cohorts->AppliedExperiments();
        if (!Stats->experiments.empty()) applied = cohorts->AppliedExperimentsText();
    }
    Line(fmt::format("cohort {} with {}", JsonDumpSafe(Stats->cohort), applied));
}

// A replay compares these lines with the recorded ones as exact strings, so changing a wording or
// number format makes existing recordings differ.
void RunReporter::Line(const std::string& s) const {
    std::string line = fmt::format("frame {}: {}", Time::frameCount.Value(), s);
    if (Print) std::printf("%s\n", line.c_str());
    if (Lines) Lines->push_back(std::move(line));
}

void RunReporter::Started() {
    if (!cohortShown) Cohort();
    int level = LevelManager::Instance()->Level();
    // Only a death with no revival after it makes the next start a restart; death, revival, start
    // is reported as a plain level start.
    if (deadBefore) {
        ++Stats->restarts;
        Line(fmt::format("restart of level {}", level));
    } else {
        Line(fmt::format("level {} start", level));
    }
    deadBefore = false;
}

void RunReporter::Died(Vector3 at) {
    ++Stats->deaths;
    deadBefore = true;
    Line(fmt::format("death at height {:.2f} (score {})", at.y, ScoreManager::Instance()->Score()));
}

void RunReporter::Revived() {
    ++Stats->revivals;
    deadBefore = false;
    Line("revival");
}

void RunReporter::Finished() {
    // On standard error, so the event lines and the summary stay the same run to run; the soak
    // reads it to see that memory stays flat over long play.
    if (Print)
        std::fprintf(stderr, "sim: rss %.1f MB after level %d (%d deaths)\n", ResidentMb(),
                     Stats->levelsCompleted + 1, Stats->deaths);
    // Raised after the memory line, which therefore adds 1 itself. This counts levels finished in
    // the run, while the event line below names the level manager's current level.
    ++Stats->levelsCompleted;
    Stats->score = ScoreManager::Instance()->Score();
    Line(fmt::format("level {} completed (score {}, crystals {})", LevelManager::Instance()->Level(),
                     ScoreManager::Instance()->Score(), Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0)));
}

}  // namespace vornak::app
