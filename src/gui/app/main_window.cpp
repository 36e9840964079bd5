#include "app/main_window.h"

#include "crash_reports/crash_reporter.h"
#include "help/help_document.h"
#include "info/info_panel.h"
#include "app/ribbon.h"
#include "app/status_line.h"
#include "settings/exclusion_list.h"
#include "settings/settings_panel.h"
#include "settings/settings_store.h"
#include "common/enter_clicks_buttons.h"
#include "core/oneclick/temp_files.h"
#include "core/platform/platform.h"
#include "duplicates/duplicates_panel.h"
#include "duplicates/folder_check_tree.h"
#include "oneclick/drive_list.h"
#include "oneclick/oneclick_panel.h"
#include "results/result_menu.h"
#include "storage_views/storage_panel.h"
#include "update/update_panel.h"

#include <QAction>
#include <QMessageBox>
#include <QStatusBar>
#include <QDir>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace spacelens::gui {

namespace {

QSettings Store()
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Spacelens"));
}

} // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
{
    // Every panel lists the drives from here; they are read again on
    // "Aktualisieren" and whenever something is mounted or unmounted.
    platform::RefreshDriveList(state.DriveList);
    state.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    state.HelpFolders = HelpDocumentFolders();
    BuildWindow();
    WatchMounts();

    // Crash reports of earlier runs go out; this run's would be written.
    const std::string version = platform::ShortVersionText(platform::GetProgramVersion());
    {
        QSettings store(Store());
        crashReporter = std::make_unique<CrashReporter>(
            platform::AppDataDir(), version, CrashReportAccount(store, QProcessEnvironment::systemEnvironment()));
    }
    ribbon->SetCaption(QString::fromStdString("Spacelens - Professional Edition v" + version));
    // Without a home folder there is no place for it; it stays empty.
    state.AppDataDir = platform::AppDataDir();
    state.UserTemp = UserTempFolderKey();
    state.SystemTemp = SystemTempFolderKey();
    LoadSettings();
    // Marks that guard files are kept at once, not only when the window closes.
    connect(duplicatesPanel->folderTree, &FolderCheckTree::ReferenceFoldersChanged, this, &MainWindow::SaveSettings);
    oneclickPanel->SelectFirstDriveIfNone();
    // A folder named on the command line opens in the storage panel, if its
    // tree can reach it; otherwise the panel the settings chose stays.
    if (!arguments.isEmpty()) {
        ShowPanel(MainPanel::Drives);
        storagePanel->SelectFolder(arguments.first());
    }
    if (state.CheckUpdate)
        updatePanel->StartCheckAtStart();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    SaveSettings();
}

QAction* MainWindow::Command(const char* name, const QString& caption, const QString& icon)
{
    auto* action = new QAction(QIcon(":/resources/icons/" + icon + ".svg"), caption, this);
    action->setObjectName(name);
    return action;
}

void MainWindow::BuildWindow()
{
    setWindowTitle("Spacelens");
    setMinimumSize(MainWindowMinimumWidth, MainWindowMinimumHeight);
    resize(1100, 760);
    CreateCommands();
    BuildPanels();
    ConnectCommands();
    ConnectViewCommands();
    // No other command while an operation runs.
    connect(&runner, &WorkerRunner::BusyChanged, this, &MainWindow::SetCommandsBusy);
    statusLine = new StatusLine(*panels, runner);
    statusBar()->addWidget(statusLine, 1);
    statusBar()->setAccessibleName("Statusleiste");

    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
    qApp->installEventFilter(new EnterClicksButtons(this));
}

void MainWindow::CreateCommands()
{
    storageAction = Command("storageAction", "&Speicherbelegung", "storage");
    duplicatesAction = Command("duplicatesAction", "&Dateiduplikate", "duplicates");
    settingsAction = Command("settingsAction", "&Einstellungen", "settings");
    helpAction = Command("helpAction", "&Hilfe", "help");
    infoAction = Command("infoAction", "&Info", "info");
    // Every command its own access letter, so that Alt and the letter run it.
    printAction = Command("printAction", "D&rucken", "print");
    updateAction = Command("updateAction", "&Update-Assistent", "update");
    refreshAction = Command("refreshAction", "&Aktualisieren", "refresh");
    exportAction = Command("exportAction", "E&xportieren", "export");
    oneclickAction = Command("oneclickAction", "&One-click KLARO", "oneclick");

    // The panel commands show which panel is open.
    auto* panelCommands = new QActionGroup(this);
    for (QAction* command : PanelCommands()) {
        command->setCheckable(true);
        panelCommands->addAction(command);
    }
    storageAction->setChecked(true);

    auto* quitAction = new QAction("Beenden", this);
    quitAction->setObjectName("quitAction");
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    addAction(quitAction);
}

