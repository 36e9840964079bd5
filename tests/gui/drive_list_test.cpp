// The drive list follows the drives: "Aktualisieren" reads it again, and a
// drive mounted or unmounted while the program runs appears in or leaves
// the storage panel's tree and overview and the one-click list by itself.
// The test mounts an ext4 image through a loop device in a mount namespace
// of its own, which needs root; elsewhere it is skipped.
#include "app/main_window.h"
#include "core/analysis/keys.h"
#include "gui_test_main.h"
#include "oneclick/drive_list.h"
#include "oneclick/oneclick_panel.h"
#include "storage_views/drive_chart.h"
#include "storage_views/folder_tree.h"
#include "storage_views/storage_panel.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include <sched.h>
#include <sys/mount.h>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// Made before the application and its threads, so that every thread and
// every command the test starts shares it.
bool privateMounts = false;

// An ext4 file system in an image file, mounted at the folder: a drive.
bool mountDrive(const QString& image, const QString& at)
{
    const QByteArray command = "truncate -s 8M '" + QFile::encodeName(image) + "' && mkfs.ext4 -q -F '" +
                               QFile::encodeName(image) + "' >/dev/null 2>&1 && mount -o loop '" +
                               QFile::encodeName(image) + "' '" + QFile::encodeName(at) + "' 2>/dev/null";
    return std::system(command.constData()) == 0;
}

bool unmount(const QString& at)
{
    return ::umount2(QFile::encodeName(at).constData(), 0) == 0;
}

// Where the drive is listed: the drive list, the tree, the overview, the
// one-click list; all or none of them.
QStringList placesListing(const TestWindow& window, const std::string& drive)
{
    QStringList places;
    const std::vector<std::string>& drives = window->appState().driveList;
    if (std::find(drives.begin(), drives.end(), drive) != drives.end())
        places << "Laufwerksliste";
    const QTreeWidgetItem* computer = window.find<StoragePanel>()->folderTree->topLevelItem(0);
    for (int i = 0; i < computer->childCount(); ++i)
        if (computer->child(i)->text(0) == "Laufwerk " + driveLabel(drive))
            places << "Ordnerbaum";
    const std::vector<std::string>& bars = window.find<StoragePanel>()->driveChart->barDrives();
    if (std::find(bars.begin(), bars.end(), drive) != bars.end())
        places << "Laufwerksübersicht";
    const DriveList* oneclick = window.find<OneclickPanel>()->driveList;
    for (int i = 0; i < oneclick->topLevelItemCount(); ++i)
        if (oneclick->topLevelItem(i)->data(0, Qt::UserRole).toString() == QString::fromStdString(drive))
            places << "One-click";
    return places;
}

const QStringList Everywhere{"Laufwerksliste", "Ordnerbaum", "Laufwerksübersicht", "One-click"};

} // namespace

class DriveListTest : public QObject {
    Q_OBJECT

private slots:
    void init() { test::clearSettings(); }

    void refreshReadsTheDrivesAgain()
    {
        if (!privateMounts)
            QSKIP("cannot make a mount namespace here (needs root)");
        QTemporaryDir dir;
        const QString usb = QDir(dir.path()).canonicalPath() + "/usb";
        QVERIFY(QDir().mkpath(usb));
        const std::string drive = FolderKey(usb.toStdString());
        TestWindow window;
        QVERIFY(window.find<QSocketNotifier>("mountNotifier"));
        window.find<QSocketNotifier>("mountNotifier")->setEnabled(false); // only "Aktualisieren" reads them
        QVERIFY(placesListing(window, drive).isEmpty());

        if (!mountDrive(dir.filePath("disk.img"), usb))
            QSKIP("cannot mount an ext4 image here (needs a loop device)");
        QTest::qWait(MountPauseMs * 2);
        QVERIFY(placesListing(window, drive).isEmpty());
        window.find<QAction>("refreshAction")->trigger();
        QCOMPARE(placesListing(window, drive), Everywhere);

        // Selected and scanned, then gone with its mount point: the tree
        // falls back to "Dieser Computer" and the drive's results go with it.
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(panel->selectFolder(usb));
        QTRY_VERIFY(panel->folderTree->isEnabled());
        panel->startDeepScan();
        QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy() && panel->folderTree->isEnabled(), 20000);
        QVERIFY(UsableRecord(window.find<StoragePanel>()->folderRecords(), drive));
        QVERIFY(unmount(usb));
        QVERIFY(QDir().rmdir(usb));
        window.find<QAction>("refreshAction")->trigger();
        QVERIFY(placesListing(window, drive).isEmpty());
        QVERIFY(!window.find<StoragePanel>()->folderRecords().count(drive));
        QCOMPARE(panel->folderTree->selectedFolder(), QString());
        QTRY_COMPARE(panel->views->currentWidget(), panel->driveChart);
    }

    // A run walks the drives it started on: a change waits for its end.
    void drivesThatChangeDuringARunFollowAfterIt()
    {
        if (!privateMounts)
            QSKIP("cannot make a mount namespace here (needs root)");
        QTemporaryDir dir;
        const QString usb = QDir(dir.path()).canonicalPath() + "/usb";
        QVERIFY(QDir().mkpath(usb));
        const std::string drive = FolderKey(usb.toStdString());
        TestWindow window;
        window.find<QSocketNotifier>("mountNotifier")->setEnabled(false);
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(panel->selectFolder(QDir(dir.path()).canonicalPath()));
        QTRY_VERIFY(panel->folderTree->isEnabled());
        if (!mountDrive(dir.filePath("disk.img"), usb))
            QSKIP("cannot mount an ext4 image here (needs a loop device)");
        panel->startDeepScan();
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(!window->readDrives());
        QVERIFY(placesListing(window, drive).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy(), 20000);
        QCOMPARE(placesListing(window, drive), Everywhere);
        QVERIFY(unmount(usb));
    }

    void mountsAreNoticedWhileTheProgramRuns()
    {
        if (!privateMounts)
            QSKIP("cannot make a mount namespace here (needs root)");
        QTemporaryDir dir;
        const QString usb = QDir(dir.path()).canonicalPath() + "/usb";
        QVERIFY(QDir().mkpath(usb));
        const std::string drive = FolderKey(usb.toStdString());
        TestWindow window;
        QVERIFY(window.find<QSocketNotifier>("mountNotifier") && window.find<QSocketNotifier>("mountNotifier")->isEnabled());
        QCOMPARE(window.find<QSocketNotifier>("mountNotifier")->type(), QSocketNotifier::Exception);
        QSignalSpy changed(&*window, &MainWindow::drivesChanged);

        if (!mountDrive(dir.filePath("disk.img"), usb))
            QSKIP("cannot mount an ext4 image here (needs a loop device)");
        QTRY_COMPARE_WITH_TIMEOUT(placesListing(window, drive), Everywhere, 5000);
        QCOMPARE(changed.count(), 1);
        QVERIFY(unmount(usb));
        QTRY_VERIFY_WITH_TIMEOUT(placesListing(window, drive).isEmpty(), 5000);
        QCOMPARE(changed.count(), 2);
        // Nothing changed: nothing to tell.
        QVERIFY(!window->readDrives());
        QCOMPARE(changed.count(), 2);
    }
};

int main(int argc, char** argv)
{
    privateMounts = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    DriveListTest test;
    return spacelens::gui::test::runGuiTest(test, argc, argv);
}

#include "drive_list_test.moc"
