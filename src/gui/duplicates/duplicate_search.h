#pragma once
// The engine's side of a duplicate search, run on the worker runner: the
// selection's candidates are collected, then matched; the matches arrive as
// the Matched batches of the rows handed in.
#include "common/worker_runner.h"
#include "core/duplicates/candidates.h"
#include "duplicates/duplicate_options_panel.h"
#include "duplicates/folder_check_tree.h"
#include "results/reported_rows.h"

#include <memory>
#include <string>
#include <vector>

namespace spacelens::gui {

// Starts the search; its end is the reports' Finished. Null when another
// operation runs. The search collects its candidates into `candidates`, and
// its matches name the files by their positions there: a result list that
// keeps the list needs no copy of their paths. `previous` (the list of the
// search before, if no one else holds it) is freed on the worker.
RunReports* startDuplicateSearch(WorkerRunner& runner, std::vector<SelectedFolder> selection,
                                 DuplicateSearchOptions options, std::unique_ptr<ReportedRows> rows,
                                 std::shared_ptr<CandidateList> candidates,
                                 std::shared_ptr<const CandidateList> previous = nullptr);

} // namespace spacelens::gui
