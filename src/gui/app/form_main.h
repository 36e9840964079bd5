#pragma once
// The main window: it holds the run-time state of the program, the ribbon
// and the six main panels, and handles the window's keys and size rules.
#include "app/main_panel.h"
#include "core/analysis/file_category.h"
#include "core/analysis/folder_data.h"

#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QStackedWidget;

namespace spacelens::gui {

class TCrashReporter;
class TDuplicatesPanel;
class TInfoPanel;
class TOneclickPanel;
class TRibbon;
class TSettingsPanel;
class TStoragePanel;
class TUpdatePanel;

inline constexpr int MainWindowMinimumWidth = 850;
inline constexpr int MainWindowMinimumHeight = 640;
inline constexpr int RestoreNarrowing = 350;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name.
    explicit TFormMain(const QStringList& arguments, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Centred on its screen, then maximised.
    void ShowAtStart();

    void ShowPanel(TMainPanel panel);
    TMainPanel VisiblePanel() const;

    void LoadSettings();
    void SaveSettings();

    // --- Run-time state ---------------------------------------------------
    std::vector<std::string> DriveList;
    TAllFiles AllFiles;
    TFolderSizes FolderSizes;
    std::atomic<bool> CancelAction{false};
    bool IsScanning = false;
    bool AbsUtilization = false;
    bool LargeIcons = true;
    bool IgnoreZerofiles = true;
    bool CheckUpdate = true;
    bool SaveConfig = true;
    bool NoHTTPErr = false;
    TCategoryTotals QuickScanTotals; // the folder under analysis
    int64_t MinSize = 0;
    int64_t BigsSize = 0;
    std::string AppDataDir;
    std::string UserTemp;
    std::string WinTemp;

    // Opens files and links with the desktop's handler; tests put their own.
    std::function<void(const QUrl&)> OpenUrl;
    // Where "Hilfe" looks for spacelens.pdf, in order.
    QStringList HelpFolders;

    // --- Commands and panels ----------------------------------------------
    QAction* Action1;  // "Speicherbelegung"
    QAction* Action2;  // "Dateiduplikate"
    QAction* Action3;  // "Einstellungen"
    QAction* Action4;  // "Hilfe"
    QAction* Action5;  // "Info"
    QAction* Action6;  // "Drucken"
    QAction* Action7;  // "Update-Assistent"
    QAction* Action8;  // "Aktualisieren"
    QAction* Action9;  // "Exportieren"
    QAction* Action10; // "One-click KLARO"

    TRibbon* Ribbon;
    QStackedWidget* Panels;
    TStoragePanel* LMDSimplePanelDrives;
    TDuplicatesPanel* LMDSimplePanelDuplicates;
    TSettingsPanel* LMDSimplePanelSettings;
    TOneclickPanel* LMDSimplePanelOneclick;
    TUpdatePanel* LMDSimplePanelUpdate;
    TInfoPanel* LMDSimplePanelInfo;

public slots:
    void Action4Execute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* Command(const char* name, const QString& caption, const QString& icon);
    void BuildWindow();
    void ConnectSettingsPanel();
    void ApplySettings();
    void KeyDown(int key);

    std::unique_ptr<TCrashReporter> CrashReporter;
};

} // namespace spacelens::gui
