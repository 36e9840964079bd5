#pragma once
// A progress sink that keeps what an operation reports, to check the run
// contract: which phase each report came in, and what it said.
#include "core/operation.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace spacelens::testing {

class RecordedRun : public ProgressSink {
public:
    struct CurrentReport {
        RunPhase During;
        std::string Path;
        int Percent;
    };
    struct PositionReport {
        RunPhase During;
        int64_t Done, Count;
    };

    void Current(std::string_view path, int percent) override
    {
        std::lock_guard lock(Mutex); // from the operation's worker threads
        Currents.push_back({Now(), std::string(path), percent});
    }
    void Phase(RunPhase phase) override
    {
        std::lock_guard lock(Mutex);
        Phases.push_back(phase);
    }
    void Position(int64_t done, int64_t count) override
    {
        std::lock_guard lock(Mutex);
        Positions.push_back({Now(), done, count});
    }

    std::vector<RunPhase> Phases;
    std::vector<CurrentReport> Currents;
    std::vector<PositionReport> Positions;

private:
    RunPhase Now() const { return Phases.empty() ? RunPhase::Done : Phases.back(); }

    std::mutex Mutex;
};

} // namespace spacelens::testing
