/*
 * Holds the tunable timings, distances and curves of the table's animations as plain nested
 * structs with default values. Code reads and changes them through one shared instance, so a
 * changed value is seen by whoever reads it afterwards.
 */
#pragma once
#include "platform/runtime/Math.h"
#include "platform/runtime/Ease.h"

namespace solitaire {

// The timings of every table animation, one set per process. The defaults are the values the
// object is constructed with; a scene may carry other values.
struct AnimationSettingsScript {
    struct DealSettings {
        float Delay = 0.3f;
        float CardMoveTime = 0.2f;
        float NextCardMoveOffsetTime = 0.015f;
        float RotationPhaseDelay = 0.25f;
        float CardRotationTime = 0.3f;
        float NextCardRotationOffsetTime = 0.02f;
    };
    struct FlipFlopSettings {
        float RotationTime = 0.2f;
        float MoveTime = 0.1f;
        float RotationDelay = 0.15f;
        float MoveDelay = 0.15f;
        float NextDelay = 0.075f;
    };
    struct CondensationExpansionSettings {
        float MoveTime = 0.1f;
    };
    struct AttachSettings {
        float MoveTime = 0.2f;
    };
    struct ShakeSettings {
        float ShakeTime = 0.1f;
        rt::Vec3 ShakeMagnitude{0.05f, 0, 0};
        int Times = 4;
    };
    struct RotateUnRotateSettings {
        float MoveTime = 0.1f;
        float RotateTime = 0.2f;
        float NextRotateDelay = 0.05f;
        float NextMoveDelay = 0.0f;
    };
    struct HintSettings {
        float AdvancedHintDelay = 0.1f;
        float MoveTime = 1.0f;
        // A straight line from (0, 0) to (1, 1), so it ends at its full value, unlike
        // SelectOffsetCurve.
        rt::AnimationCurve MoveCurve = rt::AnimationCurve::Linear(0, 0, 1, 1);
        float MoveFreezeTimeout = 0.0f;
        float SelectTime = 1.0f;
        // Rises from 0 to 1 at the halfway point and falls back to 0, so an offset scaled by it
        // ends where it started.
        rt::AnimationCurve SelectOffsetCurve{{0, 0}, {0.5f, 1}, {1, 0}};
        rt::Vec3 SelectOffset{0, 1, 0};
        float SelectFreezeTimeout = 0.0f;
    };

    DealSettings Deal;
    FlipFlopSettings Flip;
    // Flip and Flop share a type but hold separate values, so tuning one leaves the other as it
    // was.
    FlipFlopSettings Flop;
    CondensationExpansionSettings Condensation;
    CondensationExpansionSettings Expansion;
    AttachSettings Attach;
    ShakeSettings Shake;
    RotateUnRotateSettings Rotate;
    RotateUnRotateSettings UnRotate;
    HintSettings Hint;

    // The object is built on the first call and lives until the process ends; the reference is
    // mutable, so callers can overwrite single fields.
    static AnimationSettingsScript& Instance() {
        static AnimationSettingsScript settings;
        return settings;
    }
};

}  // namespace solitaire
