/*
 * Tests that date and time boxes take digits typed right after a mouse click into the part that
 * was clicked, and that the Brazilian locale reaches date boxes, their calendar popups and decimal
 * input. initTestCase prepares the whole application once, and every test below depends on it.
 * Each click test computes the click's x position from the font width of the text to the left of
 * the target part, so the click lands inside that part whatever font the platform uses.
 */
#include "platform/widgets/DateBoxes.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

class TstDateBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clickThenDigits_data();
    void clickThenDigits();
    void timeBoxToo();
    void brazilianLocale();
};

void TstDateBoxes::initTestCase()
{
    // The locale is set before the typing handler is installed, and both stay in effect for every
    // test that follows.
    platform::useBrazilianLocale();
    platform::installDateBoxTyping(*qApp);
}

void TstDateBoxes::clickThenDigits_data()
{
    QTest::addColumn<QString>("before"); // the text left of the click
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QDate>("expected");
    // The box starts at 10/03/2026, and each row changes only the part that was clicked; here the
    // click lands inside the day "10", so typing 15 gives 15/03/2026.
    QTest::newRow("day") << "1"
                         << "15" << QDate(2026, 3, 15);
    QTest::newRow("month") << "10/0"
                           << "7" << QDate(2026, 7, 10);
    QTest::newRow("year") << "10/03/20"
                          << "2027" << QDate(2027, 3, 10);
    // The click falls past the end of the text and still selects the year: 1999 replaces 2026.
    QTest::newRow("end of the year") << "10/03/2026"
                                     << "1999" << QDate(1999, 3, 10);
}

// A click into a date box and digits typed at once change the part clicked
// (before, nothing changed until Tab selected a part).
void TstDateBoxes::clickThenDigits()
{
    QFETCH(QString, before);
    QFETCH(QString, digits);
    QFETCH(QDate, expected);
    QDateEdit box;
    box.setCalendarPopup(true);
    box.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box.setDate(QDate(2026, 3, 10));
    box.resize(160, 28);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* line = box.findChild<QLineEdit*>();
    QVERIFY(line);
    const QFontMetrics fm(line->font());
    // The x is the width of the prefix plus 3 pixels, just inside the first character after the
    // prefix; the y is the middle of the line.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(fm.horizontalAdvance(before) + 3, line->height() / 2));
    // The click is handled before any key arrives, so the digits go to the part that was selected.
    QApplication::processEvents();
    QTest::keyClicks(&box, digits);
    QCOMPARE(box.date(), expected);
}

void TstDateBoxes::timeBoxToo()
{
    QTimeEdit box;
    box.setDisplayFormat(QStringLiteral("HH:mm"));
    box.setTime(QTime(9, 30));
    box.resize(120, 28);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* line = box.findChild<QLineEdit*>();
    const QFontMetrics fm(line->font());
    // The prefix "09:" puts the click on the minutes, so typing 45 gives 9:45 and leaves the hour
    // as it is.
    QTest::mouseClick(
        line, Qt::LeftButton, {}, QPoint(fm.horizontalAdvance(QStringLiteral("09:")) + 3, line->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(&box, QStringLiteral("45"));
    QCOMPARE(box.time(), QTime(9, 45));
}

void TstDateBoxes::brazilianLocale()
{
    QDateEdit box;
    box.setCalendarPopup(true);
    QCOMPARE(box.locale().name(), QStringLiteral("pt_BR"));
    QVERIFY(box.calendarWidget());
    QCOMPARE(box.calendarWidget()->locale().name(), QStringLiteral("pt_BR"));
    // Qt numbers months from 1, so 3 is March, and days from Monday as 1; the values are
    // lowercased so capitalisation does not matter.
    QCOMPARE(box.calendarWidget()->locale().standaloneMonthName(3).toLower(), QStringLiteral("março"));
    QCOMPARE(box.calendarWidget()->locale().dayName(1).toLower(), QStringLiteral("segunda-feira"));
    // Numbers typed with a decimal comma.
    QDoubleSpinBox valor;
    valor.setDecimals(2);
    valor.setRange(0, 100000);
    // Everything is selected so the typed text replaces the box's initial value.
    valor.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&valor, QStringLiteral("1234,56"));
    // Commits the typed text to the value without waiting for focus to move; "1234,56" parses only
    // if the comma is the decimal separator.
    valor.interpretText();
    QCOMPARE(valor.value(), 1234.56);
}

QTEST_MAIN(TstDateBoxes)
#include "tst_dateboxes.moc"
