/*
 * Runs the INI reader and writer against real files in a temporary folder: what a read gives for
 * odd content, which bytes a write leaves, how a refused write is reported, and whether the parse
 * cache notices edits and stays small. Data slots supply rows to the test slot of the same name,
 * and a null QByteArray in their content columns stands for an absent file. The parse cache
 * outlives a single test, so init empties it and makes a new folder before each row.
 */
#include "data/inifile.h"
#include "data/iniparsecache.h"
#include "support/fileeventcounter.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::FileEventCounter;
namespace fs = std::filesystem;
using kavalo::testing::FileBytes;
using kavalo::testing::PutFile;

namespace {

// The explicit lengths carry zero bytes through in either direction. The overload is picked by the
// argument's type: tables and QCOMPARE use QByteArray, the code under test std::string.
std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
QByteArray Bytes(const std::string& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The file's bytes for a comparison; "(no file)" when it is missing.
QByteArray Shown(const fs::path& file) { return Bytes(FileBytes(file).value_or("(no file)")); }

// A directory iterator gives names in no fixed order, so they are sorted to make two listings
// comparable. Temporary files left by a write show up here as extra names.
QStringList FolderNames(const fs::path& folder)
{
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}


} // namespace

// Holds one folder per test run in dir_, with folder_ and file_ as paths into it. file_ is only a
// path: no file exists there until a test puts or writes one, and several rows depend on its
// absence.
class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function, and for a data-driven one before every row.
    // Emptying the cache gives each row the same start, so none depends on what an earlier one
    // read.
    void init()
    {
        IniFile::ForgetCachedFilesForTests();
        dir_.emplace();
        QVERIFY(dir_->isValid());
        folder_ = fs::path(dir_->path().toStdString());
        file_ = folder_ / "data.ini";
    }
    void cleanup() { dir_.reset(); }

    void readsStrings_data();
    void readsStrings();
    void readsIntegers_data();
    void readsIntegers();
    void readsASectionsValues_data();
    void readsASectionsValues();
    void writesKeys_data();
    void writesKeys();
    void reportsARefusedWrite_data();
    void reportsARefusedWrite();
    void unreadableFileIsNotReplaced();
    void seesEditsOfOtherPrograms_data();
    void seesEditsOfOtherPrograms();
    void batchReplacesOnce();
    void cacheHoldsFewFiles();

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
    fs::path file_;
};

// ---- reads -----------------------------------------------------------------

