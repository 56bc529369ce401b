#pragma once
#include <vector>

// The game's sound effects, synthesised at start-up as mono samples in [-1, 1]: no sound files
// are shipped. Every function is pure: the same call gives the same samples.
namespace solitaire::sound::synth {

constexpr int SampleRate = 44100;

std::vector<float> Click();                  // a button press
std::vector<float> ClickRelease();           // a button release, a little softer and higher
std::vector<float> CardFlip(int variant);    // a card turning over; variants 0..3 differ a little
std::vector<float> CardDeal();               // a run of cards sliding off the stock
// A plucked note for the step-th consecutive foundation move: each step a scale tone higher.
std::vector<float> FoundationNote(int step);
std::vector<float> CannotMove(int variant);  // a refused move: a short low double knock
std::vector<float> NoMove();                 // a tapped card with nowhere to go: a dull thud
std::vector<float> HintChime();              // a hinted action
std::vector<float> WinFanfare(int variant);  // a won game: a rising arpeggio and a chord

}  // namespace solitaire::sound::synth
