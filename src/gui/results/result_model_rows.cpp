/*
 * Builds the rows the view walks and announces changes to them. Flat lists keep entries in rows,
 * where a group id carries GroupBit; nested lists keep group ids in rows and each group's files in
 * children at the same index. Added rows pass through showNew, which may wait on a timer, and are
 * then inserted on top, as appended groups or as files at the head of a group. Any other change,
 * and every removal, rebuilds rows through showNewLayout, which carries persistent indexes over.
 */
#include "results/result_model.h"

#include <algorithm>
#include <unordered_map>

// The rows as the view walks them, and how a change of them is announced.

namespace spacelens::gui {

// Walks groups from the last made to the first, so the newest group stands on top. A group with no
// live files gives no row, and BigFiles gets no header rows.
std::vector<uint32_t> ResultModel::flatRows() const
{
    std::vector<uint32_t> flat;
    flat.reserve(static_cast<size_t>(liveCount) + (headers() ? groups.size() : 0));
    // Groups of copies: the newest on top.
    for (size_t g = groups.size(); g-- > 0;) {
        const Group& group = groups[g];
        if (group.live == 0)
            continue;
        if (headers())
            flat.push_back(GroupBit | static_cast<uint32_t>(g));
        for (FileId f = group.first; f != None; f = files[f].next)
            flat.push_back(f);
    }
    return flat;
}

std::vector<ResultModel::GroupId> ResultModel::topGroups() const
{
    std::vector<GroupId> top;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].live > 0)
            top.push_back(static_cast<GroupId>(g));
    return top;
}

std::vector<FileId> ResultModel::childrenOf(GroupId group) const
{
    std::vector<FileId> rowsOfGroup;
    rowsOfGroup.reserve(groups[group].live);
    for (FileId f = groups[group].first; f != None; f = files[f].next)
        rowsOfGroup.push_back(f);
    return rowsOfGroup;
}

void ResultModel::holdNewRows(bool hold, int everyMs)
{
    holding = hold;
    showEveryMs = everyMs;
    if (!hold)
        showWaitingRows();
}

// While rows wait to be shown, the baseline stays the one taken before them, so several batches
// are announced together as one.
ResultModel::NewRows ResultModel::rowsOnShow() const
{
    if (waiting)
        return *waiting;
    return {groups.size(), files.size(), true, {}};
}

void ResultModel::showNew(NewRows added)
{
    waiting = std::move(added);
    // Before the first show, the clock counts as a full interval, so the first batch shows at
    // once. Held, a batch 30 ms after the last show with an interval of 100 starts a 70 ms timer;
    // a timer already running is left alone.
    const qint64 since = sinceShown.isValid() ? sinceShown.elapsed() : showEveryMs;
    if (holding && since < showEveryMs) {
        if (!showTimer.isActive())
            showTimer.start(static_cast<int>(showEveryMs - since));
        return;
    }
    showWaitingRows();
}

void ResultModel::showWaitingRows()
{
    showTimer.stop();
    if (!waiting)
        return;
    const NewRows added = std::move(*waiting);
    waiting.reset();
    sinceShown.start();
    if (nested())
        showNewNestedRows(added.groupsBefore, added.grown);
    else
        showNewFlatRows(added.groupsBefore, added.filesBefore, added.onlyOnTop);
}

void ResultModel::showNewFlatRows(size_t groupsBefore, size_t filesBefore, bool onlyOnTop)
{
    if (!onlyOnTop) {
        showNewLayout();
        emit rowsChanged();
        return;
    }
    // What is new stands on top: the rows below need not be walked again.
    std::vector<uint32_t> top;
    if (headers()) {
        // New groups have ids from groupsBefore up and are walked downwards, as in flatRows, so
        // inserting them at row 0 gives the order a rebuild would give.
        for (size_t g = groups.size(); g-- > groupsBefore;) {
            if (groups[g].live == 0)
                continue;
            top.push_back(GroupBit | static_cast<uint32_t>(g));
            for (FileId f = groups[g].first; f != None; f = files[f].next)
                top.push_back(f);
        }
    } else if (!groups.empty()) {
        // Without headers every file lies in group 0, and the head of its chain is taken as the
        // new files: with 10 files before and 13 now, its first 3 are inserted.
        size_t added = files.size() - filesBefore;
        for (FileId f = groups[0].first; f != None && added > 0; f = files[f].next, --added)
            top.push_back(f);
    }
    if (!top.empty()) {
        beginInsertRows({}, 0, static_cast<int>(top.size()) - 1);
        rows.insert(rows.begin(), top.begin(), top.end());
        endInsertRows();
    }
    emit rowsChanged();
}