void IniFileTest::readsStrings_data()
{
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");   // "DEF" is the default

    const QByteArray s = "s", k = "k";
    QTest::newRow("plain") << QByteArray("[s]\r\nk=v\r\n") << s << k << QByteArray("v");
    // QByteArray() is null and makes no file, while QByteArray("") is not null and makes an empty
    // one. Both must give the default.
    QTest::newRow("no file") << QByteArray() << s << k << QByteArray("DEF");
    QTest::newRow("empty file") << QByteArray("") << s << k << QByteArray("DEF");
    QTest::newRow("missing section") << QByteArray("[t]\r\nk=v\r\n") << s << k << QByteArray("DEF");
    QTest::newRow("missing key") << QByteArray("[s]\r\nj=v\r\n") << s << k << QByteArray("DEF");
    // A key that is present with nothing after = counts as found, so the caller gets an empty
    // string and not DEF.
    QTest::newRow("empty value is no default") << QByteArray("[s]\r\nk=\r\n") << s << k << QByteArray("");
    QTest::newRow("section name case") << QByteArray("[Seaded]\r\nk=v") << QByteArray("SEADED") << k << QByteArray("v");
    QTest::newRow("key name case") << QByteArray("[s]\r\nLaius=320") << s << QByteArray("lAIUS") << QByteArray("320");
    QTest::newRow("value case kept") << QByteArray("[s]\r\nk=AbC") << s << k << QByteArray("AbC");
    QTest::newRow("blanks around names and value") << QByteArray("  [ s ]  \r\n  k  =  v w  \r\n") << s << k << QByteArray("v w");
    QTest::newRow("tabs are blanks") << QByteArray("[s]\r\n\tk\t=\tv\t\r\n") << s << k << QByteArray("v");
    QTest::newRow("names looked up trimmed") << QByteArray("[s]\r\nk=v") << QByteArray(" s ") << QByteArray("\tk ") << QByteArray("v");
    // Blanks around the value go first, then one pair of equal quotes, and blanks inside the
    // quotes stay. So ""v"" gives "v", and a single quote mark stays because it cannot be both
    // ends of a pair.
    QTest::newRow("double quotes") << QByteArray("[s]\r\nk=\"  v  \"") << s << k << QByteArray("  v  ");
    QTest::newRow("single quotes") << QByteArray("[s]\r\nk='v'") << s << k << QByteArray("v");
    QTest::newRow("quotes inside blanks") << QByteArray("[s]\r\nk=  \"v\"  ") << s << k << QByteArray("v");
    QTest::newRow("empty quotes") << QByteArray("[s]\r\nk=\"\"") << s << k << QByteArray("");
    QTest::newRow("unmatched quotes kept") << QByteArray("[s]\r\nk=\"v'") << s << k << QByteArray("\"v'");
    QTest::newRow("a lone quote kept") << QByteArray("[s]\r\nk=\"") << s << k << QByteArray("\"");
    QTest::newRow("inner quotes kept") << QByteArray("[s]\r\nk=a \"b\" c") << s << k << QByteArray("a \"b\" c");
    QTest::newRow("only one pair removed") << QByteArray("[s]\r\nk=\"\"v\"\"") << s << k << QByteArray("\"v\"");
    QTest::newRow("semicolon comment") << QByteArray("[s]\r\n;k=v\r\n") << s << k << QByteArray("DEF");
    QTest::newRow("indented semicolon comment") << QByteArray("[s]\r\n  ;k=v\r\n") << s << k << QByteArray("DEF");
    QTest::newRow("hash is no comment") << QByteArray("[s]\r\n#k=v\r\n") << s << QByteArray("#k") << QByteArray("v");
    QTest::newRow("semicolon in a value") << QByteArray("[s]\r\nk=a;b") << s << k << QByteArray("a;b");
    QTest::newRow("key before the first section") << QByteArray("k=v\r\n[s]\r\n") << s << k << QByteArray("DEF");
    QTest::newRow("key before the first section, empty name") << QByteArray("k=v\r\n[s]\r\n") << QByteArray("") << k << QByteArray("DEF");
    // Only the first [s] is read. The second, though spelled [S], counts as a duplicate: a gives 1
    // and not 2, and k, which stands only there, gives the default instead of 3.
    QTest::newRow("first of duplicate sections")
        << QByteArray("[s]\r\na=1\r\n[t]\r\n[S]\r\na=2\r\nk=3\r\n") << s << QByteArray("a") << QByteArray("1");
    QTest::newRow("keys of a duplicate section unread")
        << QByteArray("[s]\r\na=1\r\n[t]\r\n[S]\r\na=2\r\nk=3\r\n") << s << k << QByteArray("DEF");
    QTest::newRow("first of duplicate keys") << QByteArray("[s]\r\nk=1\r\nK=2\r\n") << s << k << QByteArray("1");
    QTest::newRow("text after the first ]") << QByteArray("[s] junk ]x\r\nk=v") << s << k << QByteArray("v");
    QTest::newRow("name ends at the first ]") << QByteArray("[s]t]\r\nk=v") << QByteArray("s]t") << k << QByteArray("DEF");
    QTest::newRow("line without = is no key") << QByteArray("[s]\r\nk\r\n") << s << k << QByteArray("DEF");
    QTest::newRow("line without = skipped") << QByteArray("[s]\r\nk\r\nk=v\r\n") << s << k << QByteArray("v");
    QTest::newRow("split at the first =") << QByteArray("[s]\r\nk = a=b") << s << k << QByteArray("a=b");
    QTest::newRow("LF line ends") << QByteArray("[s]\na=1\nk=v\n") << s << k << QByteArray("v");
    QTest::newRow("lone CR line ends") << QByteArray("[s]\ra=1\rk=v\r") << s << k << QByteArray("v");
    QTest::newRow("mixed line ends") << QByteArray("[t]\r\n[s]\na=1\rk=v\r\n") << s << k << QByteArray("v");
    QTest::newRow("CR CR LF") << QByteArray("[s]\r\r\nk=v\r\r\n") << s << k << QByteArray("v");
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF[s]\r\nk=v\r\n") << s << k << QByteArray("v");
    QTest::newRow("bytes unchanged") << QByteArray("[s]\r\nk=J\xF5ulud \xC3\xB5") << s << k << QByteArray("J\xF5ulud \xC3\xB5");

    const QByteArray x2047(2047, 'x');
    QTest::newRow("2047 characters whole") << "[s]\r\nk=" + x2047 << s << k << x2047;
    QTest::newRow("2048 cut to 2047") << "[s]\r\nk=" + x2047 + "y" << s << k << x2047;
    QTest::newRow("3000 cut to 2047") << "[s]\r\nk=" + QByteArray(3000, 'x') << s << k << x2047;
    // A read gives at most 2047 bytes, and the raw value here has 1 + 2047 + 1 = 2049. Cutting it
    // first would leave an opening quote and 2046 x with no closing quote to match, so the quotes
    // have to go before the cut.
    QTest::newRow("quotes go before the cut") << "[s]\r\nk=\"" + x2047 + "\"" << s << k << x2047;
    QTest::newRow("long quoted value") << "[s]\r\nk=\"" + QByteArray(3000, 'x') + "\"" << s << k << x2047;
    QTest::newRow("trailing blanks go before the cut") << "[s]\r\nk=" + x2047 + "   " << s << k << x2047;
    // 2046 x and three bytes make 2049, and the cut keeps one of the three. F5 followed by E4 is
    // no UTF-8 sequence, so there is no character to keep whole and the plain byte count decides.
    QTest::newRow("Windows-1257 cut by bytes")
        << "[s]\r\nk=" + QByteArray(2046, 'x') + "\xF5\xE4\xF6" << s << k << QByteArray(2046, 'x') + "\xF5";
    // Here 2046 x and the two bytes C3 B5 pass the limit by one. A cut at 2047 would leave C3
    // alone, so it moves back to 2046. The literal abc stands apart because a hex escape takes in
    // following hex digits, which a, b and c are.
    QTest::newRow("UTF-8 cut splits no character")
        << "[s]\r\nk=" + QByteArray(2046, 'x') + "\xC3\xB5" + "abc" << s << k << QByteArray(2046, 'x');
    QTest::newRow("UTF-8 cut after a whole character")
        << "[s]\r\nk=" + QByteArray(2045, 'x') + "\xC3\xB5" + "abc" << s << k << QByteArray(2045, 'x') + "\xC3\xB5";
    // 2045 + 3 = 2048: two of the three bytes would fit, and the cut goes back over both of them
    // to 2045.
    QTest::newRow("UTF-8 cut inside a three-byte character")
        << "[s]\r\nk=" + QByteArray(2045, 'x') + "\xE2\x82\xAC" << s << k << QByteArray(2045, 'x');
}