void MainWindow::BuildPanels()
{
    ribbon = new Ribbon;
    ribbon->AddGroup("Tuning", {storageAction, duplicatesAction, oneclickAction});
    ribbon->AddGroup("Optionen", {settingsAction});
    ribbon->AddGroup("Ansicht", {refreshAction, exportAction, printAction});
    ribbon->AddGroup("Aktualisierung", {updateAction});
    ribbon->AddGroup("Hilfe", {helpAction, infoAction});

    panels = new QStackedWidget;
    panels->setObjectName("MainPanels");
    // Added in the order of MainPanel, so the index is the panel.
    panels->addWidget(storagePanel = new StoragePanel(state, runner));
    panels->addWidget(duplicatesPanel = new DuplicatesPanel(state, runner));
    panels->addWidget(settingsPanel = new SettingsPanel);
    panels->addWidget(oneclickPanel = new OneclickPanel(state, runner));
    panels->addWidget(updatePanel = new UpdatePanel(state));
    panels->addWidget(infoPanel = new InfoPanel);
    panels->setCurrentIndex(static_cast<int>(MainPanel::Drives));

    auto* client = new QWidget;
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ribbon);
    column->addWidget(panels, 1);
    setCentralWidget(client);
}

void MainWindow::ConnectCommands()
{
    connect(storageAction, &QAction::triggered, this, [this] { ShowPanel(MainPanel::Drives); });
    connect(duplicatesAction, &QAction::triggered, this, [this] { ShowPanel(MainPanel::Duplicates); });
    connect(settingsAction, &QAction::triggered, this, [this] { ShowPanel(MainPanel::Settings); });
    connect(oneclickAction, &QAction::triggered, this, [this] { ShowPanel(MainPanel::Oneclick); });
    connect(updateAction, &QAction::triggered, this, [this] {
        ShowPanel(MainPanel::Update);
        updatePanel->StartCheck();
    });
    connect(updatePanel, &UpdatePanel::NewerVersionFound, this, [this] {
        if (VisiblePanel() != MainPanel::Update)
            updateAction->trigger();
    });
    connect(updatePanel, &UpdatePanel::UpdateStarted, this, [this] {
        SaveSettings();
        close();
    });
    connect(infoAction, &QAction::triggered, this, [this] { ShowPanel(MainPanel::Info); });
    connect(helpAction, &QAction::triggered, this, &MainWindow::OpenHelp);
    connect(ribbon, &Ribbon::HelpRequested, helpAction, &QAction::trigger);
    connect(infoPanel, &InfoPanel::LinkActivated, this, [this](const QUrl& url) {
        if (!state.OpenUrl(url))
            QMessageBox::warning(this, "Spacelens",
                                 "Die Adresse " + url.toDisplayString() +
                                     " konnte nicht geöffnet werden. Es ist kein Programm dafür eingerichtet.");
    });
    // Files deleted from a result list leave the storage panel's figures.
    connect(duplicatesPanel, &DuplicatesPanel::FilesDeleted, storagePanel, &StoragePanel::ForgetDeletedFiles);
    connect(oneclickPanel, &OneclickPanel::FilesDeleted, storagePanel, &StoragePanel::ForgetDeletedFiles);
    connect(settingsPanel, &SettingsPanel::SettingsChanged, this, &MainWindow::ApplySettings);
    connect(settingsPanel->exclusionList, &ExclusionList::PatternsChanged, this, [this] {
        ApplyExclusions(settingsPanel->exclusionList->Patterns());
        SaveSettings();
    });
}

