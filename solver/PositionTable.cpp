#include "solver/PositionTable.h"

#include <algorithm>

namespace solitaire::solver {

namespace {
constexpr size_t kSmallest = size_t(1) << 12;
}  // namespace

PositionTable::PositionTable(size_t expectedPositions) {
    size_t capacity = kSmallest;
    while (capacity * 3 < expectedPositions * 4) capacity *= 2;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
}

void PositionTable::Clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    size_ = 0;
}

bool PositionTable::Insert(uint64_t key) {
    if (key == 0) key = kZeroStandIn;
    // Three quarters full at most: probes stay short (a table of 4M slots, 32 MB, holds 3M
    // positions before it doubles).
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t slot = Home(key);
    while (slots_[slot] != 0) {
        if (slots_[slot] == key) return false;
        slot = (slot + 1) & mask_;
    }
    slots_[slot] = key;
    ++size_;
    return true;
}

bool PositionTable::Contains(uint64_t key) const {
    if (key == 0) key = kZeroStandIn;
    for (size_t slot = Home(key); slots_[slot] != 0; slot = (slot + 1) & mask_)
        if (slots_[slot] == key) return true;
    return false;
}

void PositionTable::Erase(uint64_t key) {
    if (key == 0) key = kZeroStandIn;
    size_t slot = Home(key);
    while (slots_[slot] != key) {
        if (slots_[slot] == 0) return;
        slot = (slot + 1) & mask_;
    }
    // Backward shift: later keys of the probe run move up, so no lookup meets a false gap.
    size_t gap = slot;
    for (size_t next = (gap + 1) & mask_; slots_[next] != 0; next = (next + 1) & mask_) {
        size_t home = Home(slots_[next]);
        // The key at `next` may fill the gap when its home does not lie in (gap, next].
        bool homeBetween = gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
        if (!homeBetween) {
            slots_[gap] = slots_[next];
            gap = next;
        }
    }
    slots_[gap] = 0;
    --size_;
}

void PositionTable::Grow() {
    std::vector<uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (uint64_t key : old) {
        if (key == 0) continue;
        size_t slot = Home(key);
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        slots_[slot] = key;
    }
}

}  // namespace solitaire::solver
