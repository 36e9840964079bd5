/*
 * Builds a section widget from a tinted caption bar and a body beneath it. The bar's check box
 * switches the enabled state of the body's option widgets, and its arrow button hides or shows the
 * body. The collapsed state is simply whether the body is hidden, so Collapsed, SetCollapsed and
 * the button all read and change the same flag. CollapsedChanged fires only on a real change.
 */
#include "oneclick/checked_section.h"

#include "common/label_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

const QColor CaptionBackground(0xdc, 0xe6, 0xf2);

} // namespace

CheckedSection::CheckedSection(const QString& caption, const QString& explanation, QWidget* parent)
    : QWidget(parent), captionCheck(new QCheckBox(caption)), collapseButton(new QToolButton),
      body(new QWidget), bodyLayout(new QVBoxLayout)
{
    // Captions arrive with a leading blank for display; accessible names use the trimmed text.
    setAccessibleName(caption.trimmed());

    auto* bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, CaptionBackground);
    bar->setPalette(palette);
    QFont bold = captionCheck->font();
    bold.setBold(true);
    captionCheck->setFont(bold);
    captionCheck->setAccessibleName(caption.trimmed());
    // Set before the toggled connection below exists, so no enable pass runs at construction and
    // the body widgets start enabled.
    captionCheck->setChecked(true);
    collapseButton->setAutoRaise(true);
    // Up arrow while the body shows, down arrow while it is folded, as SetCollapsed switches it.
    collapseButton->setArrowType(Qt::UpArrow);
    collapseButton->setAccessibleName("Abschnitt " + caption.trimmed() + " einklappen");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 2, 2, 2);
    barRow->addWidget(captionCheck, 1);
    barRow->addWidget(collapseButton);

    QLabel* explanationLabel = StyledLabel(explanation, false);
    explanationLabel->setWordWrap(true);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 6, 12, 8);
    bodyColumn->addWidget(explanationLabel);
    // The caller's layout sits under the explanation, which is why Body hands out bodyLayout and
    // not bodyColumn.
    bodyColumn->addLayout(bodyLayout);
    bodyLayout->setContentsMargins(0, 4, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(body);

    connect(collapseButton, &QToolButton::clicked, this, [this] { SetCollapsed(!Collapsed()); });
    // The section's options mean nothing while it is off.
    connect(captionCheck, &QCheckBox::toggled, this, [this](bool on) {
        // Only items of bodyLayout that hold a widget are switched; an item that is a nested
        // layout has no widget and is passed over.
        for (int i = 0; i < bodyLayout->count(); ++i)
            if (QWidget* widget = bodyLayout->itemAt(i)->widget())
                widget->setEnabled(on);
    });
}

bool CheckedSection::Collapsed() const
{
    return body->isHidden();
}

void CheckedSection::SetCollapsed(bool collapsed)
{
    // Returns early when nothing changes, so no CollapsedChanged is emitted for it.
    if (collapsed == Collapsed())
        return;
    body->setHidden(collapsed);
    collapseButton->setArrowType(collapsed ? Qt::DownArrow : Qt::UpArrow);
    // Reuses the trimmed caption that the constructor stored as the check box's accessible name.
    const QString caption = captionCheck->accessibleName();
    collapseButton->setAccessibleName("Abschnitt " + caption + (collapsed ? " ausklappen" : " einklappen"));
    emit CollapsedChanged(collapsed);
}

} // namespace spacelens::gui
