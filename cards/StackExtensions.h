/*
 * Small read-only helpers for piles; the two card getters return copies, or nothing when no card
 * is face up.
 */
#pragma once
#include <optional>
#include <vector>

#include "cards/Stack.h"

namespace solitaire::StackExtensions {

// True when the list contains this very pile (by identity).
template <typename StackPointers>
bool IsIn(const Stack& stack, const StackPointers* stacks) {
    if (!stacks) return false;
    // &*s works for raw and smart pointers alike, but the list must not hold a null element.
    for (const auto& s : *stacks)
        if (&*s == &stack) return true;
    return false;
}

inline std::optional<Card> GetTopMostFaceUpCard(const Stack& stack) {
    if (stack.FaceUp.empty()) return std::nullopt;
    return stack.FaceUp.back();
}

inline std::optional<Card> GetDeepestFaceUpCard(const Stack& stack) {
    if (stack.FaceUp.empty()) return std::nullopt;
    return stack.FaceUp.front();
}

}  // namespace solitaire::StackExtensions
