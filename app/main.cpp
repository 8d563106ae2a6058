// socketfall: the game's one executable.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/desktop_loop.h"
#include "app/game_session.h"
#include "app/option_table.h"
#include "app/output_paths.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/save_tools.h"
#include "engine/storage/sqlite_store.h"
#include "engine/storage/storage_error.h"
#include "game/autoplay/autoplay_player.h"
#include "game/autoplay/chaos_monkey.h"
#include "game/autoplay/chaos_watch.h"
#include "game/levels/save_repair.h"
#include "game/samples/sample_registry.h"
#include "game/util/config_error.h"

namespace {

using Socketfall::CommandLine;

std::unique_ptr<Engine::KeyValueStore> OpenStore(const CommandLine& cl) {
    // A sample is a scene of its own: the player's save stays out of it.
    if (cl.memoryStore || !cl.sample.empty()) return std::make_unique<Engine::MemoryStore>();
    const auto path = cl.saveFile.empty() ? Engine::DefaultSavePath() : std::filesystem::path(cl.saveFile);
    // Printing a save must not create one, nor lock out a copy of the game playing on it.
    const auto access =
        cl.printSave ? Engine::SqliteStore::Access::ReadOnly : Engine::SqliteStore::Access::ReadWrite;
    // A save named on the command line lives where it is told; only the default folder is made.
    const auto folders =
        cl.saveFile.empty() ? Engine::SqliteStore::Folders::Create : Engine::SqliteStore::Folders::MustExist;
    return std::make_unique<Engine::SqliteStore>(path, access, folders);
}

// The save file this run would play on, or empty for a run without one.
std::filesystem::path SavePathOf(const CommandLine& cl) {
    if (cl.memoryStore || !cl.sample.empty()) return {};
    if (!cl.saveFile.empty()) return cl.saveFile;
    try {
        return Engine::DefaultSavePath();
    } catch (const Engine::StorageError&) {
        return {};
    }
}

// The default recording of a chaos run, kept only when an invariant breaks.
std::string ChaosReplayPath(uint32_t seed) {
    return "socketfall-chaos-" + std::to_string(seed) + ".jsonl";
}

// How a chaos run was made, as the recording's "run" line.
std::string ChaosRunNote(const CommandLine& cl) {
    char note[256];
    std::snprintf(note, sizeof note,
                  "{\"run\":{\"chaos\":%u,\"seed\":%u,\"autoplay\":%d,\"frameTime\":%.17g,\"pace\":\"%s\","
                  "\"boosters\":%s,\"store\":\"%s\"}}",
                  *cl.chaos, cl.seed.value_or(0), *cl.autoplay, cl.frameTime, cl.pace.c_str(),
                  cl.boosters ? "true" : "false", cl.memoryStore ? "memory" : "file");
    return note;
}

// The bot plays until it has reported every level; a run that somehow never
// ends a level is cut off after the bot's own time limit per level. With
// --chaos the monkey plays along and the watch stops the run at the first
// invariant broken.
int RunAutoplay(Socketfall::GameSession& session, const CommandLine& cl) {
    Engine::Application& app = session.App();
    Socketfall::AutoplayPlayer bot(
        app, session.Input(), *cl.autoplay,
        [](const std::string& line) { std::printf("%s\n", line.c_str()); },
        cl.pace == "human"        ? Socketfall::AutoplayPace::Human
        : cl.pace == "human:slow" ? Socketfall::AutoplayPace::HumanSlow
                                  : Socketfall::AutoplayPace::Fast);
    bot.SetBoosters(cl.boosters);
    if (cl.seed) bot.SetPersonSeed(*cl.seed);
    std::unique_ptr<Socketfall::ChaosMonkey> monkey;
    std::unique_ptr<Socketfall::ChaosWatch> watch;
    if (cl.chaos) {
        monkey = std::make_unique<Socketfall::ChaosMonkey>(app, session.Input(), *cl.chaos);
        watch = std::make_unique<Socketfall::ChaosWatch>(app);
        bot.SetChaos(monkey.get());
        if (Socketfall::InputRecorder* recorder = session.Recorder()) {
            recorder->Note(ChaosRunNote(cl));
            monkey->OnAction([recorder, &app](const char* action) {
                recorder->Note("{\"frame\":" + std::to_string(app.Time().frameCount + 1) + ",\"chaos\":\"" +
                               action + "\"}");
            });
        }
    }
    const double perLevel = (cl.chaos ? Socketfall::AutoplayPlayer::kChaosLevelTimeout
                                      : Socketfall::AutoplayPlayer::kLevelTimeout) +
                            10.0;
    const long limit = Socketfall::AutoplayPlayer::FrameBudget(*cl.autoplay * perLevel + 10.0, cl.frameTime,
                                                               app.Time().maximumDeltaTime);
    std::optional<std::string> broken;
    for (long frame = 0; !bot.Done() && frame < limit && (!cl.frames || frame < *cl.frames); ++frame) {
        bot.BeforeFrame();
        app.Step(session.BeforeFrame(cl.frameTime));
        session.AfterFrame();
        if (watch && (broken = watch->AfterFrame())) break;
        if (app.IsQuitting()) break;
    }
    bot.FlushLine();
    if (broken)
        std::printf("chaos: %s (the chaos's last action: %s)\n", broken->c_str(),
                    monkey->LastAction().c_str());
    std::printf("%s\n", bot.Summary().c_str());
    if (!cl.chaos) return bot.Won() == *cl.autoplay ? 0 : 1;
    std::printf("chaos: seed %u, %d actions, %d/%d levels ended, %s\n", *cl.chaos, monkey->Actions(),
                bot.Played(), *cl.autoplay, broken ? "an invariant broke" : "no invariant broke");
    const bool failed = broken || bot.Played() < *cl.autoplay;
    if (failed)
        std::printf("chaos: replay %s (with --seed %u --memory-store --debug-keys --frames %ld)\n",
                    cl.recordInput.c_str(), cl.seed.value_or(0), app.Time().frameCount + 1);
    return failed ? 1 : 0;
}

int RunHeadless(Socketfall::GameSession& session, const CommandLine& cl) {
    session.StartSound(false);
    session.Start();
    Engine::Application& app = session.App();
    if (cl.autoplay) return RunAutoplay(session, cl);
    for (long frame = 0; !cl.frames || frame < *cl.frames; ++frame) {
        app.Step(session.BeforeFrame(cl.frameTime));
        session.AfterFrame();
        if (app.IsQuitting()) break;
    }
    return 0;
}

int RunGame(const CommandLine& cl, std::unique_ptr<Engine::KeyValueStore> store) {
    Socketfall::GameSession session(cl, std::move(store));
    const int code = cl.headless ? RunHeadless(session, cl) : Socketfall::RunDesktop(session, cl);
    std::fflush(stdout);
    if (!cl.audioOut.empty()) {
        auto& audio = session.App().System<Engine::Audio::AudioSystem>();
        audio.StopRecording();
        if (audio.RecordingFailed()) Socketfall::ReportOutputFailure("the sound recording", cl.audioOut);
    }
    // A run whose events log could not be written played on, but did not do what was asked.
    return (session.EventsLogFailed() || Socketfall::AnyOutputFailed()) && code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
    // The process clock starts here, so start-up figures count from main.
    Engine::RealTimeSeconds();
    CommandLine cl;
    try {
        cl = Socketfall::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        Socketfall::CheckOutputPaths(cl, SavePathOf(cl), Socketfall::DataDirectory(cl));
    } catch (const Socketfall::UsageError& e) {
        std::fprintf(stderr, "socketfall: %s\n%s", e.what(), Socketfall::UsageText());
        return 2;
    }
    if (cl.help) {
        const std::string text = cl.helpFormat == "markdown" ? Socketfall::OptionsMarkdown()
                                 : cl.helpFormat == "man"    ? Socketfall::ManPage()
                                                             : Socketfall::HelpText();
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", Socketfall::VersionText().c_str());
        return 0;
    }
    if (cl.listSamples) {
        std::fputs(Socketfall::Samples::SampleList().c_str(), stdout);
        return 0;
    }
    if (!cl.sample.empty() && !Socketfall::Samples::FindSample(cl.sample)) {
        std::fprintf(stderr, "socketfall: unknown sample '%s'; the samples are:\n%s", cl.sample.c_str(),
                     Socketfall::Samples::SampleList().c_str());
        return 2;
    }
    if (cl.probeDisplay) {
        std::string reason;
        if (Socketfall::ProbeDisplay(reason)) return 0;
        std::fprintf(stderr, "socketfall: %s\n", reason.c_str());
        return 1;
    }
    if (const std::string noDisplay = Socketfall::NoDisplayMessage(cl); !noDisplay.empty()) {
        std::fprintf(stderr, "socketfall: %s\n", noDisplay.c_str());
        return 1;
    }
    try {
        auto store = OpenStore(cl);
        if (cl.printSave) {
            std::printf("%s\n", Engine::EntriesToJson(*store).c_str());
            return 0;
        }
        if (!cl.setSave.empty()) {
            // A --set-save value the store refuses is a bad argument; none is written then.
            try {
                Engine::ApplyAssignments(*store, cl.setSave, Socketfall::StoredValueProblem);
            } catch (const std::invalid_argument& e) {
                std::fprintf(stderr, "socketfall: %s\n%s", e.what(), Socketfall::UsageText());
                return 2;
            }
            return store->AllSaved() ? 0 : 1;
        }
        // A chaos run always records its input, so a broken invariant comes with its replay; the
        // game's own generator is seeded (from the chaos seed unless --seed says otherwise).
        bool defaultReplay = false;
        if (cl.chaos) {
            if (!cl.seed) cl.seed = *cl.chaos;
            if (cl.recordInput.empty()) {
                cl.recordInput = ChaosReplayPath(*cl.chaos);
                defaultReplay = true;
            }
        }
        const int code = RunGame(cl, std::move(store));
        if (defaultReplay && code == 0) {
            std::error_code ignored;
            std::filesystem::remove(cl.recordInput, ignored);
        }
        return code;
    } catch (const Socketfall::UsageError& e) {
        std::fprintf(stderr, "socketfall: %s\n", e.what());
        return Socketfall::ExitCodeFor(e);
    } catch (const Engine::StorageError& e) {
        std::fprintf(stderr, "socketfall: %s\n", e.what());
        return 1;
    } catch (const Socketfall::ConfigError& e) {
        std::fprintf(stderr, "socketfall: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "socketfall: error: %s\n", e.what());
        return Socketfall::ExitCodeFor(e);
    }
}
