/*
 * Builds the main window as a ribbon of actions above a stacked widget that holds the six panels
 * in TMainPanel order, so that showing a panel is a change of index. The constructor builds the
 * window first and then sets up the crash reporter, temp folders and settings; the destructor
 * writes the settings back to the same QSettings store. Settings flow from the store into the
 * window's fields and then into the settings panel's boxes, whose toggles write the fields back.
 * An application-wide event filter catches key presses for Escape and F1.
 */
#include "app/form_main.h"

#include "app/crash_reporter.h"
#include "app/help_document.h"
#include "app/info_panel.h"
#include "app/ribbon.h"
#include "app/settings_panel.h"
#include "app/settings_store.h"
#include "core/oneclick/temp_files.h"
#include "core/platform/platform.h"
#include "duplicates/duplicates_panel.h"
#include "oneclick/oneclick_panel.h"
#include "storage_views/storage_panel.h"
#include "update/update_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace spacelens::gui {

namespace {

// Loading, saving and the crash-report account all use this one organisation and application name,
// so they meet the same store.
QSettings Store()
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Spacelens"));
}

} // namespace

TFormMain::TFormMain(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), OpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      HelpFolders(HelpDocumentFolders())
{
    // The build must come first, since every later step uses the ribbon or the panels that it
    // creates.
    BuildWindow();

    // 1. Crash reports of earlier runs go out; this run's would be written.
    const std::string version = platform::ShortVersionText(platform::GetProgramVersion());
    {
        // The store is open only while the crash-report account is read from it.
        QSettings store(Store());
        CrashReporter = std::make_unique<TCrashReporter>(
            platform::AppDataDir(), version, CrashReportAccount(store, QProcessEnvironment::systemEnvironment()));
    }
    // 2.
    IsScanning = false;
    CancelAction = false;
    // 3.
    Ribbon->SetCaption(QString::fromStdString("Spacelens - Professional Edition v" + version));
    // 4. Without a home folder there is no place for it; it stays empty.
    AppDataDir = platform::AppDataDir();
    // 5.
    UserTemp = GetUserTempDir();
    WinTemp = GetWindowsTempDir();
    // 6.
    LoadSettings();
    // 9.
    LMDSimplePanelOneclick->SelectFirstDriveIfNone();
    // 10.
    platform::RefreshDriveList(DriveList);
    // 11. The storage panel shows whatever the settings chose.
    if (!arguments.isEmpty())
        ShowPanel(TMainPanel::Drives);
}

TFormMain::~TFormMain()
{
    // Removes the application-wide filter installed in BuildWindow before the window goes away.
    qApp->removeEventFilter(this);
    SaveSettings();
}

QAction* TFormMain::Command(const char* name, const QString& caption, const QString& icon)
{
    // The icon is found by name in the resources, e.g. "storage" gives
    // ":/resources/icons/storage.svg"; the window is the action's parent and owns it.
    auto* action = new QAction(QIcon(":/resources/icons/" + icon + ".svg"), caption, this);
    action->setObjectName(name);
    return action;
}

void TFormMain::BuildWindow()
{
    setWindowTitle("Spacelens");
    setMinimumSize(MainWindowMinimumWidth, MainWindowMinimumHeight);
    resize(1100, 760);

    // The ampersand marks each caption's mnemonic letter.
    Action1 = Command("Action1", "&Speicherbelegung", "storage");
    Action2 = Command("Action2", "&Dateiduplikate", "duplicates");
    Action3 = Command("Action3", "&Einstellungen", "settings");
    Action4 = Command("Action4", "&Hilfe", "help");
    Action5 = Command("Action5", "&Info", "info");
    Action6 = Command("Action6", "&Drucken", "print");
    Action7 = Command("Action7", "&Update-Assistent", "update");
    Action8 = Command("Action8", "&Aktualisieren", "refresh");
    Action9 = Command("Action9", "&Exportieren", "export");
    Action10 = Command("Action10", "&One-click KLARO", "oneclick");

    Ribbon = new TRibbon;
    Ribbon->AddGroup("Tuning", {Action1, Action2, Action10});
    Ribbon->AddGroup("Optionen", {Action3});
    Ribbon->AddGroup("Ansicht", {Action8, Action9, Action6});
    Ribbon->AddGroup("Aktualisierung", {Action7});
    Ribbon->AddGroup("Hilfe", {Action4, Action5});

    Panels = new QStackedWidget;
    Panels->setObjectName("MainPanels");
    // Added in the order of TMainPanel, so the index is the panel.
    Panels->addWidget(LMDSimplePanelDrives = new TStoragePanel);
    Panels->addWidget(LMDSimplePanelDuplicates = new TDuplicatesPanel);
    Panels->addWidget(LMDSimplePanelSettings = new TSettingsPanel);
    Panels->addWidget(LMDSimplePanelOneclick = new TOneclickPanel);
    Panels->addWidget(LMDSimplePanelUpdate = new TUpdatePanel);
    Panels->addWidget(LMDSimplePanelInfo = new TInfoPanel);
    Panels->setCurrentIndex(static_cast<int>(TMainPanel::Drives));

    auto* client = new QWidget;
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Ribbon);
    // Stretch factor 1 gives the panels all the height that the ribbon leaves.
    column->addWidget(Panels, 1);
    setCentralWidget(client);

    connect(Action1, &QAction::triggered, this, [this] { ShowPanel(TMainPanel::Drives); });
    connect(Action2, &QAction::triggered, this, [this] { ShowPanel(TMainPanel::Duplicates); });
    connect(Action3, &QAction::triggered, this, [this] { ShowPanel(TMainPanel::Settings); });
    connect(Action10, &QAction::triggered, this, [this] { ShowPanel(TMainPanel::Oneclick); });
    connect(Action7, &QAction::triggered, this, [this] { ShowPanel(TMainPanel::Update); });
    connect(Action5, &QAction::triggered, this, [this] { ShowPanel(TMainPanel::Info); });
    // Help opens a document rather than a panel.
    connect(Action4, &QAction::triggered, this, &TFormMain::Action4Execute);
    // The ribbon's help request goes through the same action, so the button, the ribbon and F1 all
    // end in Action4Execute.
    connect(Ribbon, &TRibbon::HelpRequested, Action4, &QAction::trigger);
    connect(LMDSimplePanelInfo, &TInfoPanel::LinkActivated, this, [this](const QUrl& url) { OpenUrl(url); });
    ConnectSettingsPanel();

    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
}

void TFormMain::ConnectSettingsPanel()
{
    // The pairs keep each other opposite, so the second box of a pair alone
    // decides its field.
    const TSettingsPanel* settings = LMDSimplePanelSettings;
    connect(settings->FlatCheckBoxSettingsLargeIcons, &QCheckBox::toggled, this, [this](bool on) { LargeIcons = on; });
    connect(settings->FlatCheckBoxSettingsAbsolute, &QCheckBox::toggled, this,
            [this](bool on) { AbsUtilization = on; });
    connect(settings->FlatCheckBoxSettingsSave, &QCheckBox::toggled, this, [this](bool on) { SaveConfig = on; });
    connect(settings->FlatCheckBoxSettingsIgnore, &QCheckBox::toggled, this,
            [this](bool on) { IgnoreZerofiles = on; });
    connect(settings->FlatCheckBoxSettingsUpdate, &QCheckBox::toggled, this, [this](bool on) { CheckUpdate = on; });
}

void TFormMain::ShowAtStart()
{
    // The window is centred on its screen before it is maximised, which gives it a centred normal
    // geometry; without a screen it keeps its place.
    if (const QScreen* shown = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), shown->availableGeometry()));
    showMaximized();
}

void TFormMain::ShowPanel(TMainPanel panel)
{
    Panels->setCurrentIndex(static_cast<int>(panel));
}

TMainPanel TFormMain::VisiblePanel() const
{
    // The index maps back to TMainPanel because the panels were added in its order.
    return static_cast<TMainPanel>(Panels->currentIndex());
}

