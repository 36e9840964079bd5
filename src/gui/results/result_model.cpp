#include "results/result_model.h"

#include "core/analysis/format_size.h"
#include "core/oneclick/oneclick_results.h"
#include "results/result_rows.h"

#include <QBrush>

#include <algorithm>
#include <unordered_map>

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

void ResultModel::SetBit(std::vector<uint64_t>& bits, uint32_t i, bool on)
{
    const uint64_t mask = uint64_t(1) << (i % 64);
    if (on)
        bits[i / 64] |= mask;
    else
        bits[i / 64] &= ~mask;
}

// ---- filling

ResultModel::GroupId ResultModel::NewGroup(std::string_view digest, int64_t size, int tempKind)
{
    Group group;
    group.Digest = paths.Add(digest);
    group.Size = size;
    group.TempKind = tempKind;
    groups.push_back(group);
    return static_cast<GroupId>(groups.size() - 1);
}

FileId ResultModel::AddFile(GroupId groupId, std::string_view path, const platform::FileStamp& stamp)
{
    const auto id = static_cast<FileId>(files.size());
    files.push_back({paths.Add(path), groupId, None, stamp});
    if (files.size() > liveBits.size() * 64) {
        liveBits.push_back(0);
        tickedBits.push_back(0);
    }
    SetBit(liveBits, id, true);
    ++liveCount;
    liveBytes += stamp.Size;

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
    ++group.Added;
    group.AddedBytes += stamp.Size;
    CountGroup(group, ticked, +1);
    return id;
}

void ResultModel::AddMatches(const std::vector<MatchRows>& matches)
{
    const size_t groupsBefore = groups.size(), filesBefore = files.size();
    bool onlyOnTop = true;
    for (const MatchRows& match : matches) {
        if (groupOfNumber.size() <= match.GroupNumber)
            groupOfNumber.resize(match.GroupNumber + 1, None);
        GroupId& mapped = groupOfNumber[match.GroupNumber];
        if (match.NewGroup || mapped == None || groups[mapped].Live == 0)
            mapped = NewGroup(match.Digest, match.Size, 0);
        onlyOnTop = onlyOnTop && mapped >= groupsBefore;
        for (size_t i = 0; i < match.NewFiles.size(); ++i)
            AddFile(mapped, match.NewFiles[i],
                    i < match.NewStamps.size() ? match.NewStamps[i] : platform::FileStamp{});
    }
    ShowNewFlatRows(groupsBefore, filesBefore, onlyOnTop);
}

void ResultModel::AddSorted(const std::vector<SortedRow>& sorted)
{
    const size_t groupsBefore = groups.size(), filesBefore = files.size();
    std::vector<GroupId> grown;
    for (const SortedRow& file : sorted) {
        const bool temporary = file.TempKind != 0;
        if (temporary != (kind == ListKind::TempFiles))
            continue;
        GroupId& group = groupOfKind[static_cast<size_t>(std::clamp(file.TempKind, 0, 3))];
        if (group == None)
            group = NewGroup({}, 0, file.TempKind);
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
    files.clear();
    groups.clear();
    liveBits = {};
    tickedBits = {};
    groupOfNumber = {};
    groupOfKind.fill(None);
    rows = {};
    children = {};
    liveCount = liveBytes = tickedCount = tickedBytes = 0;
    liveGroups = groupsAllTicked = groupsNoneTicked = 0;
    endResetModel();
    emit RowsChanged();
}

// ---- rows as the view walks them

std::vector<uint32_t> ResultModel::FlatRows() const
{
    std::vector<uint32_t> flat;
    flat.reserve(static_cast<size_t>(liveCount) + (Headers() ? groups.size() : 0));
    // Groups of copies: the newest on top.
    for (size_t g = groups.size(); g-- > 0;) {
        const Group& group = groups[g];
        if (group.Live == 0)
            continue;
        if (Headers())
            flat.push_back(GroupBit | static_cast<uint32_t>(g));
        for (FileId f = group.First; f != None; f = files[f].Next)
            flat.push_back(f);
    }
    return flat;
}

std::vector<ResultModel::GroupId> ResultModel::TopGroups() const
{
    std::vector<GroupId> top;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].Live > 0)
            top.push_back(static_cast<GroupId>(g));
    return top;
}

