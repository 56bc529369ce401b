/*
 * Throws little images out of the owner's centre when the component is enabled or Emit is called.
 * Each image becomes a child of the owner with a random direction, distance and turn; a tween then
 * moves and fades it and finally destroys it. No list of particles is kept: the live ones are
 * found again among the children by name.
 */
#include "screens/ParticleBurst.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace solitaire::screens {
namespace {
constexpr const char* ParticleName = "Particle";
}

void ParticleBurst::OnEnable() { Emit(); }

void ParticleBurst::Emit() {
    // A generator of the effect's own, so the show never shifts the seeded deals that follow.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The product could round up to n itself; the remainder keeps the index below n. n must not be
    // zero, so empty lists are not picked from.
    auto pick = [&](size_t n) { return static_cast<size_t>(unit(random_) * static_cast<double>(n)) % n; };
    for (int i = 0; i < count; ++i) {
        std::string sprite = sprites.empty() ? std::string() : sprites[pick(sprites.size())];
        rt::Color colour = colours.empty() ? rt::Color::White() : colours[pick(colours.size())];
        auto& image = ui::Widgets::MakeImage(Owner(), ParticleName, size, sprite, colour);
        rt::SceneObject& particle = image.Owner();
        const double angle = unit(random_) * 2 * M_PI;
        // Between 0.4 and 1 of the spread: 240 gives 96 to 240, so no particle stops near the
        // centre.
        const double distance = spread * (0.4 + 0.6 * unit(random_));
        const rt::Vec2 target{static_cast<float>(std::cos(angle) * distance),
                              static_cast<float>(std::sin(angle) * distance)};
        const float turn = static_cast<float>(unit(random_) * 720 - 360);
        rt::Tweener::Instance()
            .Custom([] {},
                    [ref = particle.Ref(), target, colour, turn](float p) mutable {
                        // The particle may be gone before its tween ends, so it is looked up again
                        // at each step.
                        rt::SceneObject* o = ref.Get();
                        if (!o) return;
                        if (auto* rect = o->Get<ui::UIRect>()) rect->anchoredPosition = {target.x * p, target.y * p};
                        o->SetLocalRotation(turn * p);
                        rt::Color faded = colour;
                        // The fade starts slowly: at p = 0.5 the particle still has 75% of its
                        // alpha.
                        faded.a = colour.a * (1 - p * p);
                        o->Get<ui::Image>()->SetColor(faded);
                    },
                    lifetime)
            .SetTarget(particle)
            .SetEase(rt::Ease::OutQuad)
            .OnComplete([ref = particle.Ref()] {
                if (auto* o = ref.Get()) o->Destroy();
            });
    }
}

size_t ParticleBurst::LiveParticles() const {
    size_t live = 0;
    for (rt::SceneObject* child : Owner().Children())
        if (child->Name() == ParticleName && !child->IsDestroyed()) ++live;
    return live;
}

}  // namespace solitaire::screens
