#include "results/result_model.h"

#include <algorithm>

// Ticks and their running counts.

namespace spacelens::gui {

void ResultModel::SetBit(std::vector<uint64_t>& bits, uint32_t i, bool on)
{
    const uint64_t mask = uint64_t(1) << (i % 64);
    if (on)
        bits[i / 64] |= mask;
    else
        bits[i / 64] &= ~mask;
}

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
    if (!Bit(liveBits, file) || Bit(tickedBits, file) == ticked || (ticked && IsReference(file)))
        return;
    const Group& group = groups[files[file].Group];
    const bool counted = account && CopiesInGroups();
    const uint32_t before = counted ? TickedIn(group) : 0;
    if (counted)
        CountGroup(group, before, -1);
    SetBit(tickedBits, file, ticked);
    const int64_t sign = ticked ? 1 : -1;
    tickedCount += sign;
    tickedBytes += sign * SizeOf(file);
    tickedFreed += sign * FreedBy(file);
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
    for (size_t word = 0; word < tickedBits.size(); ++word)
        tickedBits[word] = TickableWord(word);
    tickedCount = liveCount - referenceCount;
    tickedBytes = liveBytes - referenceBytes;
    tickedFreed = liveFreed - referenceFreed;
    groupsAllTicked = liveGroups;
    groupsNoneTicked = 0;
    // A group with a reference copy is never ticked whole.
    if (referenceCount > 0)
        RecountGroups();
    for (size_t g = 0; kind == ListKind::TempFiles && g < groups.size(); ++g)
        groups[g].Checked = true;
    NotifyAllTicks();
}

void ResultModel::InvertTicks()
{
    for (size_t word = 0; word < tickedBits.size(); ++word)
        tickedBits[word] ^= TickableWord(word);
    tickedCount = liveCount - referenceCount - tickedCount;
    tickedBytes = liveBytes - referenceBytes - tickedBytes;
    tickedFreed = liveFreed - referenceFreed - tickedFreed;
    if (referenceCount > 0)
        RecountGroups();
    else
        std::swap(groupsAllTicked, groupsNoneTicked);
    NotifyAllTicks();
}

void ResultModel::ClearTicks()
{
    std::fill(tickedBits.begin(), tickedBits.end(), 0);
    tickedCount = tickedBytes = tickedFreed = 0;
    groupsAllTicked = 0;
    groupsNoneTicked = liveGroups;
    for (size_t g = 0; kind == ListKind::TempFiles && g < groups.size(); ++g)
        groups[g].Checked = false;
    NotifyAllTicks();
}

} // namespace spacelens::gui
