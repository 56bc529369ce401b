#pragma once
#include <memory>

// The preferences that scoring reads and writes. The persistence layer backs them with the
// settings store ("VegasScoring", "CumulativeVegasScoring", "CumulativeScore"); the engine
// reaches them through GamePreferences::Current(), read afresh on every access.
class IGamePreferences {
public:
    virtual ~IGamePreferences() = default;
    virtual bool VegasScoring() const = 0;
    virtual bool CumulativeVegasScoring() const = 0;
    virtual int CumulativeScore() const = 0;
    virtual void SetCumulativeScore(int value) = 0;
};

// Held in memory: tests, tools, and the default until the application installs the real one.
class MemoryGamePreferences : public IGamePreferences {
public:
    MemoryGamePreferences() = default;
    MemoryGamePreferences(bool vegas, bool cumulative, int cumulativeScore)
        : vegas_(vegas), cumulative_(cumulative), cumulativeScore_(cumulativeScore) {}

    bool VegasScoring() const override { return vegas_; }
    bool CumulativeVegasScoring() const override { return cumulative_; }
    int CumulativeScore() const override { return cumulativeScore_; }
    void SetCumulativeScore(int value) override { cumulativeScore_ = value; }

    void SetVegasScoring(bool value) { vegas_ = value; }
    void SetCumulativeVegasScoring(bool value) { cumulative_ = value; }

private:
    bool vegas_ = false;
    bool cumulative_ = false;
    int cumulativeScore_ = 0;
};

namespace GamePreferences {
// The process-wide preferences the engine reads. A MemoryGamePreferences until Install.
IGamePreferences& Current();
// nullptr puts a fresh in-memory one back.
void Install(std::shared_ptr<IGamePreferences> preferences);
}  // namespace GamePreferences
