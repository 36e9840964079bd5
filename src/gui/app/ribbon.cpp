#include "app/ribbon.h"

#include "common/label_style.h"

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

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent), tabs(new QTabBar), menuPage(new QWidget), helpButton(new QToolButton),
      captionLabel(new QLabel), Groups(new QHBoxLayout)
{
    setObjectName("Ribbon");
    tabs->setObjectName("RibbonTabs");
    tabs->addTab("Hauptmenü");
    tabs->setDrawBase(false);
    // There is only this page; a request for another one is refused.
    connect(tabs, &QTabBar::currentChanged, tabs, [this](int) { tabs->setCurrentIndex(0); });

    captionLabel->setObjectName("RibbonCaption");
    captionLabel->setAlignment(Qt::AlignCenter);

    helpButton->setObjectName("RibbonHelpButton");
    helpButton->setIcon(QIcon(":/resources/icons/help.svg"));
    helpButton->setIconSize(QSize(16, 16));
    helpButton->setAutoRaise(true);
    helpButton->setToolTip("Hilfe");
    connect(helpButton, &QToolButton::clicked, this, &Ribbon::HelpRequested);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 2, 6, 0);
    titleRow->addWidget(tabs, 0, Qt::AlignBottom);
    titleRow->addWidget(captionLabel, 1);
    titleRow->addWidget(helpButton);

    menuPage->setObjectName("menuPage");
    menuPage->setAttribute(Qt::WA_StyledBackground);
    menuPage->setStyleSheet("#menuPage { background: #f7f9fc; border-top: 1px solid #c8d3e0;"
                                  " border-bottom: 1px solid #c8d3e0; }");
    Groups->setContentsMargins(6, 4, 6, 2);
    Groups->setSpacing(4);
    Groups->addStretch(1);
    menuPage->setLayout(Groups);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addWidget(menuPage);
}

void Ribbon::SetCaption(const QString& caption)
{
    captionLabel->setText(caption);
}

QString Ribbon::Caption() const
{
    return captionLabel->text();
}

void Ribbon::AddGroup(const QString& title, const QList<QAction*>& commands)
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

QToolButton* Ribbon::LargeButton(QAction* command)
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
