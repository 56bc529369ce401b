/*
 * Lays out the whole opening deal in one pass of delayed tweens: cards outside the waste pile jump
 * to the stock, fly home one by one, then the face-up ones turn over. A running delay strings the
 * phases together, so no phase starts from another's callback. The views must already hang in
 * their final holders, since each card flies to its holder's local origin.
 */
#include "table/DealAnimation.h"

#include "engine/Solitaire.h"
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/SessionSounds.h"
#include "table/SessionViews.h"
#include "table/StackScript.h"
#include "table/TableEnvironment.h"

#include <vector>

namespace solitaire {

void DealAnimation::Start(Solitaire& game, SessionViews& views, SessionSounds& sounds, rt::SceneObject& owner) {
    if (!views.WasteStack()) return;
    const auto& deal = AnimationSettingsScript::Instance().Deal;
    std::vector<CardScript*> dealt;
    for (const Card& card : game.Deck->Cards) {
        CardScript* view = views.GetCardObject(card);
        if (view && !game.IsWaste(game.GetStackByCard(card))) dealt.push_back(view);
    }
    float delay = deal.Delay;
    float depth = 100;
    const Stack* previous = nullptr;
    const rt::Vec3 stock = views.WasteStack()->Owner().Position();
    for (CardScript* view : dealt) {
        const Stack* stack = &game.GetStackByCard(view->Card());
        // The lift shrinks by 5 at each change of stack: the first gets 95, the second 90, so
        // cards dealt earlier fly in front.
        if (stack != previous) depth -= 5;
        previous = stack;
        rt::SceneObject& c = view->Owner();
        rt::Vec3 l = c.LocalPosition();
        c.SetLocalPosition({l.x, l.y, l.z - depth});
        rt::Vec3 w = c.Position();
        // Only x and y jump to the stock; w.z was read after the lift and keeps it.
        c.SetPosition({stock.x, stock.y, w.z});
        TableAnim::Options o;
        o.duration = deal.CardMoveTime;
        o.delay = delay;
        o.ease = rt::Ease::InQuad;
        TableAnim::MoveLocal(c, {0, 0, 0}, o);
        delay += deal.NextCardMoveOffsetTime;
    }
    delay += deal.RotationPhaseDelay;
    std::vector<CardScript*> faceUp;
    for (CardScript* v : dealt)
        if (v->Flipped()) faceUp.push_back(v);
    for (size_t i = 0; i < faceUp.size(); ++i) {
        rt::SceneObject& c = faceUp[i]->Owner();
        // Shows the back during the flight; Flipped() stays true.
        c.SetLocalYaw(0);
        TableAnim::Options o;
        o.duration = deal.CardRotationTime;
        o.delay = delay;
        o.ease = rt::Ease::InOutQuad;
        // The last turn to finish resets the depth of all dealt cards, skipping views destroyed
        // meanwhile.
        if (i + 1 == faceUp.size()) {
            std::vector<rt::ObjectRef> refs;
            for (CardScript* v : dealt) refs.push_back(v->Owner().Ref());
            o.onComplete = [this, refs] {
                for (auto& r : refs)
                    if (auto* obj = r.Get()) Fly::SendToBack(*obj);
                dealing_ = false;
            };
        }
        TableAnim::YawTo(c, 180.0f, o);
        delay += deal.NextCardRotationOffsetTime;
    }
    dealing_ = true;
    dealEndsAt_ = SessionLocks::Now() + delay + deal.CardRotationTime;
    if (!sounds.Clips().dealCardsSfx.audioClip.empty()) {
        auto sfx = sounds.Clips().dealCardsSfx;
        TableAnim::Timer(owner, deal.Delay, [&sounds, sfx] { sounds.Play(sfx); });
    }
}

// The time limit ends the deal even if the last turn's completion never runs.
bool DealAnimation::Running() const { return dealing_ && SessionLocks::Now() < dealEndsAt_ + 1.0; }

}  // namespace solitaire
