#include "table/WinSequence.h"

#include "engine/Solitaire.h"
#include "platform/Random.h"
#include "platform/runtime/Scene.h"
#include "table/Animations.h"
#include "table/SessionHooks.h"
#include "table/SessionSounds.h"
#include "table/SessionTexts.h"
#include "table/SessionToolbar.h"
#include "table/SessionViews.h"
#include "table/WinAnimation.h"

namespace solitaire {

namespace {

// A longer buzz of the phone for a win.
constexpr int WinBuzzMs = 120;

}  // namespace

void WinSequence::OnGameWon(Solitaire& game, std::shared_ptr<Entities::Game> record, ISessionToolbar* toolbar,
                            std::vector<WinAnimationMaker> animations) {
    gameOver_ = true;
    views_.SwitchTouchAreas(false);
    // The score with the win's time bonus, the one the win screen shows.
    if (toolbar) toolbar->SetScoreText(SessionTexts::Score(game.Score));
    TableAnim::Timer(host_.Owner(), 0.25f, [this, &game, record, toolbar, animations = std::move(animations)] {
        Run(game, record, toolbar, animations);
    });
}

void WinSequence::Run(Solitaire& game, std::shared_ptr<Entities::Game> record, ISessionToolbar* toolbar,
                      const std::vector<WinAnimationMaker>& animations) {
    if (host_.Owner().IsDestroyed()) return;  // a new session runs already
    if (hooks_.cleanupStoredGame) hooks_.cleanupStoredGame();
    TableAnim::SetTimeScale(1.0);
    if (hooks_.onGameWonAnalytics) hooks_.onGameWonAnalytics(game);
    if (!animations.empty()) {
        rt::SceneObject& holder = rt::Scene::Instance().CreateObject("WinAnimation");
        WinAnimation& animation = animations[Random::Index(static_cast<int>(animations.size()))](holder);
        // The empty places would pile up into solid marks on a surface that keeps its drawing.
        views_.HideMarks();
        if (hooks_.enableDontClearAnimation) hooks_.enableDontClearAnimation();
        auto holderRef = holder.Ref();
        animation.Completed += [holderRef, record, toolbar] {
            if (auto* h = holderRef.Get()) h->Destroy();
            if (toolbar) toolbar->ShowWinScreen(record);
        };
        animation.AnimateWin(views_.CardsForWin());
    } else if (toolbar) {
        toolbar->ShowWinScreen(record);
    }
    sounds_.PlayRandom(sounds_.Clips().winGameSounds);
    if (hooks_.buzz) hooks_.buzz(WinBuzzMs);
}

}  // namespace solitaire
