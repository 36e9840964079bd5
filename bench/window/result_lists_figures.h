#pragma once
// The figures of the result-list benchmark, one run of a panel each, printed
// as "name: value unit" lines for bench/window_results.sh.
#include "event_loop_probe.h"

#include <QString>

#include <cstdio>

namespace spacelens::gui {
class MainWindow;
}

namespace spacelens::bench {

struct DuplicatesPlan {
    QString folder;       // absolute, with a trailing separator
    QString exportFile;   // the list is written here
    QString deletedList;  // the paths the delete takes, NUL-separated, for xargs rm
    int deleteCount = 100000;
};

// Search, ticks, selection commands, export and delete in the duplicates panel.
void measureDuplicatesPanel(gui::MainWindow& window, const DuplicatesPlan& plan);
// The one-click scan of the folder.
void measureOneclickPanel(gui::MainWindow& window, const QString& folder);

inline void report(const char* name, double value, const char* unit = "")
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// "<phase>_stall_ms" and, on stderr, when that gap ended, the events of a
// millisecond or more in it and the longest single event since Start.
inline void reportStall(const char* phase, StallMeter& stalls)
{
    const qint64 stall = stalls.stopMs();
    std::printf("%s_stall_ms: %.3f ms\n", phase, double(stall));
    std::fflush(stdout);
    const ProbedApplication* probed = probedApplication();
    if (!probed)
        return;
    const ProbedApplication::Span& span = stalls.eventsInLongest();
    std::fprintf(stderr, "%s: longest gap %lld ms, ended %lld ms after the start; in it:\n", phase,
                 static_cast<long long>(stall), static_cast<long long>(stalls.longestEndedAtMs()));
    for (const ProbedApplication::Event& event : span.events)
        std::fprintf(stderr, "  %.1f ms (%.1f ms on a core) at %lld ms: %s\n", event.ms, event.cpuMs,
                     static_cast<long long>(event.atMs), qPrintable(event.what));
    std::fprintf(stderr, "  %.1f ms in shorter events\n", span.shortMs);
    const ProbedApplication::Event& event = probed->longestEvent();
    std::fprintf(stderr, "%s: longest event %.1f ms (%.1f ms on a core) at %lld ms: %s\n", phase, event.ms,
                 event.cpuMs, static_cast<long long>(event.atMs), qPrintable(event.what));
}

} // namespace spacelens::bench