std::vector<FileId> ResultModel::ChildrenOf(GroupId group) const
{
    std::vector<FileId> rowsOfGroup;
    rowsOfGroup.reserve(groups[group].Live);
    for (FileId f = groups[group].First; f != None; f = files[f].Next)
        rowsOfGroup.push_back(f);
    return rowsOfGroup;
}

void ResultModel::ShowNewFlatRows(size_t groupsBefore, size_t filesBefore, bool onlyOnTop)
{
    if (!onlyOnTop) {
        ShowNewLayout();
        emit RowsChanged();
        return;
    }
    // What is new stands on top: the rows below need not be walked again.
    std::vector<uint32_t> top;
    if (Headers()) {
        for (size_t g = groups.size(); g-- > groupsBefore;) {
            if (groups[g].Live == 0)
                continue;
            top.push_back(GroupBit | static_cast<uint32_t>(g));
            for (FileId f = groups[g].First; f != None; f = files[f].Next)
                top.push_back(f);
        }
    } else if (!groups.empty()) {
        size_t added = files.size() - filesBefore;
        for (FileId f = groups[0].First; f != None && added > 0; f = files[f].Next, --added)
            top.push_back(f);
    }
    if (!top.empty()) {
        beginInsertRows({}, 0, static_cast<int>(top.size()) - 1);
        rows.insert(rows.begin(), top.begin(), top.end());
        endInsertRows();
    }
    emit RowsChanged();
}

void ResultModel::ShowNewNestedRows(size_t groupsBefore, const std::vector<GroupId>& grown)
{
    std::vector<GroupId> top = TopGroups();
    const bool appended = top.size() >= rows.size() && std::equal(rows.begin(), rows.end(), top.begin()) &&
                          std::all_of(top.begin() + static_cast<std::ptrdiff_t>(rows.size()), top.end(),
                                      [&](GroupId g) { return g >= groupsBefore; });
    if (!appended) {
        ShowNewLayout();
        emit RowsChanged();
        return;
    }
    for (GroupId g : grown) {
        const int row = TopRowOf(g);
        std::vector<FileId> now = ChildrenOf(g);
        std::vector<FileId>& shown = children[static_cast<size_t>(row)];
        if (now.size() <= shown.size())
            continue;
        // The newest files come first.
        beginInsertRows(index(row, 0), 0, static_cast<int>(now.size() - shown.size()) - 1);
        shown.swap(now);
        endInsertRows();
    }
    if (top.size() > rows.size()) {
        beginInsertRows({}, static_cast<int>(rows.size()), static_cast<int>(top.size()) - 1);
        for (size_t row = rows.size(); row < top.size(); ++row)
            children.push_back(ChildrenOf(top[row]));
        rows.assign(top.begin(), top.end());
        endInsertRows();
    }
    emit RowsChanged();
}

