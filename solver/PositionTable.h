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
    bool Contains(uint64_t key) const;
    // Takes a key out again (no effect when it is not there).
    void Erase(uint64_t key);
    template <typename F>
    void ForEach(F&& visit) const {
        for (uint64_t key : slots_)
            if (key != 0) visit(key == kZeroStandIn ? 0 : key);
    }
    size_t Size() const { return size_; }
    size_t MemoryBytes() const { return slots_.size() * sizeof(uint64_t); }
    void Clear();

private:
    // The free slot is 0, so a key of 0 is stored as this one.
    static constexpr uint64_t kZeroStandIn = 0x8000000000000001ull;
    void Grow();
    size_t Home(uint64_t key) const { return static_cast<size_t>(key ^ (key >> 29)) & mask_; }
    std::vector<uint64_t> slots_;  // 0: free
    size_t size_ = 0;
    size_t mask_ = 0;
};

}  // namespace solitaire::solver
