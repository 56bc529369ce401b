#pragma once
// Easing: maps a tween's linear progress t in [0, 1] to the eased progress used to interpolate.
//   Ease: the named curves (linear, quadratic, cubic, sine; in, out, in-out).
//   AnimationCurve: an authored curve of keys (time, value, in- and out-tangent) evaluated as a
//   cubic Hermite spline between neighbouring keys; before the first key it holds the first
//   value, after the last the last value. An infinite tangent makes the segment a step.
//
//   rt::AnimationCurve lift({{0, 0}, {0.5f, 1}, {1, 0}});       // flat tangents: up and down
//   float y = lift.Evaluate(0.25f);
#include <initializer_list>
#include <vector>

namespace solitaire::rt {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };

float EaseValue(Ease ease, float t);  // t is clamped to [0, 1]

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time here
    // A straight line from (t0, v0) to (t1, v1): both tangents equal the slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;  // 0 for a curve without keys
    const std::vector<Keyframe>& Keys() const { return keys_; }
    void AddKey(Keyframe key);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace solitaire::rt
