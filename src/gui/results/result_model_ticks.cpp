/*
 * Keeps the ticked bits and the running counts in step. A single tick updates tickedCount,
 * tickedBytes and tickedFreed at once and, for copies, counts its group again. Commands on every
 * row rewrite the bit words and derive the counts from the live and reference totals, recounting
 * groups only when reference files break that shortcut.
 */
#include "results/result_model.h"

#include <algorithm>

// Ticks and their running counts.

namespace spacelens::gui {

void ResultModel::setBit(std::vector<uint64_t>& bits, uint32_t i, bool on)
{
    const uint64_t mask = uint64_t(1) << (i % 64);
    if (on)
        bits[i / 64] |= mask;
    else
        bits[i / 64] &= ~mask;
}

// Walks the group's chain, so the cost grows with the group's size.
uint32_t ResultModel::tickedIn(const Group& group) const
{
    uint32_t ticked = 0;
    for (FileId f = group.first; f != None; f = files[f].next)
        ticked += bit(tickedBits, f) ? 1 : 0;
    return ticked;
}

// Adds sign to the group counts for one group as it stands with the given tick count. Callers take
// a group out with its old count and put it back with the new one.
void ResultModel::countGroup(const Group& group, uint32_t ticked, int sign)
{
    if (!copiesInGroups() || group.live == 0)
        return;
    liveGroups += sign;
    groupsAllTicked += ticked == group.live ? sign : 0;
    groupsNoneTicked += ticked == 0 ? sign : 0;
}

void ResultModel::setFileTick(FileId file, bool ticked, bool account)
{
    // Ticking a reference file, a dead file, or a file already in that state does nothing.
    if (!bit(liveBits, file) || bit(tickedBits, file) == ticked || (ticked && isReference(file)))
        return;
    const Group& group = groups[files[file].group];
    const bool counted = account && copiesInGroups();
    const uint32_t before = counted ? tickedIn(group) : 0;
    if (counted)
        countGroup(group, before, -1);
    setBit(tickedBits, file, ticked);
    const int64_t sign = ticked ? 1 : -1;
    tickedCount += sign;
    tickedBytes += sign * sizeOf(file);
    tickedFreed += sign * freedBy(file);
    // For example, in a group of three with two ticked, ticking the third takes the group out as
    // neither whole nor untouched and adds it back as whole.
    if (counted)
        countGroup(group, static_cast<uint32_t>(before + sign), +1);
}

void ResultModel::setGroupTick(GroupId group, bool ticked)
{
    groups[group].checked = ticked;
    for (FileId f = groups[group].first; f != None; f = files[f].next)
        setFileTick(f, ticked);
}

void ResultModel::recountGroups()
{
    liveGroups = groupsAllTicked = groupsNoneTicked = 0;
    for (size_t g = 0; copiesInGroups() && g < groups.size(); ++g)
        countGroup(groups[g], tickedIn(groups[g]), +1);
}

void ResultModel::notifyAllTicks()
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

void ResultModel::setTicked(FileId file, bool ticked)
{
    setFileTick(file, ticked);
    const QModelIndex shown = indexOf(file);
    emit dataChanged(shown, shown, {Qt::CheckStateRole});
}

void ResultModel::tickRows(const QModelIndexList& indexes)
{
    for (const QModelIndex& index : indexes)
        if (isFile(index))
            setFileTick(fileAt(index), true, indexes.size() == 1);
    if (indexes.size() > 1)
        recountGroups();
    notifyAllTicks();
}

// The commands on every row cost the bits of the files, whatever the rows.

void ResultModel::tickAll()
{
    for (size_t word = 0; word < tickedBits.size(); ++word)
        tickedBits[word] = tickableWord(word);
    // Tickable files are the live ones outside reference folders, so their totals are the live
    // totals minus the reference totals.
    tickedCount = liveCount - referenceCount;
    tickedBytes = liveBytes - referenceBytes;
    tickedFreed = liveFreed - referenceFreed;
    groupsAllTicked = liveGroups;
    groupsNoneTicked = 0;
    // A group with a reference copy is never ticked whole.
    if (referenceCount > 0)
        recountGroups();
    for (size_t g = 0; kind == ListKind::TempFiles && g < groups.size(); ++g)
        groups[g].checked = true;
    notifyAllTicks();
}

void ResultModel::invertTicks()
{
    for (size_t word = 0; word < tickedBits.size(); ++word)
        tickedBits[word] ^= tickableWord(word);
    // Only tickable bits flip: with 10 live, 2 reference and 3 ticked, 5 are ticked afterwards.
    tickedCount = liveCount - referenceCount - tickedCount;
    tickedBytes = liveBytes - referenceBytes - tickedBytes;
    tickedFreed = liveFreed - referenceFreed - tickedFreed;
    // Without reference files, a whole group becomes untouched and the reverse, so the two counts
    // simply swap.
    if (referenceCount > 0)
        recountGroups();
    else
        std::swap(groupsAllTicked, groupsNoneTicked);
    notifyAllTicks();
}

void ResultModel::clearTicks()
{
    std::fill(tickedBits.begin(), tickedBits.end(), 0);
    tickedCount = tickedBytes = tickedFreed = 0;
    groupsAllTicked = 0;
    // Every group with live files now has none ticked.
    groupsNoneTicked = liveGroups;
    for (size_t g = 0; kind == ListKind::TempFiles && g < groups.size(); ++g)
        groups[g].checked = false;
    notifyAllTicks();
}

} // namespace spacelens::gui
