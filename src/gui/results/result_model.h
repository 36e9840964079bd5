#pragma once
// A result list of the search panels as a model: files and their groups in
// compact arrays (paths in one store, a stamp per file, a tick bit per file),
// with running counts, so that a tick, a selection command or a recount never
// walks every row. Texts and colours are made for the rows asked for.
//
// Three kinds of list:
// - Duplicates: group rows (digest, size; newest on top) each followed by its
//   file rows, all on one level, so that a million rows need no expanded
//   state; the view indents the file rows.
// - BigFiles: file rows only, the newest on top, every second one added on
//   light blue.
// - TempFiles: group rows per kind of temporary folder, in the order first
//   needed, with their files as children, the newest first; the user may
//   tick a group row.
//
// Rows arrive in batches (addMatches, addSorted), each announced as one
// insertion; removals are announced once per batch as a new layout.
#include "core/platform/delete_file.h"
#include "results/reported_rows.h"
#include "results/chunked_array.h"
#include "results/path_store.h"
#include "results/result_texts.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spacelens::gui {

enum class ListKind { Duplicates, BigFiles, TempFiles };

using FileId = uint32_t;

class ResultModel : public QAbstractItemModel {
    Q_OBJECT
public:
    ResultModel(ListKind kind, QStringList captions, std::string decimalSeparator, QObject* parent = nullptr);

    ListKind listKind() const { return kind; }

    // Matches of the duplicate pass: a new group on top, or files appended
    // to the group the pass made before; a group whose rows were all
    // deleted meanwhile comes back on top.
    void addMatches(const std::vector<MatchRows>& matches);
    // Files of the one-click sorting: big files (TempKind::None) or temporary
    // files, whichever this list holds.
    void addSorted(const std::vector<SortedRow>& files);
    // Clears the list; the reference folders stay.
    void clear();
    // While a run streams rows in, the views learn of new rows at most every
    // tenth of a second: each time they lay out and paint again, and a
    // screen reader hears of it. Off shows what waits at once.
    void holdNewRows(bool hold, int everyMs = 100);
    // The candidate list of the search that fills the list: the files of
    // matches that name positions are read there, not copied. Kept until
    // the list is cleared.
    void readFilesFrom(std::shared_ptr<const CandidateList> candidates);
    const std::shared_ptr<const CandidateList>& candidateList() const { return candidates; }

    // Folders (with a trailing separator) whose files are never ticked:
    // their rows have no check box, and a group of copies that lies in them
    // alone is not shown. Takes effect for the rows added after.
    void setReferenceFolders(std::vector<std::string> folders);
    bool isReference(FileId file) const { return bit(referenceBits, file); }

    // File rows on show; with TempFiles also the files added to each group
    // so far, which its caption keeps after a deletion.
    int64_t fileCount() const { return liveCount; }
    int64_t tickedFileCount() const { return tickedCount; }
    int64_t tickedByteCount() const { return tickedBytes; }
    // Groups of copies whose file rows are all ticked.
    int64_t groupsWithEveryFileTicked() const { return groupsAllTicked; }
    // The space deleting the ticked files frees: a file that has other hard
    // links frees nothing.
    int64_t tickedFreedBytes() const { return tickedFreed; }
    // Groups of copies: the space deleting all copies of each group but one
    // would free (all but the reference copies where a group has one).
    int64_t keepOneFreedBytes() const { return keepOneFreed; }

    bool isFile(const QModelIndex& index) const;
    FileId fileAt(const QModelIndex& index) const;
    QModelIndex indexOf(FileId file) const;
    std::string_view pathOf(FileId file) const;
    platform::FileStamp stampOf(FileId file) const;
    int64_t sizeOf(FileId file) const;
    bool isTicked(FileId file) const { return bit(tickedBits, file); }
    // A file's tick, or a group row's.
    bool isTicked(const QModelIndex& index) const;
    // The file rows in tree order.
    std::vector<FileId> filesInOrder() const;
    std::vector<FileId> tickedFiles() const;

