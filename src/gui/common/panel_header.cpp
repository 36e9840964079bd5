/*
 * Builds the header strip on a light fill, with a 32-pixel icon beside a column holding the title
 * and the explanation. layOutPanel then stacks such a header over a panel's body.
 */
#include "common/panel_header.h"

#include "common/label_style.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace spacelens::gui {

PanelHeader::PanelHeader(const QString& iconPath, const QString& title,
                           const QString& explanation, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf7, 0xfb));
    setPalette(pal);

    auto* icon = new QLabel(this);
    icon->setObjectName("HeaderIcon");
    icon->setAccessibleName(title);
    icon->setPixmap(QIcon(iconPath).pixmap(32, 32));
    // This replaces the bare title set just before, so a screen reader hears "Symbol" followed by
    // the title.
    icon->setAccessibleName("Symbol " + title);

    // styledLabel returns a label without a parent; the text column's layout adopts it.
    QLabel* titleLabel = styledLabel(title, true, 1.25);
    titleLabel->setObjectName("HeaderTitle");
    setTextColor(titleLabel, TitleBlue);

    auto* explanationLabel = new QLabel(explanation, this);
    explanationLabel->setObjectName("HeaderExplanation");

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(explanationLabel);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    // AlignTop keeps the icon level with the title when the text column is taller than the icon.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
}

void layOutPanel(QWidget* panel, PanelHeader* header, QWidget* body)
{
    auto* column = new QVBoxLayout(panel);
    // With no margins and no spacing, the header strip meets the panel's edges and the body
    // directly.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(body, 1);
}

} // namespace spacelens::gui
