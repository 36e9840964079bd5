/*
 * Builds the main window: a ribbon of commands above a stack of six panels, with one AppState and
 * one WorkerRunner shared by all of them. The constructor reads the drives, builds the commands,
 * panels and connections, and starts the crash reporter before it loads the settings. While the
 * runner is busy, setCommandsBusy turns off panel switching and help, and readDrives puts off
 * drive changes until the run ends. Settings go through one QSettings store in loadSettings and
 * saveSettings, and the destructor saves them once more.
 */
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
#include "common/steady_line.h"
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

// Each call makes a new QSettings with the same organisation and application names, so every read
// and write addresses the same store.
QSettings settingsStore()
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Spacelens"));
}

} // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
{
    // Every panel lists the drives from here; they are read again on
    // "Aktualisieren" and whenever something is mounted or unmounted.
    platform::RefreshDriveList(state.driveList);
    // The opener is kept in state so another one can be put in its place. Its bool result decides
    // whether openHelp and the info panel's link handler show a warning.
    state.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    state.helpFolders = helpDocumentFolders();
    // Must come before watchMounts and loadSettings, which use the panels this call creates.
    buildWindow();
    watchMounts();

    // Crash reports of earlier runs go out; this run's would be written.
    const std::string version = platform::ShortVersionText(platform::GetProgramVersion());
    {
        // This store closes at the end of the block, before loadSettings opens its own on the same
        // names.
        QSettings store(settingsStore());
        crashReporter = std::make_unique<CrashReporter>(
            platform::AppDataDir(), version, crashReportAccount(store, QProcessEnvironment::systemEnvironment()));
    }
    ribbon->setCaption(QString::fromStdString("Spacelens - Professional Edition v" + version));
    // Without a home folder there is no place for it; it stays empty.
    state.appDataDir = platform::AppDataDir();
    state.userTemp = UserTempFolderKey();
    state.systemTemp = SystemTempFolderKey();
    // Runs after the panels exist, because it writes restored widths, options and the shown panel
    // straight into them.
    loadSettings();
    // Marks that guard files are kept at once, not only when the window closes.
    connect(duplicatesPanel->folderTree, &FolderCheckTree::referenceFoldersChanged, this, &MainWindow::saveSettings);
    oneclickPanel->selectFirstDriveIfNone();
    // A folder named on the command line opens in the storage panel, if its
    // tree can reach it; otherwise the panel the settings chose stays.
    if (!arguments.isEmpty()) {
        // Overrides the panel that loadSettings restored.
        showPanel(MainPanel::Drives);
        storagePanel->selectFolder(arguments.first());
    }
    // Read after loadSettings has restored the settings.
    if (state.checkUpdate)
        updatePanel->startCheckAtStart();
}

MainWindow::~MainWindow()
{
    // The application-wide filter goes first, so no key reaches keyDown while the window is being
    // torn down. Then the settings, including the panel on show, are written one last time.
    qApp->removeEventFilter(this);
    saveSettings();
}

QAction* MainWindow::createCommand(const char* name, const QString& caption, const QString& icon)
{
    // For example, icon "print" gives :/resources/icons/print.svg. The window is the action's
    // parent, and the object name lets tests find it.
    auto* action = new QAction(QIcon(":/resources/icons/" + icon + ".svg"), caption, this);
    action->setObjectName(name);
    return action;
}

void MainWindow::buildWindow()
{
    setWindowTitle("Spacelens");
    setMinimumSize(MainWindowMinimumWidth, MainWindowMinimumHeight);
    // A default size for the normal window; showAtStart later shrinks it to fit the screen.
    resize(1100, 760);
    // Commands come first, because buildPanels puts them into the ribbon groups and the connect
    // calls need both commands and panels.
    createCommands();
    buildPanels();
    connectCommands();
    connectViewCommands();
    // No other command while an operation runs.
    connect(&runner, &WorkerRunner::busyChanged, this, &MainWindow::setCommandsBusy);
    // Built after buildPanels, since it takes the panel stack.
    statusLine = new StatusLine(*panels, runner);
    statusBar()->addWidget(new SteadyLine(statusLine), 1);
    statusBar()->setAccessibleName("Statusleiste");

    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
    qApp->installEventFilter(new EnterClicksButtons(this));
}

