// Fullscreen in a shown window: F11 switches to the desktop's size and back,
// the save keeps the player's choice for the next run, and --fullscreen asks
// for one run without changing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "app/desktop_loop.h"
#include "app/fullscreen.h"
#include "app/game_session.h"
#include "engine/input/input.h"
#include "engine/scene/camera_component.h"
#include "engine/storage/memory_store.h"

namespace {

class FullscreenTest : public ::testing::Test {
protected:
    /// Opens a shown window on a save holding `stored` (unset: no choice yet);
    /// false (the test skips) where no window can be shown.
    bool Open(std::optional<int> stored, bool fullscreenFlag = false,
              std::optional<std::pair<int, int>> size = std::nullopt) {
        // Fullscreen is the window manager's to grant on X11, and a test display
        // may have none; SDL's offscreen driver covers its own 1024 x 768 screen.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Every run stays alive until the process ends: the GL driver's own
        // allocations then stay reachable when the leak check runs.
        cl = new Socketfall::CommandLine();
        cl->memoryStore = true;
        cl->seed = 1;
        cl->dataDir = SOCKETFALL_BUILD_DATA;
        cl->fullscreen = fullscreenFlag;
        cl->windowSize = size;
        auto owned = std::make_unique<Engine::MemoryStore>();
        store = owned.get();
        if (stored) store->SetInt(Socketfall::kFullscreenKey, *stored);
        session = new Socketfall::GameSession(*cl, std::move(owned));
        window = new Socketfall::DesktopWindow();
        kept_->push_back({cl, session, window});
        std::string reason;
        if (!window->Open(*session, *cl, false, reason)) {
            reason_ = reason;
            return false;
        }
        Frames(5);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) window->Frame(1.0 / 60.0);
    }
    void F11() {
        Engine::Event e;
        e.type = Engine::EventType::KeyDown;
        e.key.key = Engine::Key::F11;
        session->Input().Push(e);
        Frames(1);
        e.type = Engine::EventType::KeyUp;
        session->Input().Push(e);
        // The window manager (or SDL) sends the new size a frame or two later.
        Frames(5);
    }
    static std::pair<int, int> ScreenSize() { return {Engine::Screen::Width(), Engine::Screen::Height()}; }

    Socketfall::CommandLine* cl = nullptr;
    Engine::KeyValueStore* store = nullptr;
    Socketfall::GameSession* session = nullptr;
    Socketfall::DesktopWindow* window = nullptr;
    std::string reason_;

private:
    struct Kept {
        Socketfall::CommandLine* cl;
        Socketfall::GameSession* session;
        Socketfall::DesktopWindow* window;
    };
    static inline std::vector<Kept>* kept_ = new std::vector<Kept>();
};

TEST_F(FullscreenTest, F11CoversTheScreenAndGoesBackAndTheSaveKeepsTheChoice) {
    if (!Open(std::nullopt)) GTEST_SKIP() << "no window could be shown here: " << reason_;
    const auto windowed = ScreenSize();
    EXPECT_EQ(windowed, std::make_pair(540, 960));
    ASSERT_FALSE(window->Fullscreen());

    F11();
    EXPECT_TRUE(window->Fullscreen());
    EXPECT_EQ(store->GetInt(Socketfall::kFullscreenKey, -1), 1);
    EXPECT_EQ(ScreenSize(), std::make_pair(1024, 768)) << "the game lays out for the desktop's size";

    F11();
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_EQ(store->GetInt(Socketfall::kFullscreenKey, -1), 0);
    EXPECT_EQ(ScreenSize(), windowed) << "back to the window it was";
}

struct OpenCase {
    const char* name;
    std::optional<int> stored;
    bool flag;
    std::optional<std::pair<int, int>> size;
    bool fullscreen;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class FullscreenOpenTest : public FullscreenTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(FullscreenOpenTest, OpensAsTheSaveOrTheCommandLineSays) {
    const OpenCase& c = GetParam();
    if (!Open(c.stored, c.flag, c.size)) GTEST_SKIP() << "no window could be shown here: " << reason_;
    EXPECT_EQ(window->Fullscreen(), c.fullscreen);
    // The command line asks for one run: the player's own choice stays as it was.
    EXPECT_EQ(store->GetInt(Socketfall::kFullscreenKey, -1), c.stored.value_or(-1));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FullscreenOpenTest,
    ::testing::Values(OpenCase{"FirstRunIsAWindow", std::nullopt, false, std::nullopt, false},
                      OpenCase{"TheSavedChoice", 1, false, std::nullopt, true},
                      OpenCase{"TheSavedWindow", 0, false, std::nullopt, false},
                      OpenCase{"TheFlagWinsOverTheSavedWindow", 0, true, std::nullopt, true},
                      OpenCase{"AWindowSizeAskedForGetsItsWindow", 1, false, std::make_pair(800, 600), false},
                      OpenCase{"TheFlagWinsOverAWindowSize", std::nullopt, true, std::make_pair(800, 600),
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
