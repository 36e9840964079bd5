#pragma once
// The figures of the result-list benchmark, one run of a panel each, printed
// as "name: value unit" lines for bench/window_results.sh.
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

} // namespace spacelens::bench