void MainWindow::createCommands()
{
    storageAction = createCommand("storageAction", "&Speicherbelegung", "storage");
    duplicatesAction = createCommand("duplicatesAction", "&Dateiduplikate", "duplicates");
    settingsAction = createCommand("settingsAction", "&Einstellungen", "settings");
    helpAction = createCommand("helpAction", "&Hilfe", "help");
    infoAction = createCommand("infoAction", "&Info", "info");
    // Every command its own access letter, so that Alt and the letter run it.
    printAction = createCommand("printAction", "D&rucken", "print");
    updateAction = createCommand("updateAction", "&Update-Assistent", "update");
    refreshAction = createCommand("refreshAction", "&Aktualisieren", "refresh");
    exportAction = createCommand("exportAction", "E&xportieren", "export");
    oneclickAction = createCommand("oneclickAction", "&One-click KLARO", "oneclick");

    // The panel commands show which panel is open.
    auto* panelCommands = new QActionGroup(this);
    // One exclusive group, so checking one panel command unchecks the others. Storage starts
    // checked because the stack starts on the storage panel.
    for (QAction* command : panelActions()) {
        command->setCheckable(true);
        panelCommands->addAction(command);
    }
    storageAction->setChecked(true);

    auto* quitAction = new QAction("Beenden", this);
    quitAction->setObjectName("quitAction");
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    // Added to the window itself, so Ctrl+Q works even though no ribbon group holds the command.
    addAction(quitAction);
}

void MainWindow::buildPanels()
{
    ribbon = new Ribbon;
    ribbon->addGroup("Tuning", {storageAction, duplicatesAction, oneclickAction});
    ribbon->addGroup("Optionen", {settingsAction});
    ribbon->addGroup("Ansicht", {refreshAction, exportAction, printAction});
    ribbon->addGroup("Aktualisierung", {updateAction});
    ribbon->addGroup("Hilfe", {helpAction, infoAction});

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
    // The stretch factor 1 gives all the spare height to the panels; the ribbon keeps its own
    // height.
    column->addWidget(panels, 1);
    setCentralWidget(client);
}

void MainWindow::connectCommands()
{
    connect(storageAction, &QAction::triggered, this, [this] { showPanel(MainPanel::Drives); });
    connect(duplicatesAction, &QAction::triggered, this, [this] { showPanel(MainPanel::Duplicates); });
    connect(settingsAction, &QAction::triggered, this, [this] { showPanel(MainPanel::Settings); });
    connect(oneclickAction, &QAction::triggered, this, [this] { showPanel(MainPanel::Oneclick); });
    // Every time the update command runs, it starts a fresh check as well as showing the panel.
    connect(updateAction, &QAction::triggered, this, [this] {
        showPanel(MainPanel::Update);
        updatePanel->startCheck();
    });
    // Brings a newly found version to the front. When the update panel is already shown, it is
    // skipped, because triggering the command would start the check again.
    connect(updatePanel, &UpdatePanel::newerVersionFound, this, [this] {
        if (visiblePanel() != MainPanel::Update)
            updateAction->trigger();
    });
    connect(updatePanel, &UpdatePanel::updateStarted, this, [this] {
        // Writes the settings before the window closes, rather than leaving that to the
        // destructor.
        saveSettings();
        close();
    });
    connect(infoAction, &QAction::triggered, this, [this] { showPanel(MainPanel::Info); });
    connect(helpAction, &QAction::triggered, this, &MainWindow::openHelp);
    // The ribbon's own help request runs the same command as F1 does.
    connect(ribbon, &Ribbon::helpRequested, helpAction, &QAction::trigger);
    connect(infoPanel, &InfoPanel::linkActivated, this, [this](const QUrl& url) {
        if (!state.openUrl(url))
            QMessageBox::warning(this, "Spacelens",
                                 "Die Adresse " + url.toDisplayString() +
                                     " konnte nicht geöffnet werden. Es ist kein Programm dafür eingerichtet.");
    });
    // Files deleted from a result list leave the storage panel's figures.
    connect(duplicatesPanel, &DuplicatesPanel::filesDeleted, storagePanel, &StoragePanel::forgetDeletedFiles);
    connect(oneclickPanel, &OneclickPanel::filesDeleted, storagePanel, &StoragePanel::forgetDeletedFiles);
    connect(settingsPanel, &SettingsPanel::settingsChanged, this, &MainWindow::applySettings);
    // Exclusions take effect and are stored straight away, without waiting for the window to
    // close.
    connect(settingsPanel->exclusionList, &ExclusionList::patternsChanged, this, [this] {
        applyExclusions(settingsPanel->exclusionList->patterns());
        saveSettings();
    });
}

void MainWindow::connectViewCommands()
{
    // The returned slot looks up the visible panel when it runs, not when it is connected, so
    // Export and Print always act on the panel currently on show.
    const auto onShow = [this](void (ViewPanel::*command)()) {
        return [this, command] { (visibleViewPanel()->*command)(); };
    };
    connect(refreshAction, &QAction::triggered, this, [this] {
        // The drives are read first, so the refreshed view uses the current drive list.
        readDrives();
        visibleViewPanel()->refreshView();
    });
    connect(exportAction, &QAction::triggered, this, onShow(&ViewPanel::exportView));
    connect(printAction, &QAction::triggered, this, onShow(&ViewPanel::printView));
    // Each widget in the stack is taken as a ViewPanel. Its own change signal, a switch of panel,
    // and the first call below all recompute which view commands are enabled.
    for (int i = 0; i < panels->count(); ++i)
        connect(static_cast<ViewPanel*>(panels->widget(i)), &ViewPanel::viewCommandsChanged, this,
                &MainWindow::updateViewCommands);
    connect(panels, &QStackedWidget::currentChanged, this, &MainWindow::updateViewCommands);
    updateViewCommands();
}

