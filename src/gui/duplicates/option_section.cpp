/*
 * A collapsible section: a checkable caption button above a body that holds the explanation.
 * Toggling the button calls SetCollapsed, which also changes the arrow, shows or hides the body
 * and emits CollapsedChanged.
 */
#include "duplicates/option_section.h"

#include "common/label_style.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace spacelens::gui {

OptionSection::OptionSection(const QString& caption, const QString& explanation, QWidget* parent)
    : QWidget(parent), captionButton(new QToolButton(this)), body(new QWidget(this))
{
    captionButton->setText(caption);
    captionButton->setAccessibleName(caption.trimmed());
    captionButton->setCheckable(true);
    captionButton->setChecked(true);
    captionButton->setArrowType(Qt::DownArrow);
    captionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    captionButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = captionButton->font();
    bold.setBold(true);
    captionButton->setFont(bold);
    captionButton->setStyleSheet("QToolButton { border: none; background: #dde8f4; color: #1d4f93;"
                                 " text-align: left; padding: 3px; }");

    QLabel* explanationLabel = new QLabel(explanation, body);
    explanationLabel->setWordWrap(true);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 6, 12, 8);
    bodyLayout->addWidget(explanationLabel);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(captionButton);
    column->addWidget(body);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // SetCollapsed sets the button's checked state again; the equality check there stops that
    // toggle from looping.
    connect(captionButton, &QToolButton::toggled, this, [this](bool expanded) { SetCollapsed(!expanded); });
}

bool OptionSection::Collapsed() const
{
    // isVisibleTo(this) gives the answer without regard to whether the section itself is shown.
    return !body->isVisibleTo(this);
}

void OptionSection::SetCollapsed(bool collapsed)
{
    if (collapsed == Collapsed())
        return;
    captionButton->setChecked(!collapsed);
    captionButton->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    body->setVisible(!collapsed);
    emit CollapsedChanged(collapsed);
}

int OptionSection::NeededHeight() const
{
    // Only the caption counts when the section is collapsed; the body's height is added when it is
    // open.
    return captionButton->sizeHint().height() + (Collapsed() ? 0 : body->sizeHint().height());
}

} // namespace spacelens::gui
