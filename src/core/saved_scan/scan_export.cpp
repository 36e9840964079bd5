/*
 * Streams a folder tree as saved-scan JSON with an explicit stack of OpenFolder. Enter writes a
 * folder's info object and all its files, then pushes its subfolder names. Step takes the next
 * name from the top folder, opens it through the parent's handle and enters it, or closes the
 * folder's array when no names are left. Text is passed to the sink whenever it reaches FlushAt;
 * after a sink failure nothing more is sent and the walk stops.
 */
#include "core/saved_scan/scan_export.h"

#include "core/folder_walk.h"
#include "core/json_string.h"
#include "core/platform/new_file.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/saved_scan/saved_scan_format.h"

#include <ctime>
#include <memory>
#include <vector>

namespace spacelens {

namespace {

// Checked after each folder and each file, so a piece sent can exceed 64 KiB by one entry.
constexpr size_t FlushAt = 1 << 16;

struct ListedFileEntry {
    std::string Name;
    platform::ListedFile File;
};

// Collects a whole listing before anything is written; returning false ends the listing once the
// operation is cancelled.
class ListingCollector : public platform::FolderVisitor {
public:
    explicit ListingCollector(const Operation& op) : Op(op) {}

    bool FileListed(std::string_view name, const platform::ListedFile& file) override
    {
        Files.push_back({std::string(name), file});
        return !Op.Cancelled();
    }
    bool Subfolder(std::string_view name) override
    {
        Subfolders.emplace_back(name);
        return !Op.Cancelled();
    }

    std::vector<ListedFileEntry> Files;
    std::vector<std::string> Subfolders;

private:
    const Operation& Op;
};

// A folder whose subfolders are still to be written.
struct OpenFolder {
    // Keeps the parent open, so subfolders are opened relative to it and not by path.
    std::shared_ptr<const platform::FolderHandle> Handle;
    std::string Key;
    std::vector<std::string> Subfolders;
    size_t Next = 0;
};

// The type bits of a mode, as both platforms give them.
bool IsRegularFile(uint32_t mode)
{
    return (mode & 0170000) == 0100000;
}

class Exporter {
public:
    Exporter(const ExportSink& sink, const Operation& op) : Sink(sink), Op(op) {}

    ExportResult Run(const std::string& folderKey)
    {
        // The mount table is read only when the top handle cannot tell whether it is a mount root;
        // otherwise Table stays empty.
        if (platform::FolderHandle::OpenPath(folderKey).IsMountRoot() == platform::FolderHandle::MountRoot::Unknown)
            Table = platform::MountPoints::Read();
        // The header is [major, minor, {progname, progver, timestamp}, with the timestamp in
        // seconds from std::time; the folder array follows.
        Text = "[" + std::to_string(SavedScanMajorVersion) + "," + std::to_string(SavedScanMinorVersion) +
               ",{\"progname\":\"" + std::string(SavedScanProgramName) + "\",\"progver\":\"" +
               platform::ShortVersionText(platform::GetProgramVersion()) +
               "\",\"timestamp\":" + std::to_string(static_cast<int64_t>(std::time(nullptr))) + "},\n";
        auto top = std::make_shared<platform::FolderHandle>(platform::FolderHandle::OpenPath(folderKey));
        const std::string topName = platform::WithoutTrailingSeparator(folderKey);
        // An unreadable top is reported but still entered, so it is written with read_error.
        if (!top->Valid())
            Op.Progress.Unreadable(folderKey, top->Error());
        Enter(std::move(top), folderKey, topName, true);
        while (!Stack.empty() && !Stopped())
            Step();
        // The closing ']' is written only for a full walk; a stopped export leaves the text
        // unfinished.
        if (!Stopped()) {
            Text += "]\n";
            Flush();
        }
        // A write failure outranks a cancellation.
        Result.End = Failed ? ExportEnd::WriteFailed : Op.Cancelled() ? ExportEnd::Cancelled : ExportEnd::Done;
        return Result;
    }

private:
    bool Stopped() const { return Failed || Op.Cancelled(); }

