/*
 * Holds a result list's rows as flat arrays. Each file has a path reference, a group, a next link
 * and a stamp index. Each group links its files and keeps live counts. Path text lives in a
 * PathStore, or for listed files in a shared candidate list. Filling runs through newGroup,
 * addFile or addListedFile, then placeFile, which keeps the live, ticked and reference bit sets
 * and the running totals current; showNew then publishes the batch. Qt indexes carry an id in
 * internalId, with GroupBit marking groups, and the interface serves either a flat row list or a
 * tree of groups and children. Snapshots copy a PathStore Reader and the candidate pointer, so a
 * worker can resolve paths later.
 */
#include "results/result_model.h"

#include "core/analysis/format_size.h"
#include "core/oneclick/oneclick_results.h"
#include "results/result_rows.h"

#include <QBrush>

#include <algorithm>

namespace spacelens::gui {

namespace {

constexpr int Columns = 2;

QString text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ResultModel::ResultModel(ListKind kind, QStringList captions, std::string decimalSeparator, QObject* parent)
    : QAbstractItemModel(parent), kind(kind), captions(std::move(captions)),
      decimalSeparator(std::move(decimalSeparator))
{
    // None in every slot makes addSorted open each kind's group on its first file.
    groupOfKind.fill(None);
    showTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, this, &ResultModel::showWaitingRows);
}

// ---- filling

ResultModel::GroupId ResultModel::newGroup(std::string_view digest, int64_t size, TempKind temp)
{
    Group group;
    // The digest text goes into the same store as the paths. The group id is the index in groups,
    // stable until clear.
    group.digest = paths.add(digest);
    group.size = size;
    group.temp = temp;
    groups.push_back(group);
    return static_cast<GroupId>(groups.size() - 1);
}

FileId ResultModel::addFile(GroupId groupId, std::string_view path, const platform::FileStamp& stamp)
{
    // The stamp is appended to stamps and the file keeps its index. A stamp index of None marks a
    // listed file instead.
    files.push_back({{paths.add(path)}, groupId, None, static_cast<uint32_t>(stamps.size())});
    stamps.push_back(stamp);
    return placeFile(groupId);
}

FileId ResultModel::addListedFile(GroupId groupId, uint32_t position)
{
    // A listed file keeps only its candidate position. Its path, size and stamp are read from
    // candidates, so readFilesFrom must have set them.
    files.push_back({{{}, position}, groupId, None, None});
    return placeFile(groupId);
}

FileId ResultModel::placeFile(GroupId groupId)
{
    const auto id = static_cast<FileId>(files.size() - 1);
    const int64_t size = sizeOf(id);
    // The bit sets grow a 64-bit word at a time, all three together. E.g. the 65th file
    // (files.size() 65 > 1 * 64) adds the second word.
    if (files.size() > liveBits.size() * 64) {
        liveBits.push_back(0);
        tickedBits.push_back(0);
        referenceBits.push_back(0);
    }
    setBit(liveBits, id, true);
    ++liveCount;
    liveBytes += size;
    liveFreed += freedBy(id);
    // A file in a reference folder is marked and counted separately from the live totals, which
    // still include it.
    if (inReferenceFolder(pathOf(id))) {
        setBit(referenceBits, id, true);
        ++referenceCount;
        referenceBytes += size;
        referenceFreed += freedBy(id);
    }

    Group& group = groups[groupId];
    // Nothing is ticked while a search fills the list: no walk over a large group.
    const uint32_t ticked = copiesInGroups() && group.live > 0 && tickedCount > 0 ? tickedIn(group) : 0;
    // The group is counted out (-1) before it changes and back in (+1) after, with the same ticked
    // count.
    countGroup(group, ticked, -1);
    // A group's files form a singly linked list through next: newest-first lists prepend, others
    // append at last.
    if (group.first == None) {
        group.first = group.last = id;
    } else if (filesNewestFirst()) {
        files[id].next = group.first;
        group.first = id;
    } else {
        files[group.last].next = id;
        group.last = id;
    }
    ++group.live;
    group.liveBytes += size;
    countGroup(group, ticked, +1);
    if (copiesInGroups())
        addToSavings(group, id);
    return id;
}

bool ResultModel::inReferenceFolder(std::string_view path) const
{
    // A plain text prefix test: a path is in a reference folder when it begins with that folder's
    // text.
    return std::any_of(referenceFolders.begin(), referenceFolders.end(),
                       [path](const std::string& folder) { return path.starts_with(folder); });
}

void ResultModel::setReferenceFolders(std::vector<std::string> folders)
{
    // Only files placed afterwards are tested; files already in the list keep their reference
    // bits.
    referenceFolders = std::move(folders);
}

ResultModel::GroupId ResultModel::groupForMatch(const MatchRows& match)
{
    // New slots of groupOfNumber start as None.
    if (groupOfNumber.size() <= match.groupNumber)
        groupOfNumber.resize(match.groupNumber + 1, None);
    GroupId& mapped = groupOfNumber[match.groupNumber];
    // A live group takes the new files. A group whose rows were all deleted (live 0) is opened
    // afresh.
    if (!match.newGroup && mapped != None && groups[mapped].live > 0)
        return mapped;
    // A new group, or one whose rows were all deleted meanwhile.
    if (match.newGroup)
        heldGroups.erase(match.groupNumber);
    // A group whose new files all lie in reference folders is not shown; its files wait in
    // heldGroups. E.g. group 7 arrives with two reference copies and is held; a later match
    // bringing a third copy elsewhere opens the group with the two held files, then the caller
    // adds the third.
    bool outsideReference = false;
    for (size_t i = 0; i < newFileCount(match); ++i)
        outsideReference = outsideReference || !inReferenceFolder(newPathOf(match, i));
    if (!outsideReference) {
        HeldGroup& held = heldGroups[match.groupNumber];
        held.digest = match.digest;
        held.size = match.size;
        for (size_t i = 0; i < newFileCount(match); ++i) {
            held.files.emplace_back(newPathOf(match, i));
            held.stamps.push_back(newStampOf(match, i));
        }
        // mapped stays None, so the next match for this number comes back through here.
        mapped = None;
        return None;
    }
    mapped = newGroup(match.digest, match.size, TempKind::None);
    // Held files are added before the caller adds this match's new files, so they come first in
    // the group's order.
    if (const auto held = heldGroups.find(match.groupNumber); held != heldGroups.end()) {
        for (size_t i = 0; i < held->second.files.size(); ++i)
            addFile(mapped, held->second.files[i], held->second.stamps[i]);
        heldGroups.erase(held);
    }
    return mapped;
}

void ResultModel::addMatches(const std::vector<MatchRows>& matches)
{
    NewRows added = rowsOnShow();
    for (const MatchRows& match : matches) {
        const GroupId group = groupForMatch(match);
        if (group == None)
            continue;
        // onlyOnTop stays true only while every group matched in this batch was created during it,
        // i.e. its id is at least groupsBefore.
        added.onlyOnTop = added.onlyOnTop && group >= added.groupsBefore;
        for (size_t i = 0; i < newFileCount(match); ++i) {
            // Each match carries either candidate positions or copied paths, and listed decides
            // which ones are read.
            if (listed(match))
                addListedFile(group, match.newPositions[i]);
            else
                addFile(group, match.newFiles[i], newStampOf(match, i));
        }
    }
    showNew(std::move(added));
}

void ResultModel::addSorted(const std::vector<SortedRow>& sorted)
{
    NewRows added = rowsOnShow();
    std::vector<GroupId>& grown = added.grown;
    for (const SortedRow& file : sorted) {
        const bool temporary = file.temp != TempKind::None;
        // The temp-file list takes only temporary files; every other list takes only the rest.
        if (temporary != (kind == ListKind::TempFiles))
            continue;
        // There is one group per TempKind, indexed by the kind's enum value, and it is created on
        // the kind's first file.
        GroupId& group = groupOfKind[static_cast<size_t>(file.temp)];
        if (group == None)
            group = newGroup({}, 0, file.temp);
        // grown lists, once each, the groups that existed before this batch and got files in it.
        if (group < added.groupsBefore && std::find(grown.begin(), grown.end(), group) == grown.end())
            grown.push_back(group);
        addFile(group, file.path, file.stamp);
    }
    showNew(std::move(added)); // each new big file goes on top
}

void ResultModel::clear()
{
    // Everything is dropped between beginResetModel and endResetModel, so views drop their indexes
    // before the ids become invalid.
    beginResetModel();
    paths.clear();
    candidates.reset();
    files.clear();
    stamps.clear();
    groups.clear();
    liveBits = {};
    tickedBits = {};
    referenceBits = {};
    heldGroups = {};
    groupOfNumber = {};
    groupOfKind.fill(None);
    rows = {};
    children = {};
    waiting.reset();
    liveCount = liveBytes = tickedCount = tickedBytes = 0;
    referenceCount = referenceBytes = 0;
    liveFreed = referenceFreed = tickedFreed = keepOneFreed = 0;
    liveGroups = groupsAllTicked = groupsNoneTicked = 0;
    endResetModel();
    emit rowsChanged();
}

void ResultModel::readFilesFrom(std::shared_ptr<const CandidateList> list)
{
    candidates = std::move(list);
}

bool ResultModel::listed(const MatchRows& match) const
{
    // A match is read from the candidates only when a list is set and it carries positions;
    // otherwise newFiles is used.
    return candidates && !match.newPositions.empty();
}

size_t ResultModel::newFileCount(const MatchRows& match) const
{
    return listed(match) ? match.newPositions.size() : match.newFiles.size();
}

std::string_view ResultModel::newPathOf(const MatchRows& match, size_t i) const
{
    return listed(match) ? std::string_view((*candidates)[match.newPositions[i]].DupFileName)
                         : std::string_view(match.newFiles[i]);
}

platform::FileStamp ResultModel::newStampOf(const MatchRows& match, size_t i) const
{
    if (listed(match))
        return platform::StampOf((*candidates)[match.newPositions[i]].Info);
    // A missing stamp gives a default FileStamp.
    return i < match.newStamps.size() ? match.newStamps[i] : platform::FileStamp{};
}

// ---- reading

std::string_view ResultModel::pathOf(FileId file) const
{
    return textOf(files[file].path, paths, candidates.get());
}

platform::FileStamp ResultModel::stampOf(FileId file) const
{
    const File& f = files[file];
    // A stamp index of None marks a listed file, whose stamp comes from its candidate entry.
    return f.stamp != None ? stamps[f.stamp] : platform::StampOf((*candidates)[f.path.listed].Info);
}

int64_t ResultModel::sizeOf(FileId file) const
{
    const File& f = files[file];
    return f.stamp != None ? stamps[f.stamp].Size : (*candidates)[f.path.listed].Info.Size;
}

bool ResultModel::isFile(const QModelIndex& index) const
{
    // Ids with GroupBit set are groups, so file ids must stay below GroupBit.
    return index.isValid() && !(index.internalId() & GroupBit);
}

FileId ResultModel::fileAt(const QModelIndex& index) const
{
    return static_cast<FileId>(index.internalId());
}

QModelIndex ResultModel::indexOf(FileId file) const
{
    // In the tree, the file is looked up in its group's shown children, a linear search. A group
    // that is not on show (row < 0) gives an invalid index.
    if (nested()) {
        const int row = topRowOf(files[file].group);
        if (row < 0)
            return {};
        const std::vector<FileId>& shown = children[static_cast<size_t>(row)];
        const auto it = std::find(shown.begin(), shown.end(), file);
        return it == shown.end() ? QModelIndex() : createIndex(static_cast<int>(it - shown.begin()), 0, file);
    }
    const auto it = std::find(rows.begin(), rows.end(), file);
    return it == rows.end() ? QModelIndex() : createIndex(static_cast<int>(it - rows.begin()), 0, file);
}

bool ResultModel::isTicked(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    const auto entry = static_cast<uint32_t>(index.internalId());
    return (entry & GroupBit) ? groups[entry & ~GroupBit].checked : isTicked(entry);
}

std::vector<FileId> ResultModel::filesInOrder() const
{
    std::vector<FileId> inOrder;
    inOrder.reserve(static_cast<size_t>(liveCount));
    // Files come in shown order: the groups' children one after another, or the file entries of
    // the flat rows.
    if (nested()) {
        for (const std::vector<FileId>& group : children)
            inOrder.insert(inOrder.end(), group.begin(), group.end());
    } else {
        for (uint32_t entry : rows)
            if (!(entry & GroupBit))
                inOrder.push_back(entry);
    }
    return inOrder;
}

std::vector<FileId> ResultModel::tickedFiles() const
{
    std::vector<FileId> ticked = filesInOrder();
    // Ticked files keep their shown order.
    std::erase_if(ticked, [this](FileId f) { return !isTicked(f); });
    return ticked;
}

ResultModel::Snapshot ResultModel::exportSnapshot() const
{
    // The rows hold only TextRefs. They resolve through the Reader and the candidate pointer
    // copied here, not through the model.
    Snapshot snapshot{{paths.read(), candidates}, {}, decimalSeparator};
    snapshot.rows.reserve(rows.size() + static_cast<size_t>(nested() ? liveCount : 0));
    // Group rows carry their digest reference and size; file rows carry size 0.
    const auto addGroup = [&](GroupId g) { snapshot.rows.push_back({true, {groups[g].digest}, groups[g].size}); };
    const auto addFile = [&](FileId f) { snapshot.rows.push_back({false, files[f].path, 0}); };
    if (nested()) {
        for (size_t row = 0; row < rows.size(); ++row) {
            addGroup(rows[row]);
            std::for_each(children[row].begin(), children[row].end(), addFile);
        }
    } else {
        for (uint32_t entry : rows)
            (entry & GroupBit) ? addGroup(entry & ~GroupBit) : addFile(entry);
    }
    return snapshot;
}

ResultModel::TickedPaths ResultModel::tickedSnapshot() const
{
    // paths and stamps run parallel to files, one entry each, in shown order.
    TickedPaths ticked{{paths.read(), candidates}, tickedFiles(), {}, {}};
    ticked.paths.reserve(ticked.files.size());
    ticked.stamps.reserve(ticked.files.size());
    for (FileId f : ticked.files) {
        ticked.paths.push_back(files[f].path);
        ticked.stamps.push_back(stampOf(f));
    }
    return ticked;
}
// ---- the model's interface

QModelIndex ResultModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= Columns)
        return {};
    if (!parent.isValid()) {
        if (static_cast<size_t>(row) >= rows.size())
            return {};
        // In the tree, rows holds bare group ids, so GroupBit is added here; flat rows already
        // hold tagged entries.
        return createIndex(row, column, quintptr(nested() ? (GroupBit | rows[static_cast<size_t>(row)])
                                                           : rows[static_cast<size_t>(row)]));
    }
    // Only column-0 group rows of a tree have children.
    if (!nested() || parent.column() != 0 || !(parent.internalId() & GroupBit) ||
        static_cast<size_t>(parent.row()) >= children.size())
        return {};
    const std::vector<FileId>& shown = children[static_cast<size_t>(parent.row())];
    if (static_cast<size_t>(row) >= shown.size())
        return {};
    return createIndex(row, column, quintptr(shown[static_cast<size_t>(row)]));
}