void MainWindow::ConnectViewCommands()
{
    const auto onShow = [this](void (ViewPanel::*command)()) {
        return [this, command] { (VisibleViewPanel()->*command)(); };
    };
    connect(refreshAction, &QAction::triggered, this, [this] {
        ReadDrives();
        VisibleViewPanel()->Refresh();
    });
    connect(exportAction, &QAction::triggered, this, onShow(&ViewPanel::Export));
    connect(printAction, &QAction::triggered, this, onShow(&ViewPanel::Print));
    for (int i = 0; i < panels->count(); ++i)
        connect(static_cast<ViewPanel*>(panels->widget(i)), &ViewPanel::ViewCommandsChanged, this,
                &MainWindow::UpdateViewCommands);
    connect(panels, &QStackedWidget::currentChanged, this, &MainWindow::UpdateViewCommands);
    UpdateViewCommands();
}

ViewPanel* MainWindow::VisibleViewPanel() const
{
    return static_cast<ViewPanel*>(panels->currentWidget());
}

void MainWindow::UpdateViewCommands()
{
    // While an operation runs, only an export that the panel on show offers
    // for what it has found so far.
    const ViewPanel* shown = VisibleViewPanel();
    const bool idle = !runner.Busy();
    refreshAction->setEnabled(idle && shown->CanRefresh());
    exportAction->setEnabled(shown->CanExport());
    printAction->setEnabled(idle && shown->CanPrint());
}

void MainWindow::SetCommandsBusy(bool busy)
{
    // No other panel and no second operation while one runs.
    for (QAction* command : PanelCommands())
        command->setEnabled(!busy);
    helpAction->setEnabled(!busy);
    UpdateViewCommands();
    // Drives that came or went during the run.
    if (!busy && drivesPending)
        ReadDrives();
}

void MainWindow::WatchMounts()
{
    mountWatch = std::make_unique<platform::MountTableWatch>();
    if (mountWatch->Handle() < 0)
        return;
    // Mounts come in bursts (a stick with three partitions): one look after
    // the last of them.
    mountPause.setSingleShot(true);
    mountPause.setInterval(MountPauseMs);
    connect(&mountPause, &QTimer::timeout, this, &MainWindow::ReadDrives);
    mountNotifier = new QSocketNotifier(mountWatch->Handle(), QSocketNotifier::Exception, this);
    mountNotifier->setObjectName("mountNotifier");
    connect(mountNotifier, &QSocketNotifier::activated, this, [this] { mountPause.start(); });
}

bool MainWindow::ReadDrives()
{
    // A run walks the drives it was started on; the change waits for its end.
    if (runner.Busy()) {
        drivesPending = true;
        return false;
    }
    drivesPending = false;
    std::vector<std::string> drives;
    platform::RefreshDriveList(drives);
    if (drives == state.DriveList)
        return false;
    // The one-click list stands for the same drives, by position: it keeps
    // its drive where that is still there.
    const int selected = oneclickPanel->driveList->SelectedDrive();
    const std::string selectedRoot =
        selected >= 0 && size_t(selected) < state.DriveList.size() ? state.DriveList[size_t(selected)] : std::string();
    state.DriveList = std::move(drives);
    storagePanel->SetDrives();
    duplicatesPanel->SetDrives();
    oneclickPanel->driveList->SetDrives(state.DriveList);
    const auto kept = std::find(state.DriveList.begin(), state.DriveList.end(), selectedRoot);
    if (kept != state.DriveList.end())
        oneclickPanel->driveList->SelectDrive(int(kept - state.DriveList.begin()));
    else
        oneclickPanel->SelectFirstDriveIfNone();
    emit DrivesChanged();
    return true;
}

void MainWindow::ApplySettings(const GeneralSettings& settings)
{
    state.LargeIcons = settings.LargeIcons;
    state.AbsUtilization = settings.AbsUtilization;
    state.SaveConfig = settings.SaveConfig;
    state.IgnoreZerofiles = settings.IgnoreZerofiles;
    state.CheckUpdate = settings.CheckUpdate;
    state.TrashOnDelete = settings.TrashOnDelete;
    storagePanel->SetSizeMeasure(settings.SizeOnDisk ? SizeMeasure::OnDisk : SizeMeasure::FileSize);
    storagePanel->SetLargeIcons(settings.LargeIcons);
    duplicatesPanel->resultMenu->SetDeleteKeyTrashes(settings.TrashOnDelete);
    oneclickPanel->menu->SetDeleteKeyTrashes(settings.TrashOnDelete);
}

void MainWindow::ApplyExclusions(const std::vector<std::string>& patterns)
{
    // The list holds usable patterns only.
    state.Excluded = {};
    for (const std::string& pattern : patterns)
        state.Excluded.Add(pattern);
    storagePanel->ShowExclusionsActive(state.Excluded.size());
}

