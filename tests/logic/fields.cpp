/*
 * Checks that SplitFields cuts a text at each separator byte and changes nothing else: blanks,
 * quotes, line ends and bytes outside ASCII come back as they were. Each row of the data slot
 * gives a text, a separator and the pieces expected, and the test slot of the same name runs once
 * per row. The rows hold to one count, that n separators give n + 1 pieces, empty ones included.
 */
#include "data/fields.h"

#include <QTest>

using namespace kavalo;

class FieldsTest : public QObject {
    Q_OBJECT

private slots:
    void splitsAtTheSeparator_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QList<QByteArray>>("pieces");

        // No separator still gives one piece, so an empty text is a list of one empty piece and
        // not an empty list.
        QTest::newRow("empty text") << QByteArray("") << '|' << QList<QByteArray>{""};
        QTest::newRow("separator alone") << QByteArray("|") << '|' << QList<QByteArray>{"", ""};
        QTest::newRow("two separators") << QByteArray("||") << '|' << QList<QByteArray>{"", "", ""};
        QTest::newRow("adjacent separators") << QByteArray("a||b") << '|' << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("no separator") << QByteArray("a,b") << '|' << QList<QByteArray>{"a,b"};
        QTest::newRow("leading separator") << QByteArray("|a") << '|' << QList<QByteArray>{"", "a"};
        QTest::newRow("entry without description")
            << QByteArray("20:05|Uudised|") << '|' << QList<QByteArray>{"20:05", "Uudised", ""};
        QTest::newRow("entry with more fields")
            << QByteArray("20:05|Uudised|Kirjeldus|x") << '|' << QList<QByteArray>{"20:05", "Uudised", "Kirjeldus", "x"};
        QTest::newRow("blanks and quotes kept")
            << QByteArray("21:30| \"Kevade\" |, \"a\" ") << '|' << QList<QByteArray>{"21:30", " \"Kevade\" ", ", \"a\" "};
        QTest::newRow("time") << QByteArray("8:05") << ':' << QList<QByteArray>{"8", "05"};
        QTest::newRow("reminder stamp")
            << QByteArray("20:05:03:02:2005") << ':' << QList<QByteArray>{"20", "05", "03", "02", "2005"};
        QTest::newRow("other bytes kept")
            << QByteArray("J\xF5ulud|\xC3\xB5\r\n") << '|' << QList<QByteArray>{"J\xF5ulud", "\xC3\xB5\r\n"};
    }

    void splitsAtTheSeparator()
    {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QFETCH(QList<QByteArray>, pieces);
        QList<QByteArray> got;
        // Lengths are passed along both ways, so neither conversion stops at a zero byte or reads
        // past the end.
        for (const std::string& piece : SplitFields(std::string_view(text.constData(), text.size()), separator))
            got << QByteArray(piece.data(), static_cast<qsizetype>(piece.size()));
        QCOMPARE(got, pieces);
    }
};

QTEST_GUILESS_MAIN(FieldsTest)
#include "fields.moc"
