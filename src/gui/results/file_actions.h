#pragma once
// What the pop-up menu's commands do to a result tree and the files behind
// its rows.
#include "common/app_state.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMimeData;

namespace spacelens::gui {

class ResultTree;

// Opens each ticked file with the desktop's handler, in tree order.
void OpenTickedFiles(const ResultTree& tree, const UrlOpener& openUrl);

// The ticked files as a file list that file managers paste: text/uri-list,
// the file-manager copy format and the plain paths. Null when none is ticked.
std::unique_ptr<QMimeData> TickedFilesMimeData(const ResultTree& tree);
std::unique_ptr<QMimeData> FileListMimeData(const std::vector<std::string>& paths);

// Opens the folder of the highlighted file row, if it still exists.
void OpenHighlightedFolder(const ResultTree& tree, const UrlOpener& openUrl);

// The question before deleting: the fixed text, and one more line when the
// ticked files include every copy of some groups.
QString DeleteQuestion(int groupsLosingEveryCopy);

struct DeleteCount {
    int Deleted = 0;
    int Kept = 0; // could not be deleted, or changed since the search
};

// Deletes the ticked files from the last row to the first; each deleted
// file's row goes, and a group row with it when it has no file row left.
// A file that is not the one the search listed any more is kept, with its row.
DeleteCount DeleteTickedFiles(ResultTree& tree);

} // namespace spacelens::gui
