#pragma once
// The terminal side of a long command: Ctrl-C as cancel, a progress line on
// stderr, and the user's number format.
#include "core/operation.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace spacelens::cli {

// Routes SIGINT and SIGTERM into the flag for as long as it lives.
class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(std::atomic<bool>& cancelAction);
    ~CancelOnInterrupt();
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;
};

// One line on stderr, rewritten at most ten times a second; silent when
// stderr is not a terminal.
class TerminalProgress : public ProgressSink {
public:
    explicit TerminalProgress(std::string prefix);
    ~TerminalProgress() override;
    void Current(std::string_view path, int percent) override;
    void Clear();

private:
    const bool Enabled;
    const std::string Prefix;
    std::mutex Mutex;
    std::chrono::steady_clock::time_point Next{};
    bool Shown = false;
};

// The line of a search: one prefix while it walks, another once it matches;
// each phase's line is gone when the next phase begins.
class SearchTerminalProgress : public ProgressSink {
public:
    SearchTerminalProgress(std::string walkingPrefix, std::string matchingPrefix);
    void Current(std::string_view path, int percent) override;
    void Phase(RunPhase phase) override;
    void Clear();

private:
    std::atomic<RunPhase> Now{RunPhase::Walking};
    TerminalProgress Walking;
    TerminalProgress Matching;
};

// Counts and sizes as the user's locale writes them.
struct NumberFormat {
    std::string DecimalSeparator = ",";
    std::string ThousandsSeparator;
    static NumberFormat FromLocale();
    std::string Count(int64_t n) const; // 12.345 on German systems
};

// Columns a text takes in a terminal (UTF-8 code points).
int TextColumns(std::string_view text);

} // namespace spacelens::cli
