#pragma once
// A box around a one-line label whose text changes often (counters, the
// status line, the ticked files): a new text only repaints the label. A
// label in a layout lays out its window again on every new text, a pass over
// every panel and its wrapped texts that a tick or a selection command would
// pay each time; the box asks for a new layout only when it must grow.
//
// The box takes the label's size policy and limits and never shrinks: a
// shorter text leaves room blank (align the label's text to the side it
// should keep).
#include <QSize>
#include <QWidget>

class QLabel;

namespace spacelens::gui {

class SteadyLine : public QWidget {
    Q_OBJECT
public:
    // MayCut: a layout may give the line less room than its text (a long
    // path). WholeText: never less than the longest text so far (a count
    // beside a headline, whose first letters would go).
    enum class Room { MayCut, WholeText };

    // Takes the label as its child.
    explicit SteadyLine(QLabel* label, Room room = Room::MayCut, QWidget* parent = nullptr);

    QSize sizeHint() const override { return shownHint; }
    QSize minimumSizeHint() const override { return room == Room::WholeText ? shownHint : shownMinimum; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the label's limits and policy, and grows to its text.
    void follow();
    // A size as a layout counts it: nothing in a direction it ignores.
    QSize asLaidOut(QSize size) const;

    QLabel* label;
    Room room;
    QSize shownHint, shownMinimum;
};

} // namespace spacelens::gui
