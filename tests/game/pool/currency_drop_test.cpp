// A seated pin's coin reaches the save whenever the game stops looking at it:
// at a quit (the application torn down, as the game session does) and at a
// level change that takes the pool's objects back, exactly once.

#include "tests/game/gameplay/play_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "engine/storage/sqlite_store.h"
#include "engine/storage/storage_error.h"
#include "game/core/event_runner.h"
#include "game/pool/currency_drop_manager.h"
#include "game/ui/notice_banner.h"
#include "tests/engine/storage/full_disk_vfs.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Events::EventRunner;
namespace fs = std::filesystem;

constexpr int kStartCoins = 1000;

class CoinTest : public PlayTest {
protected:
    void StartTwoPinLevel() {
        // Each plug stands under its socket: the second is taken while the first is still being seated.
        Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                       {OnShelf(ShapeType::Cube, -0.9f), OnShelf(ShapeType::Circle, 0.9f)}),
              kStartCoins);
        WaitForIris();
    }
    void Take(ShapeType shape) {
        DragUntilTaken(PlugOf(shape), SocketFor(shape));
        ASSERT_TRUE(SocketFor(shape).closed);
    }
    /// Both pins taken; the first one's seat has not ended yet.
    void TakeBoth() {
        Take(ShapeType::Cube);
        Take(ShapeType::Circle);
        ASSERT_EQ(raised[EventTypes::CheckPins], 0) << "the drags are quicker than a seat";
    }
    void StepUntil(EventTypes type, int count) {
        for (int i = 0; i < 600 && raised[type] < count; ++i) Step();
        ASSERT_EQ(raised[type], count) << Corvanta::Managers::Events::EventTypeName(type);
    }
};

enum class QuitAt { LastPinSeating, CoinsFlying, CoinsLanded };

struct QuitCase {
    const char* name;
    QuitAt at;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitTest : public CoinTest, public ::testing::WithParamInterface<QuitCase> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("socketfall-coins-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        path_ = dir_ / (std::string(GetParam().name) + ".db");
        fs::remove(path_);
    }
    void TearDown() override {
        CoinTest::TearDown();
        fs::remove_all(dir_);
    }
    fs::path dir_, path_;
};

TEST_P(QuitTest, EverySeatsCoinIsInTheSaveAfterTheGameCloses) {
    save = std::make_unique<Engine::SqliteStore>(path_);
    StartTwoPinLevel();
    TakeBoth();
    switch (GetParam().at) {
        case QuitAt::LastPinSeating:
            // The first seat ends, finds every socket closed and wins: the last pin is still going in.
            StepUntil(EventTypes::LevelSuccess, 1);
            ASSERT_EQ(raised[EventTypes::CheckPins], 1);
            break;
        case QuitAt::CoinsFlying:
            StepUntil(EventTypes::CheckPins, 2);
            ASSERT_EQ(Coins(), kStartCoins) << "both coins are on their way";
            break;
        case QuitAt::CoinsLanded:
            StepSeconds(2.0);
            ASSERT_EQ(Coins(), kStartCoins + 20);
            break;
    }
    // The game closes: the application goes, as the game session lets it go.
    app.reset();
    Engine::SqliteStore reopened(path_, Engine::SqliteStore::Access::ReadOnly);
    EXPECT_EQ(reopened.GetInt("Currency0"), kStartCoins + 20);
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitTest,
                         ::testing::Values(QuitCase{"LastPinSeating", QuitAt::LastPinSeating},
                                           QuitCase{"CoinsFlying", QuitAt::CoinsFlying},
                                           QuitCase{"CoinsLanded", QuitAt::CoinsLanded}),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk fills up just before a win: the win still shows and advances, the player is told
// once, and everything lands once space is back.
TEST_P(QuitTest, AWinOnAFullDiskPlaysOnAndItsProgressLandsOnceSpaceIsBack) {
    Engine::Testing::FullDisk disk;
    save = std::make_unique<Engine::SqliteStore>(path_);
    StartTwoPinLevel();
    app->Log().SetCapture(true);
    const int level = app->Store().GetInt("Level");
    disk.Fill();
    TakeBoth();
    StepUntil(EventTypes::LevelSuccess, 1);
    StepSeconds(2.0);
    EXPECT_GT(Engine::Testing::FullDisk::Refused(), 0) << "the disk never refused a write";
    EXPECT_EQ(app->Store().GetInt("Level"), level + 1) << "the win advances in memory";
    EXPECT_EQ(Coins(), kStartCoins + 20);
    size_t notices = 0, failures = 0;
    for (const std::string& line : app->Log().Captured()) {
        notices += line == "Progress can't be saved: the disk is full";
        failures += line.find("handler failed") != std::string::npos;
    }
    EXPECT_EQ(notices, 1u);
    EXPECT_EQ(failures, 0u) << "a failed save cut a handler short";
    // The player is told on screen, not only in the terminal.
    const auto* banner = app->Scenes().FindObjectOfType<Corvanta::Managers::Menu::NoticeBanner>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->Showing());
    ASSERT_TRUE(banner->label.IsValid());
    EXPECT_EQ(banner->label->text, "Progress can't be saved: the disk is full");
    disk.Free();
    switch (GetParam().at) {
        case QuitAt::LastPinSeating:
            // The next checkpoint (a pause, a level end) retries.
            app->Store().Checkpoint();
            break;
        case QuitAt::CoinsFlying:
            // The next write retries everything kept.
            app->Store().SetInt("SoundFxState", 1);
            break;
        case QuitAt::CoinsLanded:
            // Closing the game tries once more.
            break;
    }
    app.reset();
    Engine::SqliteStore reopened(path_, Engine::SqliteStore::Access::ReadOnly);
    EXPECT_EQ(reopened.GetInt("Level"), level + 1);
    EXPECT_EQ(reopened.GetInt("Currency0"), kStartCoins + 20);
}