void ResultModel::ShowNewLayout(bool onlyRemoved)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // The rows the persistent indexes stood on are found in one pass; a bit
    // per file and group says which entries to look up.
    std::vector<bool> wantedFiles(files.size()), wantedGroups(groups.size());
    std::unordered_map<uint32_t, int> rowOf;
    for (const QModelIndex& index : before) {
        const auto entry = static_cast<uint32_t>(index.internalId());
        (entry & GroupBit) ? wantedGroups[entry & ~GroupBit] = true : wantedFiles[entry] = true;
        rowOf.emplace(entry, -1);
    }
    const auto note = [&](uint32_t entry, size_t row) {
        const bool wanted = (entry & GroupBit) ? wantedGroups[entry & ~GroupBit] : wantedFiles[entry];
        if (wanted)
            rowOf[entry] = static_cast<int>(row);
    };
    const auto gone = [this](uint32_t entry) {
        return (entry & GroupBit) ? groups[entry & ~GroupBit].Live == 0 : !Bit(liveBits, entry);
    };

    if (Nested()) {
        if (onlyRemoved) {
            for (size_t row = rows.size(); row-- > 0;) {
                std::erase_if(children[row], gone);
                if (groups[rows[row]].Live == 0) {
                    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
                    children.erase(children.begin() + static_cast<std::ptrdiff_t>(row));
                }
            }
        } else {
            std::vector<GroupId> top = TopGroups();
            rows.assign(top.begin(), top.end());
            children.clear();
            for (GroupId g : top)
                children.push_back(ChildrenOf(g));
        }
        for (size_t row = 0; row < rows.size(); ++row) {
            note(GroupBit | rows[row], row);
            for (size_t child = 0; child < children[row].size(); ++child)
                note(children[row][child], child);
        }
    } else {
        if (onlyRemoved)
            std::erase_if(rows, gone);
        else
            rows = FlatRows();
        for (size_t row = 0; !rowOf.empty() && row < rows.size(); ++row)
            note(rows[row], row);
    }

    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = rowOf[static_cast<uint32_t>(index.internalId())];
        after << (row < 0 ? QModelIndex() : createIndex(row, index.column(), index.internalId()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int ResultModel::TopRowOf(GroupId group) const
{
    const auto it = std::find(rows.begin(), rows.end(), group);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// ---- reading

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
    Snapshot snapshot{paths.Read(), {}, decimalSeparator};
    snapshot.Rows.reserve(rows.size() + static_cast<size_t>(Nested() ? liveCount : 0));
    const auto addGroup = [&](GroupId g) { snapshot.Rows.push_back({true, groups[g].Digest, groups[g].Size}); };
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
    TickedPaths ticked{paths.Read(), TickedFiles(), {}, {}};
    ticked.Paths.reserve(ticked.Files.size());
    ticked.Stamps.reserve(ticked.Files.size());
    for (FileId f : ticked.Files) {
        ticked.Paths.push_back(files[f].Path);
        ticked.Stamps.push_back(files[f].Stamp);
    }
    return ticked;
}

// ---- ticks

uint32_t ResultModel::TickedIn(const Group& group) const
{
    uint32_t ticked = 0;
    for (FileId f = group.First; f != None; f = files[f].Next)
        ticked += Bit(tickedBits, f) ? 1 : 0;
    return ticked;
}

void ResultModel::CountGroup(const Group& group, uint32_t ticked, int sign)
{
    if (!CopiesInGroups() || group.Live == 0)
        return;
    liveGroups += sign;
    groupsAllTicked += ticked == group.Live ? sign : 0;
    groupsNoneTicked += ticked == 0 ? sign : 0;
}

void ResultModel::SetFileTick(FileId file, bool ticked, bool account)
{
    if (!Bit(liveBits, file) || Bit(tickedBits, file) == ticked)
        return;
    const Group& group = groups[files[file].Group];
    const bool counted = account && CopiesInGroups();
    const uint32_t before = counted ? TickedIn(group) : 0;
    if (counted)
        CountGroup(group, before, -1);
    SetBit(tickedBits, file, ticked);
    const int64_t sign = ticked ? 1 : -1;
    tickedCount += sign;
    tickedBytes += sign * files[file].Stamp.Size;
    if (counted)
        CountGroup(group, static_cast<uint32_t>(before + sign), +1);
}

void ResultModel::SetGroupTick(GroupId group, bool ticked)
{
    groups[group].Checked = ticked;
    for (FileId f = groups[group].First; f != None; f = files[f].Next)
        SetFileTick(f, ticked);
}

void ResultModel::RecountGroups()
{
    liveGroups = groupsAllTicked = groupsNoneTicked = 0;
    for (size_t g = 0; CopiesInGroups() && g < groups.size(); ++g)
        CountGroup(groups[g], TickedIn(groups[g]), +1);
}

void ResultModel::NotifyAllTicks()
{
    if (rows.empty())
        return;
    const QList<int> roles{Qt::CheckStateRole};
    emit dataChanged(index(0, 0), index(static_cast<int>(rows.size()) - 1, 0), roles);
    for (size_t row = 0; row < children.size(); ++row)
        if (!children[row].empty()) {
            const QModelIndex group = index(static_cast<int>(row), 0);
            emit dataChanged(index(0, 0, group), index(static_cast<int>(children[row].size()) - 1, 0, group), roles);
        }
}

void ResultModel::SetTicked(FileId file, bool ticked)
{
    SetFileTick(file, ticked);
    const QModelIndex shown = IndexOf(file);
    emit dataChanged(shown, shown, {Qt::CheckStateRole});
}

void ResultModel::TickRows(const QModelIndexList& indexes)
{
    for (const QModelIndex& index : indexes)
        if (IsFile(index))
            SetFileTick(FileAt(index), true, indexes.size() == 1);
    if (indexes.size() > 1)
        RecountGroups();
    NotifyAllTicks();
}

// The commands on every row cost the bits of the files, whatever the rows.

void ResultModel::TickAll()
{
    tickedBits = liveBits;
    tickedCount = liveCount;
    tickedBytes = liveBytes;
    groupsAllTicked = liveGroups;
    groupsNoneTicked = 0;
    for (size_t g = 0; kind == ListKind::TempFiles && g < groups.size(); ++g)
        groups[g].Checked = true;
    NotifyAllTicks();
}

void ResultModel::InvertTicks()
{
    for (size_t word = 0; word < tickedBits.size(); ++word)
        tickedBits[word] ^= liveBits[word];
    tickedCount = liveCount - tickedCount;
    tickedBytes = liveBytes - tickedBytes;
    std::swap(groupsAllTicked, groupsNoneTicked);
    NotifyAllTicks();
}

void ResultModel::ClearTicks()
{
    std::fill(tickedBits.begin(), tickedBits.end(), 0);
    tickedCount = tickedBytes = 0;
    groupsAllTicked = 0;
    groupsNoneTicked = liveGroups;
    for (size_t g = 0; kind == ListKind::TempFiles && g < groups.size(); ++g)
        groups[g].Checked = false;
    NotifyAllTicks();
}

// ---- removal

void ResultModel::RemoveFiles(const std::vector<FileId>& removed)
{
    std::vector<GroupId> touched;
    for (FileId f : removed)
        if (f < files.size() && Bit(liveBits, f))
            touched.push_back(files[f].Group);
    if (touched.empty())
        return;
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Only the groups that lose files are counted again.
    for (GroupId g : touched)
        CountGroup(groups[g], TickedIn(groups[g]), -1);
    for (FileId f : removed) {
        if (f >= files.size() || !Bit(liveBits, f))
            continue;
        SetFileTick(f, false, false);
        SetBit(liveBits, f, false);
        --liveCount;
        liveBytes -= files[f].Stamp.Size;
        --groups[files[f].Group].Live;
    }
    for (GroupId g : touched) {
        Group& group = groups[g];
        FileId* link = &group.First;
        group.Last = None;
        for (FileId f = group.First; f != None; f = files[f].Next) {
            if (!Bit(liveBits, f))
                continue;
            *link = f;
            link = &files[f].Next;
            group.Last = f;
        }
        *link = None;
        CountGroup(group, TickedIn(group), +1);
    }
    ShowNewLayout(true);
    emit RowsChanged();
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
            return Text(FormatSize(kind == ListKind::TempFiles ? group.AddedBytes : group.Size, decimalSeparator));
        if (kind == ListKind::TempFiles)
            return Text(TempGroupCaption(group.TempKind, group.Added));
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
        return Text(FormatSize(files[f].Stamp.Size, decimalSeparator));
    case Qt::CheckStateRole:
        if (column == 0)
            return IsTicked(f) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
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
    if (!group || kind == ListKind::TempFiles)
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
