/*
 * Carries out the result list's file commands and builds the texts around them. deleteFiles,
 * clipboardFilesOf and writeList work from snapshots of ticked paths or rows, check for
 * cancellation before each item and report progress every 256 items and at the last; what they
 * finished before a cancel stays in their result. The question and summary functions turn counts
 * and a DeleteReport into the dialog texts, while highlightedFolder and openTickedFiles read the
 * live model.
 */
#include "results/file_actions.h"

#include "core/analysis/format_size.h"
#include "core/platform/delete_file.h"
#include "core/platform/paths.h"
#include "common/locale_numbers.h"
#include "core/texts.h"
#include "results/result_rows.h"
#include "results/result_view.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace spacelens::gui {

namespace {

// How often the file actions report how far they are.
constexpr size_t ReportEvery = 256;

// done counts finished items from 1; with 1000 items it reports at 256, 512, 768 and 1000.
void reportProgress(const Operation& op, size_t done, size_t count, std::string_view path)
{
    if (done % ReportEvery == 0 || done == count) {
        op.Progress.Current(path, -1);
        op.Progress.Position(static_cast<int64_t>(done), static_cast<int64_t>(count));
    }
}

// Why the system refused; its own texts are not German.
QString deleteErrorText(int error)
{
    // EACCES and EPERM share one text, as do EBUSY and ETXTBSY; any other code falls back to
    // strerror's text, converted from the local 8-bit encoding.
    switch (error) {
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EROFS: return "Datenträger schreibgeschützt";
    case EBUSY:
    case ETXTBSY: return "in Benutzung";
    case ELOOP:
    case ENOTDIR: return "ein Ordner auf dem Weg ist eine Verknüpfung oder keiner mehr";
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

QStringList openTickedFiles(const ResultModel& model, const UrlOpener& openUrl)
{
    QStringList unopened;
    // Each file that no handler accepts is listed by its display path.
    for (FileId file : model.tickedFiles())
        if (!openUrl(fileUrl(model.pathOf(file))))
            unopened << displayPath(model.pathOf(file));
    return unopened;
}

std::string highlightedFolder(const QAbstractItemView& view)
{
    const ResultModel& model = *resultsOf(&view);
    const QModelIndex row = view.currentIndex();
    // An invalid index or a group row gives no folder.
    if (!row.isValid() || !model.isFile(row))
        return {};
    const std::string_view path = model.pathOf(model.fileAt(row));
    // For "/home/a/b.txt" this gives "/home/a/"; a path without '/' gives npos, and npos + 1 wraps
    // to 0, so the result is empty.
    return std::string(path.substr(0, path.find_last_of('/') + 1));
}

QString deleteQuestion(int64_t files, int64_t bytes, int64_t groupsLosingEveryCopy)
{
    QString question = "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?";
    // The verb is singular only when files == 1; the count wording itself comes from
    // FileCountText.
    question += QString(files == 1 ? "\r\nEs wird %1 (%2) endgültig gelöscht." : "\r\nEs werden %1 (%2) endgültig gelöscht.")
                    .arg(QString::fromStdString(FileCountText(files)),
                         QString::fromStdString(FormatSize(bytes, localeDecimalSeparator())));
    // A count of zero or below adds no line.
    if (groupsLosingEveryCopy == 1)
        question += "\r\nVon 1 Duplikatgruppe werden damit alle Kopien gelöscht.";
    else if (groupsLosingEveryCopy > 1)
        question += QString("\r\nVon %1 Duplikatgruppen werden damit alle Kopien gelöscht.").arg(groupsLosingEveryCopy);
    return question;
}

QString trashQuestion(int64_t files, int64_t bytes)
{
    return QString(files == 1 ? "Soll %1 (%2) in den Papierkorb verschoben werden?"
                              : "Sollen %1 (%2) in den Papierkorb verschoben werden?")
        .arg(QString::fromStdString(FileCountText(files)),
             QString::fromStdString(FormatSize(bytes, localeDecimalSeparator())));
}

DeleteReport deleteFiles(const ResultModel::TickedPaths& ticked, Removal removal, const Operation& op)
{
    DeleteReport report;
    platform::ListedFileDeleter deleter;
    const size_t total = ticked.files.size();
    // Walks from the last ticked path to the first and checks for a cancel before each one; done
    // counts the files already handled, so after a cancel the report holds exactly those.
    for (size_t done = 0; done < total && !op.Cancelled(); ++done) {
        const size_t i = total - 1 - done;
        const std::string path(ticked.texts.viewAt(ticked.paths[i]));
        // Each path goes to the deleter together with its stamp from the search; a Changed outcome
        // keeps the file and gives the reason text.
        const platform::DeleteOutcome outcome = removal == Removal::Trash ? deleter.Trash(path, ticked.stamps[i])
                                                                          : deleter.Delete(path, ticked.stamps[i]);
        switch (outcome) {
        case platform::DeleteOutcome::Deleted:
            report.deleted.push_back(ticked.files[i]);
            report.forgotten.push_back({path, ticked.stamps[i].Size});
            break;
        // Gone is handled like Deleted, losing its row and joining forgotten with its listed size,
        // but it is counted apart for the summary.
        case platform::DeleteOutcome::Gone:
            report.gone.push_back(ticked.files[i]);
            report.forgotten.push_back({path, ticked.stamps[i].Size});
            break;
        case platform::DeleteOutcome::Changed:
            report.kept.push_back({displayPath(path), "seit der Suche verändert"});
            break;
        case platform::DeleteOutcome::Failed:
            // The reason comes from the deleter's last error code, read right after this file's
            // call.
            report.kept.push_back({displayPath(path), deleteErrorText(deleter.LastError())});
            break;
        case platform::DeleteOutcome::NoTrash:
            report.kept.push_back({displayPath(path), "kein Papierkorb auf diesem Datenträger: " +
                                                          deleteErrorText(deleter.LastError())});
            break;
        }
        reportProgress(op, done + 1, total, path);
    }
    return report;
}

QString deleteSummary(const DeleteReport& report, Removal removal)
{
    // At most ten kept paths are named; with 13 kept, the summary lists 10 and adds "und 3
    // weitere".
    constexpr size_t PathsNamed = 10;
    QString summary;
    if (!report.kept.empty()) {
        const QString done = removal == Removal::Trash ? "in den Papierkorb verschoben" : "gelöscht";
        summary = report.kept.size() == 1
                      ? QString("1 Datei wurde nicht %1 und bleibt in der Liste:").arg(done)
                      : QString("%1 Dateien wurden nicht %2 und bleiben in der Liste:").arg(report.kept.size()).arg(done);
        for (size_t i = 0; i < std::min(report.kept.size(), PathsNamed); ++i)
            summary += QString("\n%1 (%2)").arg(report.kept[i].path, report.kept[i].reason);
        if (report.kept.size() > PathsNamed)
            summary += QString("\nund %1 weitere").arg(report.kept.size() - PathsNamed);
    }
    // Gone files get their own paragraph, set off by a blank line when a kept list comes first;
    // when there is neither, the summary stays empty.
    if (!report.gone.empty()) {
        if (!summary.isEmpty())
            summary += "\n\n";
        summary += report.gone.size() == 1
                       ? QString("1 Datei war bereits nicht mehr vorhanden; ihre Zeile wurde entfernt.")
                       : QString("%1 Dateien waren bereits nicht mehr vorhanden; ihre Zeilen wurden entfernt.")
                             .arg(report.gone.size());
    }
    return summary;
}

ClipboardFiles clipboardFilesOf(const ResultModel::TickedPaths& ticked, const Operation& op)
{
    ClipboardFiles list;
    // The copied-files payload starts with "copy" and then has one URL per line; the uri-list ends
    // each URL with CR LF, and the plain text joins display paths with newlines and no trailing
    // one.
    list.copied = "copy";
    const size_t total = ticked.paths.size();
    for (size_t i = 0; i < total && !op.Cancelled(); ++i) {
        const std::string_view path = ticked.texts.viewAt(ticked.paths[i]);
        const QByteArray url = encodedFileUrl(path);
        list.uriList += url + "\r\n";
        list.copied += "\n" + url;
        if (i > 0)
            list.text += '\n';
        list.text += displayPath(path);
        reportProgress(op, i + 1, total, path);
    }
    return list;
}

std::unique_ptr<QMimeData> mimeDataOf(const ClipboardFiles& list)
{
    auto data = std::make_unique<QMimeData>();
    data->setData("text/uri-list", list.uriList);
    data->setData("x-special/gnome-copied-files", list.copied);
    data->setText(list.text);
    return data;
}

ExportOutcome writeList(const ResultModel::Snapshot& list, const QString& fileName, const Operation& op)
{
    constexpr size_t ChunkBytes = size_t(1) << 20;
    // A regular file is replaced only once the whole list is written; a
    // device or pipe the user chose is written to as it is.
    const QFileInfo target(fileName);
    // A path that does not exist yet counts as regular and goes through QSaveFile.
    const bool special = target.exists() && !target.isFile();
    std::unique_ptr<QFileDevice> file;
    QSaveFile* whole = nullptr;
    if (special) {
        file = std::make_unique<QFile>(fileName);
    } else {
        auto saved = std::make_unique<QSaveFile>(fileName);
        whole = saved.get();
        file = std::move(saved);
    }
    if (!file->open(QIODevice::WriteOnly))
        return {false, file->errorString()};
    std::string chunk;
    bool written = true;
    // Once a write falls short, written stays false, later chunks are skipped and the loop stops.
    const auto writeChunk = [&] {
        written = written &&
                  file->write(chunk.data(), static_cast<qint64>(chunk.size())) == static_cast<qint64>(chunk.size());
        chunk.clear();
    };
    const size_t total = list.rows.size();
    for (size_t i = 0; i < total && written; ++i) {
        // On cancel the QSaveFile is discarded so the old file stays as it was; a special target
        // keeps what was already written, and the error text is empty.
        if (op.Cancelled()) {
            if (whole)
                whole->cancelWriting();
            return {false, {}};
        }
        const ResultModel::ExportRow& row = list.rows[i];
        const std::string_view text = list.texts.viewAt(row.text);
        if (row.group)
            chunk.append(text).append("\t").append(FormatSize(row.size, list.decimalSeparator)).append("\t\r\n");
        else
            chunk.append("\t").append(text).append("\t\r\n");
        // Lines gather into chunks of about 1 MiB before each write, so a million rows need far
        // fewer write calls.
        if (chunk.size() >= ChunkBytes)
            writeChunk();
        // Group rows report progress with an empty path.
        reportProgress(op, i + 1, total, row.group ? std::string_view() : text);
    }
    // Writes whatever the last, partial chunk holds.
    writeChunk();
    written = written && file->flush();
    if (whole)
        written = whole->commit() && written;
    if (!written)
        return {false, file->errorString()};
    return {true, {}};
}

} // namespace spacelens::gui
