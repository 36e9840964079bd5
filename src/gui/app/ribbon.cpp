#include "app/ribbon.h"

#include "app/label_style.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

QFrame* Separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TRibbon::TRibbon(QWidget* parent)
    : QWidget(parent), Tabs(new QTabBar), RibbonPageMenu(new QWidget), HelpButton(new QToolButton),
      CaptionLabel(new QLabel), Groups(new QHBoxLayout)
{
    setObjectName("Ribbon");
    Tabs->setObjectName("RibbonTabs");
    Tabs->addTab("Hauptmenü");
    Tabs->setDrawBase(false);
    // There is only this page; a request for another one is refused.
    connect(Tabs, &QTabBar::currentChanged, Tabs, [this](int) { Tabs->setCurrentIndex(0); });

    CaptionLabel->setObjectName("RibbonCaption");
    CaptionLabel->setAlignment(Qt::AlignCenter);

    HelpButton->setObjectName("RibbonHelpButton");
    HelpButton->setIcon(QIcon(":/resources/icons/help.svg"));
    HelpButton->setIconSize(QSize(16, 16));
    HelpButton->setAutoRaise(true);
    HelpButton->setToolTip("Hilfe");
    connect(HelpButton, &QToolButton::clicked, this, &TRibbon::HelpRequested);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 2, 6, 0);
    titleRow->addWidget(Tabs, 0, Qt::AlignBottom);
    titleRow->addWidget(CaptionLabel, 1);
    titleRow->addWidget(HelpButton);

    RibbonPageMenu->setObjectName("RibbonPageMenu");
    RibbonPageMenu->setAttribute(Qt::WA_StyledBackground);
    RibbonPageMenu->setStyleSheet("#RibbonPageMenu { background: #f7f9fc; border-top: 1px solid #c8d3e0;"
                                  " border-bottom: 1px solid #c8d3e0; }");
    Groups->setContentsMargins(6, 4, 6, 2);
    Groups->setSpacing(4);
    Groups->addStretch(1);
    RibbonPageMenu->setLayout(Groups);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addWidget(RibbonPageMenu);
}

void TRibbon::SetCaption(const QString& caption)
{
    CaptionLabel->setText(caption);
}

QString TRibbon::Caption() const
{
    return CaptionLabel->text();
}

void TRibbon::AddGroup(const QString& title, const QList<QAction*>& commands)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QAction* command : commands) {
        if (command != commands.first())
            buttons->addWidget(Separator());
        buttons->addWidget(LargeButton(command));
    }

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName("RibbonGroupTitle");
    titleLabel->setAlignment(Qt::AlignCenter);
    SetTextColor(titleLabel, QColor(0x5a, 0x6b, 0x80));

    auto* group = new QVBoxLayout;
    group->setSpacing(2);
    group->addLayout(buttons);
    group->addWidget(titleLabel);

    // Groups go before the closing stretch, with a separator between two.
    const int end = Groups->count() - 1;
    if (end > 0)
        Groups->insertWidget(end, Separator());
    Groups->insertLayout(Groups->count() - 1, group);
}

QToolButton* TRibbon::LargeButton(QAction* command)
{
    // The button keeps the "&" of the caption, so it shows and answers to its
    // access letter.
    auto* button = new QToolButton;
    button->setObjectName("RibbonButton" + command->objectName());
    button->setText(command->text());
    button->setIcon(command->icon());
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(72);
    button->setEnabled(command->isEnabled());
    connect(button, &QToolButton::clicked, command, &QAction::trigger);
    connect(command, &QAction::changed, button, [button, command] { button->setEnabled(command->isEnabled()); });
    return button;
}

} // namespace spacelens::gui
