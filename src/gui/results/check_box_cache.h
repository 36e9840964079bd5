#pragma once
// The result lists' style: the application's, with each look of a row's
// check box drawn once and copied after. A selection command repaints the
// check box of every row on show, and drawing each anew (gradients, a
// rounded frame) was most of its cost.
#include <QProxyStyle>

namespace spacelens::gui {

class CheckBoxCache : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace spacelens::gui
