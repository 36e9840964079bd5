/*
 * Builds a collapsible option section: a tinted caption bar over a body that holds the explanation
 * and a controls widget whose layout callers fill. The body's hidden state is the only fold state:
 * isCollapsed reads it, setCollapsed changes it, and showFoldState then brings the arrow and the
 * button's accessible name into step. In a checked section a bold check box carries the caption
 * and enables or disables the controls, and the tool button remains only as the fold arrow.
 */
#include "common/option_section.h"

#include "common/label_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace spacelens::gui {

namespace {

// The fill of the caption bar, behind text drawn in TitleBlue.
const QColor CaptionBackground(0xdd, 0xe8, 0xf4);

} // namespace

OptionSection::OptionSection(const QString& caption, const QString& explanation, Caption kind, QWidget* parent)
    : QWidget(parent), captionButton(new QToolButton), captionCheck(nullptr), body(new QWidget),
      controls(new QWidget), bodyLayout(new QVBoxLayout(controls))
{
    auto* bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, CaptionBackground);
    // The check box draws with WindowText and the tool button with ButtonText, so both take the
    // title colour.
    palette.setColor(QPalette::WindowText, TitleBlue);
    palette.setColor(QPalette::ButtonText, TitleBlue);
    bar->setPalette(palette);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 2, 2, 2);

    QFont bold = captionButton->font();
    bold.setBold(true);
    captionButton->setAutoRaise(true);
    if (kind == Caption::Checked) {
        setAccessibleName(caption.trimmed());
        captionCheck = new QCheckBox(caption);
        captionCheck->setFont(bold);
        captionCheck->setAccessibleName(caption.trimmed());
        // A checked section starts switched on, so its controls start enabled.
        captionCheck->setChecked(true);
        barRow->addWidget(captionCheck, 1);
        // The section's options mean nothing while it is off.
        connect(captionCheck, &QCheckBox::toggled, controls, &QWidget::setEnabled);
    } else {
        captionButton->setText(caption);
        captionButton->setAccessibleName(caption.trimmed());
        captionButton->setFont(bold);
        captionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        captionButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The tool button goes into the bar in both kinds; beside a check box it has no text and shows
    // only the arrow.
    barRow->addWidget(captionButton);

    QLabel* explanationLabel = styledLabel(explanation, false);
    explanationLabel->setWordWrap(true);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 6, 12, 8);
    bodyColumn->addWidget(explanationLabel);
    bodyColumn->addWidget(controls);
    bodyLayout->setContentsMargins(0, 4, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(body);

    // Each click flips the fold state.
    connect(captionButton, &QToolButton::clicked, this, [this] { setCollapsed(!isCollapsed()); });
    // The body has not been hidden yet, so the first arrow points down.
    showFoldState();
}

bool OptionSection::isCollapsed() const
{
    return body->isHidden();
}

void OptionSection::setCollapsed(bool collapsed)
{
    // The early return makes collapsedChanged fire only on a real change.
    if (collapsed == isCollapsed())
        return;
    body->setHidden(collapsed);
    showFoldState();
    emit collapsedChanged(collapsed);
}

int OptionSection::neededHeight(int width) const
{
    // Wrapped explanations grow with a narrower section, though layouts
    // reckon with no less than its minimum width.
    layout()->activate();
    // A section whose height depends on its width is measured at the given width, but never
    // narrower than its minimum hint; any other section uses its size hint's height. Activating
    // the layout first brings the hints up to date after a fold.
    return hasHeightForWidth() ? heightForWidth(std::max(width, minimumSizeHint().width())) : sizeHint().height();
}

void OptionSection::showFoldState()
{
    const bool collapsed = isCollapsed();
    captionButton->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    // Only a checked section renames the button after the fold action, for example "Abschnitt
    // Filter ausklappen" while folded; a plain button keeps its caption as its name.
    if (captionCheck)
        captionButton->setAccessibleName("Abschnitt " + captionCheck->accessibleName() +
                                         (collapsed ? " ausklappen" : " einklappen"));
}

} // namespace spacelens::gui
