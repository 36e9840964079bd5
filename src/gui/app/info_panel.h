#pragma once
// The info panel: program name, purpose, product page, support address,
// maker and rights notice.
#include <QUrl>
#include <QWidget>

class QLabel;

namespace spacelens::gui {

inline const QString ProductPageAddress = QStringLiteral("https://www.korvane.de/spacelens");
inline const QString SupportMailAddress = QStringLiteral("support@korvane.de");

class TInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TInfoPanel(QWidget* parent = nullptr);

    QLabel* LabelInfoProductLink;
    QLabel* LabelInfoSupportLink;

signals:
    // A link was clicked; the main window opens it with the desktop's handler.
    void LinkActivated(const QUrl& url);
};

} // namespace spacelens::gui
