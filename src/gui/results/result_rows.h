#pragma once
// What the rows of the result lists look like, and how their paths, kept as
// the exact bytes of the file system (names need not be valid UTF-8), are
// shown and handed to the desktop.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUrl>

#include <string_view>

namespace spacelens::gui {

inline const QColor GroupRowText(0, 64, 128);
inline const QColor FileRowBackground(244, 249, 253);
// Whether a row stands for a file (true) or for a group.
inline constexpr int FileRowRole = Qt::UserRole + 1;

// Files in reference folders: shown, never ticked.
inline const QColor ReferenceRowText(96, 96, 96);
inline const QString ReferenceRowNote = QStringLiteral("Referenzordner (nichts löschen)");

// How a path is shown; undecodable bytes become replacement characters.
QString displayPath(std::string_view path);

// A file: URL of the path with every byte kept (percent-encoded).
QUrl fileUrl(std::string_view path);
QByteArray encodedFileUrl(std::string_view path);

} // namespace spacelens::gui