// A save that refuses every write once told to, as a full disk would.
class RefusingStore final : public Engine::KeyValueStore {
public:
    explicit RefusingStore(std::shared_ptr<bool> refuse) : refuse_(std::move(refuse)) {}
    const Engine::StoredValue* Find(std::string_view key) const override { return inner_.Find(key); }
    void Set(std::string_view key, Engine::StoredValue value) override {
        if (*refuse_) throw Engine::StorageError("the disk is full");
        inner_.Set(key, std::move(value));
    }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }
    std::vector<Engine::StoredEntry> Entries() const override { return inner_.Entries(); }
    void Atomically(const std::function<void()>& body) override { inner_.Atomically(body); }

private:
    std::shared_ptr<bool> refuse_;
    Engine::MemoryStore inner_;
};

TEST_F(CoinTest, ASaveThatCannotBeWrittenAtTheCloseDoesNotStopTheGameFromClosing) {
    auto refuse = std::make_shared<bool>(false);
    save = std::make_unique<RefusingStore>(refuse);
    StartTwoPinLevel();
    TakeBoth();
    StepUntil(EventTypes::CheckPins, 2);
    ASSERT_EQ(Hub().currencyDropManager->AmountInFlight(), 20);
    *refuse = true;
    // Crediting the coins on their way throws inside the teardown; the close still completes.
    app.reset();
    SUCCEED();
}

enum class ChangeAt { RestartWhileAPinSeats, NextWhileTheLastPinSeats, RestartWhileACoinFlies };

struct ChangeCase {
    const char* name;
    ChangeAt at;
    int earned;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelChangeTest : public CoinTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LevelChangeTest, CoinsOnTheirWayWhenTheLevelChangesAreCreditedOnce) {
    StartTwoPinLevel();
    bool next = false;
    switch (GetParam().at) {
        case ChangeAt::RestartWhileAPinSeats:
            // The iris closes quicker than a seat ends: the level restarts under the pin.
            Take(ShapeType::Cube);
            break;
        case ChangeAt::NextWhileTheLastPinSeats:
            TakeBoth();
            StepUntil(EventTypes::LevelSuccess, 1);
            next = true;
            break;
        case ChangeAt::RestartWhileACoinFlies:
            Take(ShapeType::Cube);
            StepUntil(EventTypes::CheckPins, 1);
            break;
    }
    // What the result panel's button (or the settings panel's restart) raises.
    EventRunner::LoadSceneStart(next);
    StepUntil(next ? EventTypes::LevelFinish : EventTypes::LevelRestart, 1);
    StepUntil(EventTypes::LevelStart, 2);
    StepSeconds(3.0);
    EXPECT_EQ(Coins(), kStartCoins + GetParam().earned);
    EXPECT_EQ(app->Store().GetInt("Currency0"), kStartCoins + GetParam().earned);
    EXPECT_EQ(Hub().currencyDropManager->AmountInFlight(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LevelChangeTest,
    ::testing::Values(ChangeCase{"RestartWhileAPinSeats", ChangeAt::RestartWhileAPinSeats, 10},
                      ChangeCase{"NextWhileTheLastPinSeats", ChangeAt::NextWhileTheLastPinSeats, 20},
                      ChangeCase{"RestartWhileACoinFlies", ChangeAt::RestartWhileACoinFlies, 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameplayTest
