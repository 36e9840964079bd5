/*
 * Builds the ordered list of folders where the help document may lie and picks the first one that
 * holds it. helpDocumentFolders gives the candidates and findHelpDocument walks them in that
 * order, so the list's order decides which copy wins.
 */
#include "help/help_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace spacelens::gui {

QStringList helpDocumentFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The installed layout, e.g. bin/ and share/spacelens/, seen from the program.
    const QString shareFromBin = QDir("/prefix/" SPACELENS_INSTALL_BINDIR)
                                     .relativeFilePath("/prefix/" SPACELENS_INSTALL_DATADIR "/spacelens");
    // The relative path is applied to the program folder and cleaned. For example, /opt/x/bin with
    // ../share/spacelens becomes /opt/x/share/spacelens.
    QStringList folders{programFolder, QDir::cleanPath(QDir(programFolder).filePath(shareFromBin))};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath("spacelens");
    return folders;
}

QString findHelpDocument(const QStringList& folders)
{
    for (const QString& folder : folders) {
        // A folder without the file, or with a directory of that name, is passed over.
        const QFileInfo document(QDir(folder), "spacelens.pdf");
        if (document.isFile())
            return document.absoluteFilePath();
    }
    return {};
}

} // namespace spacelens::gui