void ResultModel::showNewNestedRows(size_t groupsBefore, const std::vector<GroupId>& grown)
{
    std::vector<GroupId> top = topGroups();
    // Only an append can be announced as inserts. The groups on show must still lead topGroups in
    // their order, and every group after them must be new; otherwise the whole layout is rebuilt.
    const bool appended = top.size() >= rows.size() && std::equal(rows.begin(), rows.end(), top.begin()) &&
                          std::all_of(top.begin() + static_cast<std::ptrdiff_t>(rows.size()), top.end(),
                                      [&](GroupId g) { return g >= groupsBefore; });
    if (!appended) {
        showNewLayout();
        emit rowsChanged();
        return;
    }
    for (GroupId g : grown) {
        // The group's shown children are replaced by its fresh chain, and the extra files are
        // announced as rows from 0 upward; with 3 shown and 5 now, rows 0 and 1 are inserted.
        const int row = topRowOf(g);
        std::vector<FileId> now = childrenOf(g);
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
        // The new groups' children lists are added inside the insert, so each new top row has its
        // files beside it.
        for (size_t row = rows.size(); row < top.size(); ++row)
            children.push_back(childrenOf(top[row]));
        rows.assign(top.begin(), top.end());
        endInsertRows();
    }
    emit rowsChanged();
}

void ResultModel::showNewLayout(bool onlyRemoved)
{
    emit layoutAboutToBeChanged();
    // Persistent indexes carry the row entry in internalId. Each one is mapped to its new row, or
    // to an invalid index when its row went.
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
        return (entry & GroupBit) ? groups[entry & ~GroupBit].live == 0 : !bit(liveBits, entry);
    };

    if (nested()) {
        if (onlyRemoved) {
            // Walks backwards so that erasing a row leaves the rows still to visit in place. File
            // rows that went leave their group, and a group with no live files goes.
            for (size_t row = rows.size(); row-- > 0;) {
                std::erase_if(children[row], gone);
                if (groups[rows[row]].live == 0) {
                    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
                    children.erase(children.begin() + static_cast<std::ptrdiff_t>(row));
                }
            }
        } else {
            std::vector<GroupId> top = topGroups();
            rows.assign(top.begin(), top.end());
            children.clear();
            for (GroupId g : top)
                children.push_back(childrenOf(g));
        }
        for (size_t row = 0; row < rows.size(); ++row) {
            // A child's row is its place within its group.
            note(GroupBit | rows[row], row);
            for (size_t child = 0; child < children[row].size(); ++child)
                note(children[row][child], child);
        }
    } else {
        if (onlyRemoved) {
            std::erase_if(rows, gone);
        } else {
            const std::vector<uint32_t> flat = flatRows();
            rows.assign(flat.begin(), flat.end());
        }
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

int ResultModel::topRowOf(GroupId group) const
{
    // Nested rows hold plain group ids; the search is linear and gives -1 when the group is not on
    // show.
    const auto it = std::find(rows.begin(), rows.end(), group);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void ResultModel::removeFiles(const std::vector<FileId>& removed)
{
    // Only files in range that are still live count, so a file listed twice, or removed before, is
    // skipped in both passes.
    std::vector<GroupId> touched;
    for (FileId f : removed)
        if (f < files.size() && bit(liveBits, f))
            touched.push_back(files[f].group);
    if (touched.empty())
        return;
    // Sorted and deduplicated, so each group is counted out and back in once. Its old share of the
    // group counts is taken out before any bit changes, with the live and ticked numbers it was
    // added with.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Only the groups that lose files are counted again.
    for (GroupId g : touched)
        countGroup(groups[g], tickedIn(groups[g]), -1);
    for (FileId f : removed) {
        if (f >= files.size() || !bit(liveBits, f))
            continue;
        // Read once: a listed file's stamp lies in the candidate list, far
        // from the rows, and a delete removes many.
        const int64_t size = sizeOf(f);
        const int64_t freed = freedBy(f);
        if (bit(tickedBits, f)) {
            setBit(tickedBits, f, false);
            --tickedCount;
            tickedBytes -= size;
            tickedFreed -= freed;
        }
        setBit(liveBits, f, false);
        --liveCount;
        liveBytes -= size;
        liveFreed -= freed;
        if (isReference(f)) {
            setBit(referenceBits, f, false);
            --referenceCount;
            referenceBytes -= size;
            referenceFreed -= freed;
        }
        Group& group = groups[files[f].group];
        --group.live;
        group.liveBytes -= size;
    }
    for (GroupId g : touched) {
        Group& group = groups[g];
        // Relinks the chain past dead files. link points at the field to write next: first the
        // group's head, then the last live file's next. Each file's own next is read before it is
        // overwritten.
        FileId* link = &group.first;
        group.last = None;
        for (FileId f = group.first; f != None; f = files[f].next) {
            if (!bit(liveBits, f))
                continue;
            *link = f;
            link = &files[f].next;
            group.last = f;
        }
        *link = None;
        countGroup(group, tickedIn(group), +1);
        if (copiesInGroups())
            recountSavings(group);
    }
    // A removal keeps the order of what stays, so only the rows that went are dropped.
    showNewLayout(true);
    emit rowsChanged();
}

} // namespace spacelens::gui
