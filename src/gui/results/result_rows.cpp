/*
 * Turns a path's raw file-system bytes into display text and into a file URL.
 */
#include "results/result_rows.h"

#include <QFile>

namespace spacelens::gui {

namespace {

QByteArray bytes(std::string_view path)
{
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

QString displayPath(std::string_view path)
{
    return QFile::decodeName(bytes(path));
}

QByteArray encodedFileUrl(std::string_view path)
{
    // Each byte outside the unreserved set, except '/', is percent-encoded, so non-UTF-8 names
    // keep their bytes.
    return "file://" + bytes(path).toPercentEncoding("/");
}

QUrl fileUrl(std::string_view path)
{
    return QUrl::fromEncoded(encodedFileUrl(path));
}

} // namespace spacelens::gui