void IniFileTest::readsStrings()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    if (!content.isNull())
        PutFile(file_, Bytes(content));
    const IniFile ini(file_);
    QCOMPARE(Bytes(ini.ReadString(Bytes(section), Bytes(key), "DEF")), expected);

    // Many keys of one section are read through the section looked up once.
    const std::shared_ptr<const ParsedIni> parsed = ini.Content();
    // For a missing section the result of SectionOf goes straight into Find, which then has to
    // find nothing and leave DEF. parsed stays in scope because throughSection is a view and owns
    // no bytes.
    const std::string_view throughSection =
        parsed->Find(parsed->SectionOf(Bytes(section)), Bytes(key)).value_or("DEF");
    QCOMPARE(QByteArray(throughSection.data(), static_cast<qsizetype>(throughSection.size())), expected);
}

// ---- integers --------------------------------------------------------------

void IniFileTest::readsIntegers_data()
{
    QTest::addColumn<QByteArray>("value");   // null: no such key
    QTest::addColumn<int>("expected");       // -7 is the default

    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("plus sign") << QByteArray("+42") << 42;
    QTest::newRow("minus sign") << QByteArray("-42") << -42;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("blanks around") << QByteArray("  42  ") << 42;
    QTest::newRow("quoted") << QByteArray("'42'") << 42;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("one over the largest") << QByteArray("2147483648") << -7;
    QTest::newRow("one under the smallest") << QByteArray("-2147483649") << -7;
    QTest::newRow("far too large") << QByteArray("99999999999999999999") << -7;
    QTest::newRow("hex after $") << QByteArray("$1F") << 31;
    QTest::newRow("hex lower case") << QByteArray("$ff") << 255;
    QTest::newRow("hex after 0x") << QByteArray("0x1f") << 31;
    QTest::newRow("hex after 0X") << QByteArray("0X1F") << 31;
    QTest::newRow("hex with leading zeros") << QByteArray("$000000001F") << 31;
    // Hex digits give the bit pattern of a 32-bit int, so values above 7FFFFFFF come out negative:
    // FFFFFFFF is -1 and 80000000 is INT_MIN. Decimal has no such rule, since 2147483648, the same
    // number as 80000000, gives the default.
    QTest::newRow("hex all 32 bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hex top bit") << QByteArray("0x80000000") << INT_MIN;
    QTest::newRow("hex over 32 bits") << QByteArray("$100000000") << -7;
    QTest::newRow("hex with a sign") << QByteArray("-$10") << -7;
    QTest::newRow("hex junk") << QByteArray("$1G") << -7;
    QTest::newRow("$ alone") << QByteArray("$") << -7;
    QTest::newRow("0x alone") << QByteArray("0x") << -7;
    QTest::newRow("trailing junk") << QByteArray("12abc") << -7;
    QTest::newRow("blank inside") << QByteArray("1 2") << -7;
    // Removing the quotes leaves 12 and a blank. Blanks are trimmed around the quotes but not
    // inside them, so this is junk after a number.
    QTest::newRow("trailing blank inside quotes") << QByteArray("'12 '") << -7;
    QTest::newRow("fraction") << QByteArray("1.5") << -7;
    QTest::newRow("sign alone") << QByteArray("-") << -7;
    // An empty value is found, yet it holds no number, so the default applies here although
    // ReadString would give an empty string.
    QTest::newRow("empty") << QByteArray("") << -7;
    QTest::newRow("no key") << QByteArray() << -7;
}

