// The received day text turned into the stored day file: the same bytes
// whether the conversion makes a new string, works where the text lies
// (with or without room in it for the added CRs) or takes the text in the
// pieces a transfer brings.
#include "data/daytext.h"

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace kavalo;
using namespace std::string_literals;

class DayTextTest : public QObject {
    Q_OBJECT
private slots:
    void storesTheReceivedText_data();
    void storesTheReceivedText();
    void convertsALargeTextWhereItLies();
    void convertsTheTextAsItArrives_data();
    void convertsTheTextAsItArrives();
};

namespace {

struct Case {
    const char* name;
    std::string received, stored;
};

std::vector<Case> Cases()
{
    return {
        {"line feeds", "A\nB\n", "A\r\nB\r\n"},
        {"no final line feed", "A\nB", "A\r\n\r\n"},
        {"CR LF stays and gains a CR", "A\r\nB\r\n", "A\r\r\nB\r\r\n"},
        {"one character", "x", "\r\n"},
        {"nothing", "", "\r\n"},
        {"only line feeds", "\n\n\n", "\r\n\r\n\r\n"},
        {"no line feed at all", "abc", "ab\r\n"},
        {"lone CRs untouched", "a\rb\r\n", "a\rb\r\r\n"},
        {"NUL bytes kept", "a\0b\n\0\n"s, "a\0b\r\n\0\r\n"s},
        {"long lines", std::string(300, 'a') + "\n" + std::string(5, 'b') + "\n",
         std::string(300, 'a') + "\r\n" + std::string(5, 'b') + "\r\n"},
    };
}

} // namespace

void DayTextTest::storesTheReceivedText_data()
{
    QTest::addColumn<std::string>("received");
    QTest::addColumn<std::string>("stored");
    QTest::addColumn<std::size_t>("room");   // spare capacity before the conversion

    const std::size_t rooms[] = {0, 1, 4096};
    for (const Case& c : Cases())
        for (const std::size_t room : rooms)
            QTest::addRow("%s, room %zu", c.name, room) << c.received << c.stored << room;
}

void DayTextTest::storesTheReceivedText()
{
    QFETCH(std::string, received);
    QFETCH(std::string, stored);
    QFETCH(std::size_t, room);

    QCOMPARE(StoredDayText(received), stored);

    std::string text;
    text.reserve(received.size() + room);
    text = received;
    MakeStoredDayText(text);
    QCOMPARE(text, stored);
}

void DayTextTest::convertsALargeTextWhereItLies()
{
    // A day of many lines with the room a download reserves: converted
    // without moving to a new buffer.
    std::string received;
    std::string expected;
    for (int line = 0; line < 20000; ++line) {
        const std::string text = "ETV" + std::to_string(line) + "=12:00|Uudised|Päeva uudised";
        received += text + "\n";
        expected += text + "\r\n";
    }
    std::string text;
    text.reserve(received.size() + received.size() / 16 + 2);
    text = received;
    const char* const before = text.data();
    MakeStoredDayText(text);
    QCOMPARE(text, expected);
    QCOMPARE(static_cast<const void*>(text.data()), static_cast<const void*>(before));
}

void DayTextTest::convertsTheTextAsItArrives_data()
{
    QTest::addColumn<std::string>("received");
    QTest::addColumn<std::string>("stored");
    QTest::addColumn<std::size_t>("piece");   // bytes a piece; 0: the whole at once

    for (const Case& c : Cases())
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}})
            QTest::addRow("%s, pieces of %zu", c.name, piece) << c.received << c.stored << piece;
}

void DayTextTest::convertsTheTextAsItArrives()
{
    QFETCH(std::string, received);
    QFETCH(std::string, stored);
    QFETCH(std::size_t, piece);

    std::string text = "kept";
    StoredDayTextBuilder builder(text);
    const std::string_view all(received);
    const std::size_t step = piece == 0 ? std::max<std::size_t>(all.size(), 1) : piece;
    for (std::size_t at = 0; at < all.size(); at += step) {
        builder.Append(all.substr(at, step));
        builder.Append({});   // an empty piece changes nothing
    }
    builder.Finish();
    QCOMPARE(text, "kept" + stored);
}

QTEST_GUILESS_MAIN(DayTextTest)
#include "daytext.moc"
