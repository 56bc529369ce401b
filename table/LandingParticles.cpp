/*
 * Plays a burst of short-lived sparks, each a child object with its own tween that moves it, fades
 * it and finally destroys it. No list of sparks is kept: whether the effect is playing is found by
 * counting the owner's children by name, so the shared name must stay unique to sparks.
 */
#include "table/LandingParticles.h"

#include "platform/runtime/Drawables.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"
#include "table/TableMetrics.h"

#include <cmath>

namespace solitaire {

namespace {
constexpr const char* ParticleName = "Landing spark";
}

size_t LandingParticles::LiveParticles() const {
    size_t live = 0;
    for (rt::SceneObject* child : Owner().Children())
        if (child->Name() == ParticleName && !child->IsDestroyed()) ++live;
    return live;
}

bool LandingParticles::IsPlaying() const { return LiveParticles() > 0; }

void LandingParticles::Play(int suit) {
    // The modulo keeps the index in range: suit 5 would take tint 1.
    const rt::Color tint = particleMaterials[static_cast<size_t>(suit) % particleMaterials.size()];
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        rt::SceneObject& spark = Owner().CreateChild(ParticleName);
        spark.SetLayer(Owner().Layer());
        auto& image = spark.Add<rt::SpriteRenderer>();
        image.sprite = sprite;
        image.size = size;
        image.color = tint;
        // From the card's upper half, outwards and mostly upwards.
        const double angle = (0.1 + 0.8 * unit(random_)) * M_PI;
        // Between half and all of the spread: 0.45 to 0.9 units by default.
        const double distance = spread * (0.5 + 0.5 * unit(random_));
        const rt::Vec3 from{0, TableMetrics::CardHeight * 0.25f, depth};
        const rt::Vec3 to{from.x + static_cast<float>(std::cos(angle) * distance),
                          from.y + static_cast<float>(std::sin(angle) * distance), depth};
        spark.SetLocalPosition(from);
        rt::Tweener::Instance()
            .Custom([] {},
                    [ref = spark.Ref(), from, to, tint](float p) {
                        // The spark may be destroyed before its tween ends, so each step asks the
                        // reference again.
                        rt::SceneObject* o = ref.Get();
                        if (!o) return;
                        o->SetLocalPosition({from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p, from.z});
                        rt::Color faded = tint;
                        // Fades from the starting tint, not the current colour, so steps do not
                        // compound: p = 0.25 leaves 75 percent.
                        faded.a = tint.a * (1 - p);
                        o->Get<rt::SpriteRenderer>()->color = faded;
                    },
                    lifetime)
            .SetTarget(spark)
            .SetEase(rt::Ease::OutQuad)
            .OnComplete([ref = spark.Ref()] {
                if (auto* o = ref.Get()) o->Destroy();
            });
    }
}

}  // namespace solitaire
