#include "common/steady_line.h"

#include <QEvent>
#include <QLabel>

namespace spacelens::gui {

SteadyLine::SteadyLine(QLabel* label, Room room, QWidget* parent) : QWidget(parent), label(label), room(room)
{
    label->setParent(this);
    follow();
}

bool SteadyLine::event(QEvent* event)
{
    // The label asks its parent for a layout when its text changes; shown
    // again, its texts may have changed while hidden.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        follow();
    return QWidget::event(event);
}

void SteadyLine::resizeEvent(QResizeEvent* event)
{
    label->setGeometry(rect());
    QWidget::resizeEvent(event);
}

QSize SteadyLine::asLaidOut(QSize size) const
{
    if (sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        size.setWidth(0);
    if (sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
        size.setHeight(0);
    return size;
}

void SteadyLine::follow()
{
    // Setting a limit or the policy lays the window out again by itself.
    if (minimumSize() != label->minimumSize())
        setMinimumSize(label->minimumSize());
    if (maximumSize() != label->maximumSize())
        setMaximumSize(label->maximumSize());
    if (sizePolicy() != label->sizePolicy())
        setSizePolicy(label->sizePolicy());
    const QSize hint = shownHint.expandedTo(asLaidOut(label->sizeHint()));
    const QSize minimum = shownMinimum.expandedTo(asLaidOut(label->minimumSizeHint()));
    if (hint == shownHint && minimum == shownMinimum)
        return;
    shownHint = hint;
    shownMinimum = minimum;
    updateGeometry();
}

} // namespace spacelens::gui
