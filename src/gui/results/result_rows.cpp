#include "results/result_rows.h"

#include <QFile>

namespace spacelens::gui {

namespace {

QByteArray Bytes(std::string_view path)
{
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

QString DisplayPath(std::string_view path)
{
    return QFile::decodeName(Bytes(path));
}

QByteArray EncodedFileUrl(std::string_view path)
{
    return "file://" + Bytes(path).toPercentEncoding("/");
}

QUrl FileUrl(std::string_view path)
{
    return QUrl::fromEncoded(EncodedFileUrl(path));
}

} // namespace spacelens::gui
