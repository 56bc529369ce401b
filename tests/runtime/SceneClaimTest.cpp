// The process-wide scene serves one application at a time, and an application that goes takes
// exactly what it added with it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/runtime/SceneClaim.h"

namespace solitaire {

namespace {

struct Farewell : rt::Component {
    std::string* said;
    explicit Farewell(std::string* s) : said(s) {}
    void OnDestroy() override { *said += Owner().Name() + " "; }
};

struct SceneClaimTest : ::testing::Test {
    std::string destroyed;  // first: the scene's own end still reports to it
    rt::Scene scene;
    rt::Tweener tweens;
    rt::SceneObject& Make(const std::string& name) {
        rt::SceneObject& o = scene.CreateObject(name);
        o.Add<Farewell>(&destroyed);
        return o;
    }
};

TEST_F(SceneClaimTest, ASecondApplicationIsRefusedWhileTheFirstHoldsTheScene) {
    rt::SceneClaim first("the game", scene, tweens);
    try {
        rt::SceneClaim second("the showcase", scene, tweens);
        FAIL() << "two claims at once";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("the game holds the scene"), std::string::npos) << e.what();
    }
    EXPECT_EQ(rt::SceneClaim::HolderOf(scene), "the game");
    first.Release();
    EXPECT_EQ(rt::SceneClaim::HolderOf(scene), "");
    rt::SceneClaim next("the showcase", scene, tweens);  // free again
    EXPECT_TRUE(next.Held());
}

TEST_F(SceneClaimTest, ReleasingTakesAwayWhatWasAddedAndNothingElse) {
    Make("older");  // another owner's, from before the claim
    rt::SceneObject& shared = Make("shared");
    {
        rt::SceneClaim claim("the game", scene, tweens);
        rt::SceneObject& panel = Make("UI Panel");
        panel.CreateChild("button").Add<Farewell>(&destroyed);
        Make("Session");
        shared.CreateChild("inside").Add<Farewell>(&destroyed);  // under an older object: stays with it
        tweens.Timer(5.0);
        EXPECT_EQ(tweens.ActiveCount(), 1u);
    }  // released when it goes
    EXPECT_EQ(destroyed, "UI Panel button Session ");
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    ASSERT_EQ(scene.RootObjects().size(), 2u);
    EXPECT_EQ(scene.RootObjects()[0]->Name(), "older");
    EXPECT_EQ(scene.RootObjects()[1]->Name(), "shared");
}

}  // namespace

}  // namespace solitaire
