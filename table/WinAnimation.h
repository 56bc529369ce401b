#pragma once
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"

#include <functional>
#include <vector>

namespace solitaire {

// A win animation plays over the table with the views of all cards and reports Completed.
class WinAnimation : public rt::Component {
public:
    Event<> Completed;
    virtual void AnimateWin(const std::vector<rt::SceneObject*>& cards) = 0;
    void TriggerCompletedEvent() { Completed.Raise(); }
};

// The bouncing cards: each card jumps off its place and bounces across the screen, one after
// another 0.15 s apart; Completed comes 10 s after the start.
class AnimateToClipsScript : public WinAnimation {
public:
    static constexpr float T = 3.5f;
    static constexpr float FloorDepth = 6.25f;  // how far below its start a card with cy = 1 lands
    std::function<bool()> leftHand = [] { return false; };
    // The world y a card's centre lands on with cy = 1 (the bottom of the table, so the cards
    // bounce over the whole height whatever the screen); none: FloorDepth below each card.
    std::function<float()> floorY;
    void AnimateWin(const std::vector<rt::SceneObject*>& cards) override;
    // The bounce at value v of a card whose sideways and vertical factors are cx and cy; its
    // heights are stretched by `depthScale` (1: the floor FloorDepth below the start).
    static rt::Vec3 BouncePosition(float v, float cx, float cy, float depthScale = 1.0f);
};

// Cards flying into lines given by polylines below the animation object. It never raises
// Completed, so it must not be offered as a win animation.
class AnimateToLinesScript : public WinAnimation {
public:
    float nextCardDelay = 0.025f;
    float moveDuration = 0.25f;
    float startDelay = 1.5f;
    float cardScale = 0.25f;
    void AnimateWin(const std::vector<rt::SceneObject*>& cards) override;
    std::vector<rt::Vec3> ComputeTargetPositions(size_t count) const;
};

// The line nodes of AnimateToLinesScript, in the polyline object's local space.
struct Polyline : rt::Component {
    std::vector<rt::Vec2> nodes;
};

}  // namespace solitaire