    // Ticks set by the program: no ticksChanged.
    void setTicked(FileId file, bool ticked);
    void tickRows(const QModelIndexList& rows);  // the file rows among them
    void tickAll();     // every file row and every group row the user may tick
    void invertTicks(); // every file row; group rows keep theirs
    void clearTicks();  // every file row and group row

    // Keeper rules for groups of copies: every file of each group but the
    // one kept is ticked, the kept one cleared. Ties go to the first.
    enum class Keeper { Newest, Oldest, First };
    void tickAllButOne(Keeper keeper);
    // Ticks the files directly in the folder (with a trailing separator),
    // but never a group's last unticked copy.
    void tickInFolder(std::string_view folder);

    // Rows of deleted files go; a group left without files goes with them.
    void removeFiles(const std::vector<FileId>& removed);

    // What a worker needs to write the list: the rows in tree order, read
    // from a snapshot of the store.
    struct ExportRow {
        bool group = false;
        TextSource text;  // digest or path
        int64_t size = 0; // of a group
    };
    struct Snapshot {
        TextReader texts;
        std::vector<ExportRow> rows;
        std::string decimalSeparator;
    };
    Snapshot exportSnapshot() const;
    // The ticked files' paths in tree order.
    struct TickedPaths {
        TextReader texts;
        std::vector<FileId> files;
        std::vector<TextSource> paths;
        std::vector<platform::FileStamp> stamps;
    };
    TickedPaths tickedSnapshot() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user ticked or cleared a row.
    void ticksChanged();
    // A batch of rows was added or removed.
    void rowsChanged();

private:
    using GroupId = uint32_t;
    static constexpr uint32_t None = UINT32_MAX;
    // A row entry: a file id, or a group id with this bit.
    static constexpr uint32_t GroupBit = 0x80000000u;

    struct File {
        TextSource path;
        GroupId group = 0;
        FileId next = None;    // the next file row of its group
        uint32_t stamp = None; // in stamps, where the file is not listed
    };
    // Ordered by field size: a million rows hold half a million groups.
    struct Group {
        int64_t size = 0;
        int64_t liveBytes = 0; // a temporary group's caption
        // Copies: what deleting the copies outside reference folders frees,
        // the least one of them frees, and the reference copies.
        int64_t freed = 0;
        int64_t leastFreed = INT64_MAX;
        TextRef digest;
        FileId first = None, last = None;
        uint32_t live = 0;
        uint32_t references = 0;
        TempKind temp = TempKind::None;
        bool checked = false; // a temporary group's own tick
    };

    // Copies found so far that all lie in reference folders, by the pass's
    // group number: shown once a copy outside them joins.
    struct HeldGroup {
        std::string digest;
        int64_t size = 0;
        std::vector<std::string> files;
        std::vector<platform::FileStamp> stamps;
    };

    bool nested() const { return kind == ListKind::TempFiles; }
    bool headers() const { return kind != ListKind::BigFiles; }
    bool filesNewestFirst() const { return kind != ListKind::Duplicates; }
    bool copiesInGroups() const { return kind == ListKind::Duplicates; }

    static bool bit(const std::vector<uint64_t>& bits, uint32_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }
    static void setBit(std::vector<uint64_t>& bits, uint32_t i, bool on);

