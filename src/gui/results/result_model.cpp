#include "results/result_model.h"

#include "core/analysis/format_size.h"
#include "core/oneclick/oneclick_results.h"
#include "results/result_rows.h"

#include <QBrush>

#include <algorithm>

namespace spacelens::gui {

namespace {

constexpr int Columns = 2;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ResultModel::ResultModel(ListKind kind, QStringList captions, std::string decimalSeparator, QObject* parent)
    : QAbstractItemModel(parent), kind(kind), captions(std::move(captions)),
      decimalSeparator(std::move(decimalSeparator))
{
    groupOfKind.fill(None);
}

// ---- filling

ResultModel::GroupId ResultModel::NewGroup(std::string_view digest, int64_t size, TempKind temp)
{
    Group group;
    group.Digest = paths.Add(digest);
    group.Size = size;
    group.Temp = temp;
    groups.push_back(group);
    return static_cast<GroupId>(groups.size() - 1);
}

FileId ResultModel::AddFile(GroupId groupId, std::string_view path, const platform::FileStamp& stamp)
{
    files.push_back({{paths.Add(path)}, groupId, None, static_cast<uint32_t>(stamps.size())});
    stamps.push_back(stamp);
    return PlaceFile(groupId);
}

FileId ResultModel::AddListedFile(GroupId groupId, uint32_t position)
{
    files.push_back({{{}, position}, groupId, None, None});
    return PlaceFile(groupId);
}

FileId ResultModel::PlaceFile(GroupId groupId)
{
    const auto id = static_cast<FileId>(files.size() - 1);
    const int64_t size = SizeOf(id);
    if (files.size() > liveBits.size() * 64) {
        liveBits.push_back(0);
        tickedBits.push_back(0);
        referenceBits.push_back(0);
    }
    SetBit(liveBits, id, true);
    ++liveCount;
    liveBytes += size;
    liveFreed += FreedBy(id);
    if (InReferenceFolder(PathOf(id))) {
        SetBit(referenceBits, id, true);
        ++referenceCount;
        referenceBytes += size;
        referenceFreed += FreedBy(id);
    }

    Group& group = groups[groupId];
    // Nothing is ticked while a search fills the list: no walk over a large group.
    const uint32_t ticked = CopiesInGroups() && group.Live > 0 && tickedCount > 0 ? TickedIn(group) : 0;
    CountGroup(group, ticked, -1);
    if (group.First == None) {
        group.First = group.Last = id;
    } else if (FilesNewestFirst()) {
        files[id].Next = group.First;
        group.First = id;
    } else {
        files[group.Last].Next = id;
        group.Last = id;
    }
    ++group.Live;
    group.LiveBytes += size;
    CountGroup(group, ticked, +1);
    if (CopiesInGroups())
        AddToSavings(group, id);
    return id;
}

bool ResultModel::InReferenceFolder(std::string_view path) const
{
    return std::any_of(referenceFolders.begin(), referenceFolders.end(),
                       [path](const std::string& folder) { return path.starts_with(folder); });
}

void ResultModel::SetReferenceFolders(std::vector<std::string> folders)
{
    referenceFolders = std::move(folders);
}

ResultModel::GroupId ResultModel::GroupForMatch(const MatchRows& match)
{
    if (groupOfNumber.size() <= match.GroupNumber)
        groupOfNumber.resize(match.GroupNumber + 1, None);
    GroupId& mapped = groupOfNumber[match.GroupNumber];
    if (!match.NewGroup && mapped != None && groups[mapped].Live > 0)
        return mapped;
    // A new group, or one whose rows were all deleted meanwhile.
    if (match.NewGroup)
        heldGroups.erase(match.GroupNumber);
    bool outsideReference = false;
    for (size_t i = 0; i < NewFileCount(match); ++i)
        outsideReference = outsideReference || !InReferenceFolder(NewPathOf(match, i));
    if (!outsideReference) {
        HeldGroup& held = heldGroups[match.GroupNumber];
        held.Digest = match.Digest;
        held.Size = match.Size;
        for (size_t i = 0; i < NewFileCount(match); ++i) {
            held.Files.emplace_back(NewPathOf(match, i));
            held.Stamps.push_back(NewStampOf(match, i));
        }
        mapped = None;
        return None;
    }
    mapped = NewGroup(match.Digest, match.Size, TempKind::None);
    if (const auto held = heldGroups.find(match.GroupNumber); held != heldGroups.end()) {
        for (size_t i = 0; i < held->second.Files.size(); ++i)
            AddFile(mapped, held->second.Files[i], held->second.Stamps[i]);
        heldGroups.erase(held);
    }
    return mapped;
}

void ResultModel::AddMatches(const std::vector<MatchRows>& matches)
{
    const size_t groupsBefore = groups.size(), filesBefore = files.size();
    bool onlyOnTop = true;
    for (const MatchRows& match : matches) {
        const GroupId group = GroupForMatch(match);
        if (group == None)
            continue;
        onlyOnTop = onlyOnTop && group >= groupsBefore;
        for (size_t i = 0; i < NewFileCount(match); ++i) {
            if (Listed(match))
                AddListedFile(group, match.NewPositions[i]);
            else
                AddFile(group, match.NewFiles[i], NewStampOf(match, i));
        }
    }
    ShowNewFlatRows(groupsBefore, filesBefore, onlyOnTop);
}

void ResultModel::AddSorted(const std::vector<SortedRow>& sorted)
{
    const size_t groupsBefore = groups.size(), filesBefore = files.size();
    std::vector<GroupId> grown;
    for (const SortedRow& file : sorted) {
        const bool temporary = file.Temp != TempKind::None;
        if (temporary != (kind == ListKind::TempFiles))
            continue;
        GroupId& group = groupOfKind[static_cast<size_t>(file.Temp)];
        if (group == None)
            group = NewGroup({}, 0, file.Temp);
        if (group < groupsBefore && std::find(grown.begin(), grown.end(), group) == grown.end())
            grown.push_back(group);
        AddFile(group, file.Path, file.Stamp);
    }
    if (Nested())
        ShowNewNestedRows(groupsBefore, grown);
    else
        ShowNewFlatRows(groupsBefore, filesBefore, true); // each new big file goes on top
}

void ResultModel::Clear()
{
    beginResetModel();
    paths.Clear();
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
    liveCount = liveBytes = tickedCount = tickedBytes = 0;
    referenceCount = referenceBytes = 0;
    liveFreed = referenceFreed = tickedFreed = keepOneFreed = 0;
    liveGroups = groupsAllTicked = groupsNoneTicked = 0;
    endResetModel();
    emit RowsChanged();
}
void ResultModel::ReadFilesFrom(std::shared_ptr<const CandidateList> list)
{
    candidates = std::move(list);
}

bool ResultModel::Listed(const MatchRows& match) const
{
    return candidates && !match.NewPositions.empty();
}

size_t ResultModel::NewFileCount(const MatchRows& match) const
{
    return Listed(match) ? match.NewPositions.size() : match.NewFiles.size();
}

std::string_view ResultModel::NewPathOf(const MatchRows& match, size_t i) const
{
    return Listed(match) ? std::string_view((*candidates)[match.NewPositions[i]].DupFileName)
                         : std::string_view(match.NewFiles[i]);
}

platform::FileStamp ResultModel::NewStampOf(const MatchRows& match, size_t i) const
{
    if (Listed(match))
        return platform::StampOf((*candidates)[match.NewPositions[i]].Info);
    return i < match.NewStamps.size() ? match.NewStamps[i] : platform::FileStamp{};
}

// ---- reading

std::string_view ResultModel::PathOf(FileId file) const
{
    const TextSource& path = files[file].Path;
    if (path.Listed == TextSource::NotListed)
        return paths.View(path.Text);
    return (*candidates)[path.Listed].DupFileName;
}

platform::FileStamp ResultModel::StampOf(FileId file) const
{
    const File& f = files[file];
    return f.Stamp != None ? stamps[f.Stamp] : platform::StampOf((*candidates)[f.Path.Listed].Info);
}

int64_t ResultModel::SizeOf(FileId file) const
{
    const File& f = files[file];
    return f.Stamp != None ? stamps[f.Stamp].Size : (*candidates)[f.Path.Listed].Info.Size;
}

bool ResultModel::IsFile(const QModelIndex& index) const
{
    return index.isValid() && !(index.internalId() & GroupBit);
}

FileId ResultModel::FileAt(const QModelIndex& index) const
{
    return static_cast<FileId>(index.internalId());
}

QModelIndex ResultModel::IndexOf(FileId file) const
{
    if (Nested()) {
        const int row = TopRowOf(files[file].Group);
        if (row < 0)
            return {};
        const std::vector<FileId>& shown = children[static_cast<size_t>(row)];
        const auto it = std::find(shown.begin(), shown.end(), file);
        return it == shown.end() ? QModelIndex() : createIndex(static_cast<int>(it - shown.begin()), 0, file);
    }
    const auto it = std::find(rows.begin(), rows.end(), file);
    return it == rows.end() ? QModelIndex() : createIndex(static_cast<int>(it - rows.begin()), 0, file);
}

bool ResultModel::IsTicked(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    const auto entry = static_cast<uint32_t>(index.internalId());
    return (entry & GroupBit) ? groups[entry & ~GroupBit].Checked : IsTicked(entry);
}

std::vector<FileId> ResultModel::Files() const
{
    std::vector<FileId> inOrder;
    inOrder.reserve(static_cast<size_t>(liveCount));
    if (Nested()) {
        for (const std::vector<FileId>& group : children)
            inOrder.insert(inOrder.end(), group.begin(), group.end());
    } else {
        for (uint32_t entry : rows)
            if (!(entry & GroupBit))
                inOrder.push_back(entry);
    }
    return inOrder;
}

std::vector<FileId> ResultModel::TickedFiles() const
{
    std::vector<FileId> ticked = Files();
    std::erase_if(ticked, [this](FileId f) { return !IsTicked(f); });
    return ticked;
}

ResultModel::Snapshot ResultModel::ExportSnapshot() const
{
    Snapshot snapshot{{paths.Read(), candidates}, {}, decimalSeparator};
    snapshot.Rows.reserve(rows.size() + static_cast<size_t>(Nested() ? liveCount : 0));
    const auto addGroup = [&](GroupId g) { snapshot.Rows.push_back({true, {groups[g].Digest}, groups[g].Size}); };
    const auto addFile = [&](FileId f) { snapshot.Rows.push_back({false, files[f].Path, 0}); };
    if (Nested()) {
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

ResultModel::TickedPaths ResultModel::TickedSnapshot() const
{
    TickedPaths ticked{{paths.Read(), candidates}, TickedFiles(), {}, {}};
    ticked.Paths.reserve(ticked.Files.size());
    ticked.Stamps.reserve(ticked.Files.size());
    for (FileId f : ticked.Files) {
        ticked.Paths.push_back(files[f].Path);
        ticked.Stamps.push_back(StampOf(f));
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
        return createIndex(row, column, quintptr(Nested() ? (GroupBit | rows[static_cast<size_t>(row)])
                                                           : rows[static_cast<size_t>(row)]));
    }
    if (!Nested() || parent.column() != 0 || !(parent.internalId() & GroupBit) ||
        static_cast<size_t>(parent.row()) >= children.size())
        return {};
    const std::vector<FileId>& shown = children[static_cast<size_t>(parent.row())];
    if (static_cast<size_t>(row) >= shown.size())
        return {};
    return createIndex(row, column, quintptr(shown[static_cast<size_t>(row)]));
}

QModelIndex ResultModel::parent(const QModelIndex& child) const
{
    if (!Nested() || !child.isValid() || (child.internalId() & GroupBit))
        return {};
    const GroupId group = files[FileAt(child)].Group;
    const int row = TopRowOf(group);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(GroupBit | group));
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(rows.size());
    if (!Nested() || parent.column() != 0 || !(parent.internalId() & GroupBit) ||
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
    return (entry & GroupBit) ? GroupData(entry & ~GroupBit, index.column(), role)
                              : FileData(entry, index.column(), role);
}

QVariant ResultModel::GroupData(GroupId g, int column, int role) const
{
    const Group& group = groups[g];
    switch (role) {
    case Qt::DisplayRole:
        if (column == 1)
            return Text(FormatSize(kind == ListKind::TempFiles ? group.LiveBytes : group.Size, decimalSeparator));
        if (kind == ListKind::TempFiles)
            return Text(TempGroupCaption(group.Temp, group.Live));
        return Text(std::string(paths.View(group.Digest)));
    case Qt::CheckStateRole:
        if (column == 0)
            return group.Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        return QBrush(GroupRowText);
    case Qt::BackgroundRole:
        return QBrush(Qt::white);
    default:
        return {};
    }
}

QVariant ResultModel::FileData(FileId f, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return DisplayPath(PathOf(f));
        if (kind == ListKind::Duplicates)
            return QString();
        return Text(FormatSize(SizeOf(f), decimalSeparator));
    case Qt::ToolTipRole:
        // Copies deep in one folder differ only at the end of a long path.
        if (column == 0)
            return DisplayPath(PathOf(f)) + (IsReference(f) ? "\n" + ReferenceRowNote : QString());
        return {};
    case Qt::AccessibleDescriptionRole:
        if (column == 0 && IsReference(f))
            return ReferenceRowNote;
        return {};
    case Qt::CheckStateRole:
        // A reference file shows a box that cannot be ticked.
        if (column == 0)
            return IsTicked(f) ? Qt::Checked : Qt::Unchecked;
        return {};
    case FileRowRole:
        return true;
    case Qt::ForegroundRole:
        return QBrush(IsReference(f) ? ReferenceRowText : QColor(Qt::black));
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
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
        !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const bool ticked = value.toInt() == Qt::Checked;
    const auto entry = static_cast<uint32_t>(index.internalId());
    if (entry & GroupBit) {
        // A temporary group's tick passes to its files.
        SetGroupTick(entry & ~GroupBit, ticked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (const int count = rowCount(index); count > 0)
            emit dataChanged(this->index(0, 0, index), this->index(count - 1, 0, index), {Qt::CheckStateRole});
    } else {
        SetFileTick(entry, ticked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    emit TicksChanged();
    return true;
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool group = index.internalId() & GroupBit;
    if (group ? kind == ListKind::TempFiles : !IsReference(FileAt(index)))
        flags |= Qt::ItemIsUserCheckable;
    if (!Nested() || !group)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions.size())
        return captions[section];
    return {};
}

} // namespace spacelens::gui