void IniFileTest::readsIntegers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    PutFile(file_, value.isNull() ? std::string("[s]\r\n") : "[s]\r\nk=" + Bytes(value) + "\r\n");
    QCOMPARE(IniFile(file_).ReadInteger("s", "k", -7), expected);
}

// Every key of a section with the value a read of it gives, sorted here as
// "name=value", since the order is no part of the answer.
void IniFileTest::readsASectionsValues_data()
{
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArrayList>("values");

    QTest::newRow("no file") << QByteArray() << QByteArray("s") << QByteArrayList();
    QTest::newRow("missing section") << QByteArray("[t]\r\nk=v\r\n") << QByteArray("s") << QByteArrayList();
    QTest::newRow("values as reads give them")
        << QByteArray("[s]\r\n 2 = b \r\n1=\"a\"\r\n;3=c\r\njunk\r\n0=2\r\n[t]\r\n4=d\r\n") << QByteArray("s")
        << QByteArrayList{"0=2", "1=a", "2=b"};
    // The name " S " is trimmed and matched without regard to case. K=2 repeats k, and [S] repeats
    // [s], so k=1 is the one entry left, under the spelling of the first key.
    QTest::newRow("the first of duplicate keys and sections")
        << QByteArray("[s]\r\nk=1\r\nK=2\r\n[S]\r\nj=3\r\n") << QByteArray(" S ") << QByteArrayList{"k=1"};
    QTest::newRow("keys before the first section are no section's")
        << QByteArray("k=1\r\n[]\r\nj=2\r\n") << QByteArray("") << QByteArrayList{"j=2"};
}

void IniFileTest::readsASectionsValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArrayList, values);
    if (!content.isNull())
        PutFile(file_, Bytes(content));
    QByteArrayList got;
    for (const auto& [name, value] : IniFile(file_).ReadSectionValues(Bytes(section)))
        got << Bytes(name + "=" + value);
    std::sort(got.begin(), got.end());
    QCOMPARE(got, values);
}

// ---- writes ----------------------------------------------------------------

