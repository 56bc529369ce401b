#pragma once
#include "cards/Deck.h"
#include "platform/SettingsStore.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Tween.h"
#include "table/CardScript.h"
#include "table/SolitaireSessionScript.h"
#include "table/StackScript.h"
#include "table/TableEnvironment.h"
#include "table/TableMetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace solitaire {

// A toolbar that writes down what the session told it.
struct RecordingToolbar : ISessionToolbar {
    std::string score, time, moves;
    bool noMoreMoves = false, autocomplete = false, bottomButtons = true, dailyStats = false;
    bool lostNotice = false, undoToWinnableOffered = false, lostDeal = false;
    int attracted = 0, winScreens = 0;
    void SetTextNoMoreMovesActive(bool a) override { noMoreMoves = a; }
    void ShowDailyStats() override { dailyStats = true; }
    void HideDailyStats() override { dailyStats = false; }
    void SetScoreText(const std::string& t) override { score = t; }
    void SetTimeText(const std::string& t) override { time = t; }
    void SetMovesText(const std::string& t) override { moves = t; }
    void SetAutocompleteButtonEnabled(bool e) override { autocomplete = e; }
    void SetBottomButtonsEnabled(bool e) override { bottomButtons = e; }
    void AttractAttentionToHint() override { ++attracted; }
    void ShowWinScreen(std::shared_ptr<Entities::Game>) override { ++winScreens; }
    void ShowLostNotice(bool undoOffered) override { lostNotice = true, undoToWinnableOffered = undoOffered, lostDeal = false; }
    void ShowLostDealNotice() override { lostNotice = true, undoToWinnableOffered = false, lostDeal = true; }
    void HideLostNotice() override { lostNotice = false, undoToWinnableOffered = false, lostDeal = false; }
};

// A deck with chosen cards at chosen places (the rest in canonical order).
inline Deck MakeDeck(const std::map<int, Card>& placed) {
    std::vector<Card> rest;
    for (const Card& c : Deck::CanonicalCards()) {
        bool used = false;
        for (auto& [i, p] : placed) used = used || p == c;
        if (!used) rest.push_back(c);
    }
    std::vector<Card> cards;
    size_t r = 0;
    for (int i = 0; i < 52; ++i) {
        auto it = placed.find(i);
        cards.push_back(it != placed.end() ? it->second : rest[r++]);
    }
    return Deck(cards, false, 0);
}

// Index in the deck of the top card of each column (the deal goes column by column).
inline int ColumnTop(int column) { return column * (column + 1) / 2 + column; }

// One session on the process-wide scene, driven frame by frame with a controlled clock.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Install(std::make_shared<MemorySettingsStore>());
        rt::Scene& scene = rt::Scene::Instance();
        scene.SetScreenSize({540, 960});
        rt::Camera& camera = scene.CameraFor(rt::Layers::Table);
        camera.position = {0, -3};
        camera.pixelsPerUnit = 60;
        camera.yUp = true;
        rt::Tweener::Instance().SetTimeScale(1.0);
    }
    void TearDown() override {
        EndSession();
        rt::Tweener::Instance().KillEverything();
        Settings::Install(nullptr);
    }

    SolitaireSessionScript& StartSession(const Deck& deck, bool animateDeal = false) {
        rt::SceneObject& object = rt::Scene::Instance().CreateObject("Session");
        sessionObject = object.Ref();
        auto& s = object.Add<SolitaireSessionScript>();
        s.toolbar = &toolbar;
        s.solitaire95 = false;
        s.clips.cannotMoveSounds = {{"cannot", "cannot.clip"}};
        s.clips.noMoveSounds = {{"nomove", "nomove.clip"}};
        s.clips.flipCardSounds = {{"flip", "flip.clip"}};
        s.clips.hintSound = {"hint", "hint.clip"};
        s.NewGame(deck);
        if (animateDeal) s.AnimateCardDeal();
        session = &s;
        return s;
    }

    // Ends the session and its table (every test's end does it too).
    void EndSession() {
        if (auto* o = sessionObject.Get()) o->Destroy();
        if (auto* root = rt::Scene::Instance().Find("SessionTableRoot")) root->Destroy();
        Frames(1);
        session = nullptr;
    }

    // One frame of `dt` seconds: scheduler, tweens, fixed step, update, end of frame.
    void Frames(int count, double dt = 1.0 / 60) {
        rt::Scene& scene = rt::Scene::Instance();
        for (int i = 0; i < count; ++i) {
            now += dt;
            rt::Scheduler::Instance().Tick(dt * rt::Tweener::Instance().TimeScale(), dt);
            rt::Tweener::Instance().Update(dt, dt);
            scene.FixedUpdate(dt);
            rt::FrameTime t;
            t.deltaTime = dt;
            t.unscaledDeltaTime = dt;
            t.time = now;
            t.realTime = now;
            t.frame = ++frame;
            scene.Update(t);
            scene.LateUpdate();
            scene.EndOfFrame();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // A point of the card that stays visible in a fan: just below its top edge.
    rt::Vec2 ScreenOf(const Card& card) {
        CardScript* view = session->GetCardObject(card);
        rt::Vec2 top = view->Owner().Position().XY() + rt::Vec2{0, TableMetrics::CardHeight / 2 - 0.06f};
        return rt::Scene::Instance().WorldToScreen(rt::Layers::Table, top);
    }
    void Tap(const Card& card) {
        rt::Vec2 p = ScreenOf(card);
        rt::Scene::Instance().PointerDown(p);
        rt::Scene::Instance().PointerUp(p);
    }
    // Drags the card so that it lies at the world point `to`, then releases it.
    void DragTo(const Card& card, rt::Vec2 to) {
        rt::Scene& scene = rt::Scene::Instance();
        rt::Vec2 from = ScreenOf(card);
        // The card's centre goes to `to`: the pointer keeps its offset from the centre.
        rt::Vec2 centre = scene.WorldToScreen(rt::Layers::Table, session->GetCardObject(card)->Owner().Position().XY());
        rt::Vec2 target = scene.WorldToScreen(rt::Layers::Table, to) + (from - centre);
        scene.PointerDown(from);
        Frames(1);
        scene.PointerMove((from + target) * 0.5f);
        scene.PointerMove(target);
        Frames(1);
        scene.PointerUp(target);
    }
    rt::Vec2 BaseOf(const Stack& stack) { return session->GetStackObject(stack)->Owner().Position().XY(); }

    RecordingToolbar toolbar;
    SolitaireSessionScript* session = nullptr;
    rt::ObjectRef sessionObject;
    double now = 0;
    uint64_t frame = 0;
};

}  // namespace solitaire
