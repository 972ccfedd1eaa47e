/*
 * Checks how ParseWholeNumber treats blanks around and inside a number, and that ToWholeNumber
 * throws a ConvertError quoting the text where the other gives an empty optional.
 */
#include "data/wholenumber.h"

#include <QTest>

using namespace kavalo;

// The INI integer read covers the number forms; these are the blanks that
// a trimmed INI value never holds, and the raising form.
class WholeNumberTest : public QObject {
    Q_OBJECT

private slots:
    void readsWholeNumbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");   // -7: no number
        QTest::newRow("leading blank") << QByteArray(" 12") << 12;
        QTest::newRow("leading tab") << QByteArray("\t-12") << -12;
        // The dollar sign marks hexadecimal, so $10 is 16.
        QTest::newRow("blank before hex") << QByteArray("  $10") << 16;
        QTest::newRow("trailing blank") << QByteArray("12 ") << -7;
        QTest::newRow("blank after the sign") << QByteArray("- 12") << -7;
        QTest::newRow("blanks only") << QByteArray("  ") << -7;
    }

    void readsWholeNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        QCOMPARE(ParseWholeNumber(text.toStdString()).value_or(-7), expected);
    }

    void toWholeNumberRaisesNamingTheText()
    {
        QCOMPARE(ToWholeNumber("$1F"), 31);
        try {
            // If nothing is thrown, QFAIL records the failure and leaves the slot, so the catch
            // block alone leads to a pass.
            ToWholeNumber("ab");
            QFAIL("no error");
        } catch (const ConvertError& error) {
            QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("'ab' ei ole täisarv"));
        }
    }
};

QTEST_GUILESS_MAIN(WholeNumberTest)
#include "wholenumber.moc"
