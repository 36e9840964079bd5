#pragma once
// The update assistant: the program's and the server's version, and the
// download of a newer one, which is started once its SHA-256 matches and
// then takes this program's place. A check or a download that fails can be
// tried again from the panel.
#include "update/update_check.h"
#include "update/update_download.h"

#include <QNetworkAccessManager>
#include "common/view_panel.h"

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace spacelens::gui {

struct AppState;

// The program's own short version text ("2.004").
std::string ownShortVersion();

class UpdatePanel : public ViewPanel {
    Q_OBJECT
public:
    explicit UpdatePanel(AppState& state, std::string thisVersion = ownShortVersion(), QWidget* parent = nullptr);

    // Asks the update server; does nothing while the last check is busy.
    // After a failed check the server's values read "Wird ermittelt..."
    // again until the answer.
    void startCheck();
    // The same at program start, unless the system reports no network
    // connection (a server on this machine is asked regardless).
    void startCheckAtStart();
    // Where the download goes: the application-data folder.
    QString targetPath() const;

    QLabel* currentVersionValue;
    QLabel* availableVersionValue;
    QLabel* downloadSizeValue;
    // "Erneut prüfen": shown while the last check has failed.
    QPushButton* retryButton;
    // Shown from the start, while a newer version is offered, and again
    // after a download failed; hidden after a failed check.
    QPushButton* downloadButton;
    QLabel* statusLabel;
    QProgressBar* progressBar;
    QPushButton* cancelButton;

signals:
    // A check found a newer version; its answer is still being handled, so a
    // check started now does nothing.
    void newerVersionFound();
    // The new program runs; this one is to end.
    void updateStarted();

private slots:
    void onAnswered(const QByteArray& answer);
    void onCheckFailed();
    void onDownloadClicked();
    void onCancelClicked();
    void onDownloadProgress(qint64 announced, qint64 read);
    void onDownloadFinished(const QString& filePath, qint64 size);
    void onDownloadFailed();

private:
    QWidget* buildBody();
    void resetDownloadLabel();
    void hideDownloadRow();
    void startUpdateDownload();
    void finishDownload(const QString& filePath, qint64 size);
    void warn(const QString& text);

    AppState& state;
    const std::string thisVersion;
    std::string publishedChecksum; // of the last answer that could be read
    bool newerOffered = false;     // the last answer offers a newer version
    bool downloadStopped = false;  // the user stopped it: its end is no failure
    QNetworkAccessManager network;
    UpdateCheck check;
    UpdateDownload download;
};

} // namespace spacelens::gui
