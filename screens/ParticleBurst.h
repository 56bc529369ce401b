#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

#include <random>
#include <string>
#include <vector>

namespace solitaire::screens {

// A small interface particle effect: each time it is switched on it throws out `count` little
// images from its object's centre; each one flies to a random point within `spread`, turns,
// fades out over `lifetime` and is then destroyed.
class ParticleBurst : public rt::Component {
public:
    int count = 16;
    double lifetime = 1.2;
    float spread = 240;
    rt::Vec2 size = {14, 14};
    std::vector<std::string> sprites;  // empty: solid rectangles
    std::vector<rt::Color> colours = {rt::Color::White()};

    void Emit();
    // Particles thrown out and not yet gone.
    size_t LiveParticles() const;

protected:
    void OnEnable() override;

private:
    std::minstd_rand random_;  // fixed start: the same show every time
};

}  // namespace solitaire::screens
