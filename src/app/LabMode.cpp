// `vornak lab`: the bot over a range of levels at several skills and seeds, to see how hard each
// level is. Every run plays one level from its start until it is completed (or the bot gives up
// after --max-restarts restarts) in a process of its own: the engine keeps its clocks, input and
// generator in process-wide state, so runs side by side cannot share one process. The runs are
// deterministic; only their order of finishing varies. Writes OUT/levels.csv and plots it into
// OUT/difficulty.png and OUT/economy.png with tools/lab_plot.py.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/SimRun.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace vornak::app {

namespace {

// One run of the lab and what came of it.
struct LabRun {
    // Level, skill and seed are set when the list of runs is built; the results below stay at
    // their defaults until the run's process has ended.
    int level = 1;
    float skill = 1.0f;
    int seed = 1;
    bool done = false;
    bool failed = false;  // the run's process died
    bool completed = false;
    int deaths = 0, restarts = 0, score = 0, crystals = 0, rings = 0, obstacles = 0, tunnelMoves = 0;
    // Game seconds, not wall time: up to the level's completion if it was completed, otherwise the
    // whole length of the run.
    double time = 0.0;
};

// A slot for one child process at a time. A pid of -1 marks it free; while busy, fd is the read
// end of the child's pipe, run is the index into the list of runs, and received gathers the result
// until the pipe ends.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    size_t run = 0;
    std::string received;
};

// Splits at commas and refuses the whole list if one item is bad. For "1,0.9" the items start at 0
// and 2, and the next start, 6, is past the end. On failure the items read so far remain in
// skills.
bool ParseSkills(const std::string& text, std::vector<float>& skills) {
    skills.clear();
    size_t at = 0;
    // The end itself is still a valid start: after a trailing comma it yields an empty item, which
    // is refused.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        char* end = nullptr;
        // strtof sets errno only on a range error and does not clear it, so an old value would
        // look like a failure. The check of *end refuses trailing characters, as in "0.9x".
        errno = 0;
        const float v = std::strtof(item.c_str(), &end);
        if (item.empty() || errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0f || v > 1.0f)
            return false;
        skills.push_back(v);
        at = comma + 1;
    }
    return !skills.empty();
}

// The game of one run, in the child process; the result goes to `fd` as one line.
[[noreturn]] void RunChild(const LabRun& run, int maxRestarts, int fd) {
    // A fresh player: the store lives in memory and starts empty.
    engine::Store::DeleteAll();
    // The child shares the parent's terminal, where the progress bar is being redrawn.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    SimSettings s;
    s.seed = static_cast<uint64_t>(run.seed);
    s.skill = run.skill;
    s.levels = 1;
    s.startLevel = run.level;
    s.maxRestarts = maxRestarts;
    // An upper bound of game time besides the restarts: an hour.
    s.frames = 60L * 60L * 60L;
    s.levelStats = true;
    s.bankRewards = true;
    s.print = false;
    const SimStats st = RunGameSim(s);
    // Ten fields in the order that Finish reads them back; both formats must change together. The
    // fifth is the only one with a fraction.
    const std::string line =
        fmt::format("{} {} {} {} {:.3f} {} {} {} {} {}\n", st.levelsCompleted > 0 ? 1 : 0, st.deaths,
                    st.restarts, st.score, st.levelsCompleted > 0 ? st.completedSeconds : st.simSeconds,
                    st.crystals, st.rings, st.obstacles, st.tunnelMoves, st.revivals);
    size_t off = 0;
    // A write may take only part of the line, so the rest is sent from where it stopped. If
    // writing fails, the parent finds fewer than ten fields and counts the run as failed.
    while (off < line.size()) {
        const ssize_t w = ::write(fd, line.data() + off, line.size() - off);
        if (w <= 0) break;
        off += static_cast<size_t>(w);
    }
    ::close(fd);
    // No destructors of the parent's copies: the child leaves at once.
    std::fflush(nullptr);
    ::_exit(0);
}

// Opens a pipe and forks the child that plays the run. On failure it returns false with the worker
// still free, so the slot can be used again.
bool Start(Worker& w, size_t index, const LabRun& run, int maxRestarts) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Text still buffered here would be copied into the child and printed a second time when the
    // child flushes its streams.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Does not return, so everything below runs in the parent alone.
        RunChild(run, maxRestarts, fds[1]);
    }
    ::close(fds[1]);
    // The parent has given up its write end by now. If it kept it, the pipe would never report its
    // end and the run would never be seen to finish.
    w.pid = pid;
    w.fd = fds[0];
    w.run = index;
    w.received.clear();
    return true;
}

