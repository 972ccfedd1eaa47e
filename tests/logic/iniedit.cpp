// Many keys of one section written in one pass give the same bytes as the
// same writes one after another; keys left out take their lines only.
#include "data/iniedit.h"

#include <QByteArrayList>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace kavalo;

namespace {

// Tests the INI text editing functions with data-driven Qt tests. Qt Test calls the slot ending in
// _data first to fill a table, then runs the slot of the same name once for each row. The writing
// test has no expected text in its rows: it folds WithIniValue over the writes and compares the
// outcome with a single WithIniValues call. The removal test compares WithoutIniKeys with bytes
// spelled out in the row. The two Bytes overloads convert between the QByteArray of the tables and
// the std::string handed to the functions.
std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }
QByteArray Bytes(const std::string& bytes) { return QByteArray::fromStdString(bytes); }

} // namespace

class IniEditTest : public QObject {
    Q_OBJECT

private slots:
    void writesManyKeysAsOneAfterAnother_data();
    void writesManyKeysAsOneAfterAnother();
    void leavesOutTheLinesOfKeys_data();
    void leavesOutTheLinesOfKeys();
};

// Each row: the content, the section, and the keys with their values in the
// order they are written.
void IniEditTest::writesManyKeysAsOneAfterAnother_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArrayList>("keys");
    QTest::addColumn<QByteArrayList>("values");

    const QByteArray list = "[timers]\r\n0=3\r\n1=a\r\n2=b\r\n3=c\r\n";
    // Values move up one key: 2's b goes to 1 and 3's c to 2, then 3 gets 0. Key 0 is written last
    // though its line comes first.
    QTest::newRow("a list shifted down") << list << QByteArray("timers") << QByteArrayList{"1", "2", "3", "0"}
                                         << QByteArrayList{"b", "c", "0", "2"};
    QTest::newRow("new keys in the order of writing")
        << list << QByteArray("timers") << QByteArrayList{"5", "1", "4", "0"} << QByteArrayList{"e", "A", "d", "5"};
    // The second k meets a line that exists only because of the first, so one pass must also look
    // among the keys it is adding.
    QTest::newRow("a key written twice, new at first")
        << list << QByteArray("timers") << QByteArrayList{"k", "1", "k"} << QByteArrayList{"x", "y", "z"};
    QTest::newRow("a key written twice in other spellings")
        << QByteArray("[s]\r\nLaius=1\r\n") << QByteArray("s") << QByteArrayList{"uus", "LAIUS", "UUS", "laius"}
        << QByteArrayList{"1", "2", "3", "4"};
    QTest::newRow("the first of duplicate keys")
        << QByteArray("[s]\r\nk=1\r\nK=2\r\na=3\r\n") << QByteArray("s") << QByteArrayList{"a", "k", "b"}
        << QByteArrayList{"4", "5", "6"};
    // Key c stands only in the second [s], so this row pins whether it is changed there or added
    // to the first. The section is also asked for in the other case.
    QTest::newRow("the first of duplicate sections")
        << QByteArray("[s]\r\na=1\r\n[t]\r\nb=2\r\n[s]\r\na=3\r\nc=4\r\n") << QByteArray("S")
        << QByteArrayList{"a", "c", "b"} << QByteArrayList{"5", "6", "7"};
    // The last line has no line end, and the second write of a meets a section that the first
    // write created.
    QTest::newRow("a new section at the end")
        << QByteArray("[t]\r\na=1") << QByteArray("s") << QByteArrayList{"a", "b", "a"} << QByteArrayList{"1", "2", "3"};
    QTest::newRow("no file yet") << QByteArray() << QByteArray("s") << QByteArrayList{"0", "1"}
                                 << QByteArrayList{"1", "a"};
    QTest::newRow("new keys after a header without a line end")
        << QByteArray("[s]") << QByteArray("s") << QByteArrayList{"a", "b"} << QByteArrayList{"1", "2"};
    QTest::newRow("new keys after a last line without a line end")
        << QByteArray("[s]\r\na=1") << QByteArray("s") << QByteArrayList{"b", "a", "c"}
        << QByteArrayList{"2", "3", "4"};
    QTest::newRow("new keys before comments, blank lines and the next section")
        << QByteArray("[s]\r\na=1\r\njunk\r\n\r\n; note\r\n[t]\r\nb=2\r\n") << QByteArray("s")
        << QByteArrayList{"b", "a", "c"} << QByteArrayList{"3", "4", "5"};
    QTest::newRow("LF and lone CR line ends")
        << QByteArray("[s]\na=1\rb=2\n[t]\r") << QByteArray("s") << QByteArrayList{"b", "c", "a"}
        << QByteArrayList{"x", "y", "z"};
    QTest::newRow("a byte order mark")
        << QByteArray("\xEF\xBB\xBF[s]\r\na=1\r\n") << QByteArray("s") << QByteArrayList{"a", "b"}
        << QByteArrayList{"2", "3"};
    QTest::newRow("names trimmed") << QByteArray("[s]\r\n  a = 1\r\n") << QByteArray(" s\t")
                                   << QByteArrayList{" a ", "\tb"} << QByteArrayList{"2", "3"};
    // Were the line ends kept, the value of a would put a [t] header into the text and change
    // where b lands.
    QTest::newRow("values with line ends and blanks")
        << QByteArray("[s]\r\na=1\r\n") << QByteArray("s") << QByteArrayList{"a", "b"}
        << QByteArrayList{"x\r\n[t]\ny=1\r", "  v  "};
    // Key a=b with value 4 makes the line a=b=4, which can be taken for key a with value b=4, and
    // a is written right after it.
    QTest::newRow("keys that do not read back as written")
        << QByteArray("[s]\r\na=1\r\n") << QByteArray("s") << QByteArrayList{";k", "k", ";k", "a=b", "a", "[u", "c"}
        << QByteArrayList{"1", "2", "3", "4", "5", "6", "7"};
    // The header becomes [s]x], which can be taken for the section s that is already there.
    QTest::newRow("a section that does not read back as written")
        << QByteArray("[s]\r\na=1\r\n") << QByteArray("s]x") << QByteArrayList{"a", "b", "a"}
        << QByteArrayList{"1", "2", "3"};
    QTest::newRow("an empty key") << QByteArray("[s]\r\n=1\r\n") << QByteArray("s") << QByteArrayList{"", "a", ""}
                                  << QByteArrayList{"2", "3", "4"};
    QTest::newRow("nothing to write") << list << QByteArray("timers") << QByteArrayList() << QByteArrayList();
}

