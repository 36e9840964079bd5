#pragma once
// The rows of the result trees and what they carry besides their texts: a
// file row keeps its path as the exact bytes of the file system (names need
// not be valid UTF-8) and the stamp of the file as the search listed it.
#include "core/platform/delete_file.h"

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <string>

class QTreeWidgetItem;

namespace spacelens::gui {

inline const QColor GroupRowText(0, 64, 128);
inline const QColor FileRowBackground(244, 249, 253);

enum ResultRowRole {
    PathRole = Qt::UserRole + 1, // QByteArray: the path, byte for byte
    StampRole,                   // platform::FileStamp
};

// A group row: dark blue on white; its check box is shown, and the user may
// tick it only when checkable (one-click temporary groups).
QTreeWidgetItem* NewGroupRow(const QString& text, const QString& sizeText, bool checkable);

// A file row, unticked: the path in the first column, black on the background.
QTreeWidgetItem* NewFileRow(const std::string& path, const platform::FileStamp& stamp,
                            const QString& sizeText, const QColor& background = FileRowBackground);

bool IsFileRow(const QTreeWidgetItem* row);
std::string PathOf(const QTreeWidgetItem* row);
platform::FileStamp StampOf(const QTreeWidgetItem* row);

bool IsTicked(const QTreeWidgetItem* row);

// How a path is shown; undecodable bytes become replacement characters.
QString DisplayPath(const std::string& path);

// A file: URL of the path with every byte kept (percent-encoded).
QUrl FileUrl(const std::string& path);
QByteArray EncodedFileUrl(const std::string& path);

} // namespace spacelens::gui

Q_DECLARE_METATYPE(spacelens::platform::FileStamp)
