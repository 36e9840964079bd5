/*
 * Stacks option sections inside a scroll area that never scrolls sideways, in a holder whose size
 * is set by hand. fitHolder adds up each section's needed height at the holder's width. It runs
 * again whenever a section is added, a section folds, or the viewport is resized.
 */
#include "common/option_stack.h"

#include "common/option_section.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace spacelens::gui {

OptionStack::OptionStack(QWidget* parent) : QScrollArea(parent), holder(new QWidget), column(new QVBoxLayout(holder))
{
    column->setContentsMargins(0, 6, 0, 12);
    column->setSpacing(0);
    // The holder's size is set here, never by its layout.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    // The stretch always stays last, because sections are inserted before it.
    column->addStretch(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(holder);
    fitHolder();
}

void OptionStack::addSection(OptionSection* section)
{
    column->insertWidget(column->count() - 1, section);
    sections.append(section);
    connect(section, &OptionSection::collapsedChanged, this, &OptionStack::fitHolder);
    fitHolder();
}

bool OptionStack::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fitHolder();
    return QScrollArea::viewportEvent(event);
}

void OptionStack::fitHolder()
{
    // For example, a 400-pixel viewport gives a 364-pixel holder, and any viewport narrower than
    // 36 pixels gives width 0.
    const int width = std::max(0, viewport()->width() - HolderWidthMargin);
    int height = HolderExtraHeight;
    for (const OptionSection* section : sections)
        height += section->neededHeight(width);
    holder->setFixedSize(width, height);
}

} // namespace spacelens::gui
