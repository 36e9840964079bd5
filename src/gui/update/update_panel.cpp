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
void SetValue(QLabel* value, const QString& text)
{
    value->setText(text);
    value->setAccessibleName(value->property("caption").toString() + ' ' + text);
}

QLabel* ValueLabel(const char* name, const QString& caption)
{
    auto* value = new QLabel;
    value->setObjectName(name);
    value->setProperty("caption", caption);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetValue(value, Pending);
    return value;
}

void SetStatus(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

// A file, a link or an empty folder in the way is removed.
bool RemoveEarlierDownload(const QString& path)
{
    const QFileInfo earlier(path);
    if (!earlier.exists() && !earlier.isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    return earlier.isDir() && !earlier.isSymLink() && QDir().rmdir(path);
}

bool StartProgram(const QString& path)
{
    QFile program(path);
    const QFile::Permissions execute = QFile::ExeOwner | QFile::ExeUser;
    return program.setPermissions(program.permissions() | execute) && QProcess::startDetached(path, {});
}

} // namespace

std::string OwnShortVersion()
{
    return platform::ShortVersionText(platform::GetProgramVersion());
}

UpdatePanel::UpdatePanel(AppState& state, std::string thisVersion, QWidget* parent)
    : ViewPanel(parent), state(state), thisVersion(std::move(thisVersion)), check(network), download(network)
{
    setObjectName("updatePanel");
    LayOutPanel(this, new PanelHeader(":/resources/icons/update.svg", "Update-Assistent",
                                       "Prüft auf die Existenz einer neueren Version im Internet."), BuildBody());

    connect(&check, &UpdateCheck::Answered, this, &UpdatePanel::OnAnswered);
    connect(&check, &UpdateCheck::Failed, this, &UpdatePanel::OnCheckFailed);
    connect(retryButton, &QPushButton::clicked, this, &UpdatePanel::StartCheck);
    connect(downloadButton, &QPushButton::clicked, this, &UpdatePanel::OnDownloadClicked);
    connect(cancelButton, &QPushButton::clicked, this, &UpdatePanel::OnCancelClicked);
    connect(&download, &UpdateDownload::Progress, this, &UpdatePanel::OnDownloadProgress);
    connect(&download, &UpdateDownload::Finished, this, &UpdatePanel::OnDownloadFinished);
    connect(&download, &UpdateDownload::Failed, this, &UpdatePanel::OnDownloadFailed);
}

QWidget* UpdatePanel::BuildBody()
{
    auto* icon = new QLabel;
    icon->setObjectName("programIcon");
    icon->setPixmap(QIcon(":/resources/icons/spacelens.svg").pixmap(64, 64));
    icon->setAccessibleName("Programmsymbol Spacelens");
    QLabel* name = StyledLabel("Spacelens", true, 1.6);
    name->setAccessibleName("Spacelens");
    QLabel* purpose = StyledLabel("Festplattenanalyse und Duplikatsuche", false, 1.1);
    purpose->setAccessibleName(purpose->text());
    auto* title = new QHBoxLayout;
    title->setSpacing(12);
    title->addWidget(icon);
    title->addWidget(name);
    title->addWidget(purpose);
    title->addStretch(1);

    currentVersionValue = ValueLabel("currentVersionValue", "Aktuelle Version:");
    // The program knows its own version without asking.
    SetValue(currentVersionValue, QString::fromStdString(thisVersion));
    availableVersionValue = ValueLabel("availableVersionValue", "Verfügbare Version:");
    downloadSizeValue = ValueLabel("downloadSizeValue", "Download-Größe:");
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(6);
    int row = 0;
    for (QLabel* value : {currentVersionValue, availableVersionValue, downloadSizeValue}) {
        QLabel* caption = StyledLabel(value->property("caption").toString(), true);
        caption->setAccessibleName(caption->text());
        caption->setBuddy(value);
        rows->addWidget(caption, row, 0);
        rows->addWidget(value, row++, 1);
    }
    rows->setColumnStretch(2, 1);

    retryButton = new QPushButton("Erneut prüfen");
    retryButton->setObjectName("retryButton");
    retryButton->setAccessibleName("Erneut prüfen");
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
    ResetDownloadLabel();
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

QString UpdatePanel::TargetPath() const
{
    return QFile::decodeName(state.AppDataDir.c_str()) + QString::fromUtf8(UpdateFileName.data(), UpdateFileName.size());
}

void UpdatePanel::StartCheck()
{
    if (check.Busy())
        return;
    if (!retryButton->isHidden()) {
        retryButton->hide();
        for (QLabel* value : {availableVersionValue, downloadSizeValue})
            SetValue(value, Pending);
    }
    check.Start(UpdateAddress(state.UpdateServer, QStringLiteral("/update.ini")));
}

void UpdatePanel::StartCheckAtStart()
{
    if (!IsLocalAddress(QUrl(state.UpdateServer)) && SystemReportsOffline())
        return;
    StartCheck();
}

void UpdatePanel::ResetDownloadLabel()
{
    statusLabel->hide();
    QFont font = statusLabel->font();
    font.setBold(false);
    statusLabel->setFont(font);
    statusLabel->setPalette(QPalette());
    SetStatus(statusLabel, Downloading);
}

void UpdatePanel::HideDownloadRow()
{
    statusLabel->hide();
    progressBar->hide();
    cancelButton->hide();
}

void UpdatePanel::OnAnswered(const QByteArray& answer)
{
    const auto info = ParseUpdateInfo(std::string_view(answer.constData(), answer.size()), thisVersion);
    const auto offer = info ? EvaluateUpdateInfo(*info) : std::nullopt;
    if (!offer) {
        OnCheckFailed();
        return;
    }
    publishedChecksum = info->NetChecksum;
    newerOffered = offer->Newer;
    retryButton->hide();
    SetValue(currentVersionValue, QString::fromStdString(offer->CurrentVersion));
    SetValue(availableVersionValue, QString::fromStdString(offer->AvailableVersion));
    SetValue(downloadSizeValue, QString::fromLocal8Bit(offer->DownloadSize));
    if (offer->Newer) {
        emit NewerVersionFound();
        downloadButton->show();
        ResetDownloadLabel();
        return;
    }
    downloadButton->hide();
    QFont font = statusLabel->font();
    font.setBold(true);
    statusLabel->setFont(font);
    SetTextColor(statusLabel, NoNewVersionBlue);
    SetStatus(statusLabel, NoNewVersion);
    statusLabel->show();
}

void UpdatePanel::OnCheckFailed()
{
    publishedChecksum.clear();
    newerOffered = false;
    // The own version stays: it is known without the server.
    for (QLabel* value : {availableVersionValue, downloadSizeValue})
        SetValue(value, Failed);
    ResetDownloadLabel();
    // Nothing is offered to download; the check can be tried again.
    downloadButton->hide();
    retryButton->show();
}

void UpdatePanel::OnDownloadClicked()
{
    downloadButton->hide();
    // Without a whole number of KiB the bar only shows that something runs.
    const auto units = DownloadSizeUnits(downloadSizeValue->text().toStdString());
    progressBar->setRange(0, units.value_or(0));
    progressBar->setValue(0);
    statusLabel->show();
    progressBar->show();
    cancelButton->show();
    StartUpdateDownload();
}

void UpdatePanel::StartUpdateDownload()
{
    downloadStopped = false;
    download.Discard();
    if (state.AppDataDir.empty()) {
        Warn(TransferFailedText);
        HideDownloadRow();
        downloadButton->setVisible(newerOffered);
        return;
    }
    const QString target = TargetPath();
    if (!RemoveEarlierDownload(target)) {
        QMessageBox box(QMessageBox::Warning, "Spacelens",
                        "Die folgende Datei konnte nicht ersetzt werden:\n\n" + QDir::toNativeSeparators(target),
                        QMessageBox::Retry | QMessageBox::Cancel, this);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        statusLabel->hide();
        progressBar->hide();
        return;
    }
    download.Start(UpdateAddress(state.UpdateServer, QString::fromStdString(UpdateDownloadPath())), target);
}

void UpdatePanel::OnDownloadProgress(qint64, qint64 read)
{
    if (progressBar->maximum() > 0)
        progressBar->setValue(static_cast<int>(std::min<qint64>(ProgressUnits(read), progressBar->maximum())));
}

void UpdatePanel::OnDownloadFinished(const QString& filePath, qint64 size)
{
    FinishDownload(filePath, size);
}

void UpdatePanel::OnDownloadFailed()
{
    if (downloadStopped)
        return;
    // A transfer that broke off leaves part of the file: it is no program
    // and no checksum is to be compared with it.
    if (!state.AppDataDir.empty())
        RemoveEarlierDownload(TargetPath());
    Warn(TransferFailedText);
    download.Abort();
    HideDownloadRow();
    // The offer stands: the download can be tried again.
    downloadButton->setVisible(newerOffered);
}

void UpdatePanel::FinishDownload(const QString& filePath, qint64 size)
{
    QString problem;
    if (!IsProgramSized(size)) {
        problem = NotAProgramText;
    } else if (!MatchesPublishedChecksum(QFile::encodeName(filePath).toStdString(), publishedChecksum)) {
        QFile::remove(filePath);
        problem = ChecksumText;
    } else if (!StartProgram(filePath)) {
        problem = "Das heruntergeladene Update konnte nicht gestartet werden:\n\n" + QDir::toNativeSeparators(filePath);
    } else {
        emit UpdateStarted();
        return;
    }
    Warn(problem);
    HideDownloadRow();
    StartCheck();
}

void UpdatePanel::OnCancelClicked()
{
    downloadStopped = true;
    download.Abort();
    HideDownloadRow();
    StartCheck();
}

void UpdatePanel::Warn(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, "Spacelens", text, QMessageBox::Ok, this);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace spacelens::gui