void IniEditTest::writesManyKeysAsOneAfterAnother()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArrayList, keys);
    QFETCH(QByteArrayList, values);
    // The loop indexes values by the position in keys; a failed comparison leaves the slot before
    // it could read past the end.
    QCOMPARE(keys.size(), values.size());

    // A vector of pairs, not a map, keeps both the order of writing and repeated keys.
    std::vector<std::pair<std::string, std::string>> writes;
    std::string oneAfterAnother = Bytes(before);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        writes.emplace_back(Bytes(keys[i]), Bytes(values[i]));
        // Each call gets the text left by the one before. With no keys the text stays as it was,
        // which is then what the single pass must return.
        oneAfterAnother = WithIniValue(std::move(oneAfterAnother), Bytes(section), Bytes(keys[i]), Bytes(values[i]));
    }
    QCOMPARE(Bytes(WithIniValues(Bytes(before), Bytes(section), writes)), Bytes(oneAfterAnother));
}

void IniEditTest::leavesOutTheLinesOfKeys_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArrayList>("keys");
    QTest::addColumn<QByteArray>("after");
    // Key k1 stands in [b] too, where it must survive, and K2 differs from the asked k2 in case
    // and has blanks around its equals sign.
    const QByteArray names = "[a]\r\nx=1\r\n[kanalinimed]\r\nk1=Yks\r\n; note\r\nK2 = Kaks\r\nk3=Kolm\r\n[b]\r\nk1=b\r\n";
    QTest::newRow("some, any case, blanks around")
        << names << QByteArrayList{"k1", "k2"} << QByteArray("[a]\r\nx=1\r\n[kanalinimed]\r\n; note\r\nk3=Kolm\r\n[b]\r\nk1=b\r\n");
    QTest::newRow("none there") << names << QByteArrayList{"k9"} << names;
    // Only the line of k3 goes; the line before it keeps its own CRLF.
    QTest::newRow("the last line, without its end") << QByteArray("\xEF\xBB\xBF[kanalinimed]\r\nk1=Yks\r\nk3=Kolm")
                                                     << QByteArrayList{"k3"}
                                                     << QByteArray("\xEF\xBB\xBF[kanalinimed]\r\nk1=Yks\r\n");
    QTest::newRow("no such section") << QByteArray("[a]\r\nk1=1\r\n") << QByteArrayList{"k1"}
                                     << QByteArray("[a]\r\nk1=1\r\n");
}

void IniEditTest::leavesOutTheLinesOfKeys()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, keys);
    QFETCH(QByteArray, after);
    // Sized beforehand because transform assigns to existing elements and does not append.
    std::vector<std::string> names(static_cast<std::size_t>(keys.size()));
    std::transform(keys.begin(), keys.end(), names.begin(), [](const QByteArray& key) { return key.toStdString(); });
    // The section is fixed here, so rows must use this name for the lines they want removed.
    QCOMPARE(Bytes(WithoutIniKeys(Bytes(before), "kanalinimed", names)), after);
}

// Needs no GUI application. The moc include below it is required because the Q_OBJECT class is
// defined in a .cpp.
QTEST_GUILESS_MAIN(IniEditTest)
#include "iniedit.moc"
