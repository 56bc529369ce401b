#include <stdexcept>
#include <string>

#include "engine/Solitaire.h"
#include "platform/Log.h"

namespace solitaire {

namespace {

bool IsRecycle(const Batch& batch) {
    return batch.Actions.size() == 1 && dynamic_cast<const Rotate*>(batch.Actions[0].get()) != nullptr;
}

// Marks the steps added while it lives as coming from the redo list.
struct RedoScope {
    bool& flag;
    explicit RedoScope(bool& f) : flag(f) { flag = true; }
    ~RedoScope() { flag = false; }
};

}  // namespace

bool Solitaire::Redo() {
    if (!CanRedo()) return false;
    std::shared_ptr<Batch> batch = RedoList.back();
    const bool recycle = IsRecycle(*batch);
    // Refused before anything changes, exactly when the player's own recycle would be.
    if (recycle && (!CanRotateStack() || !Waste->FaceDown.empty())) return false;
    RedoList.pop_back();
    persistenceManager_->SaveRedoList(*this);
    RedoScope scope(redoing_);
    if (recycle) {
        // Another pass through the stock: counted, scored and limited as a recycle is now,
        // which never earns more than the first time (passes only get dearer).
        RotateWasteStack();
        return true;
    }
    // The table is as it was before the step, so its actions play as they did and earn what
    // they earned; the undo's cost is not given back.
    batch->Do();
    AddHistoryEntry(batch);
    TickMove();
    SaveStacksState();
    CheckGameStateChange(true);
    return true;
}

void Solitaire::ClearRedoList() {
    if (RedoList.empty()) return;
    RedoList.clear();
    persistenceManager_->SaveRedoList(*this);
}

void Solitaire::RestoreRedoList(const GameState::Game& record) {
    if (record.RedoBatches.empty()) return;
    try {
        std::vector<std::shared_ptr<Batch>> list;
        for (const auto& batchRecord : record.RedoBatches) list.push_back(Batch::Deserialize(batchRecord, *this));
        RedoList = std::move(list);
        // The steps must play on these piles, the next one first. The trial copy numbers its
        // batches from the shared counter, which is put back afterwards.
        const int counter = Batch::Counter();
        try {
            auto copy = Clone();
            for (auto it = copy->RedoList.rbegin(); it != copy->RedoList.rend(); ++it)
                for (auto& action : (*it)->Actions) {
                    if (dynamic_cast<const Rotate*>(action.get()) && !copy->Waste->FaceDown.empty())
                        throw std::invalid_argument("a recycle onto a stock that holds cards");
                    action->Do();
                }
        } catch (...) {
            Batch::SetCounter(counter);
            throw;
        }
        Batch::SetCounter(counter);
    } catch (const std::exception& e) {
        // The game itself is sound: only what could have been redone is lost.
        RedoList.clear();
        Logger::Warning(LogGroups::Gameplay, std::string("The stored redo list is dropped: ") + e.what());
    }
}

}  // namespace solitaire