void IniFileTest::writesKeys_data()
{
    QTest::addColumn<QByteArray>("before");   // null: no file
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("readBack");

    const QByteArray s = "s", k = "k", v = "v";
    QTest::newRow("creates the file") << QByteArray() << s << k << v << QByteArray("[s]\r\nk=v\r\n") << v;
    QTest::newRow("empty file") << QByteArray("") << s << k << v << QByteArray("[s]\r\nk=v\r\n") << v;
    QTest::newRow("replaces in place")
        << QByteArray("[s]\r\na=1\r\nk=old\r\nb=2\r\n") << s << k << QByteArray("new")
        << QByteArray("[s]\r\na=1\r\nk=new\r\nb=2\r\n") << QByteArray("new");
    // The bytes after = up to the line end are replaced, so the blanks around 200 go too. What
    // stands before =, here two leading blanks and a blank after the name, stays as it is.
    QTest::newRow("replacing keeps the key's spelling")
        << QByteArray("[Seaded]\r\n  Laius = 200  \r\n") << QByteArray("seaded") << QByteArray("LAIUS") << QByteArray("320")
        << QByteArray("[Seaded]\r\n  Laius =320\r\n") << QByteArray("320");
    QTest::newRow("replacing keeps every other byte")
        << QByteArray("; top\n[s]\n# hash=1\njunk line\nk=old\n\n[t]\nk=x\n") << s << k << QByteArray("a longer value")
        << QByteArray("; top\n[s]\n# hash=1\njunk line\nk=a longer value\n\n[t]\nk=x\n") << QByteArray("a longer value");
    QTest::newRow("replacing in a lone CR file")
        << QByteArray("[s]\rk=old\ra=1\r") << s << k << QByteArray("n")
        << QByteArray("[s]\rk=n\ra=1\r") << QByteArray("n");
    QTest::newRow("replacing the last line without a line end")
        << QByteArray("[s]\r\nk=old") << s << k << QByteArray("new") << QByteArray("[s]\r\nk=new") << QByteArray("new");
    QTest::newRow("replacing an empty value")
        << QByteArray("[s]\r\nk=\r\n") << s << k << v << QByteArray("[s]\r\nk=v\r\n") << v;
    QTest::newRow("replacing with an empty value")
        << QByteArray("[s]\r\nk=old\r\n") << s << k << QByteArray("") << QByteArray("[s]\r\nk=\r\n") << QByteArray("");
    QTest::newRow("first of duplicate keys")
        << QByteArray("[s]\r\nk=1\r\nK=2\r\n") << s << k << QByteArray("3")
        << QByteArray("[s]\r\nk=3\r\nK=2\r\n") << QByteArray("3");
    // The k in the second [s] is out of reach for reads, so a value written there would not be
    // read back. The write adds k=3 to the first [s] instead and leaves k=2 alone.
    QTest::newRow("first of duplicate sections")
        << QByteArray("[s]\r\na=1\r\n[t]\r\n[s]\r\nk=2\r\n") << s << k << QByteArray("3")
        << QByteArray("[s]\r\na=1\r\nk=3\r\n[t]\r\n[s]\r\nk=2\r\n") << QByteArray("3");
    QTest::newRow("names matched regardless of case")
        << QByteArray("[SEADED]\r\nLaius=1\r\n") << QByteArray("seaded") << QByteArray("laius") << QByteArray("2")
        << QByteArray("[SEADED]\r\nLaius=2\r\n") << QByteArray("2");
    QTest::newRow("names matched trimmed")
        << QByteArray("[s]\r\nk=old\r\n") << QByteArray(" s ") << QByteArray(" k\t") << QByteArray("new")
        << QByteArray("[s]\r\nk=new\r\n") << QByteArray("new");
    QTest::newRow("new names written trimmed")
        << QByteArray() << QByteArray(" s ") << QByteArray(" k ") << v << QByteArray("[s]\r\nk=v\r\n") << v;
    // A new key goes right below the last line that is a key, so the empty line and the note stay
    // next to [t].
    QTest::newRow("new key right after the last key line")
        << QByteArray("[s]\r\na=1\r\nb=2\r\n\r\n; note\r\n[t]\r\nc=3\r\n") << s << k << v
        << QByteArray("[s]\r\na=1\r\nb=2\r\nk=v\r\n\r\n; note\r\n[t]\r\nc=3\r\n") << v;
    QTest::newRow("new key passes lines without =")
        << QByteArray("[s]\r\na=1\r\njunk\r\n[t]\r\n") << s << k << v
        << QByteArray("[s]\r\na=1\r\nk=v\r\njunk\r\n[t]\r\n") << v;
    QTest::newRow("new key in an empty section")
        << QByteArray("[s]\r\n[t]\r\n") << s << k << v << QByteArray("[s]\r\nk=v\r\n[t]\r\n") << v;
    QTest::newRow("new key after a header without a line end")
        << QByteArray("[s]") << s << k << v << QByteArray("[s]\r\nk=v\r\n") << v;
    QTest::newRow("new key after a last line without a line end")
        << QByteArray("[s]\r\na=1") << s << k << v << QByteArray("[s]\r\na=1\r\nk=v\r\n") << v;
    // A line that is added ends in CR LF whatever the rest of the file uses, and the existing LF
    // line ends are left alone.
    QTest::newRow("new key in an LF file")
        << QByteArray("[s]\na=1\n[t]\n") << s << k << v << QByteArray("[s]\na=1\nk=v\r\n[t]\n") << v;
    QTest::newRow("commented key is not replaced")
        << QByteArray("[s]\r\na=1\r\n;k=old\r\n") << s << k << v << QByteArray("[s]\r\na=1\r\nk=v\r\n;k=old\r\n") << v;
    QTest::newRow("new section at the end")
        << QByteArray("[t]\r\na=1\r\n") << s << k << v << QByteArray("[t]\r\na=1\r\n[s]\r\nk=v\r\n") << v;
    QTest::newRow("new section after a last line without a line end")
        << QByteArray("[t]\r\na=1") << s << k << v << QByteArray("[t]\r\na=1\r\n[s]\r\nk=v\r\n") << v;
    // The content ends in LF and not CR LF, so a CR LF is added before the header. In this file it
    // shows as an empty line; after a=1 without a line end it only closes that line.
    QTest::newRow("new section in an LF file")
        << QByteArray("[t]\na=1\n") << s << k << v << QByteArray("[t]\na=1\n\r\n[s]\r\nk=v\r\n") << v;
    QTest::newRow("keys before the first section stay")
        << QByteArray("k=1\r\n") << s << k << v << QByteArray("k=1\r\n[s]\r\nk=v\r\n") << v;
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBF[s]\r\nk=old\r\n") << s << k << QByteArray("new")
        << QByteArray("\xEF\xBB\xBF[s]\r\nk=new\r\n") << QByteArray("new");
    QTest::newRow("blanks of a value written, not read")
        << QByteArray() << s << k << QByteArray("  v  ") << QByteArray("[s]\r\nk=  v  \r\n") << v;
    QTest::newRow("bytes written unchanged")
        << QByteArray() << s << k << QByteArray("\xF5\xE4 \xC3\xB5") << QByteArray("[s]\r\nk=\xF5\xE4 \xC3\xB5\r\n")
        << QByteArray("\xF5\xE4 \xC3\xB5");
    // Each CR and each LF becomes one blank, so CR LF gives two. Written raw, the text would open
    // a [kanalactive] section above the real one, and since the first of duplicates is read, its
    // key 0 would give 53 instead of 2.
    QTest::newRow("a value with line ends stays one line")
        << QByteArray("[s]\r\nk=old\r\n[kanalactive]\r\n0=2\r\n") << s << k << QByteArray("a\r\n[kanalactive]\n0=53\rb")
        << QByteArray("[s]\r\nk=a  [kanalactive] 0=53 b\r\n[kanalactive]\r\n0=2\r\n") << QByteArray("a  [kanalactive] 0=53 b");
}

