#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace solitaire::solver {

// The set of position keys the search has entered: open addressing with linear probing,
// grown by doubling so that an easy deal costs little memory. Two positions with the same
// 64-bit key count as one: in a search of two million positions, the chance that any
// lookup meets another position's key is a few in a million.
class PositionTable {
public:
    explicit PositionTable(size_t expectedPositions = 0);
    // True when the key was not there yet (and now is).
    bool Insert(uint64_t key);
    // Takes a key out again (no effect when it is not there).
    void Erase(uint64_t key);
    size_t Size() const { return size_; }
    size_t MemoryBytes() const { return slots_.size() * sizeof(uint64_t); }
    void Clear();

private:
    void Grow();
    size_t Home(uint64_t key) const { return static_cast<size_t>(key ^ (key >> 29)) & mask_; }
    std::vector<uint64_t> slots_;  // 0: free
    size_t size_ = 0;
    size_t mask_ = 0;
};

}  // namespace solitaire::solver
