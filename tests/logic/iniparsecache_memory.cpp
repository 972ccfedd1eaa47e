// The memory the parse cache takes for a file of tiny keys: every byte asked
// of operator new is counted, so the figure is exact and the same at every
// run. Read and parsed, a file must never need more than four times its size
// at once (the content itself is one of the four).
#include "data/iniparsecache.h"
#include "support/allocationcounter.h"
#include "support/plainfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

using kavalo::testing::liveBytes;
using kavalo::testing::peakBytes;
using kavalo::testing::StartPeak;

using namespace kavalo;
namespace fs = std::filesystem;

namespace {

enum class Shape {
    TinyKeys,                // "17=a" in one section
    TinyKeysInDaySections,   // 40 to a section, as a day file has them
    OneKeyRepeated,          // "k=a" again and again
    OneSectionRepeated,      // "[s]" and a key, again and again
    EmptyNameAndBareKey,     // "[" and "=", again and again
    ABareKeyToASection,      // "[17" and "="
    EmptySections,           // "[17]"
    BareKeys,                // "=", the shortest key line
    SectionLinesWithEquals,  // "[=", counted as both until parsed
    OneLongLine,             // "[=[=[=...", no line ends at all
};

constexpr std::size_t FileSize = 1'000'000;

// The shape's lines after a start that holds the key the case looks up.
std::string TextOf(Shape shape)
{
    std::string text;
    switch (shape) {
    case Shape::TinyKeys:
    case Shape::OneKeyRepeated:
    case Shape::BareKeys:
        text = "[s]\r\n=first\r\nk=first\r\n";
        break;
    default:
        text = "[s]\r\nk=first\r\n";
        break;
    }
    if (shape == Shape::OneLongLine)
        text += "[x]\r\nz=";
    for (long long n = 0; text.size() < FileSize; ++n) {
        switch (shape) {
        case Shape::TinyKeys:
            text += std::to_string(n) + "=a\r\n";
            break;
        case Shape::TinyKeysInDaySections:
            if (n % 40 == 0)
                text += "[k" + std::to_string(n / 40) + "]\r\n";
            text += std::to_string(n % 40 + 1) + "=a\r\n";
            break;
        case Shape::OneKeyRepeated:
            text += "k=a\r\n";
            break;
        case Shape::OneSectionRepeated:
            text += "[s]\r\nk=a\r\n";
            break;
        case Shape::EmptyNameAndBareKey:
            text += "[\n=\n";
            break;
        case Shape::ABareKeyToASection:
            text += "[" + std::to_string(n) + "\n=\n";
            break;
        case Shape::EmptySections:
            text += "[" + std::to_string(n) + "]\r\n";
            break;
        case Shape::BareKeys:
            text += "=\n";
            break;
        case Shape::SectionLinesWithEquals:
            text += "[=\n";
            break;
        case Shape::OneLongLine:
            text += "[=";
            break;
        }
    }
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class IniParseCacheMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void parsesInUnderFourTimesTheFileSize_data();
    void parsesInUnderFourTimesTheFileSize();
};

void IniParseCacheMemoryTest::parsesInUnderFourTimesTheFileSize_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QByteArray>("key");   // looked up in [s]
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("tiny keys") << Shape::TinyKeys << QByteArray("k") << QByteArray("first");
    QTest::newRow("tiny keys in day-sized sections") << Shape::TinyKeysInDaySections << QByteArray("k") << QByteArray("first");
    QTest::newRow("one key repeated") << Shape::OneKeyRepeated << QByteArray("k") << QByteArray("first");
    QTest::newRow("one section repeated") << Shape::OneSectionRepeated << QByteArray("k") << QByteArray("first");
    QTest::newRow("an empty name and a bare key") << Shape::EmptyNameAndBareKey << QByteArray("k") << QByteArray("first");
    QTest::newRow("a bare key to a section") << Shape::ABareKeyToASection << QByteArray("k") << QByteArray("first");
    QTest::newRow("empty sections") << Shape::EmptySections << QByteArray("k") << QByteArray("first");
    QTest::newRow("bare keys") << Shape::BareKeys << QByteArray("") << QByteArray("first");
    QTest::newRow("section lines with =") << Shape::SectionLinesWithEquals << QByteArray("k") << QByteArray("first");
    QTest::newRow("one long line") << Shape::OneLongLine << QByteArray("k") << QByteArray("first");
}

void IniParseCacheMemoryTest::parsesInUnderFourTimesTheFileSize()
{
    QFETCH(Shape, shape);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path file = fs::path(dir.path().toStdString()) / "day.ini";
    kavalo::testing::PutFile(file, TextOf(shape));
    const auto size = static_cast<long long>(fs::file_size(file));
    ParseCache cache([](const fs::path&) { return std::optional<long long>(0); }, [] { return 0LL; });

    const long long before = StartPeak();
    std::shared_ptr<const ParsedIni> parsed = cache.Get(file);
    const long long peak = peakBytes.load() - before;

    const std::string_view value = parsed->Find("s", std::string_view(key.constData(), key.size())).value_or("DEF");
    QCOMPARE(QByteArray(value.data(), static_cast<qsizetype>(value.size())), expected);
    const QByteArray figures = "peak " + QByteArray::number(peak) + " bytes for a file of " + QByteArray::number(size);
    QVERIFY2(peak < 4 * size, figures.constData());
}

QTEST_GUILESS_MAIN(IniParseCacheMemoryTest)
#include "iniparsecache_memory.moc"
