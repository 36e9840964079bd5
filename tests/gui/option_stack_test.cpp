// The option stack's holder follows its sections as they fold and the
// scrolling area as it changes size, for plain and checked captions alike.
#include "common/option_controls.h"
#include "common/option_section.h"
#include "common/option_stack.h"
#include "gui_test_main.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace spacelens::gui;

namespace {

// Three sections with wrapped explanations, so that their heights depend on the width.
struct Stack {
    // Builds three sections, where section i gets i+1 check rows so that each section has a
    // different height. It adds them to the stack in order, sizes the stack to 400 by 300 and
    // waits until the window is exposed, so that every later size query reads real geometry.
    explicit Stack(OptionSection::Caption kind)
    {
        for (int i = 0; i < 3; ++i) {
            sections[i] = new OptionSection(QString(" Abschnitt %1").arg(i),
                                            "Eine Erklärung, die lang genug ist, um bei schmalen Breiten umzubrechen.",
                                            kind);
            // The row <= i bound gives section 0 one row and section 2 three rows.
            for (int row = 0; row <= i; ++row)
                sections[i]->contentLayout()->addWidget(checkRow(newCheck(QString("Option %1").arg(row), true),
                                                        "Erklärt die Option darüber in einer eigenen Zeile."));
            stack.addSection(sections[i]);
        }
        // The stack is sized and shown before any test reads the holder, because hidden widgets do
        // not lay out to their final size.
        stack.resize(400, 300);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
    }

    // What the sections take on screen, laid out, plus the 18 pixels.
    int laidOutHeight() const
    {
        // Forces the holder's layout to run now, so the section heights summed below belong to the
        // current width and fold state and not to a pending update.
        stack.holder->layout()->activate();
        // Starts from the fixed 18 that the tests expect the holder to add on top of its sections'
        // heights.
        int height = 18;
        for (const OptionSection* section : sections)
            height += section->height();
        return height;
    }

    // The stack is declared before the section pointers because the stack receives the sections
    // through addSection.
    OptionStack stack;
    std::array<OptionSection*, 3> sections{};
};

} // namespace

class OptionStackTest : public QObject {
    Q_OBJECT

private slots:
    // Six rows in all: each caption kind, plain and checked, is paired with folding section 0, 1
    // or 2.
    void foldingFitsTheHolderHeight_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("folded");
        for (int folded : {0, 1, 2}) {
            QTest::addRow("plain, section %d", folded) << false << folded;
            QTest::addRow("checked, section %d", folded) << true << folded;
        }
    }

    // The holder must equal the laid-out height when expanded, shrink when a section folds, still
    // equal the laid-out height while folded, and return to the exact expanded height when the
    // section unfolds.
    void foldingFitsTheHolderHeight()
    {
        QFETCH(bool, checked);
        QFETCH(int, folded);
        Stack s(checked ? OptionSection::Caption::Checked : OptionSection::Caption::Plain);
        const int expanded = s.stack.holder->height();
        QCOMPARE(expanded, s.laidOutHeight());

        QTest::mouseClick(s.sections[folded]->captionButton, Qt::LeftButton);
        QVERIFY(s.sections[folded]->isCollapsed());
        QVERIFY(s.stack.holder->height() < expanded);
        QCOMPARE(s.stack.holder->height(), s.laidOutHeight());

        QTest::mouseClick(s.sections[folded]->captionButton, Qt::LeftButton);
        QVERIFY(!s.sections[folded]->isCollapsed());
        // This compares with the saved expanded height rather than recomputing it, so any drift
        // left behind by a fold-and-unfold round trip would show.
        QCOMPARE(s.stack.holder->height(), expanded);
    }

    // At 700 pixels nothing wraps, at 260 the explanations wrap, and at 160 the stack is narrower
    // than the controls themselves.
    void resizingFitsTheHolderWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 700;
        QTest::newRow("text wraps") << 260;
        QTest::newRow("narrower than the controls") << 160;
    }

    void resizingFitsTheHolderWidth()
    {
        QFETCH(int, width);
        Stack s(OptionSection::Caption::Checked);
        s.stack.resize(width, 300);
        // QTRY retries because the holder follows a resize only after events are processed; its
        // width is expected to be the viewport width less 36.
        QTRY_COMPARE(s.stack.holder->width(), s.stack.viewport()->width() - 36);
        // Wrapping changes the sections' heights with the width, so the height is rechecked after
        // the width has settled.
        QCOMPARE(s.stack.holder->height(), s.laidOutHeight());
    }

    // Unchecking a section's caption check disables every other check box in that section, leaves
    // other sections alone, and checking it again enables them all.
    void checkedCaptionSwitchesTheControls()
    {
        Stack s(OptionSection::Caption::Checked);
        QVERIFY(s.sections[1]->captionCheck);
        s.sections[1]->captionCheck->setChecked(false);
        const QList<QCheckBox*> boxes = s.sections[1]->findChildren<QCheckBox*>();
        for (const QCheckBox* box : boxes)
            QCOMPARE(box->isEnabled(), box == s.sections[1]->captionCheck);
        // Section 0's last check box is one of its option rows, and it must stay enabled while
        // section 1 is switched off.
        QVERIFY(s.sections[0]->findChildren<QCheckBox*>().last()->isEnabled());
        s.sections[1]->captionCheck->setChecked(true);
        for (const QCheckBox* box : boxes)
            QVERIFY(box->isEnabled());
    }
};

SPACELENS_GUI_TEST_MAIN(OptionStackTest)
#include "option_stack_test.moc"
