#include "app/ribbon.h"

#include "common/label_style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

QFrame* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Captions of two words or a hyphenated word take two lines, as ribbons do,
// so that all commands fit the window at its minimum width.
QString twoLineCaption(QString caption)
{
    const int space = caption.indexOf(' ');
    if (space > 0)
        return caption.replace(space, 1, '\n');
    const int hyphen = caption.indexOf('-');
    if (hyphen > 0)
        return caption.insert(hyphen + 1, '\n');
    return caption;
}

// A little smaller than the panels' text, like the captions of ribbons.
QFont captionFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

// Marks the command buttons, for their accessible interface.
const char* const CommandButtonProperty = "spacelensRibbonCommand";

// What a screen reader sees of a command button: a button that may stay
// pressed while its panel shows, whose "Press" and "Toggle" both do what a
// click does. Qt's own interface of a checkable tool button is a check box
// whose "Toggle" only marks it.
class CommandButtonInterface : public QAccessibleWidget {
public:
    explicit CommandButtonInterface(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QToolButton* button = toolButton();
        state.checkable = button->isCheckable();
        state.checked = button->isCheckable() && button->isChecked();
        state.pressed = button->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Accelerator)
            return QKeySequence::mnemonic(toolButton()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled())
                toolButton()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        const QString key = text(QAccessible::Accelerator);
        if ((action == pressAction() || action == toggleAction()) && !key.isEmpty())
            return {key};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QToolButton* toolButton() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* commandButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QToolButton") && object && object->property(CommandButtonProperty).toBool())
        return new CommandButtonInterface(static_cast<QToolButton*>(object));
    return nullptr;
}

} // namespace

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent), tabs(new QTabBar), menuPage(new QWidget), helpButton(new QToolButton),
      captionLabel(new QLabel), groups(new QHBoxLayout)
{
    setObjectName("Ribbon");
    static const bool factoryInstalled = (QAccessible::installFactory(commandButtonFactory), true);
    Q_UNUSED(factoryInstalled);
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
    helpButton->setAccessibleName("Hilfe");
    connect(helpButton, &QToolButton::clicked, this, &Ribbon::helpRequested);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 2, 6, 0);
    titleRow->addWidget(tabs, 0, Qt::AlignBottom);
    titleRow->addWidget(captionLabel, 1);
    titleRow->addWidget(helpButton);

    menuPage->setObjectName("menuPage");
    menuPage->setAttribute(Qt::WA_StyledBackground);
    menuPage->setStyleSheet("#menuPage { background: #f7f9fc; border-top: 1px solid #c8d3e0;"
                                  " border-bottom: 1px solid #c8d3e0; }");
    groups->setContentsMargins(4, 4, 4, 2);
    groups->setSpacing(2);
    groups->addStretch(1);
    menuPage->setLayout(groups);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addWidget(menuPage);
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event)
{
    // Enter presses a focused command button as Space does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QToolButton*>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Ribbon::setCaption(const QString& caption)
{
    captionLabel->setText(caption);
}

QString Ribbon::caption() const
{
    return captionLabel->text();
}

void Ribbon::addGroup(const QString& title, const QList<QAction*>& commands)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    for (QAction* command : commands) {
        if (command != commands.first())
            buttons->addWidget(separator());
        buttons->addWidget(largeButton(command));
    }

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName("RibbonGroupTitle");
    titleLabel->setFont(captionFont(titleLabel->font()));
    titleLabel->setAlignment(Qt::AlignCenter);
    setTextColor(titleLabel, QColor(0x5a, 0x6b, 0x80));

    auto* group = new QVBoxLayout;
    group->setSpacing(2);
    group->addLayout(buttons);
    group->addWidget(titleLabel);

    // groups go before the closing stretch, with a separator between two.
    const int end = groups->count() - 1;
    if (end > 0)
        groups->insertWidget(end, separator());
    groups->insertLayout(groups->count() - 1, group);
}

QToolButton* Ribbon::largeButton(QAction* command)
{
    // The button keeps the "&" of the caption, so it shows and answers to its
    // access letter.
    auto* button = new QToolButton;
    button->setProperty(CommandButtonProperty, true);
    button->setObjectName("RibbonButton" + command->objectName());
    button->setText(twoLineCaption(command->text()));
    button->setIcon(command->icon());
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(52);
    button->setFont(captionFont(button->font()));
    button->setAccessibleName(QString(command->text()).remove('&'));
    button->setEnabled(command->isEnabled());
    // A command that shows a panel stays pressed while its panel shows.
    button->setCheckable(command->isCheckable());
    button->setChecked(command->isChecked());
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, command, [button, command] {
        command->trigger();
        button->setChecked(command->isChecked());
    });
    connect(command, &QAction::changed, button, [button, command] {
        button->setEnabled(command->isEnabled());
        button->setChecked(command->isChecked());
    });
    return button;
}

} // namespace spacelens::gui
