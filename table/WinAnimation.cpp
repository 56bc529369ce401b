/*
 * Moves the card views of a won table in one of two ways. The bouncing one gives each card a
 * random path and drives it by a value that starts below zero, so the wait before its jump is part
 * of the same tween; a separate timer, not the end of the tweens, raises Completed. The other
 * spreads target points along the polylines, sorts the cards by depth and sends them there with
 * tweens of growing delay.
 */
#include "table/WinAnimation.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "table/Animations.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace solitaire {

rt::Vec3 AnimateToClipsScript::BouncePosition(float v, float cx, float cy, float depthScale) {
    float s = v / T;
    float a = 13.0f * s;
    // Wraps a positive phase into (-2.5, 2.5], so that b * b draws one arc after another.
    // Neighbouring arcs join on the floor, as 2.5 and -2.5 both square to 6.25, which is
    // FloorDepth.
    float b = a;
    while (b > 2.5f) b -= 5.0f;
    float k = std::clamp(s, 0.0f, 1.0f);
    // Blends the arc into the floor as s goes to 1: the landings stay at 6.25 while the tops sink.
    // At a = 5, b is 0 and k is 5/13, so y is about 2.4; at a = 10 it is about 4.8.
    float y = b * b + (FloorDepth - b * b) * k;
    return {a * cx, -cy * y * depthScale, 0};
}

void AnimateToClipsScript::AnimateWin(const std::vector<rt::SceneObject*>& cards) {
    const float h = leftHand() ? -1.0f : 1.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
        rt::SceneObject* card = cards[i];
        float cx = h * static_cast<float>(Random::Range(0.4, 1.3));
        float cy = static_cast<float>(Random::Range(0.7, 1.0));
        card->SetActive(false);
        float d = 0.15f * static_cast<float>(i);
        // The card bounces in its holder's space, which lies where the card lay.
        float depthScale = 1.0f;
        if (floorY) {
            const rt::SceneObject* holder = card->Parent();
            const float start = holder ? holder->Position().y : card->Position().y;
            // A card at 4 above a floor at -6 gets 10 / 6.25 = 1.6. The lower bound keeps the
            // factor positive, so a card that starts on or under the floor does not bounce upside
            // down.
            depthScale = std::max(0.1f, (start - floorY()) / FloorDepth);
        }
        rt::ObjectRef ref = card->Ref();
        TableAnim::Options o;
        o.duration = T + d;
        // The value runs from -d to T; until it passes 0 the card stays hidden, whatever place the
        // bounce gives for a negative value.
        TableAnim::Value(*card, -d, T, [ref, cx, cy, depthScale](float v) {
            rt::SceneObject* c = ref.Get();
            if (!c) return;
            if (v / T > 0) c->SetActive(true);
            c->SetLocalPosition(BouncePosition(v, cx, cy, depthScale));
        }, o);
    }
    auto self = Owner().Ref();
    TableAnim::Timer(Owner(), 10.0f, [self] {
        // The handler that WinSequence adds destroys the object holding this component, so nothing
        // here may use it once the event is raised.
        if (auto* o = self.Get())
            if (auto* animation = o->Get<AnimateToClipsScript>()) animation->TriggerCompletedEvent();
    });
}

std::vector<rt::Vec3> AnimateToLinesScript::ComputeTargetPositions(size_t count) const {
    struct Segment {
        rt::Vec2 start, end;
    };
    std::vector<Segment> segments;
    for (Polyline* line : Owner().GetInChildren<Polyline>(true))
        for (size_t k = 1; k < line->nodes.size(); ++k)
            segments.push_back({line->Owner().TransformPoint(line->nodes[k - 1]), line->Owner().TransformPoint(line->nodes[k])});
    std::vector<rt::Vec3> out;
    if (segments.empty()) return out;
    float total = 0;
    for (auto& s : segments) total += (s.end - s.start).Length();
    size_t left = count;
    for (size_t i = 0; i < segments.size(); ++i) {
        size_t m = left;
        // Shares are rounded down and the last segment takes the rest, so the result has exactly
        // `count` points: 10 cards on lengths 1 and 2 split into 3 and 7. With a total length of 0
        // the first segment takes them all.
        if (i + 1 < segments.size() && total > 0)
            m = std::min(left, static_cast<size_t>((segments[i].end - segments[i].start).Length() / total * count));
        for (size_t j = 0; j < m; ++j) {
            // Points run from end to end with both ends included; a lone point sits at the start,
            // which also avoids dividing by zero.
            float t = m < 2 ? 0.0f : static_cast<float>(j) / static_cast<float>(m - 1);
            rt::Vec2 p = segments[i].start + (segments[i].end - segments[i].start) * t;
            out.push_back({p.x, p.y, 0});
        }
        left -= m;
    }
    return out;
}

void AnimateToLinesScript::AnimateWin(const std::vector<rt::SceneObject*>& given) {
    std::vector<rt::SceneObject*> cards = given;
    std::stable_sort(cards.begin(), cards.end(),
                     [](rt::SceneObject* a, rt::SceneObject* b) { return a->Position().z < b->Position().z; });
    std::vector<rt::Vec3> targets = ComputeTargetPositions(cards.size());
    float delay = startDelay;
    float z = -300;
    for (size_t i = 0; i < cards.size() && i < targets.size(); ++i) {
        rt::SceneObject* card = cards[i];
        z += 0.5f;
        rt::Vec3 p = card->Position();
        card->SetPosition({p.x, p.y, z});
        card->SetParent(&Owner(), true);
        // The target is in world space while the tween below works in the new parent's space. The
        // card's local z is likewise read only after SetParent, so the depth order set above lasts
        // through the flight.
        rt::Vec2 local;
        if (!Owner().InverseTransformPoint(targets[i].XY(), local)) local = targets[i].XY();
        rt::Tweener& tweens = rt::Tweener::Instance();
        tweens.LocalMove(*card, {local.x, local.y, card->LocalPosition().z}, moveDuration).SetDelay(delay);
        tweens.Scale(*card, {cardScale, cardScale, 1}, moveDuration).SetDelay(delay);
        tweens.LocalYaw(*card, 0, moveDuration).SetDelay(delay);
        // Starts when the move ends, so the card turns only after it has reached its line.
        tweens.LocalYaw(*card, 180, moveDuration).SetDelay(delay + moveDuration);
        delay += nextCardDelay;
    }
    // Completed is never raised: the win screen would never appear after this animation.
    Logger::Error(LogGroups::Gameplay, "Must not be called (1)");
}

}  // namespace solitaire