// Called once the pipe has ended. waitpid collects the child, so no zombie is left, and the slot
// becomes free for the next run.
void Finish(Worker& w, LabRun& run) {
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    ::close(w.fd);
    w.pid = -1;
    w.fd = -1;
    run.done = true;
    int completed = 0, revivals = 0;
    // The line is parsed only after a normal exit with code 0, and all ten fields must be there. A
    // crash or a shortened line makes the run failed, which is different from a level the bot did
    // not complete.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                    std::sscanf(w.received.c_str(), "%d %d %d %d %lf %d %d %d %d %d", &completed, &run.deaths,
                                &run.restarts, &run.score, &run.time, &run.crystals, &run.rings,
                                &run.obstacles, &run.tunnelMoves, &revivals) == 10;
    run.failed = !ok;
    run.completed = ok && completed == 1;
}

void Progress(size_t done, size_t total, int notCompleted, double seconds) {
    constexpr int WIDTH = 40;
    // Rounded down, so the bar is full only when every run is done: 10 of 80 runs give 40 * 10 /
    // 80 = 5 marks.
    const int filled = total ? static_cast<int>(WIDTH * done / total) : WIDTH;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(WIDTH - filled), '.');
    std::string eta = "";
    if (done > 0 && done < total) {
        // The mean wall time per finished run, times the runs left: 10 of 40 done in 30 s gives 3
        // s each, so about 90 s. As runs go side by side, their overlap is already in that mean.
        const double left = seconds / static_cast<double>(done) * static_cast<double>(total - done);
        eta = fmt::format(", about {:.0f} s left", left);
    }
    // The carriage return redraws the same line, and the blanks at the end wipe what a slightly
    // longer line left there.
    std::fprintf(stderr, "\rlab [%s] %zu/%zu runs, %d not completed%s   ", bar.c_str(), done, total,
                 notCompleted, eta.c_str());
    std::fflush(stderr);
}

std::string PlotScript() {
    // Beside the program's sources; VORNAK_LAB_PLOT points elsewhere (an installed copy).
    if (const char* p = std::getenv("VORNAK_LAB_PLOT")) return p;
    return std::string(VORNAK_SOURCE_DIR) + "/tools/lab_plot.py";
}

// Inside single quotes the shell takes everything literally except the quote itself, which is
// written by closing, adding an escaped quote and opening again: a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

}  // namespace

// Accepts "7" (first and last both 7) or "3-12". The outputs may have been changed even when it
// returns false.
bool ParseLevels(const std::string& text, int& first, int& last) {
    // sscanf alone would accept blanks and signs, so the characters and the place of the dash are
    // checked first.
    if (text.empty() || text.find_first_not_of("0123456789-") != std::string::npos || text.front() == '-' ||
        text.back() == '-' || std::count(text.begin(), text.end(), '-') > 1)
        return false;
    // Catches anything left after the second number: it would raise the count to 3, which is
    // refused.
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%d-%d%c", &first, &last, &tail);
    if (n == 1) last = first;
    return (n == 1 || n == 2) && first >= 1 && last >= first && last <= 100000;
}