ViewPanel* MainWindow::visibleViewPanel() const
{
    return static_cast<ViewPanel*>(panels->currentWidget());
}

void MainWindow::updateViewCommands()
{
    // While an operation runs, only an export that the panel on show offers
    // for what it has found so far.
    const ViewPanel* shown = visibleViewPanel();
    const bool idle = !runner.isBusy();
    // Export stays enabled during a run, but refresh and print wait for the run to end.
    refreshAction->setEnabled(idle && shown->canRefresh());
    exportAction->setEnabled(shown->canExport());
    printAction->setEnabled(idle && shown->canPrint());
}

void MainWindow::setCommandsBusy(bool busy)
{
    // No other panel and no second operation while one runs.
    for (QAction* command : panelActions())
        command->setEnabled(!busy);
    helpAction->setEnabled(!busy);
    updateViewCommands();
    // Drives that came or went during the run.
    if (!busy && drivesPending)
        readDrives();
}

void MainWindow::watchMounts()
{
    mountWatch = std::make_unique<platform::MountTableWatch>();
    // A negative handle means no watch is available. mountNotifier then stays null, and the drives
    // are read again only on Aktualisieren.
    if (mountWatch->Handle() < 0)
        return;
    // Mounts come in bursts (a stick with three partitions): one look after
    // the last of them.
    mountPause.setSingleShot(true);
    mountPause.setInterval(MountPauseMs);
    connect(&mountPause, &QTimer::timeout, this, &MainWindow::readDrives);
    mountNotifier = new QSocketNotifier(mountWatch->Handle(), QSocketNotifier::Exception, this);
    mountNotifier->setObjectName("mountNotifier");
    // Each notification restarts the single-shot timer. For example, three partitions appearing
    // 100 ms apart lead to one readDrives, 300 ms after the third.
    connect(mountNotifier, &QSocketNotifier::activated, this, [this] { mountPause.start(); });
}

bool MainWindow::readDrives()
{
    // A run walks the drives it was started on; the change waits for its end.
    if (runner.isBusy()) {
        // Remembered, so setCommandsBusy reads the drives again once the run ends.
        drivesPending = true;
        return false;
    }
    drivesPending = false;
    std::vector<std::string> drives;
    platform::RefreshDriveList(drives);
    // An unchanged list returns false and leaves the panels and the signal alone.
    if (drives == state.driveList)
        return false;
    // The one-click list stands for the same drives, by position: it keeps
    // its drive where that is still there.
    const int selected = oneclickPanel->driveList->selectedDrive();
    const std::string selectedRoot =
        selected >= 0 && size_t(selected) < state.driveList.size() ? state.driveList[size_t(selected)] : std::string();
    state.driveList = std::move(drives);
    storagePanel->setDrives();
    duplicatesPanel->setDrives();
    oneclickPanel->driveList->setDrives(state.driveList);
    const auto kept = std::find(state.driveList.begin(), state.driveList.end(), selectedRoot);
    if (kept != state.driveList.end())
        oneclickPanel->driveList->selectDrive(int(kept - state.driveList.begin()));
    else
        oneclickPanel->selectFirstDriveIfNone();
    emit drivesChanged();
    return true;
}

void MainWindow::applySettings(const GeneralSettings& settings)
{
    state.largeIcons = settings.largeIcons;
    state.absUtilization = settings.absUtilization;
    state.saveConfig = settings.saveConfig;
    state.ignoreZerofiles = settings.ignoreZerofiles;
    state.checkUpdate = settings.checkUpdate;
    state.trashOnDelete = settings.trashOnDelete;
    // Size-on-disk is passed only to the storage panel; it is not kept in state.
    storagePanel->setSizeMeasure(settings.sizeOnDisk ? SizeMeasure::OnDisk : SizeMeasure::FileSize);
    storagePanel->setLargeIcons(settings.largeIcons);
    duplicatesPanel->resultMenu->setDeleteKeyTrashes(settings.trashOnDelete);
    oneclickPanel->menu->setDeleteKeyTrashes(settings.trashOnDelete);
}

void MainWindow::applyExclusions(const std::vector<std::string>& patterns)
{
    // The list holds usable patterns only.
    state.excluded = {};
    // The set was emptied first, so patterns that were removed do not linger. The storage panel
    // receives the size the set has after the adds.
    for (const std::string& pattern : patterns)
        state.excluded.Add(pattern);
    storagePanel->showExclusionsActive(state.excluded.size());
}

