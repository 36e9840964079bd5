#pragma once
// What the pop-up menu's commands do with the files behind a result list's
// rows. Deleting, copying and exporting take a snapshot of the rows on the
// UI thread and run on the worker runner: they report the file at hand and
// how many are done, stop on cancel, and what they did until then stays done.
#include "common/app_state.h"
#include "core/operation.h"
#include "results/result_model.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractItemView;
class QMimeData;

namespace spacelens::gui {

// Opens each ticked file with the desktop's handler, in tree order.
void OpenTickedFiles(const ResultModel& model, const UrlOpener& openUrl);

// Opens the folder of the highlighted file row, if it still exists.
void OpenHighlightedFolder(const QAbstractItemView& view, const UrlOpener& openUrl);

// The question before deleting: the fixed text, and one more line when the
// ticked files include every copy of some groups.
QString DeleteQuestion(int64_t groupsLosingEveryCopy);

// Deletes the ticked files from the last row to the first; gives those
// deleted. A file that is not the one the search listed any more is kept,
// like one that cannot be deleted.
std::vector<FileId> DeleteFiles(const ResultModel::TickedPaths& ticked, const Operation& op);

// A file list that file managers paste: text/uri-list, the file-manager
// copy format and the plain paths.
struct FileList {
    QByteArray UriList;
    QByteArray Copied;
    QString Text;
};
FileList FileListOf(const ResultModel::TickedPaths& ticked, const Operation& op);
std::unique_ptr<QMimeData> MimeDataOf(const FileList& list);

// Writes the list a line per row in tree order: a group line "digest TAB
// size TAB", a file line "TAB path TAB", each ending with CR LF. The file is
// replaced only when the whole list was written; Error tells why not.
struct ExportOutcome {
    bool Written = false;
    QString Error;
};
ExportOutcome WriteList(const ResultModel::Snapshot& list, const QString& fileName, const Operation& op);

} // namespace spacelens::gui