// Keeps up to `jobs` children running, gathers their lines through poll, then writes the table and
// plots it. Returns 2 for bad options, 1 if the folder, the table, a run or the plots failed, and
// 0 otherwise.
int RunLab(const Options& o) {
    int first = 1, last = 1;
    if (!ParseLevels(o.labLevels, first, last)) {
        std::fprintf(stderr,
                     "vornak: --levels wants A-B with 1 <= A <= B, e.g. 1-40, or one level (got '%s')\n",
                     o.labLevels.c_str());
        return 2;
    }
    std::vector<float> skills;
    if (!ParseSkills(o.labSkills, skills)) {
        std::fprintf(
            stderr,
            "vornak: --skills wants numbers from 0 to 1 separated by commas, e.g. 1,0.9,0.8 (got '%s')\n",
            o.labSkills.c_str());
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(o.labOut, ec);
    if (ec || !fs::is_directory(o.labOut)) {
        std::fprintf(stderr, "vornak: cannot make the folder %s (%s)\n", o.labOut.c_str(),
                     ec ? ec.message().c_str() : "a file is in the way");
        return 1;
    }

    // The order of this list is the order of the table's rows, whichever run finishes first: 2
    // levels, 3 skills and 5 seeds make 30 runs, with the seed changing fastest.
    std::vector<LabRun> runs;
    for (int level = first; level <= last; ++level)
        for (float skill : skills)
            for (int seed = 1; seed <= o.labSeeds; ++seed) {
                LabRun r;
                r.level = level;
                r.skill = skill;
                r.seed = seed;
                runs.push_back(r);
            }

    // hardware_concurrency may return 0 when it cannot tell, hence at least 1. More workers than
    // runs would only stand idle.
    int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::min<int>(jobs, static_cast<int>(runs.size()));
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    size_t next = 0, done = 0;
    int notCompleted = 0, failed = 0;
    Progress(0, runs.size(), 0, 0.0);
    while (done < runs.size()) {
        for (Worker& w : workers) {
            if (w.pid >= 0 || next >= runs.size()) continue;
            if (!Start(w, next, runs[next], o.labMaxRestarts)) {
                std::fprintf(stderr, "\nvornak: cannot start a run (%s)\n", std::strerror(errno));
                // Counted as done, or the loop would wait forever for a run that has no process.
                runs[next].done = runs[next].failed = true;
                ++done;
                ++failed;
            }
            ++next;
        }
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.pid >= 0) {
                fds.push_back({w.fd, POLLIN, 0});
                owners.push_back(&w);
            }
        // No child is running, because the starts of this pass failed; go back and try the runs
        // that are left.
        if (fds.empty()) continue;
        // Wakes at least once a second, so the progress line moves on even when no run ends. A
        // signal's interruption is not an error.
        if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
        for (size_t i = 0; i < fds.size(); ++i) {
            // A child that has closed its end may show up as a hang-up without readable data, so
            // that must lead to the read as well.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            char buf[512];
            // Data is only stored, as the line may come in pieces. A result of 0 is the end of the
            // pipe, and that, or an error, closes the run.
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n > 0) {
                w.received.append(buf, static_cast<size_t>(n));
                continue;
            }
            LabRun& run = runs[w.run];
            Finish(w, run);
            ++done;
            if (run.failed) ++failed;
            if (!run.completed) ++notCompleted;
        }
        Progress(done, runs.size(), notCompleted, elapsed());
    }
    std::fprintf(stderr, "\n");

    const std::string csv = (fs::path(o.labOut) / "levels.csv").string();
    {
        // The stream lives in this block so that the file is flushed and closed before the
        // plotting script reads it.
        std::ofstream out(csv, std::ios::trunc);
        out << "level,skill,seed,completed,deaths,restarts,time,score,crystals,rings,obstacles_per_ring,"
               "tunnel_moves\n";
        for (const LabRun& r : runs) {
            if (r.failed) {
                // Empty fields keep the row as wide as the others, so a failed run is not mistaken
                // for one with zeros.
                out << fmt::format("{},{:g},{},error,,,,,,,,\n", r.level, r.skill, r.seed);
                continue;
            }
            // 45 obstacles over 30 rings give 1.5; a run that passed no ring gives 0.
            const double perRing = r.rings > 0 ? static_cast<double>(r.obstacles) / r.rings : 0.0;
            out << fmt::format("{},{:g},{},{},{},{},{:.2f},{},{},{},{:.3f},{}\n", r.level, r.skill, r.seed,
                               r.completed ? 1 : 0, r.deaths, r.restarts, r.time, r.score, r.crystals,
                               r.rings, perRing, r.tunnelMoves);
        }
        if (!out) {
            std::fprintf(stderr, "vornak: cannot write %s\n", csv.c_str());
            return 1;
        }
    }
    const size_t completed = runs.size() - static_cast<size_t>(notCompleted);
    int maxRestarts = 0;
    for (const LabRun& r : runs)
        if (r.completed) maxRestarts = std::max(maxRestarts, r.restarts);
    std::printf(
        "lab: %zu of %zu runs completed (levels %d-%d, skills %s, seeds 1-%d), at most %d restarts in a "
        "completed run, %.1f s\n",
        completed, runs.size(), first, last, o.labSkills.c_str(), o.labSeeds, maxRestarts, elapsed());
    for (const LabRun& r : runs)
        if (!r.completed)
            std::printf("lab: level %d at skill %g, seed %d: %s\n", r.level, r.skill, r.seed,
                        r.failed ? "the run's process failed" : "not completed");
    std::printf("lab: %s\n", csv.c_str());

    const std::string script = PlotScript();
    // The plotting library comes from the system's packages, for the system's interpreter.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // Both paths are quoted, since the command goes through a shell and a folder's name may hold
    // blanks.
    const std::string command = python + " " + ShellQuote(script) + " " + ShellQuote(o.labOut);
    const int rc = std::system(command.c_str());
    // The table is already on disk at this point, so it is kept even when plotting fails.
    if (rc != 0) {
        std::fprintf(
            stderr, "vornak: the plots were not drawn (%s failed; tools/setup installs python3-matplotlib)\n",
            script.c_str());
        return 1;
    }
    // Only runs whose process failed spoil the exit code; a level the bot gave up on is a valid
    // result.
    return failed == 0 ? 0 : 1;
}

}  // namespace vornak::app
