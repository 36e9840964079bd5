#pragma once
// What the pop-up menu's commands do with the files behind a result list's
// rows. Deleting, copying and exporting take a snapshot of the rows on the
// UI thread and run on the worker runner: they report the file at hand and
// how many are done, stop on cancel, and what they did until then stays done.
#include "common/app_state.h"
#include "common/deleted_file.h"
#include "core/operation.h"
#include "results/result_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QMimeData;

namespace spacelens::gui {

// Opens each ticked file with the desktop's handler, in tree order; gives
// those that no handler opened.
QStringList openTickedFiles(const ResultModel& model, const UrlOpener& openUrl);

// The folder of the highlighted file row (with a trailing separator);
// empty when no file row is highlighted.
std::string highlightedFolder(const QAbstractItemView& view);

// The question before deleting: the fixed text, what goes (count and size),
// and one more line when the ticked files include every copy of some groups.
QString deleteQuestion(int64_t files, int64_t bytes, int64_t groupsLosingEveryCopy);

// What a delete did. A file that is not the one the search listed any more
// is kept, like one that cannot be deleted; one that was already gone loses
// its row like a deleted one.
struct DeleteReport {
    std::vector<FileId> deleted;
    std::vector<FileId> gone;
    DeletedFiles forgotten; // the deleted and the gone, for other views of the disk
    struct Kept {
        QString path;
        QString reason;
    };
    std::vector<Kept> kept;
};

// Deletes the ticked files from the last row to the first, or moves them
// into the trash.
enum class Removal { Delete, Trash };
DeleteReport deleteFiles(const ResultModel::TickedPaths& ticked, Removal removal, const Operation& op);

// The question before moving files into the trash.
QString trashQuestion(int64_t files, int64_t bytes);

// The message after a delete that kept or missed files; empty when every
// file was deleted.
QString deleteSummary(const DeleteReport& report, Removal removal = Removal::Delete);

// A file list that file managers paste: text/uri-list, the file-manager
// copy format and the plain paths.
struct ClipboardFiles {
    QByteArray uriList;
    QByteArray copied;
    QString text;
};
ClipboardFiles clipboardFilesOf(const ResultModel::TickedPaths& ticked, const Operation& op);
std::unique_ptr<QMimeData> mimeDataOf(const ClipboardFiles& list);

// Writes the list a line per row in tree order: a group line "digest TAB
// size TAB", a file line "TAB path TAB", each ending with CR LF. The file is
// replaced only when the whole list was written; Error tells why not.
struct ExportOutcome {
    bool written = false;
    QString error;
};
ExportOutcome writeList(const ResultModel::Snapshot& list, const QString& fileName, const Operation& op);

} // namespace spacelens::gui