void MainWindow::showAtStart()
{
    // Fitting comes before maximising, so the normal geometry, used when the window is restored,
    // already lies inside the screen.
    if (const QScreen* shown = screen())
        fitScreen(shown->availableGeometry());
    showMaximized();
}

void MainWindow::fitScreen(const QRect& available)
{
    // A screen smaller than the minimum size gets a smaller minimum, so the
    // window never opens partly off-screen.
    setMinimumSize(minimumSizeOn(available.size()));
    resize(size().boundedTo(available.size()));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available));
}

QList<QAction*> MainWindow::panelActions() const
{
    // In the order of MainPanel.
    return {storageAction, duplicatesAction, settingsAction, oneclickAction, updateAction, infoAction};
}

void MainWindow::showPanel(MainPanel panel)
{
    panels->setCurrentIndex(static_cast<int>(panel));
    // Keeps the ribbon in step when the panel is changed from code. setChecked does not emit
    // triggered, so showPanel is not called again.
    panelActions().at(static_cast<int>(panel))->setChecked(true);
}

MainPanel MainWindow::visiblePanel() const
{
    // Relies on the stack order matching MainPanel.
    return static_cast<MainPanel>(panels->currentIndex());
}

void MainWindow::loadSettings()
{
    SettingsValues values;
    // The values are pre-filled with what the panels hold now, so anything readSettings leaves
    // untouched keeps its present value.
    values.drivesMenuWidth = storagePanel->splitter->menuWidth();
    values.duplicatesMenuWidth = duplicatesPanel->splitter->menuWidth();
    values.oneclickMenuWidth = oneclickPanel->splitter->menuWidth();
    values.oneclick = oneclickPanel->options();
    {
        QSettings store(settingsStore());
        readSettings(store, values);
    }

    state.updateServer = values.updateServer;
    storagePanel->splitter->setMenuWidth(values.drivesMenuWidth);
    duplicatesPanel->splitter->setMenuWidth(values.duplicatesMenuWidth);
    oneclickPanel->splitter->setMenuWidth(values.oneclickMenuWidth);
    // Codes outside 1 to 4 leave the current panel; for example, a stored 3 opens the settings
    // panel.
    if (const auto panel = panelOfCurrentMenu(values.currentMenu))
        showPanel(*panel);
    oneclickPanel->setOptions(values.oneclick);
    duplicatesPanel->folderTree->setReferenceFolders(values.referenceFolderKeys);
    settingsPanel->exclusionList->setPatterns(values.exclusionPatterns);
    // The exclusions are applied explicitly, not left to a signal from setPatterns.
    applyExclusions(values.exclusionPatterns);
    settingsPanel->setSettings(values.general);
}

void MainWindow::saveSettings()
{
    SettingsValues values;
    values.general = settingsPanel->currentSettings();
    values.drivesMenuWidth = storagePanel->splitter->menuWidth();
    values.duplicatesMenuWidth = duplicatesPanel->splitter->menuWidth();
    values.oneclickMenuWidth = oneclickPanel->splitter->menuWidth();
    // The update and info panels are stored as 1, so they reopen as the storage panel.
    values.currentMenu = currentMenuCode(visiblePanel());
    values.oneclick = oneclickPanel->options();
    values.referenceFolderKeys = duplicatesPanel->folderTree->referenceFolderKeys();
    values.exclusionPatterns = settingsPanel->exclusionList->patterns();
    QSettings store(settingsStore());
    // A failed write only logs the file name; the program goes on.
    if (!writeSettings(store, values))
        qWarning("Die Einstellungen konnten nicht in %s gespeichert werden.", qPrintable(store.fileName()));
}

void MainWindow::openHelp()
{
    // A missing document is not reported.
    const QString document = findHelpDocument(state.helpFolders);
    // An empty result, meaning no folder in state.helpFolders yielded a document, does nothing.
    if (!document.isEmpty())
        if (!state.openUrl(QUrl::fromLocalFile(document)))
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
        // A key that a control ignores is delivered again to its parents. Comparing against the
        // focus widget (or the window itself when nothing has focus) counts only the first
        // delivery. The window() check leaves out keys meant for dialogs.
        if (widget->window() == this && widget == (focused ? focused : this) && !repeatedHelp)
            keyDown(key->key());
    }
    // The event goes on to the base class's filter, so the focused control still receives the key.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyDown(int key)
{
    if (key == Qt::Key_Escape)
        runner.cancel();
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
    // For example, a window restored from minimised at width 1100 becomes 750 wide. resize never
    // goes below the minimum width, so it ends up at 850. Restoring to maximised or full screen is
    // not narrowed.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & fullSize))
        resize(width() - RestoreNarrowing, height());
}

} // namespace spacelens::gui
