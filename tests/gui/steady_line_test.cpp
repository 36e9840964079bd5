// The box of a label whose text changes often: the label always has the room
// of its text, follows its own limits and policy, and shows a text set while
// it was hidden.
#include "common/steady_line.h"
#include "gui_test_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

using namespace spacelens::gui;

class SteadyLineTest : public QObject {
    Q_OBJECT

    // A row as the run pages have it: a line, then room to spare.
    struct Row {
        QWidget window;
        QLabel* label = new QLabel("0 Dateien");
        SteadyLine* line = new SteadyLine(label);

        Row()
        {
            auto* row = new QHBoxLayout(&window);
            row->addWidget(line);
            row->addStretch(1);
            window.resize(900, 60);
            window.show();
        }
        bool showsWholeText() const
        {
            return line->width() >= label->sizeHint().width() && label->size() == line->size();
        }
    };

private slots:
    void theLabelKeepsTheRoomOfItsText()
    {
        Row row;
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        QVERIFY(row.showsWholeText());
        row.label->setText("Freizugebender Speicher: 1.023,99 GB · Eine Kopie je Gruppe behalten gibt 512,00 GB frei");
        QTRY_VERIFY(row.showsWholeText());
        const int wide = row.line->width();
        // A shorter text keeps the room: the window is not laid out again for it.
        row.label->setText("0 Byte");
        QTest::qWait(20);
        QCOMPARE(row.line->width(), wide);
        QCOMPARE(row.label->text(), QString("0 Byte"));
    }

    void theLabelsLimitsAndPolicyHold()
    {
        Row row;
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        // A path beside a progress bar: as wide as set, whatever the text.
        row.label->setFixedWidth(160);
        row.label->setText(QString(200, 'x'));
        QTRY_COMPARE(row.line->width(), 160);
        QCOMPARE(row.label->width(), 160);
        // Given the room the layout has to spare, the text does not count.
        row.label->setMinimumWidth(1);
        row.label->setMaximumWidth(QWIDGETSIZE_MAX);
        row.label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        static_cast<QHBoxLayout*>(row.window.layout())->setStretchFactor(row.line, 1);
        QTRY_VERIFY(row.line->width() > 400);
        QCOMPARE(row.label->width(), row.line->width());
    }

    void aTextSetWhileHiddenShows()
    {
        Row row;
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        row.window.hide();
        row.label->setText("123.456 Duplikate gefunden, und noch einige mehr");
        row.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        QTRY_VERIFY(row.showsWholeText());
    }
};

SPACELENS_GUI_TEST_MAIN(SteadyLineTest)
#include "steady_line_test.moc"