void TFormMain::LoadSettings()
{
    // The current splitter widths and one-click options are passed in as the starting values for
    // ReadSettings.
    TSettingsValues values;
    values.DrivesMenuWidth = LMDSimplePanelDrives->Splitter->MenuWidth();
    values.DuplicatesMenuWidth = LMDSimplePanelDuplicates->Splitter->MenuWidth();
    values.OneclickMenuWidth = LMDSimplePanelOneclick->Splitter->MenuWidth();
    values.Oneclick = LMDSimplePanelOneclick->Options();
    {
        QSettings store(Store());
        // The store closes at the end of this block, before any value is applied.
        ReadSettings(store, values);
    }

    const TGeneralSettings& general = values.General;
    IgnoreZerofiles = general.IgnoreZerofiles;
    CheckUpdate = general.CheckUpdate;
    LargeIcons = general.LargeIcons;
    AbsUtilization = general.AbsUtilization;
    SaveConfig = general.SaveConfig;
    LMDSimplePanelDrives->Splitter->SetMenuWidth(values.DrivesMenuWidth);
    LMDSimplePanelDuplicates->Splitter->SetMenuWidth(values.DuplicatesMenuWidth);
    LMDSimplePanelOneclick->Splitter->SetMenuWidth(values.OneclickMenuWidth);
    // A menu code that names no panel leaves the panel shown before, which is the storage panel at
    // start.
    if (const auto panel = PanelOfCurrentMenu(values.CurrentMenu))
        ShowPanel(*panel);
    LMDSimplePanelOneclick->SetOptions(values.Oneclick);
    // The boxes are set last, once every field holds its loaded value.
    ApplySettings();
}

void TFormMain::ApplySettings()
{
    // Setting a box runs its reaction only when its state changes; the
    // reactions then agree with the fields just read.
    const bool large = LargeIcons, absolute = AbsUtilization, ignore = IgnoreZerofiles, update = CheckUpdate,
               save = SaveConfig;
    // The fields are copied above because each setChecked may emit toggled, and its reaction may
    // change a field before that field has been applied.
    TSettingsPanel* settings = LMDSimplePanelSettings;
    // Each pair gets its opposite box first and its connected box second, so the connected box's
    // state and its field end as read.
    settings->FlatCheckBoxSettingsSmallIcons->setChecked(!large);
    settings->FlatCheckBoxSettingsLargeIcons->setChecked(large);
    settings->FlatCheckBoxSettingsRelative->setChecked(!absolute);
    settings->FlatCheckBoxSettingsAbsolute->setChecked(absolute);
    settings->FlatCheckBoxSettingsIgnore->setChecked(ignore);
    settings->FlatCheckBoxSettingsUpdate->setChecked(update);
    settings->FlatCheckBoxSettingsSave->setChecked(save);
}

void TFormMain::SaveSettings()
{
    TSettingsValues values;
    // Brace initialisation fills TGeneralSettings in its member order, so this list must follow
    // that order.
    values.General = {IgnoreZerofiles, CheckUpdate, LargeIcons, AbsUtilization, SaveConfig};
    values.DrivesMenuWidth = LMDSimplePanelDrives->Splitter->MenuWidth();
    values.DuplicatesMenuWidth = LMDSimplePanelDuplicates->Splitter->MenuWidth();
    values.OneclickMenuWidth = LMDSimplePanelOneclick->Splitter->MenuWidth();
    values.CurrentMenu = CurrentMenuCode(VisiblePanel());
    values.Oneclick = LMDSimplePanelOneclick->Options();
    QSettings store(Store());
    // A failed write is only logged, and the close goes on.
    if (!WriteSettings(store, values))
        qWarning("Die Einstellungen konnten nicht in %s gespeichert werden.", qPrintable(store.fileName()));
}

void TFormMain::Action4Execute()
{
    // A missing document is not reported.
    const QString document = FindHelpDocument(HelpFolders);
    // An empty path means that no help document was found in HelpFolders.
    if (!document.isEmpty())
        OpenUrl(QUrl::fromLocalFile(document));
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // A key that the focused control ignores travels on to its parents; only
    // its first delivery counts.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focused = focusWidget();
        // A press counts only in this window, and only for the focused control, or for the window
        // itself when nothing has focus.
        if (widget->window() == this && widget == (focused ? focused : this))
            KeyDown(static_cast<QKeyEvent*>(event)->key());
    }
    // The filter never consumes the event, so the focused control still receives the key.
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::KeyDown(int key)
{
    // Escape only sets CancelAction; stopping is left to the code that reads the flag.
    if (key == Qt::Key_Escape)
        CancelAction = true;
    else if (key == Qt::Key_F1)
        Action4->trigger();
}

void TFormMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The base handling runs for every change, and only window-state changes go on past this
    // point.
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Back from minimised into a normal window: 350 pixels narrower, never
    // below the minimum width.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates fullSize = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    // A restore into a maximised or full-screen state is left alone; resize is bounded by
    // setMinimumSize, so a narrow window stops at MainWindowMinimumWidth.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & fullSize))
        resize(width() - RestoreNarrowing, height());
}

} // namespace spacelens::gui
