// The received day text turned into the stored day file: the same bytes
// whether the conversion makes a new string or works where the text lies,
// and with or without room in it for the added CRs.
#include "update/daytext.h"

#include <QTest>

#include <string>

using namespace kavalo;
using namespace std::string_literals;

class DayTextTest : public QObject {
    Q_OBJECT
private slots:
    void storesTheReceivedText_data();
    void storesTheReceivedText();
    void convertsALargeTextWhereItLies();
};

void DayTextTest::storesTheReceivedText_data()
{
    QTest::addColumn<std::string>("received");
    QTest::addColumn<std::string>("stored");
    QTest::addColumn<std::size_t>("room");   // spare capacity before the conversion

    const std::size_t rooms[] = {0, 1, 4096};
    const struct {
        const char* name;
        std::string received, stored;
    } cases[] = {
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
    for (const auto& c : cases)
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

QTEST_GUILESS_MAIN(DayTextTest)
#include "daytext.moc"
