// vornak: the game in a window, or headless runs for the bot, screenshots and benchmarks.

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/CheckedOption.h"
#include "app/Options.h"
#include "app/ShotScreens.h"
#include "app/Validators.h"
#include "platform/core/Log.h"
#include "platform/host/Language.h"

using vornak::app::AddChecked;
using vornak::app::Mode;
using vornak::app::Options;
namespace check = vornak::app;

// Binds the options to one Options object, parses the command line into it, then turns the chosen
// subcommand into a mode and returns its runner's result as the exit status. The callbacks hold
// references to `o`, which outlives the parse because both live in this function.
int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Vornak: a ball, a turning tower of rings, and one finger."};
    app.set_version_flag("--version", std::string("vornak ") + VORNAK_VERSION);
    // None or one: a bare command falls through to the window mode further down, and two
    // subcommands at once are refused.
    app.require_subcommand(0, 1);
    // Lets the general options stand after the subcommand too, as in `vornak sim --lang French`.
    // Subcommands inherit this setting when they are created, so it has to come before the first
    // add_subcommand.
    app.fallthrough();
    app.failure_message(vornak::app::FailureLine);
    using vornak::app::NumberInto;
    using vornak::app::TextInto;
    using vornak::app::WholeInto;
    // Shared by `play` and `shot`, which write the same width and height. That cannot clash, since
    // at most one subcommand is accepted; the same holds for the frames, skill, level and record
    // fields used by several modes.
    const auto size = [&o](const std::string& s) { return check::CheckSize(s, 16, 8192, o.width, o.height); };
    AddChecked(&app, "--data-dir", TextInto(o.dataDir),
               "Where save data lives (default $XDG_DATA_HOME/vornak)", "DIR");
    AddChecked(
        &app, "--lang",
        [&o](const std::string& s) {
            std::string e = check::CheckLanguage(s);
            // CheckLanguage only judges the text and has no output, so the accepted value is
            // stored here; a refused one leaves `o.lang` as it was.
            if (e.empty()) o.lang = s;
            return e;
        },
        "Interface language by name, e.g. English, French, German (default: from the locale)", "NAME");
    // A fixed list of words needs no check of its own. The match is exact, so "Always" is refused.
    app.add_option("--ads", o.ads, "Placeholder ad availability")
        ->check(CLI::IsMember({"always", "never", "random"}));
    AddChecked(
        &app, "--cohort",
        [&o](const std::string& s) {
            std::string e = check::CheckCohort(s);
            if (e.empty()) o.cohort = s;
            return e;
        },
        "The player's experiment cohort (assets/experiments/cohorts.json), e.g. OldUI, NoMap, 45/30/3",
        "NAME");
    app.add_flag("-v,--verbose", o.verbose, "More log output");
    app.add_flag("--dev", o.dev,
                 "Developer tools: the skin creator opens at start, edited skins are stored, the death "
                 "panel saves a replay, the camera tuning sliders and the test panel (level jumper, stored "
                 "object switches) are in the F1 overlay");

    // Gives `sim` and `shot` the same seed option, so the two cannot drift apart in range or
    // wording.
    auto addSeed = [&](CLI::App* sub) {
        AddChecked(
            sub, "--seed",
            [&o](const std::string& s) {
                std::string e = check::CheckSeed(s, o.seed);
                // Tells a seed that was typed from the default one, which the value alone cannot
                // do when both are equal.
                if (e.empty()) o.seedGiven = true;
                return e;
            },
            "Seed of the run (same seed, same run)", "N");
    };
    // The choice of mode below never asks for this one: it is what remains when no other
    // subcommand was parsed.
    auto* play = app.add_subcommand("play", "Play in a window (the default)");
    AddChecked(play, "--size", size, "Window size WxH", "WxH");
    AddChecked(play, "--record", TextInto(o.record),
               "Write a replay of the game to FILE when the window closes", "FILE");

    auto* sim = app.add_subcommand("sim", "Headless deterministic run with the bot at the finger");
    addSeed(sim);
    // The lower bound is 1, so a typed 0 is refused; in SimSettings a frame count of 0 means
    // running until the levels are completed.
    AddChecked(sim, "--frames", WholeInto(o.frames, 1, check::MAX_FRAMES), "Frames to run (1/60 s each)",
               "N");
    AddChecked(sim, "--levels", WholeInto(o.levels, 1, check::MAX_LEVELS), "Levels to play", "N");
    AddChecked(sim, "--skill", NumberInto(o.skill, 0.0, 1.0), "Bot skill from 0 to 1", "X");
    sim->add_flag("--dump-tower", o.dumpTower, "Print the generated rings of the level");
    AddChecked(sim, "--digest", TextInto(o.digestPath),
               "Write the run's determinism digest to this file (a new player's run; nothing saved)", "FILE");
    AddChecked(sim, "--model", TextInto(o.model), "Ball model to play, chosen through the shop", "NAME");
    // Starts at 1 for a similar reason: a start level of 0 stands for the stored level in
    // SimSettings.
    AddChecked(sim, "--level", WholeInto(o.startLevel, 1, 100000),
               "Play from this level (default: the stored one)", "N");
    AddChecked(sim, "--record", TextInto(o.record), "Write a replay of the run to FILE", "FILE");

    auto* replay = app.add_subcommand("replay", "Play a recorded run back, frame for frame");
    replay->add_option("file", o.replayFile, "The replay file (from play or sim --record)")->required();
    replay->add_flag("--headless", o.headless, "No window: print the run's event lines and summary");

    auto* lab = app.add_subcommand("lab", "The bot over a range of levels and skills: CSV and plots");
    // Same option name as in `sim` but another kind of value: a range such as 3-7, kept as text in
    // a field of its own. Without it the lab does not start.
    AddChecked(lab, "--levels", TextInto(o.labLevels), "Levels A-B (or one level)", "A-B")->required();
    lab->add_option("--skills", o.labSkills, "Bot skills, comma-separated, each 0 to 1 (default 1)");
    AddChecked(lab, "--seeds", WholeInto(o.labSeeds, 1, 10000), "Seeds 1..N per level and skill (default 1)",
               "N");
    AddChecked(lab, "--out", TextInto(o.labOut),
               "Folder for levels.csv, difficulty.png and economy.png (default lab)", "DIR");
    AddChecked(lab, "--max-restarts", WholeInto(o.labMaxRestarts, 1, 1000000),
               "A run gives up a level after this many restarts", "N");
    AddChecked(lab, "--jobs", WholeInto(o.jobs, 1, 256), "Runs at once (default: one per core)", "N");

    auto* shot = app.add_subcommand("shot", "Render offscreen and write PNG screenshots");
    addSeed(shot);
    AddChecked(shot, "--frames", WholeInto(o.frames, 1, check::MAX_FRAMES), "Frames to run", "N");
    AddChecked(shot, "--every", WholeInto(o.every, 1, check::MAX_FRAMES), "Write a picture every K frames",
               "K");
    AddChecked(shot, "--out", TextInto(o.outDir), "Folder for the pictures", "DIR");
    AddChecked(shot, "--skill", NumberInto(o.skill, 0.0, 1.0), "Bot skill from 0 to 1", "X");
    AddChecked(shot, "--trace", TextInto(o.tracePath),
               "Write per frame the ball's and camera's screen and world positions (CSV)", "FILE");
    AddChecked(shot, "--audio", TextInto(o.audioPath), "Write the run's mixed sound (WAV)", "FILE");
    AddChecked(shot, "--colour", TextInto(o.colourPath),
               "Measure every picture's ring contrast and colours and write the report (CSV)", "FILE");
    AddChecked(shot, "--level", WholeInto(o.startLevel, 1, 100000), "Play from this level", "N");
    // The help takes the names from ScreenNameList(), so a screen added there shows up here
    // without an edit.
    AddChecked(shot, "--screen", TextInto(o.screen),
               "Drive the game to a named screen and write OUT/NAME.png: " + vornak::app::ScreenNameList() +
                   ", or all for every one",
               "NAME");
    AddChecked(shot, "--size", size, "Picture size WxH", "WxH");
    AddChecked(shot, "--rate", WholeInto(o.displayRate, 30, 240),
               "Frames a second of the display the run is drawn for (default 60)", "HZ");

    auto* bench = app.add_subcommand("bench", "Benchmarks: frame cost, generation, start-up");

    // The help and version requests are exceptions too and derive from ParseError, so their
    // handlers must stand before the general one; behind it they would end with status 2 instead
    // of 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for its message only. Its own code is dropped, so a bad command line ends with 2
        // whatever the kind of error.
        app.exit(e);
        return 2;
    }

    // Set before a runner starts, so that the debug lines of its start-up are shown as well.
    if (o.verbose) vornak::engine::Log::SetConsoleLevel(vornak::engine::LogLevel::Debug);
    // Checked while parsing: a language without texts would silently fall back to English.
    if (!o.lang.empty()) vornak::engine::Language::SetOverride(o.lang);

    // At most one of these is true, so their order does not matter. No subcommand and an explicit
    // `play` both reach the last branch.
    if (sim->parsed())
        o.mode = Mode::Sim;
    else if (shot->parsed())
        o.mode = Mode::Shot;
    else if (bench->parsed())
        o.mode = Mode::Bench;
    else if (replay->parsed())
        o.mode = Mode::Replay;
    else if (lab->parsed())
        o.mode = Mode::Lab;
    else
        o.mode = Mode::Play;

    switch (o.mode) {
        case Mode::Sim:
            return vornak::app::RunSim(o);
        case Mode::Shot:
            return vornak::app::RunShot(o);
        case Mode::Bench:
            return vornak::app::RunBench(o);
        case Mode::Replay:
            return vornak::app::RunReplay(o);
        case Mode::Lab:
            return vornak::app::RunLab(o);
        default:
            return vornak::app::RunPlay(o);
    }
}
