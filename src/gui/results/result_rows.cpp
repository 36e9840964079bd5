#include "results/result_rows.h"

#include <QBrush>
#include <QFile>
#include <QTreeWidgetItem>

namespace spacelens::gui {

QTreeWidgetItem* NewGroupRow(const QString& text, const QString& sizeText, bool checkable)
{
    auto* row = new QTreeWidgetItem({text, sizeText});
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkable)
        flags |= Qt::ItemIsUserCheckable;
    row->setFlags(flags);
    row->setCheckState(0, Qt::Unchecked);
    for (int column = 0; column < 2; ++column) {
        row->setForeground(column, GroupRowText);
        row->setBackground(column, Qt::white);
    }
    return row;
}

QTreeWidgetItem* NewFileRow(const std::string& path, const platform::FileStamp& stamp,
                            const QString& sizeText, const QColor& background)
{
    auto* row = new QTreeWidgetItem({DisplayPath(path), sizeText});
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    row->setData(0, PathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    row->setData(0, StampRole, QVariant::fromValue(stamp));
    for (int column = 0; column < 2; ++column) {
        row->setForeground(column, Qt::black);
        row->setBackground(column, background);
    }
    return row;
}

bool IsFileRow(const QTreeWidgetItem* row)
{
    return row && row->data(0, PathRole).isValid();
}

std::string PathOf(const QTreeWidgetItem* row)
{
    const QByteArray bytes = row->data(0, PathRole).toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

platform::FileStamp StampOf(const QTreeWidgetItem* row)
{
    return row->data(0, StampRole).value<platform::FileStamp>();
}

bool IsTicked(const QTreeWidgetItem* row)
{
    return row->checkState(0) == Qt::Checked;
}

QString DisplayPath(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QByteArray EncodedFileUrl(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return "file://" + bytes.toPercentEncoding("/");
}

QUrl FileUrl(const std::string& path)
{
    return QUrl::fromEncoded(EncodedFileUrl(path));
}

} // namespace spacelens::gui
