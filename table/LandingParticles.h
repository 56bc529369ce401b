#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

#include <array>
#include <random>
#include <string>

namespace solitaire {

// The little burst of sparks where a card lands on a foundation: a few small images fly out
// from the top card, fade and are destroyed. One burst at a time; the tint follows the suit.
class LandingParticles : public rt::Component {
public:
    // One tint per suit, indexed by the suit's number (spades, hearts, diamonds, clubs).
    std::array<rt::Color, 4> particleMaterials = {rt::Color::Rgba8(236, 239, 241), rt::Color::Rgba8(255, 82, 82),
                                                  rt::Color::Rgba8(255, 171, 64), rt::Color::Rgba8(105, 240, 174)};
    int count = 10;
    double lifetime = 0.45;
    float spread = 0.9f;                // world units
    rt::Vec2 size = {0.1f, 0.1f};
    std::string sprite;                 // empty: small solid squares
    float depth = -600;                 // in front of a card brought to the front

    bool IsPlaying() const;
    void Play(int suit);
    size_t LiveParticles() const;

private:
    std::minstd_rand random_;  // the effect's own: it never shifts the seeded deals
};

}  // namespace solitaire
