// vornak: the game in a window, or headless runs for the bot, screenshots and benchmarks.

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/Options.h"
#include "app/ShotScreens.h"
#include "platform/host/Language.h"

using vornak::app::Mode;
using vornak::app::Options;

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Vornak: a ball, a turning tower of rings, and one finger."};
    app.set_version_flag("--version", std::string("vornak ") + VORNAK_VERSION);
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.add_option("--data-dir", o.dataDir, "Where save data lives (default $XDG_DATA_HOME/vornak)");
    app.add_option("--lang", o.lang,
                   "Interface language by name, e.g. English, French, German (default: from the locale)");
    app.add_option("--ads", o.ads, "Placeholder ad availability")
        ->check(CLI::IsMember({"always", "never", "random"}));
    app.add_option("--cohort", o.cohort, "Experiment cohort name");
    app.add_flag("-v,--verbose", o.verbose, "More log output");

    auto addSeed = [&](CLI::App* sub) {
        sub->add_option("--seed", o.seed, "Seed of the run (same seed, same run)")
            ->each([&](const std::string&) { o.seedGiven = true; });
    };
    auto* play = app.add_subcommand("play", "Play in a window (the default)");
    play->add_flag("--dev", o.developer, "Developer tools: camera tuning sliders in the F1 overlay");
    play->add_option(
            "--size",
            [&](CLI::results_t r) {
                return std::sscanf(r[0].c_str(), "%dx%d", &o.width, &o.height) == 2 && o.width > 0 &&
                       o.height > 0;
            },
            "Window size WxH")
        ->type_name("WxH");

    auto* sim = app.add_subcommand("sim", "Headless deterministic run with the bot at the finger");
    addSeed(sim);
    sim->add_option("--frames", o.frames, "Frames to run (1/60 s each)")->check(CLI::PositiveNumber);
    sim->add_option("--levels", o.levels, "Levels to play")->check(CLI::PositiveNumber);
    sim->add_option("--skill", o.skill, "Bot skill from 0 to 1")->check(CLI::Range(0.0f, 1.0f));
    sim->add_flag("--dump-tower", o.dumpTower, "Print the generated rings of the level");

    auto* shot = app.add_subcommand("shot", "Render offscreen and write PNG screenshots");
    addSeed(shot);
    shot->add_option("--frames", o.frames, "Frames to run")->check(CLI::PositiveNumber);
    shot->add_option("--every", o.every, "Write a picture every K frames")->check(CLI::PositiveNumber);
    shot->add_option("--out", o.outDir, "Folder for the pictures");
    shot->add_option("--skill", o.skill, "Bot skill from 0 to 1")->check(CLI::Range(0.0f, 1.0f));
    shot->add_option("--trace", o.tracePath, "Write per frame the ball's and camera's positions (CSV)");
    shot->add_option("--audio", o.audioPath, "Write the run's mixed sound (WAV)");
    shot->add_option("--screen", o.screen,
                     "Drive the game to a named screen and write OUT/NAME.png: " +
                         vornak::app::ScreenNameList() + ", or all for every one");
    shot->add_option(
            "--size",
            [&](CLI::results_t r) {
                return std::sscanf(r[0].c_str(), "%dx%d", &o.width, &o.height) == 2 && o.width > 0 &&
                       o.height > 0;
            },
            "Picture size WxH")
        ->type_name("WxH");

    auto* bench = app.add_subcommand("bench", "Benchmarks: frame cost, generation, start-up");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        std::fprintf(stderr, "Run 'vornak --help' for the modes and options.\n");
        return 2;
    }

    // A language the game has no name for would silently fall back to the scene's own texts.
    if (!o.lang.empty() && !vornak::engine::Language::SetOverride(o.lang)) {
        using vornak::engine::Language;
        using vornak::engine::SystemLanguage;
        std::string names;
        for (SystemLanguage l : {SystemLanguage::English, SystemLanguage::French, SystemLanguage::German,
                                 SystemLanguage::Spanish, SystemLanguage::Portuguese, SystemLanguage::Russian,
                                 SystemLanguage::Japanese, SystemLanguage::ChineseSimplified}) {
            if (!names.empty()) names += ", ";
            names += Language::Name(l);
        }
        std::fprintf(stderr, "vornak: unknown language '%s'; give a language name, e.g. %s\n", o.lang.c_str(),
                     names.c_str());
        return 2;
    }

    if (sim->parsed())
        o.mode = Mode::Sim;
    else if (shot->parsed())
        o.mode = Mode::Shot;
    else if (bench->parsed())
        o.mode = Mode::Bench;
    else
        o.mode = Mode::Play;

    switch (o.mode) {
        case Mode::Sim:
            return vornak::app::RunSim(o);
        case Mode::Shot:
            return vornak::app::RunShot(o);
        case Mode::Bench:
            return vornak::app::RunBench(o);
        default:
            return vornak::app::RunPlay(o);
    }
}