QModelIndex ResultModel::parent(const QModelIndex& child) const
{
    // Top-level rows and groups have no parent.
    if (!nested() || !child.isValid() || (child.internalId() & GroupBit))
        return {};
    const GroupId group = files[fileAt(child)].group;
    const int row = topRowOf(group);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(GroupBit | group));
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(rows.size());
    if (!nested() || parent.column() != 0 || !(parent.internalId() & GroupBit) ||
        static_cast<size_t>(parent.row()) >= children.size())
        return 0;
    return static_cast<int>(children[static_cast<size_t>(parent.row())].size());
}

int ResultModel::columnCount(const QModelIndex&) const
{
    return Columns;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto entry = static_cast<uint32_t>(index.internalId());
    return (entry & GroupBit) ? groupData(entry & ~GroupBit, index.column(), role)
                              : fileData(entry, index.column(), role);
}

QVariant ResultModel::groupData(GroupId g, int column, int role) const
{
    const Group& group = groups[g];
    switch (role) {
    case Qt::DisplayRole:
        // In column 1, the temp-file list shows the group's live bytes; the other lists show the
        // size of one copy.
        if (column == 1)
            return text(FormatSize(kind == ListKind::TempFiles ? group.liveBytes : group.size, decimalSeparator));
        if (kind == ListKind::TempFiles)
            return text(TempGroupCaption(group.temp, group.live));
        return text(std::string(paths.viewAt(group.digest)));
    case Qt::CheckStateRole:
        if (column == 0)
            return group.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        return QBrush(GroupRowText);
    case Qt::BackgroundRole:
        return QBrush(Qt::white);
    default:
        return {};
    }
}

