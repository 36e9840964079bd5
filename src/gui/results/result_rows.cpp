#include "results/result_rows.h"

#include <QFile>

namespace spacelens::gui {

namespace {

QByteArray Bytes(std::string_view path)
{
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

QString displayPath(std::string_view path)
{
    return QFile::decodeName(Bytes(path));
}

QByteArray encodedFileUrl(std::string_view path)
{
    return "file://" + Bytes(path).toPercentEncoding("/");
}

QUrl fileUrl(std::string_view path)
{
    return QUrl::fromEncoded(encodedFileUrl(path));
}

} // namespace spacelens::gui
