// Wrapping a programme description into balloon lines, and what the balloon
// shows of them.
#include "ui/balloontext.h"
#include "ui/descriptionwrap.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;

namespace {

QString Run(QChar c, int n) { return QString(n, c); }

// The text comes in by value, so remove() strips this copy and the caller's string stays whole.
// Plain spaces alone are dropped, so a lost letter or tab still shows when two results are
// compared.
QString WithoutSpaces(QString text) { return text.remove(u' '); }

} // namespace

// The data rows go through WrapDescription at their own line length, and BalloonText then joins
// the lines into the text to compare. The number of lines and the visible lines are checked apart,
// because BalloonText drops blank lines at the end that the count still includes.
class DescriptionWrapTest : public QObject {
    Q_OBJECT
private slots:
    void wrapsTheDescription_data();
    void wrapsTheDescription();
    void balloonTextTrimsBlanksAndEmptyLines();
};

void DescriptionWrapTest::wrapsTheDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<QStringList>("shown");      // the balloon's lines
    QTest::addColumn<int>("lineCount");          // lines handed to the balloon, empty ones too

    // 250 characters: first space at or after 100 is at 104, then at 102 of the rest.
    QTest::newRow("worked example")
        << Run(u'a', 103) + u' ' + Run(u'b', 101) + u' ' + Run(u'c', 44) << 100
        << QStringList{Run(u'a', 103), Run(u'b', 101), Run(u'c', 44)} << 4;
    // 50 + 1 + 49 makes 100 characters. The space at 51 comes too early to break at, since a break
    // is looked for from position 100 on.
    QTest::newRow("exactly L characters stay one line")
        << Run(u'x', 50) + u' ' + Run(u'y', 49) << 100 << QStringList{Run(u'x', 50) + u' ' + Run(u'y', 49)} << 3;
    QTest::newRow("shorter than L") << QStringLiteral("Uudised ja ilm") << 100
                                    << QStringList{QStringLiteral("Uudised ja ilm")} << 2;
    // Spaces only at 40 and 120.
    QTest::newRow("150 characters")
        << Run(u'a', 39) + u' ' + Run(u'b', 79) + u' ' + Run(u'c', 30) << 100
        << QStringList{Run(u'a', 39) + u' ' + Run(u'b', 79), Run(u'c', 30)} << 3;
    QTest::newRow("space exactly at L")
        << Run(u'a', 99) + u' ' + Run(u'b', 10) << 100 << QStringList{Run(u'a', 99), Run(u'b', 10)} << 3;
    QTest::newRow("leading and trailing blanks")
        << u"  "_s + Run(u'a', 98) + u' ' + Run(u'b', 20) + u"   "_s << 100
        << QStringList{Run(u'a', 98), Run(u'b', 20)} << 3;
    QTest::newRow("blanks around a short text")
        << QStringLiteral("   Õhtu film   ") << 100 << QStringList{QStringLiteral("Õhtu film")} << 2;
    QTest::newRow("long run without spaces")
        << Run(u'x', 250) << 100 << QStringList{Run(u'x', 100), Run(u'x', 100), Run(u'x', 50)} << 4;
    // None of the 106 characters from position 100 on is a space, so the cut falls at 100: 95 + 1
    // + 4 characters, then the remaining 6.
    QTest::newRow("word running past L at the end is cut, nothing lost")
        << Run(u'a', 95) + u' ' + Run(u'b', 10) << 100
        << QStringList{Run(u'a', 95) + u' ' + Run(u'b', 4), Run(u'b', 6)} << 3;
    // The space at 151 has nothing after it and is not taken as a break, so the run is cut at 100
    // and leaves 50.
    QTest::newRow("only space is the last character")
        << Run(u'a', 150) + u' ' << 100 << QStringList{Run(u'a', 100), Run(u'a', 50)} << 3;
    QTest::newRow("characters, not bytes")
        << Run(u'õ', 60) + u' ' + Run(u'ä', 60) << 50
        << QStringList{Run(u'õ', 60), Run(u'ä', 50), Run(u'ä', 10)} << 4;
    QTest::newRow("L = 0 wraps nothing")
        << QStringLiteral("Pikk kirjeldus mitme sõnaga") << 0
        << QStringList{QStringLiteral("Pikk kirjeldus mitme sõnaga")} << 1;
    QTest::newRow("negative L wraps nothing")
        << Run(u'z', 300) << -4 << QStringList{Run(u'z', 300)} << 1;
    // The first space, at 3, ends "ab"; "cd" has none and is cut after one character. The other
    // four of the 7 lines are blank and not shown.
    QTest::newRow("L = 1") << QStringLiteral("ab cd") << 1 << QStringList{u"ab"_s, u"c"_s, u"d"_s} << 7;
    // Splitting an empty string gives one empty part, so the expected list holds one empty string
    // and is not itself empty.
    QTest::newRow("empty description") << QString() << 100 << QStringList{QString()} << 2;
}

void DescriptionWrapTest::wrapsTheDescription()
{
    QFETCH(QString, description);
    QFETCH(int, lineLength);
    QFETCH(QStringList, shown);
    QFETCH(int, lineCount);

    const QStringList lines = WrapDescription(description, lineLength);
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(BalloonText(lines).split(u'\n'), shown);
    // Only the spaces a line was broken at may go missing.
    QCOMPARE(WithoutSpaces(lines.join(QString())), WithoutSpaces(description));
}

void DescriptionWrapTest::balloonTextTrimsBlanksAndEmptyLines()
{
    // The blank line between the words stays, as two line breaks; those at the end go.
    QCOMPARE(BalloonText({u" \tTere"_s, u""_s, u"õhtust  "_s, u""_s, u""_s}), QStringLiteral("Tere\n\nõhtust"));
    QCOMPARE(BalloonText({u"\r\n"_s, u"\t"_s}), QString());
    QCOMPARE(BalloonText({}), QString());
    // Blanks that open a later line are kept.
    QCOMPARE(BalloonText({u"a"_s, u"  b"_s}), QStringLiteral("a\n  b"));
}

QTEST_APPLESS_MAIN(DescriptionWrapTest)
#include "descriptionwrap.moc"
