#pragma once
// The engine's side of a duplicate search, run on the worker runner: the
// selection's candidates are collected, then matched; the matches arrive as
// the runner's Matched reports.
#include "common/worker_runner.h"
#include "duplicates/duplicate_options_panel.h"
#include "duplicates/folder_check_tree.h"

#include <string>
#include <vector>

namespace spacelens::gui {

// Starts the search; its end is the reports' Finished. Null when another
// operation runs.
RunReports* StartDuplicateSearch(WorkerRunner& runner, std::vector<SelectedFolder> selection,
                                 DuplicateSearchOptions options);

} // namespace spacelens::gui