void IniFileTest::writesKeys()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, readBack);
    if (!before.isNull())
        PutFile(file_, Bytes(before));
    const IniFile ini(file_);
    ini.ReadString("s", "k", "");   // the cache holds the old content
    ini.WriteString(Bytes(section), Bytes(key), Bytes(value));
    QCOMPARE(Shown(file_), after);
    QCOMPARE(Bytes(ini.ReadString(Bytes(section), Bytes(key), "DEF")), readBack);
    QCOMPARE(FolderNames(folder_), QStringList{u"data.ini"_s});   // no temporary left
}

// ---- refused writes ------------------------------------------------------------
//
// The tests run as root, whom permission bits do not stop. So each refusal is
// one that stops root too: a folder that is a regular file, a write cut short
// by the file size limit, and a file name taken by a folder.

void IniFileTest::reportsARefusedWrite_data()
{
    QTest::addColumn<QString>("kept");          // the file put there first, which must stay as it was
    QTest::addColumn<QString>("written");       // the file written to
    QTest::addColumn<int>("allowedSize");       // bytes a file may grow to; -1: no limit
    QTest::addColumn<QByteArray>("readBack");   // what reading the written file then gives

    QTest::newRow("folder is a regular file") << "plain" << "plain/data.ini" << -1 << QByteArray("DEF");
    // The new content has 100 n and so passes the limit of 16 bytes partway. The target is also
    // the kept file here, and it must still give old.
    QTest::newRow("write cut short midway") << "data.ini" << "data.ini" << 16 << QByteArray("old");
    // Putting data.ini/inside makes data.ini a folder that is not empty, so a file cannot take
    // over its name.
    QTest::newRow("file name taken by a folder") << "data.ini/inside" << "data.ini" << -1 << QByteArray("DEF");
}