    GroupId newGroup(std::string_view digest, int64_t size, TempKind temp);
    FileId addFile(GroupId group, std::string_view path, const platform::FileStamp& stamp);
    FileId addListedFile(GroupId group, uint32_t position);
    // A match's new files: read from the candidate list, or copied.
    bool listed(const MatchRows& match) const;
    size_t newFileCount(const MatchRows& match) const;
    std::string_view newPathOf(const MatchRows& match, size_t i) const;
    platform::FileStamp newStampOf(const MatchRows& match, size_t i) const;
    // Puts the file, already in files, into its group and the counts.
    FileId placeFile(GroupId group);
    bool inReferenceFolder(std::string_view path) const;
    // The group a match goes to; None while its copies all lie in reference folders.
    GroupId groupForMatch(const MatchRows& match);
    // The bits of the files a command may tick, word by word.
    uint64_t tickableWord(size_t word) const { return liveBits[word] & ~referenceBits[word]; }
    int64_t freedBy(FileId file) const { return stampOf(file).Links > 1 ? 0 : sizeOf(file); }
    // What keeping one copy of the group frees.
    static int64_t spareOf(const Group& group);
    void addToSavings(Group& group, FileId file);
    void recountSavings(Group& group);
    // account: keep the counts of whole and untouched groups of copies (a
    // walk over the file's group); off for many ticks at once, which
    // recount the groups after.
    void setFileTick(FileId file, bool ticked, bool account = true);
    void setGroupTick(GroupId group, bool ticked);
    uint32_t tickedIn(const Group& group) const;
    void countGroup(const Group& group, uint32_t ticked, int sign);
    void recountGroups();
    void notifyAllTicks();

    // Rows added since the views last learnt of new ones.
    struct NewRows {
        size_t groupsBefore = 0, filesBefore = 0; // what was on show
        bool onlyOnTop = true;                    // flat: all new rows go on top
        std::vector<GroupId> grown;               // nested: groups on show that got files
    };
    NewRows rowsOnShow() const;
    void showNew(NewRows added);
    void showWaitingRows();

    // The rows as the view walks them.
    std::vector<uint32_t> flatRows() const;
    std::vector<GroupId> topGroups() const;
    std::vector<FileId> childrenOf(GroupId group) const;
    void showNewFlatRows(size_t groupsBefore, size_t filesBefore, bool onlyOnTop);
    void showNewNestedRows(size_t groupsBefore, const std::vector<GroupId>& grown);
    // Rows moved or went: a new layout, the persistent indexes kept on their
    // rows. onlyRemoved: the rows that stay keep their order.
    void showNewLayout(bool onlyRemoved = false);
    int topRowOf(GroupId group) const;

    QVariant groupData(GroupId group, int column, int role) const;
    QVariant fileData(FileId file, int column, int role) const;

    ListKind kind;
    QStringList captions;
    std::string decimalSeparator;

    PathStore paths;
    std::shared_ptr<const CandidateList> candidates;
    ChunkedArray<File> files;
    ChunkedArray<platform::FileStamp> stamps;
    ChunkedArray<Group> groups;
    std::vector<uint64_t> liveBits, tickedBits, referenceBits;
    std::vector<std::string> referenceFolders;
    std::unordered_map<size_t, HeldGroup> heldGroups;
    std::vector<GroupId> groupOfNumber;  // Duplicates: by the pass's group number
    std::array<GroupId, 4> groupOfKind{}; // TempFiles: by temporary kind

    // What the view sees: flat lists their rows; nested ones their groups
    // and each group's files. New rows of a flat list come on top, so the
    // rows below must not move each time.
    std::deque<uint32_t> rows;
    std::vector<std::vector<FileId>> children; // beside rows, nested only
    std::optional<NewRows> waiting;
    bool holding = false;
    int showEveryMs = 100;
    QTimer showTimer;
    QElapsedTimer sinceShown;

    int64_t liveCount = 0, liveBytes = 0;
    int64_t referenceCount = 0, referenceBytes = 0; // live files in reference folders
    int64_t liveFreed = 0, referenceFreed = 0, tickedFreed = 0, keepOneFreed = 0;
    int64_t tickedCount = 0, tickedBytes = 0;
    // Groups of copies with at least one file row: all of them, those with
    // every file ticked, those with none; so that a command on every row
    // needs no walk over the groups.
    int64_t liveGroups = 0, groupsAllTicked = 0, groupsNoneTicked = 0;
};

} // namespace spacelens::gui
