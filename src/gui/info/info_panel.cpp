/*
 * Builds the info panel as a column of styled labels for name, purpose, maker and rights notice,
 * plus two clickable link labels for the product page and the support mail. The labels do not open
 * links themselves; each click is passed on as the panel's linkActivated signal.
 */
#include "info/info_panel.h"

#include "common/label_style.h"
#include "common/panel_header.h"

#include <QLabel>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

QLabel* linkLabel(const QString& name, const QString& shown, const QUrl& target)
{
    // The target goes in fully encoded and the shown text HTML-escaped, so characters such as & or
    // < in either cannot break the anchor markup. The link colour is TitleBlue.
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
                                 .arg(target.toString(QUrl::FullyEncoded), TitleBlue.name(), shown.toHtmlEscaped()));
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Off, so a click only emits linkActivated instead of opening the target here.
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

InfoPanel::InfoPanel(QWidget* parent) : ViewPanel(parent)
{
    setObjectName("infoPanel");

    productLink = linkLabel("productLink", ProductPageAddress, QUrl(ProductPageAddress));
    productLink->setToolTip("Produktseite besuchen");
    // The mail link's target is the address behind a mailto: scheme, while its text is the bare
    // address.
    supportLink = linkLabel("supportLink", SupportMailAddress,
                                     QUrl(QStringLiteral("mailto:") + SupportMailAddress));
    // Each label's string URL is turned back into a QUrl before it is passed on.
    for (QLabel* link : {productLink, supportLink})
        connect(link, &QLabel::linkActivated, this, [this](const QString& url) { emit linkActivated(QUrl(url)); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 20, 24, 16);
    body->setSpacing(4);
    body->addWidget(styledLabel("Spacelens", true, 2.4));
    body->addWidget(styledLabel("Festplattenanalyse und Duplikatsuche", false, 1.1));
    body->addSpacing(24);
    body->addWidget(styledLabel("Produktseite", true));
    body->addWidget(productLink);
    body->addSpacing(14);
    body->addWidget(styledLabel("Technischer Support", true));
    body->addWidget(supportLink);
    body->addSpacing(24);
    body->addWidget(styledLabel("Entwickelt und herausgegeben von Korvane Software.", false));
    // The stretch pushes the rights notice to the bottom of the panel.
    body->addStretch(1);
    body->addWidget(styledLabel("© Korvane Software. Alle Rechte vorbehalten.", false, 0.9));

    auto* bodyWidget = new QWidget;
    bodyWidget->setLayout(body);
    layOutPanel(this, new PanelHeader(":/resources/icons/info.svg", "Info",
                                       "Zeigt Informationen zur Software Spacelens an."), bodyWidget);
}

} // namespace spacelens::gui