void MainWindow::ShowAtStart()
{
    if (const QScreen* shown = screen())
        FitScreen(shown->availableGeometry());
    showMaximized();
}

void MainWindow::FitScreen(const QRect& available)
{
    // A screen smaller than the minimum size gets a smaller minimum, so the
    // window never opens partly off-screen.
    setMinimumSize(MinimumSizeOn(available.size()));
    resize(size().boundedTo(available.size()));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available));
}

QList<QAction*> MainWindow::PanelCommands() const
{
    // In the order of MainPanel.
    return {storageAction, duplicatesAction, settingsAction, oneclickAction, updateAction, infoAction};
}

void MainWindow::ShowPanel(MainPanel panel)
{
    panels->setCurrentIndex(static_cast<int>(panel));
    PanelCommands().at(static_cast<int>(panel))->setChecked(true);
}

MainPanel MainWindow::VisiblePanel() const
{
    return static_cast<MainPanel>(panels->currentIndex());
}

void MainWindow::LoadSettings()
{
    SettingsValues values;
    values.DrivesMenuWidth = storagePanel->splitter->MenuWidth();
    values.DuplicatesMenuWidth = duplicatesPanel->splitter->MenuWidth();
    values.OneclickMenuWidth = oneclickPanel->splitter->MenuWidth();
    values.Oneclick = oneclickPanel->Options();
    {
        QSettings store(Store());
        ReadSettings(store, values);
    }

    state.UpdateServer = values.UpdateServer;
    storagePanel->splitter->SetMenuWidth(values.DrivesMenuWidth);
    duplicatesPanel->splitter->SetMenuWidth(values.DuplicatesMenuWidth);
    oneclickPanel->splitter->SetMenuWidth(values.OneclickMenuWidth);
    if (const auto panel = PanelOfCurrentMenu(values.CurrentMenu))
        ShowPanel(*panel);
    oneclickPanel->SetOptions(values.Oneclick);
    duplicatesPanel->folderTree->SetReferenceFolders(values.ReferenceFolders);
    settingsPanel->exclusionList->SetPatterns(values.ExclusionPatterns);
    ApplyExclusions(values.ExclusionPatterns);
    settingsPanel->SetSettings(values.General);
}

void MainWindow::SaveSettings()
{
    SettingsValues values;
    values.General = settingsPanel->Settings();
    values.DrivesMenuWidth = storagePanel->splitter->MenuWidth();
    values.DuplicatesMenuWidth = duplicatesPanel->splitter->MenuWidth();
    values.OneclickMenuWidth = oneclickPanel->splitter->MenuWidth();
    values.CurrentMenu = CurrentMenuCode(VisiblePanel());
    values.Oneclick = oneclickPanel->Options();
    values.ReferenceFolders = duplicatesPanel->folderTree->ReferenceFolders();
    values.ExclusionPatterns = settingsPanel->exclusionList->Patterns();
    QSettings store(Store());
    if (!WriteSettings(store, values))
        qWarning("Die Einstellungen konnten nicht in %s gespeichert werden.", qPrintable(store.fileName()));
}

void MainWindow::OpenHelp()
{
    // A missing document is not reported.
    const QString document = FindHelpDocument(state.HelpFolders);
    if (!document.isEmpty())
        if (!state.OpenUrl(QUrl::fromLocalFile(document)))
            QMessageBox::warning(this, "Spacelens",
                                 "Das Hilfedokument " + QDir::toNativeSeparators(document) +
                                     " konnte nicht geöffnet werden. Es ist kein Programm zum Anzeigen von "
                                     "PDF-Dateien eingerichtet.");
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A key that the focused control ignores travels on to its parents; only
    // its first delivery counts.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focused = focusWidget();
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding F1 opens the help once.
        const bool repeatedHelp = key->isAutoRepeat() && key->key() == Qt::Key_F1;
        if (widget->window() == this && widget == (focused ? focused : this) && !repeatedHelp)
            KeyDown(key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::KeyDown(int key)
{
    if (key == Qt::Key_Escape)
        runner.Cancel();
    else if (key == Qt::Key_F1)
        helpAction->trigger();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Back from minimised into a normal window: 350 pixels narrower, never
    // below the minimum width.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates fullSize = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & fullSize))
        resize(width() - RestoreNarrowing, height());
}

} // namespace spacelens::gui