QVariant ResultModel::fileData(FileId f, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return displayPath(pathOf(f));
        if (kind == ListKind::Duplicates)
            return QString();
        return text(FormatSize(sizeOf(f), decimalSeparator));
    case Qt::ToolTipRole:
        // Copies deep in one folder differ only at the end of a long path.
        if (column == 0)
            return displayPath(pathOf(f)) + (isReference(f) ? "\n" + ReferenceRowNote : QString());
        return {};
    case Qt::AccessibleDescriptionRole:
        if (column == 0 && isReference(f))
            return ReferenceRowNote;
        return {};
    case Qt::CheckStateRole:
        // A reference file shows a box that cannot be ticked.
        if (column == 0)
            return isTicked(f) ? Qt::Checked : Qt::Unchecked;
        return {};
    case FileRowRole:
        return true;
    case Qt::ForegroundRole:
        return QBrush(isReference(f) ? ReferenceRowText : QColor(Qt::black));
    case Qt::BackgroundRole:
        // Big files alternate: the 1st, 3rd ... added on white.
        if (kind == ListKind::BigFiles && f % 2 == 0)
            return QBrush(Qt::white);
        return QBrush(FileRowBackground);
    default:
        return {};
    }
}

bool ResultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only check-state edits in column 0 of checkable rows are accepted; flags refuses reference
    // files and groups outside the temp-file list.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
        !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const bool ticked = value.toInt() == Qt::Checked;
    const auto entry = static_cast<uint32_t>(index.internalId());
    if (entry & GroupBit) {
        // A temporary group's tick passes to its files.
        setGroupTick(entry & ~GroupBit, ticked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // The children's boxes are signalled as one range. In a flat list, rowCount of a group
        // gives 0, so only the group row is signalled.
        if (const int count = rowCount(index); count > 0)
            emit dataChanged(this->index(0, 0, index), this->index(count - 1, 0, index), {Qt::CheckStateRole});
    } else {
        setFileTick(entry, ticked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    // ticksChanged fires once per accepted edit, whether it was a file or a group.
    emit ticksChanged();
    return true;
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool group = index.internalId() & GroupBit;
    // Group rows are checkable only in the temp-file list; file rows are checkable unless they are
    // reference files.
    if (group ? kind == ListKind::TempFiles : !isReference(fileAt(index)))
        flags |= Qt::ItemIsUserCheckable;
    // Only group rows of a tree may have children.
    if (!nested() || !group)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns without a caption get no header text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions.size())
        return captions[section];
    return {};
}

} // namespace spacelens::gui
