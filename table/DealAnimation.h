#pragma once
#include "platform/runtime/SceneObject.h"

namespace solitaire {

class SessionSounds;
class SessionViews;
class Solitaire;

// The opening deal: the 28 dealt cards fly from the stock one after another, column by column,
// then the top card of each column turns over; the deal sound starts with the first card.
class DealAnimation {
public:
    void Start(Solitaire& game, SessionViews& views, SessionSounds& sounds, rt::SceneObject& owner);
    // While the cards are still on their way (with a second to spare).
    bool Running() const;

private:
    bool dealing_ = false;
    double dealEndsAt_ = 0;
};

}  // namespace solitaire