void IniFileTest::reportsARefusedWrite()
{
    QFETCH(QString, kept);
    QFETCH(QString, written);
    QFETCH(int, allowedSize);
    QFETCH(QByteArray, readBack);
    const std::string old = "[s]\r\nk=old\r\n; every byte of this stays\r\n";
    const fs::path keptFile = folder_ / kept.toStdString();
    const fs::path target = folder_ / written.toStdString();
    fs::create_directories(keptFile.parent_path());
    // Put before the limit starts, since this content is itself longer than 16 bytes.
    PutFile(keptFile, old);
    const QStringList namesBefore = FolderNames(folder_);

    std::optional<std::string> error;
    {
        // An optional, so that rows without a limit do not construct it. The inner block destroys
        // it before the checks, which then run without the limit.
        std::optional<ScopedRefusedFileWrites> limit;
        if (allowedSize >= 0)
            limit.emplace(static_cast<std::size_t>(allowedSize));   // the new content is longer
        try {
            IniFile(target).WriteString("s", "k", std::string(100, 'n'));
        } catch (const IniWriteError& e) {
            error = e.what();
        }
    }

    QVERIFY2(error, "the write did not fail");
    QVERIFY2(error->find(target.string()) != std::string::npos, error->c_str());
    QCOMPARE(Shown(keptFile), Bytes(old));
    QCOMPARE(FolderNames(folder_), namesBefore);   // no temporary left behind
    QCOMPARE(Bytes(IniFile(target).ReadString("s", "k", "DEF")), readBack);
}

// A file that is there but cannot be read must not be replaced by one that
// holds only the new key. Root reads every file, so as root the write runs
// under the identity of nobody.
void IniFileTest::unreadableFileIsNotReplaced()
{
    const std::string old = "[s]\r\na=1\r\nb=2\r\n";
    PutFile(file_, old);
    ::chmod(file_.c_str(), 0200);
    const bool root = ::geteuid() == 0;
    if (root) {
        const uid_t nobody = 65534;
        // nobody must own the folder as well. A QTemporaryDir is open to its owner alone, and
        // replacing a file needs the right to create names in its folder. Otherwise the write
        // would fail because of the folder, and the test would say nothing about the unreadable
        // file.
        if (::chown(folder_.c_str(), nobody, nobody) != 0 || ::chown(file_.c_str(), nobody, nobody) != 0)
            QSKIP("cannot hand the folder to nobody");
        // Only the effective user id changes. The real one stays root, which lets Back return to 0
        // later. A skip up to this point still runs as root and needs no return.
        if (::seteuid(nobody) != 0)
            QSKIP("cannot act as nobody");
    }
    // QSKIP and QVERIFY leave the function by return, so the way back to root is a destructor that
    // runs on each exit from here on. If it fails, the program aborts, since later tests would run
    // as nobody without notice.
    struct Back {
        bool root;
        ~Back()
        {
            if (root && ::seteuid(0) != 0)
                std::abort();
        }
    } back{root};
    // The case exists only if the file really cannot be read. Where the mode bits do not stop this
    // reader, the test is skipped and not failed.
    if (FileBytes(file_))
        QSKIP("the file can still be read");

    bool refused = false;
    try {
        IniFile(file_).WriteString("s", "c", "3");
    } catch (const IniWriteError& e) {
        refused = std::string(e.what()).find(file_.string()) != std::string::npos;
    }
    QVERIFY(refused);
    ::chmod(file_.c_str(), 0600);
    // Reading needs the mode 0600 set just above; with 0200 Shown would give "(no file)". back is
    // still in scope, so when started as root this runs as nobody, who owns the file.
    QCOMPARE(Shown(file_), Bytes(old));
}

// ---- edits by another program ----------------------------------------------------
//
// The file is read once, then changed behind the reader's back, then read
// again. Edits that keep size, times and identity are the parse cache's
// own test.

enum class OutsideEdit { Rewrite, RenameOver, AtomicWriter, Delete };
Q_DECLARE_METATYPE(OutsideEdit)

void IniFileTest::seesEditsOfOtherPrograms_data()
{
    QTest::addColumn<OutsideEdit>("edit");
    QTest::addColumn<QByteArray>("after");      // the new content
    QTest::addColumn<QByteArray>("readBack");   // "DEF" is the default

    // This row changes the size. In the next three the value goes from aaaa to bbbb and the size
    // stays at 13 bytes, so size alone does not give the edit away.
    QTest::newRow("rewritten with another size")
        << OutsideEdit::Rewrite << QByteArray("[s]\r\nk=ccccccc\r\n") << QByteArray("ccccccc");
    QTest::newRow("same size, rewritten in place")
        << OutsideEdit::Rewrite << QByteArray("[s]\r\nk=bbbb\r\n") << QByteArray("bbbb");
    QTest::newRow("same size, replaced by a rename")
        << OutsideEdit::RenameOver << QByteArray("[s]\r\nk=bbbb\r\n") << QByteArray("bbbb");
    QTest::newRow("same size, stored as a download stores a day file")
        << OutsideEdit::AtomicWriter << QByteArray("[s]\r\nk=bbbb\r\n") << QByteArray("bbbb");
    QTest::newRow("deleted") << OutsideEdit::Delete << QByteArray() << QByteArray("DEF");
}

