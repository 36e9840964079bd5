#include "settings/settings_store.h"

#include "common/side_panel_splitter.h"
#include "core/exclusions.h"

#include <QSettings>
#include <QUrl>

#include <cstdint>
#include <iterator>
#include <optional>

namespace spacelens::gui {

namespace {

// Numbers are 32-bit integers (a registry DWORD on Windows, a decimal text in
// the configuration file elsewhere). Anything else, such as "1.5" or a list,
// counts as not stored.
std::optional<int> storedNumber(const QSettings& store, const char* name)
{
    const QVariant value = store.value(name);
    bool ok = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().trimmed().toLongLong(&ok);
        break;
    default:
        return std::nullopt;
    }
    if (!ok || number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

// A switch is a number (0 off, anything else on) or, as people write it by
// hand, "true" or "false".
std::optional<bool> storedSwitch(const QSettings& store, const char* name)
{
    if (const auto number = storedNumber(store, name))
        return *number != 0;
    const QVariant value = store.value(name);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

void readSwitch(const QSettings& store, const char* name, bool& field)
{
    if (const auto on = storedSwitch(store, name))
        field = *on;
}

void readNumber(const QSettings& store, const char* name, int& field, int lowest, int highest)
{
    const auto number = storedNumber(store, name);
    if (number && *number >= lowest && *number <= highest)
        field = *number;
}

// A base address such as "https://update.example.org" or
// "http://127.0.0.1:8080"; the path of each request is added to it.
QString storedUpdateServer(const QSettings& store)
{
    const QVariant value = store.value("UpdateServer");
    if (value.typeId() != QMetaType::QString)
        return DefaultUpdateServer;
    const QString text = value.toString().trimmed();
    const QUrl address(text, QUrl::StrictMode);
    const bool usable = address.isValid() && (address.scheme() == "https" || address.scheme() == "http") &&
                        !address.host().isEmpty() && !address.hasQuery() && !address.hasFragment();
    if (!usable) {
        qWarning("UpdateServer \"%s\" ist keine http- oder https-Adresse; es gilt %s.", qPrintable(text),
                 qPrintable(DefaultUpdateServer));
        return DefaultUpdateServer;
    }
    return text;
}

// Paths are bytes: each is kept percent-encoded, so that any name survives.
std::vector<std::string> storedFolders(const QSettings& store, const char* name)
{
    std::vector<std::string> folders;
    const QVariant value = store.value(name);
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString)
        return folders;
    for (const QString& text : value.toStringList()) {
        const QByteArray path = QByteArray::fromPercentEncoding(text.toLatin1());
        // Only absolute folders; anything else was not written by the program.
        if (path.startsWith('/') && path.endsWith('/') && !text.isEmpty())
            folders.emplace_back(path.constData(), static_cast<size_t>(path.size()));
    }
    return folders;
}

void writeFolders(QSettings& store, const char* name, const std::vector<std::string>& folders)
{
    QStringList texts;
    for (const std::string& folder : folders)
        texts << QString::fromLatin1(
                     QByteArray(folder.data(), static_cast<qsizetype>(folder.size())).toPercentEncoding("/"));
    store.setValue(name, texts);
}

std::vector<std::string> storedExclusions(const QSettings& store)
{
    std::vector<std::string> patterns;
    const QVariant value = store.value("Exclusions");
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString)
        return patterns;
    for (const QString& text : value.toStringList()) {
        std::string pattern = text.toStdString();
        if (const std::string problem = Exclusions::ProblemOf(pattern); !problem.empty())
            qWarning("Ausschluss ignoriert: %s", problem.c_str());
        else
            patterns.push_back(std::move(pattern));
    }
    return patterns;
}

void writeExclusions(QSettings& store, const std::vector<std::string>& patterns)
{
    QStringList texts;
    for (const std::string& pattern : patterns)
        texts << QString::fromStdString(pattern);
    store.setValue("Exclusions", texts);
}

void writeSwitch(QSettings& store, const char* name, bool on)
{
    store.setValue(name, on ? 1 : 0);
}

// The one-click options after the drive, in the order they are kept: each is
// either a switch or the item position of a list with `Items` entries.
struct OneclickValue {
    const char* name;
    bool StoredOneclickOptions::*flag;
    int StoredOneclickOptions::*item;
    int items;
};

constexpr OneclickValue OneclickValues[] = {
    {"OneclickDuplicates", &StoredOneclickOptions::duplicates, nullptr, 0},
    {"OneclickDuplicatesFilename", &StoredOneclickOptions::duplicatesFilename, nullptr, 0},
    {"OneclickDuplicatesFiledate", &StoredOneclickOptions::duplicatesFiledate, nullptr, 0},
    {"OneclickDuplicatesFileattributes", &StoredOneclickOptions::duplicatesFileattributes, nullptr, 0},
    {"OneclickDuplicatesFilesize", &StoredOneclickOptions::duplicatesFilesize, nullptr, 0},
    {"OneclickDuplicatesDate", nullptr, &StoredOneclickOptions::duplicatesDate, OneclickDateItemCount},
    {"OneclickDuplicatesMinSize", nullptr, &StoredOneclickOptions::duplicatesMinSize, static_cast<int>(std::size(MinSizeItems))},
    {"OneclickDuplicatesMethod", nullptr, &StoredOneclickOptions::duplicatesMethod, OneclickMethodItemCount},
    {"OneclickBigs", &StoredOneclickOptions::bigs, nullptr, 0},
    {"OneclickBigsSize", nullptr, &StoredOneclickOptions::bigsSize, static_cast<int>(std::size(OneclickBigsSizeItems))},
    {"OneclickTemp", &StoredOneclickOptions::temp, nullptr, 0},
    {"OneclickTempUser", &StoredOneclickOptions::tempUser, nullptr, 0},
    {"OneclickTempWindows", &StoredOneclickOptions::tempSystem, nullptr, 0},
    {"OneclickTempOthers", &StoredOneclickOptions::tempOthers, nullptr, 0},
};

void readOneclickOptions(const QSettings& store, StoredOneclickOptions& options)
{
    // Below 0 no drive is chosen here; the panel then takes its first one.
    if (const auto drive = storedNumber(store, "OneclickDrive"); drive && *drive >= 0)
        options.drive = *drive;
    for (const OneclickValue& value : OneclickValues) {
        if (value.flag)
            readSwitch(store, value.name, options.*value.flag);
        else
            readNumber(store, value.name, options.*value.item, 0, value.items - 1);
    }
}

void writeOneclickOptions(QSettings& store, const StoredOneclickOptions& options)
{
    store.setValue("OneclickDrive", options.drive);
    for (const OneclickValue& value : OneclickValues) {
        if (value.flag)
            writeSwitch(store, value.name, options.*value.flag);
        else
            store.setValue(value.name, options.*value.item);
    }
}

// Everything the program keeps; other keys are dropped when it writes.
bool isKnownKey(const QString& key)
{
    static const QStringList known = [] {
        QStringList names{"IgnoreZerofiles", "CheckUpdate",        "LargeIcons",        "AbsUtilization",
                          "SaveConfig",      "DrivesMenuWidth",    "DuplicatesMenuWidth", "OneclickMenuWidth",
                          "CurrentMenu",     "OneclickDrive",      "UpdateServer",        "TrashOnDelete",
                          "ReferenceFolders", "Exclusions",      "SizeOnDisk"};
        for (const OneclickValue& value : OneclickValues)
            names << value.name;
        return names;
    }();
    return known.contains(key) || key.startsWith(QStringLiteral("CrashReport/"));
}

void dropUnknownKeys(QSettings& store)
{
    for (const QString& key : store.allKeys())
        if (!isKnownKey(key))
            store.remove(key);
}

} // namespace

void readSettings(QSettings& store, SettingsValues& values)
{
    GeneralSettings& general = values.general;
    general = GeneralSettings{};
    readSwitch(store, "IgnoreZerofiles", general.ignoreZerofiles);
    readSwitch(store, "CheckUpdate", general.checkUpdate);
    readSwitch(store, "LargeIcons", general.largeIcons);
    readSwitch(store, "AbsUtilization", general.absUtilization);
    readSwitch(store, "TrashOnDelete", general.trashOnDelete);
    readSwitch(store, "SizeOnDisk", general.sizeOnDisk);
    values.updateServer = storedUpdateServer(store);
    values.referenceFolderKeys = storedFolders(store, "ReferenceFolders");
    values.exclusionPatterns = storedExclusions(store);

    const auto saveConfig = storedSwitch(store, "SaveConfig");
    if (!saveConfig)
        return;
    general.saveConfig = *saveConfig;
    if (!general.saveConfig)
        return;

    readNumber(store, "DrivesMenuWidth", values.drivesMenuWidth, SidePanelMinimumWidth, StoredMenuWidthMax);
    readNumber(store, "DuplicatesMenuWidth", values.duplicatesMenuWidth, SidePanelMinimumWidth,
               StoredMenuWidthMax);
    readNumber(store, "OneclickMenuWidth", values.oneclickMenuWidth, SidePanelMinimumWidth,
               StoredMenuWidthMax);
    readNumber(store, "CurrentMenu", values.currentMenu, INT32_MIN, INT32_MAX);
    readOneclickOptions(store, values.oneclick);
}

bool writeSettings(QSettings& store, const SettingsValues& values)
{
    dropUnknownKeys(store);
    const GeneralSettings& general = values.general;
    writeSwitch(store, "IgnoreZerofiles", general.ignoreZerofiles);
    writeSwitch(store, "CheckUpdate", general.checkUpdate);
    writeSwitch(store, "LargeIcons", general.largeIcons);
    writeSwitch(store, "AbsUtilization", general.absUtilization);
    writeSwitch(store, "TrashOnDelete", general.trashOnDelete);
    writeSwitch(store, "SizeOnDisk", general.sizeOnDisk);
    writeSwitch(store, "SaveConfig", general.saveConfig);
    writeFolders(store, "ReferenceFolders", values.referenceFolderKeys);
    writeExclusions(store, values.exclusionPatterns);
    if (general.saveConfig) {
        store.setValue("DrivesMenuWidth", values.drivesMenuWidth);
        store.setValue("DuplicatesMenuWidth", values.duplicatesMenuWidth);
        store.setValue("OneclickMenuWidth", values.oneclickMenuWidth);
        store.setValue("CurrentMenu", values.currentMenu);
    }
    writeOneclickOptions(store, values.oneclick);
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace spacelens::gui
