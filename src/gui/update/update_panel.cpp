/*
 * Builds the update panel and drives its two steps. First UpdateCheck fetches update.ini from the
 * configured server. When the parsed offer is newer, UpdateDownload fetches the program file into
 * the app data folder. onAnswered fills the version and size rows and keeps the published checksum
 * and whether a newer version was offered; onCheckFailed clears both. A downloaded file must have
 * a program's size and match that checksum before it is made executable and started. A failure
 * warns and hides the download row; downloadStopped marks a cancel so that the failure it causes
 * stays silent.
 */
#include "update/update_panel.h"

#include "common/app_state.h"
#include "common/label_style.h"
#include "common/panel_header.h"
#include "core/platform/platform.h"
#include "core/update/update_download.h"
#include "core/update/update_info.h"
#include "core/update/update_version.h"
#include "update/update_request.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace spacelens::gui {

namespace {

const QString Pending = QStringLiteral("Wird ermittelt...");
const QString Failed = QStringLiteral("Fehlgeschlagen.");
const QString Downloading = QStringLiteral("Datei wird heruntergeladen...");
const QString NoNewVersion = QStringLiteral("Derzeit ist keine neue Version verfügbar!");
const QColor NoNewVersionBlue(0, 128, 255);

const QString TransferFailedText = QStringLiteral(
    "Das Update konnte nicht heruntergeladen werden. Bitte prüfen Sie die Internetverbindung und versuchen Sie "
    "es später noch einmal.");
const QString NotAProgramText =
    QStringLiteral("Das Update konnte nicht heruntergeladen werden: Der Server hat keine Programmdatei geliefert.");
const QString ChecksumText = QStringLiteral(
    "Die heruntergeladene Datei stimmt nicht mit der Prüfsumme des Update-Servers überein, oder der Server nennt "
    "keine. Sie wurde gelöscht und nicht gestartet.");

// A value label speaks its row's caption and its text.
void setValue(QLabel* value, const QString& text)
{
    value->setText(text);
    // The caption comes from the property valueLabel sets: the caption "Aktuelle Version:" with
    // the text "1.2" is spoken as "Aktuelle Version: 1.2".
    value->setAccessibleName(value->property("caption").toString() + ' ' + text);
}

QLabel* valueLabel(const char* name, const QString& caption)
{
    auto* value = new QLabel;
    value->setObjectName(name);
    // The caption is kept on the value label itself, so setValue and the caption labels in
    // buildBody both read it from there.
    value->setProperty("caption", caption);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setValue(value, Pending);
    return value;
}

void setStatus(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

// A file, a link or an empty folder in the way is removed.
bool removeEarlierDownload(const QString& path)
{
    const QFileInfo earlier(path);
    // isSymLink catches a dangling link, for which exists is false; only when neither holds is
    // there nothing to remove.
    if (!earlier.exists() && !earlier.isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    // rmdir removes only an empty folder, so a folder with contents makes this return false.
    return earlier.isDir() && !earlier.isSymLink() && QDir().rmdir(path);
}

bool startProgram(const QString& path)
{
    QFile program(path);
    const QFile::Permissions execute = QFile::ExeOwner | QFile::ExeUser;
    // The execute bits for the owner are added to the permissions the file already has. The
    // program then runs detached from this process. The result is false if either step fails.
    return program.setPermissions(program.permissions() | execute) && QProcess::startDetached(path, {});
}

} // namespace

std::string ownShortVersion()
{
    return platform::ShortVersionText(platform::GetProgramVersion());
}

UpdatePanel::UpdatePanel(AppState& state, std::string thisVersion, QWidget* parent)
    : ViewPanel(parent), state(state), thisVersion(std::move(thisVersion)), check(network), download(network)
{
    setObjectName("updatePanel");
    layOutPanel(this, new PanelHeader(":/resources/icons/update.svg", "Update-Assistent",
                                       "Prüft auf die Existenz einer neueren Version im Internet."), buildBody());

    connect(&check, &UpdateCheck::answered, this, &UpdatePanel::onAnswered);
    connect(&check, &UpdateCheck::failed, this, &UpdatePanel::onCheckFailed);
    connect(retryButton, &QPushButton::clicked, this, &UpdatePanel::startCheck);
    connect(downloadButton, &QPushButton::clicked, this, &UpdatePanel::onDownloadClicked);
    connect(cancelButton, &QPushButton::clicked, this, &UpdatePanel::onCancelClicked);
    connect(&download, &UpdateDownload::progress, this, &UpdatePanel::onDownloadProgress);
    connect(&download, &UpdateDownload::finished, this, &UpdatePanel::onDownloadFinished);
    connect(&download, &UpdateDownload::failed, this, &UpdatePanel::onDownloadFailed);
}

QWidget* UpdatePanel::buildBody()
{
    auto* icon = new QLabel;
    icon->setObjectName("programIcon");
    icon->setPixmap(QIcon(":/resources/icons/spacelens.svg").pixmap(64, 64));
    icon->setAccessibleName("Programmsymbol Spacelens");
    QLabel* name = styledLabel("Spacelens", true, 1.6);
    name->setAccessibleName("Spacelens");
    QLabel* purpose = styledLabel("Festplattenanalyse und Duplikatsuche", false, 1.1);
    purpose->setAccessibleName(purpose->text());
    auto* title = new QHBoxLayout;
    title->setSpacing(12);
    title->addWidget(icon);
    title->addWidget(name);
    title->addWidget(purpose);
    title->addStretch(1);

    currentVersionValue = valueLabel("currentVersionValue", "Aktuelle Version:");
    // The program knows its own version without asking.
    setValue(currentVersionValue, QString::fromStdString(thisVersion));
    availableVersionValue = valueLabel("availableVersionValue", "Verfügbare Version:");
    downloadSizeValue = valueLabel("downloadSizeValue", "Download-Größe:");
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(6);
    int row = 0;
    // Each caption is the buddy of its value and takes its text from the value's caption property,
    // so the rows come in this order: current version, available version, size.
    for (QLabel* value : {currentVersionValue, availableVersionValue, downloadSizeValue}) {
        QLabel* caption = styledLabel(value->property("caption").toString(), true);
        caption->setAccessibleName(caption->text());
        caption->setBuddy(value);
        rows->addWidget(caption, row, 0);
        rows->addWidget(value, row++, 1);
    }
    // The empty third column takes the spare width, which keeps the captions and values together
    // at the left.
    rows->setColumnStretch(2, 1);

    retryButton = new QPushButton("Erneut prüfen");
    retryButton->setObjectName("retryButton");
    retryButton->setAccessibleName("Erneut prüfen");
    // The retry button is shown only after a failed check.
    retryButton->hide();
    downloadButton = new QPushButton("Download");
    downloadButton->setObjectName("downloadButton");
    downloadButton->setAccessibleName("Download");
    statusLabel = new QLabel;
    statusLabel->setObjectName("statusLabel");
    progressBar = new QProgressBar;
    progressBar->setObjectName("progressBar");
    progressBar->setAccessibleName("Download-Fortschritt");
    progressBar->setFormat("%p%");
    progressBar->setMaximumWidth(420);
    cancelButton = new QPushButton("Abbrechen");
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAccessibleName("Abbrechen");
    // The status label starts hidden with the Downloading text; the progress bar and the cancel
    // button appear only once a download begins.
    resetDownloadLabel();
    progressBar->hide();
    cancelButton->hide();

    auto* column = new QVBoxLayout;
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addLayout(title);
    column->addSpacing(12);
    column->addLayout(rows);
    column->addSpacing(12);
    column->addWidget(retryButton, 0, Qt::AlignLeft);
    column->addWidget(downloadButton, 0, Qt::AlignLeft);
    column->addWidget(statusLabel);
    column->addWidget(progressBar);
    column->addWidget(cancelButton, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* body = new QWidget;
    body->setLayout(column);
    return body;
}

QString UpdatePanel::targetPath() const
{
    // No separator is put in between, so the file lands inside the folder only when appDataDir
    // ends with one.
    return QFile::decodeName(state.appDataDir.c_str()) + QString::fromUtf8(UpdateFileName.data(), UpdateFileName.size());
}

void UpdatePanel::startCheck()
{
    // A click while a check runs does nothing, and the rows are not reset to Pending in the middle
    // of a check.
    if (check.isBusy())
        return;
    // The two offer rows go back to Pending only after a failed check, when the retry button is
    // showing.
    if (!retryButton->isHidden()) {
        retryButton->hide();
        for (QLabel* value : {availableVersionValue, downloadSizeValue})
            setValue(value, Pending);
    }
    check.start(updateAddress(state.updateServer, QStringLiteral("/update.ini")));
}

void UpdatePanel::startCheckAtStart()
{
    // At start a remote server is not asked when the system reports no connection, and the rows
    // keep showing Pending. A local server is always asked.
    if (!isLocalAddress(QUrl(state.updateServer)) && systemReportsOffline())
        return;
    startCheck();
}

void UpdatePanel::resetDownloadLabel()
{
    // Hides the label and undoes the bold font and colour of the no-new-version message, leaving
    // the Downloading text ready for the next download.
    statusLabel->hide();
    QFont font = statusLabel->font();
    font.setBold(false);
    statusLabel->setFont(font);
    statusLabel->setPalette(QPalette());
    setStatus(statusLabel, Downloading);
}

void UpdatePanel::hideDownloadRow()
{
    statusLabel->hide();
    progressBar->hide();
    cancelButton->hide();
}

void UpdatePanel::onAnswered(const QByteArray& answer)
{
    // If either parsing or evaluating yields nothing, the answer is handled like a failed check.
    const auto info = ParseUpdateInfo(std::string_view(answer.constData(), answer.size()), thisVersion);
    const auto offer = info ? EvaluateUpdateInfo(*info) : std::nullopt;
    if (!offer) {
        onCheckFailed();
        return;
    }
    // The checksum is kept for finishDownload. newerOffered decides whether the download button
    // comes back after a failed download.
    publishedChecksum = info->NetChecksum;
    newerOffered = offer->Newer;
    retryButton->hide();
    setValue(currentVersionValue, QString::fromStdString(offer->CurrentVersion));
    setValue(availableVersionValue, QString::fromStdString(offer->AvailableVersion));
    // onDownloadClicked later reads this label's text back to set the range of the progress bar.
    setValue(downloadSizeValue, QString::fromLocal8Bit(offer->DownloadSize));
    if (offer->Newer) {
        emit newerVersionFound();
        downloadButton->show();
        resetDownloadLabel();
        return;
    }
    downloadButton->hide();
    // With no newer version on offer, the status shows a bold blue message and there is no
    // download button.
    QFont font = statusLabel->font();
    font.setBold(true);
    statusLabel->setFont(font);
    setTextColor(statusLabel, NoNewVersionBlue);
    setStatus(statusLabel, NoNewVersion);
    statusLabel->show();
}

void UpdatePanel::onCheckFailed()
{
    // Both are cleared so that a later download never uses a checksum or an offer from an earlier
    // answer.
    publishedChecksum.clear();
    newerOffered = false;
    // The own version stays: it is known without the server.
    for (QLabel* value : {availableVersionValue, downloadSizeValue})
        setValue(value, Failed);
    resetDownloadLabel();
    // Nothing is offered to download; the check can be tried again.
    downloadButton->hide();
    retryButton->show();
}

void UpdatePanel::onDownloadClicked()
{
    downloadButton->hide();
    // Without a whole number of KiB the bar only shows that something runs.
    const auto units = DownloadSizeUnits(downloadSizeValue->text().toStdString());
    // The size is read back from the label onAnswered filled; a range of 0 to 0 is what puts the
    // bar into its busy state.
    progressBar->setRange(0, units.value_or(0));
    progressBar->setValue(0);
    statusLabel->show();
    progressBar->show();
    cancelButton->show();
    startUpdateDownload();
}

void UpdatePanel::startUpdateDownload()
{
    // The flag is cleared so that the failures of this transfer are reported again after an
    // earlier cancel. discard ends any earlier transfer without a signal.
    downloadStopped = false;
    download.discard();
    // With no folder to write into, the panel warns, and the download button returns only if a
    // newer version was offered.
    if (state.appDataDir.empty()) {
        warn(TransferFailedText);
        hideDownloadRow();
        downloadButton->setVisible(newerOffered);
        return;
    }
    const QString target = targetPath();
    // Whatever an earlier download left at the target must go first. Whichever button the box
    // gets, the attempt ends there with the status and progress hidden.
    if (!removeEarlierDownload(target)) {
        QMessageBox box(QMessageBox::Warning, "Spacelens",
                        "Die folgende Datei konnte nicht ersetzt werden:\n\n" + QDir::toNativeSeparators(target),
                        QMessageBox::Retry | QMessageBox::Cancel, this);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        statusLabel->hide();
        progressBar->hide();
        return;
    }
    download.start(updateAddress(state.updateServer, QString::fromStdString(UpdateDownloadPath())), target);
}

void UpdatePanel::onDownloadProgress(qint64, qint64 read)
{
    if (progressBar->maximum() > 0)
        progressBar->setValue(static_cast<int>(std::min<qint64>(ProgressUnits(read), progressBar->maximum())));
}

void UpdatePanel::onDownloadFinished(const QString& filePath, qint64 size)
{
    finishDownload(filePath, size);
}

void UpdatePanel::onDownloadFailed()
{
    // A cancel aborts the transfer, which then reports failed; the flag keeps that failure from
    // warning or deleting the file.
    if (downloadStopped)
        return;
    // A transfer that broke off leaves part of the file: it is no program
    // and no checksum is to be compared with it.
    if (!state.appDataDir.empty())
        removeEarlierDownload(targetPath());
    warn(TransferFailedText);
    download.abort();
    hideDownloadRow();
    // The offer stands: the download can be tried again.
    downloadButton->setVisible(newerOffered);
}

void UpdatePanel::finishDownload(const QString& filePath, qint64 size)
{
    QString problem;
    // The checks run in order: size, then checksum, then start. A file of the wrong size stays on
    // disk, and only a checksum mismatch deletes it before the warning.
    if (!IsProgramSized(size)) {
        problem = NotAProgramText;
    } else if (!MatchesPublishedChecksum(QFile::encodeName(filePath).toStdString(), publishedChecksum)) {
        QFile::remove(filePath);
        problem = ChecksumText;
    } else if (!startProgram(filePath)) {
        problem = "Das heruntergeladene Update konnte nicht gestartet werden:\n\n" + QDir::toNativeSeparators(filePath);
    } else {
        // On success there is no warning and no new check.
        emit updateStarted();
        return;
    }
    warn(problem);
    hideDownloadRow();
    // A fresh check follows a failed update, so the panel shows the current offer again.
    startCheck();
}

void UpdatePanel::onCancelClicked()
{
    // The flag is set before abort, so the failure that abort brings about is already marked as a
    // cancel.
    downloadStopped = true;
    download.abort();
    hideDownloadRow();
    // The check that follows brings back the offer, with its download button if a newer version is
    // found.
    startCheck();
}

void UpdatePanel::warn(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, "Spacelens", text, QMessageBox::Ok, this);
    // exec blocks until the box is closed, and the whole application waits with it.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace spacelens::gui