void IniFileTest::seesEditsOfOtherPrograms()
{
    QFETCH(OutsideEdit, edit);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, readBack);
    const IniFile ini(file_);
    PutFile(file_, "[s]\r\nk=aaaa\r\n");
    // Besides checking the value, this read gives the cache an old parse that the edit below must
    // outdate.
    QCOMPARE(Bytes(ini.ReadString("s", "k", "DEF")), QByteArray("aaaa"));

    switch (edit) {
    case OutsideEdit::Rewrite:
        PutFile(file_, Bytes(after));
        break;
    case OutsideEdit::RenameOver:
        PutFile(folder_ / "new.ini", Bytes(after));
        fs::rename(folder_ / "new.ini", file_);
        break;
    case OutsideEdit::AtomicWriter:
        ReplaceFileAtomically(file_, Bytes(after));
        break;
    case OutsideEdit::Delete:
        fs::remove(file_);
        break;
    }
    // The next operation, through its own object, sees the edit.
    QCOMPARE(Bytes(IniFile(file_).ReadString("s", "k", "DEF")), readBack);
}

// ---- batch -------------------------------------------------------------------

void IniFileTest::batchReplacesOnce()
{
    PutFile(file_, "[s]\r\na=1\r\n[t]\r\nb=2\r\n");
    const IniFile ini(file_);
    FileEventCounter replacements(folder_);
    QVERIFY(replacements.Ok());

    IniBatch batch(ini);
    batch.WriteString("s", "a", "10");
    batch.WriteInteger("t", "c", -3);
    batch.WriteString("u", "d", "x");
    batch.WriteString("s", "a", "11");   // a later write of the same key wins
    QCOMPARE(Bytes(ini.ReadString("s", "a", "DEF")), QByteArray("1"));   // nothing written yet
    QCOMPARE(replacements.Count("data.ini"), 0);
    batch.Commit();

    QCOMPARE(replacements.Count("data.ini"), 1);
    // a holds 11 and not 10, c comes after b as the last key of [t], and [u] is added at the end.
    // The 10 that was overwritten leaves no trace.
    QCOMPARE(Shown(file_), QByteArray("[s]\r\na=11\r\n[t]\r\nb=2\r\nc=-3\r\n[u]\r\nd=x\r\n"));
    QCOMPARE(Bytes(ini.ReadString("s", "a", "DEF")), QByteArray("11"));
    QCOMPARE(ini.ReadInteger("t", "c", 0), -3);
    QCOMPARE(Bytes(ini.ReadString("u", "d", "DEF")), QByteArray("x"));

    // Single writes replace the file each time.
    ini.WriteString("s", "a", "12");
    ini.WriteString("t", "b", "13");
    // The count goes on from before: 1 for the commit and 1 for each of the two writes.
    QCOMPARE(replacements.Count("data.ini"), 3);
}

// Day files accumulate one a day; a program that runs for months must not
// keep every one it ever read.
void IniFileTest::cacheHoldsFewFiles()
{
    // Forty files are five times the limit checked below, so the cache has to let go of 32 or
    // more. Each file is read at once and its day checked, so a value from another file's entry
    // would show.
    for (int day = 1; day <= 40; ++day) {
        const fs::path file = folder_ / (std::to_string(day) + ".ini");
        PutFile(file, "[info]\r\nolemas=" + std::to_string(day) + "\r\n");
        QCOMPARE(IniFile(file).ReadInteger("info", "olemas", 0), day);
    }
    QVERIFY(IniFile::CachedFileCountForTests() <= 8);
    // 1.ini was read first, 39 files ago. Whether or not its entry is still held, the read must
    // give its own value.
    QCOMPARE(IniFile(folder_ / "1.ini").ReadInteger("info", "olemas", 0), 1);
}

QTEST_GUILESS_MAIN(IniFileTest)
#include "inifile.moc"
