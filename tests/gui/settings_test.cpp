// The settings store through the real window and a temporary configuration
// folder, and the settings panel's paired check boxes.
#include "app/main_window.h"
#include "settings/settings_panel.h"
#include "settings/settings_store.h"
#include "common/side_panel_splitter.h"
#include "duplicates/duplicates_panel.h"
#include "gui_test_main.h"
#include "oneclick/oneclick_panel.h"
#include "storage_views/storage_panel.h"

#include <QCheckBox>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// A new QSettings on a fixed organization and application pair. The tests seed through it, and
// read back through it, the values the window writes.
QSettings settingsStore()
{
    return QSettings("Korvane", "Spacelens");
}

void storeSettings(const QVariantMap& values)
{
    QSettings store = settingsStore();
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
    // sync flushes the seeded values to storage before the test starts the window that reads them.
    store.sync();
}

QVariant storedValue(const QString& name)
{
    return settingsStore().value(name);
}

// Where a user clicks a check box: on its square.
void clickBox(QCheckBox* box)
{
    // x = 8 lands on the indicator square at the left, not on the label. For a box 20 pixels high
    // the click goes to (8, 10).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// One flag per settings check box, filled by checkedBoxes in field order: small, large, relative,
// absolute, save, ignore, update.
struct BoxStates {
    bool small, large, relative, absolute, save, ignore, update;
};

BoxStates checkedBoxes(const TestWindow& window)
{
    // Each box is found by its object name below the SettingsPanel; test::child is expected to
    // fail if a name is missing.
    const auto checked = [&window](const char* box) {
        return test::child<QCheckBox>(window.find<SettingsPanel>(), box)->isChecked();
    };
    return {checked("smallIconsBox"),   checked("largeIconsBox"),       checked("relativeBox"),
            checked("absoluteBox"),     checked("saveSettingsBox"),     checked("ignoreEmptyFilesBox"),
            checked("checkUpdateBox")};
}

// Every one-click key must exist in the store after a first run, whatever its value; the list has
// 15 names.
const QStringList OneclickValueNames{
    "OneclickDrive", "OneclickDuplicates", "OneclickDuplicatesFilename", "OneclickDuplicatesFiledate",
    "OneclickDuplicatesFileattributes", "OneclickDuplicatesFilesize", "OneclickDuplicatesDate",
    "OneclickDuplicatesMinSize", "OneclickDuplicatesMethod", "OneclickBigs", "OneclickBigsSize", "OneclickTemp",
    "OneclickTempUser", "OneclickTempWindows", "OneclickTempOthers"};

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and every data row, so each starts from
    // test::clearSettings().
    void init() { test::clearSettings(); }

    void firstRunTakesDefaultsAndWritesEverything()
    {
        TestWindow window;
        QVERIFY(window->appState().ignoreZerofiles && window->appState().checkUpdate && window->appState().largeIcons && window->appState().saveConfig);
        QVERIFY(!window->appState().absUtilization);
        QVERIFY(window->appState().trashOnDelete);
        QVERIFY(test::child<QCheckBox>(window.find<SettingsPanel>(), "trashOnDeleteBox")->isChecked());
        const BoxStates boxes = checkedBoxes(window);
        QVERIFY(!boxes.small && boxes.large && boxes.relative && !boxes.absolute);
        QVERIFY(boxes.save && boxes.ignore && boxes.update);
        QCOMPARE(window->visiblePanel(), MainPanel::Drives);
        QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 250);
        const bool hasDrives = !window.find<OneclickPanel>()->drives().empty();
        // The stored values are checked only after the window has closed.
        window.close();

        // CurrentMenu 1 goes with the Drives panel shown above. OneclickDrive is 0 when a drive
        // was listed and -1 when the list was empty.
        const QVariantMap expected{{"IgnoreZerofiles", 1}, {"CheckUpdate", 1},     {"LargeIcons", 1},
                                   {"AbsUtilization", 0},  {"SaveConfig", 1},      {"DrivesMenuWidth", 250},
                                   {"DuplicatesMenuWidth", 250}, {"OneclickMenuWidth", 250}, {"CurrentMenu", 1},
                                   {"OneclickDrive", hasDrives ? 0 : -1}, {"OneclickDuplicatesFilesize", 1},
                                   {"OneclickDuplicatesFilename", 0}, {"OneclickBigsSize", 1}, {"TrashOnDelete", 1}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(storedValue(it.key()).toInt(), it.value().toInt());
        // QVERIFY2 prints the missing key's name on failure.
        for (const QString& name : OneclickValueNames)
            QVERIFY2(settingsStore().contains(name), qPrintable(name));
    }

    // The first window is changed through the UI and destroyed at the closing brace. A second
    // window must then bring every change back.
    void changedSettingsComeBackAtTheNextStart()
    {
        {
            TestWindow window;
            // Ribbon buttons are found as "RibbonButton" plus the action name. The settings panel
            // is shown first so the boxes can take real clicks.
            QTest::mouseClick(window->findChild<QWidget*>("RibbonButtonsettingsAction"), Qt::LeftButton);
            SettingsPanel* panel = window.find<SettingsPanel>();
            // Checking small icons unchecks large icons, and checking absolute unchecks relative.
            // That is why the second window expects large and relative off.
            clickBox(test::child<QCheckBox>(panel, "smallIconsBox"));
            clickBox(test::child<QCheckBox>(panel, "absoluteBox"));
            clickBox(test::child<QCheckBox>(panel, "ignoreEmptyFilesBox"));
            clickBox(test::child<QCheckBox>(panel, "checkUpdateBox"));
            clickBox(test::child<QCheckBox>(panel, "trashOnDeleteBox"));
            window.find<StoragePanel>()->splitter->setMenuWidth(300);
            window.find<DuplicatesPanel>()->splitter->setMenuWidth(320);
            window.find<OneclickPanel>()->splitter->setMenuWidth(340);
            // Starts from the default options, so tempUser keeps its default; the second window
            // checks it as true.
            StoredOneclickOptions options;
            options.duplicatesFilesize = false;
            options.duplicatesMinSize = 4;
            options.bigsSize = 6;
            options.tempOthers = false;
            window.find<OneclickPanel>()->setOptions(options);
            // The one-click panel is the last one shown, and it is the panel expected at the next
            // start.
            QTest::mouseClick(window->findChild<QWidget*>("RibbonButtononeclickAction"), Qt::LeftButton);
        }
        TestWindow window;
        QVERIFY(!window->appState().largeIcons && window->appState().absUtilization && !window->appState().ignoreZerofiles && !window->appState().checkUpdate);
        const BoxStates boxes = checkedBoxes(window);
        QVERIFY(boxes.small && !boxes.large && !boxes.relative && boxes.absolute);
        QVERIFY(!boxes.ignore && !boxes.update && boxes.save);
        QVERIFY(!window->appState().trashOnDelete);
        QVERIFY(!test::child<QCheckBox>(window.find<SettingsPanel>(), "trashOnDeleteBox")->isChecked());
        QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 300);
        QCOMPARE(window.find<DuplicatesPanel>()->splitter->menuWidth(), 320);
        QCOMPARE(window.find<OneclickPanel>()->splitter->menuWidth(), 340);
        QCOMPARE(window->visiblePanel(), MainPanel::Oneclick);
        const StoredOneclickOptions& options = window.find<OneclickPanel>()->options();
        QVERIFY(!options.duplicatesFilesize && !options.tempOthers && options.tempUser);
        QCOMPARE(options.duplicatesMinSize, 4);
        QCOMPARE(options.bigsSize, 6);
    }

    // Turning SaveConfig off stops the layout from being written or read, while one-click options
    // are still written. Width 300 and CurrentMenu 2 stay as seeded, BigsSize becomes 5, and the
    // next start still shows Drives, width 250 and BigsSize 1.
    void withoutSaveConfigLayoutIsNeitherWrittenNorRead()
    {
        storeSettings({{"SaveConfig", 1}, {"DrivesMenuWidth", 300}, {"CurrentMenu", 2}, {"OneclickBigsSize", 4}});
        {
            TestWindow window;
            // CurrentMenu 2 opens the duplicates panel, showing the seeded layout was read while
            // SaveConfig was on.
            QCOMPARE(window->visiblePanel(), MainPanel::Duplicates);
            QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 300);
            QTest::mouseClick(window->findChild<QWidget*>("RibbonButtonsettingsAction"), Qt::LeftButton);
            clickBox(test::child<QCheckBox>(window.find<SettingsPanel>(), "saveSettingsBox"));
            QVERIFY(!window->appState().saveConfig);
            window.find<StoragePanel>()->splitter->setMenuWidth(400);
            StoredOneclickOptions options = window.find<OneclickPanel>()->options();
            options.bigsSize = 5;
            window.find<OneclickPanel>()->setOptions(options);
        }
        QCOMPARE(storedValue("SaveConfig").toInt(), 0);
        QCOMPARE(storedValue("DrivesMenuWidth").toInt(), 300); // kept from the earlier run
        QCOMPARE(storedValue("CurrentMenu").toInt(), 2);
        QCOMPARE(storedValue("OneclickBigsSize").toInt(), 5); // written all the same

        TestWindow window;
        QVERIFY(!window->appState().saveConfig);
        QVERIFY(!test::child<QCheckBox>(window.find<SettingsPanel>(), "saveSettingsBox")->isChecked());
        QCOMPARE(window->visiblePanel(), MainPanel::Drives);
        QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 250);
        QCOMPARE(window.find<OneclickPanel>()->options().bigsSize, 1); // but not read
    }

    // Each row names a ribbon action and the CurrentMenu it should leave in the store. The update
    // and info panels store 1, the same as storage.
    void currentMenuOfTheLastPanel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("stored");
        QTest::newRow("Speicherbelegung") << "storageAction" << 1;
        QTest::newRow("Dateiduplikate") << "duplicatesAction" << 2;
        QTest::newRow("Einstellungen") << "settingsAction" << 3;
        QTest::newRow("One-click KLARO") << "oneclickAction" << 4;
        QTest::newRow("Update-Assistent") << "updateAction" << 1;
        QTest::newRow("Info") << "infoAction" << 1;
    }

    void currentMenuOfTheLastPanel()
    {
        QFETCH(QString, action);
        QFETCH(int, stored);
        // Seeding 3 means a row expecting 1 shows the value was rewritten at close, not left from
        // the seed.
        storeSettings({{"CurrentMenu", 3}});
        {
            TestWindow window;
            QTest::mouseClick(window->findChild<QWidget*>("RibbonButton" + action), Qt::LeftButton);
        }
        QCOMPARE(storedValue("CurrentMenu").toInt(), stored);
    }

    // Each row stores one raw value under a key and expects readSettings to yield the given field.
    // Examples: "300.5" and 40 give width 250 while 150 is accepted, "4294967298" gives
    // CurrentMenu 0, BigsSize 7 gives 1, method 3 is kept and -1 gives 0, and drive -5 gives -1.
    void malformedValueFallsBackToItsDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expected");
        // Switches take numbers and "true" or "false" words, spaces and case ignored. Any other
        // word, or a list, gives the switch's default.
        QTest::newRow("switch as word") << "LargeIcons" << QVariant("ja") << "LargeIcons" << 1;
        QTest::newRow("switch as list") << "AbsUtilization" << QVariant(QStringList{"1", "0"}) << "AbsUtilization" << 0;
        QTest::newRow("any non-zero number is on") << "AbsUtilization" << QVariant(7) << "AbsUtilization" << 1;
        QTest::newRow("switch written true") << "AbsUtilization" << QVariant("true") << "AbsUtilization" << 1;
        QTest::newRow("switch written False") << "LargeIcons" << QVariant(" False") << "LargeIcons" << 0;
        QTest::newRow("number with fraction") << "DrivesMenuWidth" << QVariant("300.5") << "DrivesMenuWidth" << 250;
        QTest::newRow("width below the minimum") << "DrivesMenuWidth" << QVariant(40) << "DrivesMenuWidth" << 250;
        QTest::newRow("width beyond any screen") << "OneclickMenuWidth" << QVariant(99999) << "OneclickMenuWidth" << 250;
        QTest::newRow("width at the minimum") << "DuplicatesMenuWidth" << QVariant(150) << "DuplicatesMenuWidth" << 150;
        QTest::newRow("number beyond 32 bits") << "CurrentMenu" << QVariant("4294967298") << "CurrentMenu" << 0;
        QTest::newRow("list position too large") << "OneclickBigsSize" << QVariant(7) << "OneclickBigsSize" << 1;
        QTest::newRow("list position negative") << "OneclickDuplicatesMethod" << QVariant(-1)
                                                << "OneclickDuplicatesMethod" << 0;
        QTest::newRow("last list position") << "OneclickDuplicatesMethod" << QVariant(3) << "OneclickDuplicatesMethod"
                                            << 3;
        QTest::newRow("drive below 0") << "OneclickDrive" << QVariant(-5) << "OneclickDrive" << -1;
    }

    void malformedValueFallsBackToItsDefault()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(int, expected);
        // SaveConfig is on so the layout keys are read as well.
        storeSettings({{"SaveConfig", 1}, {name, value}});
        SettingsValues values;
        // Widths are preset to 250, the value every rejected width row expects.
        values.drivesMenuWidth = values.duplicatesMenuWidth = values.oneclickMenuWidth = 250;
        QSettings store = settingsStore();
        readSettings(store, values);

        // Maps each key name to the field it is read into, so one test body can check any row.
        const QMap<QString, int> read{{"LargeIcons", values.general.largeIcons},
                                      {"AbsUtilization", values.general.absUtilization},
                                      {"DrivesMenuWidth", values.drivesMenuWidth},
                                      {"DuplicatesMenuWidth", values.duplicatesMenuWidth},
                                      {"OneclickMenuWidth", values.oneclickMenuWidth},
                                      {"CurrentMenu", values.currentMenu},
                                      {"OneclickBigsSize", values.oneclick.bigsSize},
                                      {"OneclickDuplicatesMethod", values.oneclick.duplicatesMethod},
                                      {"OneclickDrive", values.oneclick.drive}};
        // Guards against a row naming a field missing from the map, where value() would quietly
        // return 0.
        QVERIFY(read.contains(field));
        QCOMPARE(read.value(field), expected);
    }

    // A SaveConfig written as the word "false" counts as off, so the seeded width 333 is ignored.
    // At close, unknown keys are removed, the CrashReport group is kept, and SaveConfig is written
    // back as the number 0.
    void saveConfigWrittenAsWordAndUnknownKeysDropped()
    {
        storeSettings({{"SaveConfig", "false"}, {"DrivesMenuWidth", 333}, {"Unbekannt", 5}, {"Alt/Breite", 1},
               {"CrashReport/SmtpServer", "smtps://mail.example.org:465"}});
        {
            TestWindow window;
            QVERIFY(!window->appState().saveConfig);
            QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 250);
        }
        QSettings store = settingsStore();
        QVERIFY(!store.contains("Unbekannt") && !store.contains("Alt/Breite"));
        QCOMPARE(store.value("CrashReport/SmtpServer").toString(), "smtps://mail.example.org:465");
        QCOMPARE(store.value("SaveConfig").toInt(), 0);
    }

    // Reference folders are stored byte for byte, non-ASCII bytes included, and are written even
    // with saveConfig off. On reading, a relative path, one without a trailing separator and an
    // empty entry are all dropped, leaving only the original four.
    void referenceFoldersKeepEveryByteAndOnlyAbsoluteFolders()
    {
        const std::vector<std::string> folders{"/a b/", "/n\xe4me/", "/100%/", "/\xc3\xa4/"};
        {
            SettingsValues values;
            values.general.saveConfig = false; // guards files: kept all the same
            values.referenceFolderKeys = folders;
            QSettings store = settingsStore();
            QVERIFY(writeSettings(store, values));
        }
        QStringList stored = storedValue("ReferenceFolders").toStringList();
        QCOMPARE(stored.size(), 4);
        // Three invalid entries are appended after the four valid ones so the read must filter
        // them out.
        stored << "relative/" << "/no-separator" << "";
        storeSettings({{"ReferenceFolders", stored}});
        SettingsValues read;
        QSettings store = settingsStore();
        readSettings(store, read);
        QCOMPARE(read.referenceFolderKeys, folders);
    }

    // Only an http or https address with a host and no query is taken; anything else falls back to
    // the default. Leading and trailing spaces are trimmed first, as the port row shows.
    void updateServerIsAnHttpOrHttpsAddress_data()
    {
        QTest::addColumn<QVariant>("value"); // invalid: not stored
        QTest::addColumn<QString>("expected");
        const QString fallback = "https://update.korvane.de";
        QTest::newRow("not stored") << QVariant() << fallback;
        QTest::newRow("https with a path") << QVariant("https://example.org/spacelens") << "https://example.org/spacelens";
        QTest::newRow("http with a port") << QVariant(" http://127.0.0.1:8080 ") << "http://127.0.0.1:8080";
        QTest::newRow("no scheme") << QVariant("update.korvane.de") << fallback;
        QTest::newRow("ftp") << QVariant("ftp://example.org") << fallback;
        QTest::newRow("no host") << QVariant("https://") << fallback;
        QTest::newRow("with a query") << QVariant("https://example.org/?a=b") << fallback;
        QTest::newRow("a number") << QVariant(8080) << fallback;
    }

    void updateServerIsAnHttpOrHttpsAddress()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QSettings store = settingsStore();
        store.remove("UpdateServer");
        if (value.isValid())
            store.setValue("UpdateServer", value);
        SettingsValues values;
        // Preset to a different address, so a fallback row shows readSettings replaced the field
        // instead of keeping it.
        values.updateServer = "https://elsewhere.example";
        readSettings(store, values);
        QCOMPARE(values.updateServer, expected);
        // Read only: a first run does not write the address.
        store.remove("UpdateServer");
        // writeSettings must leave UpdateServer out of the store, even though the field holds an
        // address.
        writeSettings(store, values);
        QVERIFY(!store.contains("UpdateServer"));
    }

    // An unreadable SaveConfig counts as on yet keeps the layout unread, so CurrentMenu 2 and
    // width 333 are ignored. An unreadable switch such as "falsch" gives its default.
    void malformedValuesInTheWindow()
    {
        storeSettings({{"SaveConfig", "nein"}, {"LargeIcons", "falsch"}, {"CurrentMenu", 2}, {"DrivesMenuWidth", 333}});
        {
            TestWindow window;
            // An unreadable "SaveConfig" counts as missing: on, and the layout unread.
            QVERIFY(window->appState().saveConfig && window->appState().largeIcons);
            QCOMPARE(window->visiblePanel(), MainPanel::Drives);
            QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 250);
        }
        // Only CurrentMenu is overwritten; the other keys stay as the first window left them.
        storeSettings({{"CurrentMenu", "zwei"}});
        TestWindow window;
        QCOMPARE(window->visiblePanel(), MainPanel::Drives);
        QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 250);
    }

    // Each row names the box to toggle, its paired box, and whether the toggle is a Space key
    // press instead of a click.
    void pairedCheckBoxesKeepExactlyOneChecked_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Große Symbole, checked") << "largeIconsBox" << "smallIconsBox"
                                                << false;
        QTest::newRow("Kleine Symbole") << "smallIconsBox" << "largeIconsBox" << false;
        QTest::newRow("Relative Auslastung, checked")
            << "relativeBox" << "absoluteBox" << false;
        QTest::newRow("Absolute Auslastung by key")
            << "absoluteBox" << "relativeBox" << true;
    }

    void pairedCheckBoxesKeepExactlyOneChecked()
    {
        QFETCH(QString, box);
        QFETCH(QString, partner);
        QFETCH(bool, byKey);
        TestWindow window;
        QTest::mouseClick(window->findChild<QWidget*>("RibbonButtonsettingsAction"), Qt::LeftButton);
        auto* clicked = window->findChild<QCheckBox*>(box);
        auto* other = window->findChild<QCheckBox*>(partner);
        // Three rounds toggle the box on, off and on again from its start state. Each round checks
        // that the partner takes the opposite state and that the app state follows.
        for (int round = 0; round < 3; ++round) {
            const bool before = clicked->isChecked();
            if (byKey)
                QTest::keyClick(clicked, Qt::Key_Space);
            else
                clickBox(clicked);
            QCOMPARE(clicked->isChecked(), !before);
            QCOMPARE(other->isChecked(), before);
            const BoxStates boxes = checkedBoxes(window);
            QCOMPARE(window->appState().largeIcons, boxes.large);
            QCOMPARE(window->appState().absUtilization, boxes.absolute);
            // After every toggle exactly one box of each pair is checked.
            QVERIFY(boxes.small != boxes.large && boxes.relative != boxes.absolute);
        }
    }
};

SPACELENS_GUI_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
