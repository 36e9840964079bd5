#pragma once
// Where "Hilfe" finds the help document spacelens.pdf.
#include <QStringList>

namespace spacelens::gui {

// Beside the program first, then the share folder of the installation and the
// system's data folders.
QStringList helpDocumentFolders();

// The first spacelens.pdf in the folders; empty when none has one.
QString findHelpDocument(const QStringList& folders);

} // namespace spacelens::gui