    void Step()
    {
        OpenFolder& folder = Stack.back();
        // All subfolders are written: the ']' closes the array that Enter opened with "[{".
        if (folder.Next == folder.Subfolders.size()) {
            Text += ']';
            Stack.pop_back();
            return;
        }
        const std::string name = std::move(folder.Subfolders[folder.Next++]);
        const std::string key = folder.Key + name + platform::PathSeparator;
        auto handle = std::make_shared<platform::FolderHandle>(folder.Handle->OpenSubfolder(name));
        // When ChangedSinceListed accepts the error, the subfolder is left out entirely, before
        // any separator is written.
        if (!handle->Valid() && ChangedSinceListed(handle->Error()))
            return;
        Text += ",\n";
        // A mount below is written as one object marked "otherfs" and is not entered.
        if (handle->Valid() && IsMountBelow(*folder.Handle, *handle, key, Table)) {
            Text += "{\"name\":";
            AppendJsonString(Text, name);
            Text += ",\"excluded\":\"otherfs\"}";
            return;
        }
        if (!handle->Valid())
            Op.Progress.Unreadable(key, handle->Error());
        Enter(std::move(handle), key, name, false);
    }

    // Writes the folder's info and its files; its subfolders come on the stack.
    void Enter(std::shared_ptr<const platform::FolderHandle> handle, const std::string& key, const std::string& name,
               bool top)
    {
        Op.Progress.Current(key, -1);
        ++Result.Folders;
        ListingCollector listing(Op);
        // A failed listing still writes what was collected, with read_error set.
        bool readError = !handle->Valid();
        if (handle->Valid()) {
            const int error = handle->List(listing);
            if (error != 0 && !Op.Cancelled())
                Op.Progress.Unreadable(key, error);
            readError = error != 0;
        }
        Text += "[{\"name\":";
        AppendJsonString(Text, name);
        // The device number is written only for the top folder.
        if (top && handle->Valid())
            Text += ",\"dev\":" + std::to_string(handle->Device());
        if (readError)
            Text += ",\"read_error\":true";
        Text += '}';
        for (const ListedFileEntry& file : listing.Files)
            WriteFile(file);
        // Pushed after the files are written, so a folder's subfolders follow its files.
        Stack.push_back({std::move(handle), key, std::move(listing.Subfolders), 0});
        if (Text.size() >= FlushAt)
            Flush();
    }

    void WriteFile(const ListedFileEntry& entry)
    {
        const platform::ListedFile& file = entry.File;
        ++Result.Files;
        Text += ",\n{\"name\":";
        AppendJsonString(Text, entry.Name);
        Text += ",\"asize\":" + std::to_string(file.Size) + ",\"dsize\":" + std::to_string(file.Allocated);
        if (!IsRegularFile(file.Mode))
            Text += ",\"notreg\":true";
        if (file.Links > 1)
            Text += ",\"ino\":" + std::to_string(file.Inode) + ",\"hlnkc\":true,\"nlink\":" + std::to_string(file.Links);
        // The execute bits tell programs without an extension apart.
        Text += ",\"mode\":" + std::to_string(file.Mode) + '}';
        if (Text.size() >= FlushAt)
            Flush();
    }

    void Flush()
    {
        // After the first failure, further text is dropped. Text is cleared either way, so memory
        // stays bounded.
        if (!Failed && !Text.empty() && !Sink(Text))
            Failed = true;
        Text.clear();
    }

    const ExportSink& Sink;
    const Operation& Op;
    platform::MountPoints Table{{}};
    std::vector<OpenFolder> Stack;
    std::string Text;
    bool Failed = false;
    ExportResult Result;
};

} // namespace

ExportResult ExportScan(const std::string& folderKey, const ExportSink& sink, const Operation& op)
{
    // The stack keeps one open handle per level of depth.
    platform::AllowManyOpenFolders();
    return Exporter(sink, op).Run(folderKey);
}

ExportResult ExportScanToFile(const std::string& folderKey, const std::string& path, const Operation& op)
{
    platform::NewFile file(path);
    // If the file cannot be created, nothing is walked.
    if (file.Error() != 0)
        return {ExportEnd::WriteFailed, file.Error()};
    ExportResult result = ExportScan(folderKey, [&](std::string_view text) { return file.Write(text); }, op);
    // The file is committed only when the export is Done; Error is then taken from the file, which
    // holds the reason for a write or commit failure.
    if (result.End == ExportEnd::Done && file.Commit() != 0)
        result.End = ExportEnd::WriteFailed;
    if (result.End == ExportEnd::WriteFailed)
        result.Error = file.Error();
    return result;
}

} // namespace spacelens
