#include "game/core/asset_manager.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::AssetManager;
using Corvanta::Managers::MaterialAsset;
using Corvanta::Managers::Sprite;
using Corvanta::Managers::Texture2D;

namespace {

class AssetCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        app.Log().SetCapture(true);
        coin = std::make_shared<Sprite>(Sprite{"coin", "ui/coin.png"});
        counter = std::make_shared<Engine::Template>(Engine::Template{
            "CurrencyUI", [] { return std::make_unique<Engine::GameObject>("CurrencyUI"); }});
        red = std::make_shared<MaterialAsset>(MaterialAsset{"Red", "Lit", {1, 0, 0, 1}});
        wood = std::make_shared<Texture2D>(Texture2D{"wood", "tex/wood.png"});
        catalogue.spriteData = {{"Coin", coin}};
        catalogue.prefabData = {{"CurrencyUI", counter}, {"Coin", nullptr}};
        catalogue.materialData = {{"Red", red}};
        catalogue.textureData = {{"Wood", wood}};
    }
    SessionApp app{QuietConfig()};
    AssetManager catalogue;
    std::shared_ptr<Sprite> coin;
    std::shared_ptr<Engine::Template> counter;
    std::shared_ptr<MaterialAsset> red;
    std::shared_ptr<Texture2D> wood;
};

TEST_F(AssetCatalogue, TablesAreEmptyUntilInitialized) {
    EXPECT_EQ(catalogue.GetPrefab("CurrencyUI"), nullptr);
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetPrefab("CurrencyUI"), counter.get());
}

TEST_F(AssetCatalogue, EachLookupReadsOnlyItsOwnTable) {
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetSprite("Coin"), coin.get());
    EXPECT_EQ(catalogue.GetPrefab("Coin"), nullptr);  // same key, other table, stored empty
    EXPECT_EQ(catalogue.GetMaterial("Red"), red.get());
    EXPECT_EQ(catalogue.GetTexture2D("Wood"), wood.get());
    EXPECT_EQ(catalogue.GetTexture2D("Red"), nullptr);
    EXPECT_EQ(catalogue.GetSprite("Wood"), nullptr);
}

TEST_F(AssetCatalogue, UnknownKeysYieldNoneAndLookupsAreCaseSensitive) {
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetSprite("coin"), nullptr);
    EXPECT_EQ(catalogue.GetPrefab("CurrencyUi"), nullptr);
    EXPECT_EQ(catalogue.GetMaterial(""), nullptr);
    EXPECT_TRUE(app.Log().Captured().empty());
}

TEST_F(AssetCatalogue, DuplicateKeyKeepsTheFirstEntryAndWarns) {
    auto other = std::make_shared<Sprite>(Sprite{"coin2", "ui/coin2.png"});
    catalogue.spriteData.push_back({"Coin", other});
    catalogue.Initialize();
    EXPECT_EQ(catalogue.GetSprite("Coin"), coin.get());
    ASSERT_EQ(app.Log().Captured().size(), 1u);
    EXPECT_NE(app.Log().Captured()[0].find("Coin"), std::string::npos);
}

}  // namespace
