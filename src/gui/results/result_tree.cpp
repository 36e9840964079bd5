/*
 * Holds search results in a two-column tree, either as group rows with file rows below them or as
 * flat file rows. QueueDuplicateMatch collects matches and starts a single-shot timer.
 * FlushMatches then inserts all queued matches at once and reuses group rows, which it finds in
 * groupRows by group number. The program's own changes run inside QuietChanges, which raises the
 * quiet counter so that OnItemChanged emits TicksChanged only for the user's ticks. RemoveFileRow
 * and Clear keep groupRows in step with the rows that exist.
 */
#include "results/result_tree.h"

#include "results/locked_check_delegate.h"
#include "results/result_rows.h"

#include <QHeaderView>

namespace spacelens::gui {

namespace {

// The first match of a batch waits this long; matches queued meanwhile join the same flush.
constexpr int MatchFlushIntervalMs = 100;

// Counts the program's own changes to rows, so that they raise no TicksChanged.
class QuietChanges {
public:
    // The destructor lowers the counter on every way out of the scope, and nested scopes simply
    // raise it further.
    explicit QuietChanges(int& depth) : depth(depth) { ++depth; }
    ~QuietChanges() { --depth; }
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

private:
    int& depth;
};

} // namespace

ResultTree::ResultTree(RowLayout layout, const QStringList& captions, const QList<int>& widths,
                       QAbstractItemView::SelectionMode selection, QWidget* parent)
    : QTreeWidget(parent), layout(layout)
{
    setColumnCount(2);
    setHeaderLabels(captions);
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths[column]);
    header()->setStretchLastSection(false);
    setSelectionMode(selection);
    setRootIsDecorated(layout == RowLayout::Groups);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new LockedCheckDelegate(this));
    setStyleSheet("QTreeView { background: white; }");
    connect(this, &QTreeWidget::itemChanged, this, &ResultTree::OnItemChanged);
    flushTimer.setSingleShot(true);
    flushTimer.setInterval(MatchFlushIntervalMs);
    connect(&flushTimer, &QTimer::timeout, this, &ResultTree::FlushMatches);
}

void ResultTree::OnItemChanged(QTreeWidgetItem* row, int column)
{
    // Only column 0 carries the tick, so text changes raise no signal.
    if (quiet == 0 && column == 0)
        emit TicksChanged(row);
}

void ResultTree::QueueDuplicateMatch(const MatchRows& match)
{
    queued.push_back(match);
    if (!flushTimer.isActive())
        flushTimer.start();
}

void ResultTree::FlushMatches()
{
    // A direct call cancels the pending timeout, which would otherwise fire later on an empty
    // queue.
    flushTimer.stop();
    if (queued.empty())
        return;
    QuietChanges changing(quiet);
    QList<QTreeWidgetItem*> newGroups; // newest first, as they go on top
    for (const MatchRows& match : queued) {
        // NewGroup forces a fresh row. Otherwise the row made earlier for this group number is
        // reused, and a number with no entry, such as one whose row was deleted, gives null and so
        // a new row.
        QTreeWidgetItem* group = match.NewGroup ? nullptr : groupRows.value(match.GroupNumber);
        if (!group) {
            group = NewGroupRow(QString::fromStdString(match.Digest), QString::fromStdString(match.SizeText), false);
            newGroups.prepend(group);
            groupRows.insert(match.GroupNumber, group);
        }
        for (size_t i = 0; i < match.NewFiles.size(); ++i)
            group->addChild(NewFileRow(match.NewFiles[i],
                                       i < match.NewStamps.size() ? match.NewStamps[i] : platform::FileStamp{}, {}));
    }
    // Only the last match's counter is reported; queued cannot be empty here.
    const qint64 found = queued.back().Found;
    queued.clear();
    // newGroups was built by prepending, so inserting it at index 0 puts the newest group on top.
    insertTopLevelItems(0, newGroups);
    // The view lays the tree out once after the insertion, so expanding is cheap here.
    for (QTreeWidgetItem* group : newGroups)
        group->setExpanded(true);
    // Now, not when the event loop is idle: while a run reports, it never is.
    executeDelayedItemsLayout();
    emit MatchesShown(found);
}

void ResultTree::Clear()
{
    QuietChanges changing(quiet);
    flushTimer.stop();
    queued.clear();
    groupRows.clear();
    clear();
}

QList<QTreeWidgetItem*> ResultTree::FileRows() const
{
    QList<QTreeWidgetItem*> rows;
    for (int top = 0; top < topLevelItemCount(); ++top) {
        QTreeWidgetItem* row = topLevelItem(top);
        if (layout == RowLayout::Flat) {
            rows << row;
            continue;
        }
        for (int child = 0; child < row->childCount(); ++child)
            rows << row->child(child);
    }
    return rows;
}

QList<QTreeWidgetItem*> ResultTree::TickedFiles() const
{
    QList<QTreeWidgetItem*> ticked;
    for (QTreeWidgetItem* row : FileRows())
        if (IsTicked(row))
            ticked << row;
    return ticked;
}

int ResultTree::TickedCount() const
{
    return static_cast<int>(TickedFiles().size());
}

int ResultTree::GroupsWithEveryFileTicked() const
{
    // Flat trees have no group rows to count.
    if (layout == RowLayout::Flat)
        return 0;
    int groups = 0;
    for (int top = 0; top < topLevelItemCount(); ++top) {
        const QTreeWidgetItem* group = topLevelItem(top);
        // Groups the user may tick (temporary files) hold no copies of each other.
        bool every = group->childCount() > 0 && !(group->flags() & Qt::ItemIsUserCheckable);
        for (int child = 0; every && child < group->childCount(); ++child)
            every = IsTicked(group->child(child));
        groups += every ? 1 : 0;
    }
    return groups;
}

void ResultTree::SetTicked(QTreeWidgetItem* row, bool ticked)
{
    QuietChanges changing(quiet);
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void ResultTree::RemoveFileRow(QTreeWidgetItem* row)
{
    QuietChanges changing(quiet);
    QTreeWidgetItem* group = row->parent();
    // Deleting the item takes it out of its parent, so the child count below no longer includes
    // it.
    delete row;
    if (group && group->childCount() == 0) {
        // groupRows is keyed by group number, so the entry is found by scanning its values. A
        // stale entry would hand the deleted row to the next match of that group.
        for (auto it = groupRows.begin(); it != groupRows.end(); ++it)
            if (it.value() == group) {
                groupRows.erase(it);
                break;
            }
        delete group;
    }
}

DuplicatesResult ResultTree::AsDuplicatesResult() const
{
    DuplicatesResult result;
    for (int top = 0; top < topLevelItemCount(); ++top) {
        const QTreeWidgetItem* row = topLevelItem(top);
        DuplicateGroup group;
        group.Digest = row->text(0).toStdString();
        group.SizeText = row->text(1).toStdString();
        for (int child = 0; child < row->childCount(); ++child)
            group.Files.push_back(PathOf(row->child(child)));
        // Found adds up the file rows over all groups.
        result.Found += static_cast<int64_t>(group.Files.size());
        result.Groups.push_back(std::move(group));
    }
    return result;
}

} // namespace spacelens::gui
