#include "results/file_actions.h"

#include "core/analysis/format_size.h"
#include "core/platform/delete_file.h"
#include "core/platform/paths.h"
#include "results/result_rows.h"
#include "results/result_view.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>

namespace spacelens::gui {

namespace {

// How often the file actions report how far they are.
constexpr size_t ReportEvery = 256;

void Report(const Operation& op, size_t done, size_t count, std::string_view path)
{
    if (done % ReportEvery == 0 || done == count) {
        op.Progress.Current(path, -1);
        op.Progress.Position(static_cast<int64_t>(done), static_cast<int64_t>(count));
    }
}

} // namespace

void OpenTickedFiles(const ResultModel& model, const UrlOpener& openUrl)
{
    for (FileId file : model.TickedFiles())
        openUrl(FileUrl(model.PathOf(file)));
}

void OpenHighlightedFolder(const QAbstractItemView& view, const UrlOpener& openUrl)
{
    const ResultModel& model = *ResultsOf(&view);
    const QModelIndex row = view.currentIndex();
    if (!model.IsFile(row))
        return;
    const std::string_view path = model.PathOf(model.FileAt(row));
    const std::string folder(path.substr(0, path.find_last_of('/') + 1));
    if (!folder.empty() && platform::IsFolder(folder))
        openUrl(FileUrl(folder));
}

QString DeleteQuestion(int64_t groupsLosingEveryCopy)
{
    QString question = "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?";
    if (groupsLosingEveryCopy == 1)
        question += "\r\nVon 1 Duplikatgruppe werden damit alle Kopien gelöscht.";
    else if (groupsLosingEveryCopy > 1)
        question += QString("\r\nVon %1 Duplikatgruppen werden damit alle Kopien gelöscht.").arg(groupsLosingEveryCopy);
    return question;
}

std::vector<FileId> DeleteFiles(const ResultModel::TickedPaths& ticked, const Operation& op)
{
    std::vector<FileId> deleted;
    platform::ListedFileDeleter deleter;
    const size_t total = ticked.Files.size();
    for (size_t done = 0; done < total && !op.Cancelled(); ++done) {
        const size_t i = total - 1 - done;
        const std::string path(ticked.Texts.View(ticked.Paths[i]));
        if (deleter.Delete(path, ticked.Stamps[i]) == platform::DeleteOutcome::Deleted)
            deleted.push_back(ticked.Files[i]);
        Report(op, done + 1, total, path);
    }
    return deleted;
}

FileList FileListOf(const ResultModel::TickedPaths& ticked, const Operation& op)
{
    FileList list;
    list.Copied = "copy";
    const size_t total = ticked.Paths.size();
    for (size_t i = 0; i < total && !op.Cancelled(); ++i) {
        const std::string_view path = ticked.Texts.View(ticked.Paths[i]);
        const QByteArray url = EncodedFileUrl(path);
        list.UriList += url + "\r\n";
        list.Copied += "\n" + url;
        if (i > 0)
            list.Text += '\n';
        list.Text += DisplayPath(path);
        Report(op, i + 1, total, path);
    }
    return list;
}

std::unique_ptr<QMimeData> MimeDataOf(const FileList& list)
{
    auto data = std::make_unique<QMimeData>();
    data->setData("text/uri-list", list.UriList);
    data->setData("x-special/gnome-copied-files", list.Copied);
    data->setText(list.Text);
    return data;
}

ExportOutcome WriteList(const ResultModel::Snapshot& list, const QString& fileName, const Operation& op)
{
    constexpr size_t ChunkBytes = size_t(1) << 20;
    // A regular file is replaced only once the whole list is written; a
    // device or pipe the user chose is written to as it is.
    const QFileInfo target(fileName);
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
    const auto writeChunk = [&] {
        written = written &&
                  file->write(chunk.data(), static_cast<qint64>(chunk.size())) == static_cast<qint64>(chunk.size());
        chunk.clear();
    };
    const size_t total = list.Rows.size();
    for (size_t i = 0; i < total && written; ++i) {
        if (op.Cancelled()) {
            if (whole)
                whole->cancelWriting();
            return {false, {}};
        }
        const ResultModel::ExportRow& row = list.Rows[i];
        const std::string_view text = list.Texts.View(row.Text);
        if (row.Group)
            chunk.append(text).append("\t").append(FormatSize(row.Size, list.DecimalSeparator)).append("\t\r\n");
        else
            chunk.append("\t").append(text).append("\t\r\n");
        if (chunk.size() >= ChunkBytes)
            writeChunk();
        Report(op, i + 1, total, row.Group ? std::string_view() : text);
    }
    writeChunk();
    written = written && file->flush();
    if (whole)
        written = whole->commit() && written;
    if (!written)
        return {false, file->errorString()};
    return {true, {}};
}

} // namespace spacelens::gui
