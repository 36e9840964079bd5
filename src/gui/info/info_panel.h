#pragma once
// The info panel: program name, purpose, product page, support address,
// maker and rights notice.
#include <QUrl>
#include "common/view_panel.h"

class QLabel;

namespace spacelens::gui {

inline const QString ProductPageAddress = QStringLiteral("https://www.korvane.de/spacelens");
inline const QString SupportMailAddress = QStringLiteral("support@korvane.de");

class InfoPanel : public ViewPanel {
    Q_OBJECT
public:
    explicit InfoPanel(QWidget* parent = nullptr);

    QLabel* productLink;
    QLabel* supportLink;

signals:
    // A link was clicked; the main window opens it with the desktop's handler.
    void linkActivated(const QUrl& url);
};

} // namespace spacelens::gui
