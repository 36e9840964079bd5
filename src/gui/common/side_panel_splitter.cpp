/*
 * Splits a main panel into a framed side panel and a work area, keeping them at least 150 and 300
 * pixels wide. A width set while the splitter is hidden waits in pendingWidth and is applied on
 * the first show. After a show, a resize or any layout request, giveWorkAreaItsRoom moves width
 * from the side panel to the work area when the work area's content needs more.
 */
#include "common/side_panel_splitter.h"

#include <QEvent>
#include <QFrame>

#include <algorithm>

namespace spacelens::gui {

SidePanelSplitter::SidePanelSplitter(const QString& sidePanelName, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), side(new QFrame(this)), work(new QWidget(this))
{
    side->setObjectName(sidePanelName);
    side->setFrameShape(QFrame::StyledPanel);
    side->setMinimumWidth(SidePanelMinimumWidth);
    work->setMinimumWidth(WorkAreaMinimumWidth);
    setHandleWidth(5);
    // Neither part can be dragged down to zero width.
    setChildrenCollapsible(false);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setMenuWidth(SidePanelInitialWidth);
}

int SidePanelSplitter::menuWidth() const
{
    // While a width waits to be applied, it is reported in place of sizes that are not yet real.
    return pendingWidth ? *pendingWidth : sizes().value(0);
}

void SidePanelSplitter::setMenuWidth(int width)
{
    if (isVisible())
        pendingWidth.reset();
    else
        pendingWidth = width;
    // The work area takes whatever is left once the splitter is laid out.
    const int total = std::max(width + SidePanelMinimumWidth, this->width());
    setSizes({width, total - width});
}

bool SidePanelSplitter::event(QEvent* event)
{
    const bool handled = QSplitter::event(event);
    // The work area's content asks for a new layout when its sizes change.
    if (event->type() == QEvent::LayoutRequest)
        giveWorkAreaItsRoom();
    return handled;
}

void SidePanelSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    // The stored width is cleared first; the splitter is now visible, so setMenuWidth does not
    // store it again.
    if (const std::optional<int> width = pendingWidth) {
        pendingWidth.reset();
        setMenuWidth(*width);
    }
    giveWorkAreaItsRoom();
}

void SidePanelSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    giveWorkAreaItsRoom();
}

void SidePanelSplitter::giveWorkAreaItsRoom()
{
    const QList<int> now = sizes();
    if (!isVisible() || now.size() != 2)
        return;
    const int needed = work->minimumSizeHint().width() - now[1];
    // For example, with sizes 250 and 280 and content needing 320, needed is 40 and the side panel
    // can spare 100, so it shrinks to 210. When needed is zero or less, nothing moves.
    const int taken = std::min(needed, now[0] - SidePanelMinimumWidth);
    if (taken > 0)
        setSizes({now[0] - taken, now[1] + taken});
}

} // namespace spacelens::gui
