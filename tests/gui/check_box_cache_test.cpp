// The result lists' check boxes drawn from the cache look as the style draws
// them, for each state and colour, the first time and from the cache.
#include "gui_test_main.h"
#include "results/check_box_cache.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace spacelens::gui;

namespace {

QImage drawn(const QStyle& style, const QStyleOptionViewItem& option)
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter);
    return image;
}

// Equal but for rounding where the box's edge is blended.
bool looksAlike(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2 ||
                std::abs(p.blue() - q.blue()) > 2)
                return false;
        }
    return true;
}

} // namespace

class CheckBoxCacheTest : public QObject {
    Q_OBJECT

private slots:
    void aCachedBoxLooksAsTheStyleDrawsIt()
    {
        CheckBoxCache cache(QApplication::style()->name());
        const QStyle& style = *QApplication::style();
        QStyleOptionViewItem option;
        option.rect = QRect(7, 5, 16, 16);
        option.palette = QApplication::palette();
        const QStyle::State states[] = {QStyle::State_Enabled | QStyle::State_On, QStyle::State_Enabled | QStyle::State_Off,
                                        QStyle::State_On, QStyle::State_Enabled | QStyle::State_On | QStyle::State_Selected};
        for (const QColor text : {QColor(Qt::black), QColor(0x1f4e99)}) {
            option.palette.setColor(QPalette::Text, text);
            for (QStyle::State state : states) {
                option.state = state;
                const QImage expected = drawn(style, option);
                QVERIFY(looksAlike(drawn(cache, option), expected));
                QVERIFY(looksAlike(drawn(cache, option), expected));
            }
        }
        // The test tells the states apart at all.
        option.state = QStyle::State_Enabled | QStyle::State_On;
        const QImage on = drawn(cache, option);
        option.state = QStyle::State_Enabled | QStyle::State_Off;
        QVERIFY(!looksAlike(drawn(cache, option), on));
    }
};

SPACELENS_GUI_TEST_MAIN(CheckBoxCacheTest)
#include "check_box_cache_test.moc"
