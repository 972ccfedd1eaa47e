// Reading one channel's programmes of a broadcast day.
#include "data/paths.h"
#include "schedule/channelday.h"
#include "support/onairfiles.h"

#include <QTest>
#include <optional>

using namespace kavalo;

namespace {

std::string Section(const std::string& code, int count, int lines)
{
    std::string text = "[" + code + "]\r\n0=" + std::to_string(count) + "\r\n";
    for (int i = 1; i <= lines; ++i)
        text += std::to_string(i) + "=" + std::to_string(6 + i / 60) + ":" + std::to_string(10 + i % 50) +
                "|Saade " + std::to_string(i) + "|Kirjeldus " + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

class ChannelDayTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void parsesLines_data();
    void parsesLines();
    void readsCount_data();
    void readsCount();
    void readsTheLines();
    void channelCodeOfRow();

private:
    std::optional<kavalo::testing::TestProgramFolder> folder_;
    const QDate day_{2005, 2, 3};
};

void ChannelDayTest::init()
{
    QVERIFY(folder_.emplace().IsValid());
}

void ChannelDayTest::parsesLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("three fields") << "20:05|Aktuaalne kaamera|Uudised" << QStringList{"20:05", "Aktuaalne kaamera", "Uudised"};
    QTest::newRow("empty description") << "20:05|Film|" << QStringList{"20:05", "Film", ""};
    QTest::newRow("further fields ignored") << "1|2|3|4" << QStringList{"1", "2", "3"};
    QTest::newRow("two fields") << "20:05|Film" << QStringList{"20:05", "Film", ""};
    QTest::newRow("one field") << "20:05" << QStringList{"20:05", "", ""};
    QTest::newRow("empty line") << "" << QStringList{"", "", ""};
    QTest::newRow("blanks kept") << " 7:00 | \"Film\" |x " << QStringList{" 7:00 ", " \"Film\" ", "x "};
}

void ChannelDayTest::parsesLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const ProgrammeLine parsed = ParseProgrammeLine(line.toStdString());
    QCOMPARE((QStringList{QString::fromStdString(parsed.time), QString::fromStdString(parsed.title),
                          QString::fromStdString(parsed.description)}),
             fields);
}

void ChannelDayTest::readsCount_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("expected");

    QTest::newRow("ten") << QString::fromStdString(Section("etv", 10, 10)) << 10;
    QTest::newRow("zero") << QString::fromStdString(Section("etv", 0, 3)) << 0;
    QTest::newRow("negative is zero") << QString::fromStdString(Section("etv", -4, 3)) << 0;
    QTest::newRow("a hundred") << QString::fromStdString(Section("etv", 100, 100)) << 100;
    QTest::newRow("beyond a hundred, the first hundred") << QString::fromStdString(Section("etv", 140, 140)) << 100;
    QTest::newRow("count not a number") << "[etv]\r\n0=kolm\r\n1=06:00|a|b\r\n" << 0;
    QTest::newRow("no count key") << "[etv]\r\n1=06:00|a|b\r\n" << 0;
    QTest::newRow("no section") << QString::fromStdString(Section("tv3", 5, 5)) << 0;
}

void ChannelDayTest::readsCount()
{
    QFETCH(QString, section);
    QFETCH(int, expected);
    folder_->WriteDay(day_, "[info]\r\nolemas=1\r\n" + section.toStdString());
    QCOMPARE(static_cast<int>(ReadChannelDay(day_, "ETV").size()), expected);
}

void ChannelDayTest::readsTheLines()
{
    folder_->WriteDay(day_, "[etv]\r\n0=4\r\n1=06:00|Terevisioon|Hommik\r\n2=07:00|Pool\r\n4=09:00|Film|Lugu\r\n");
    const std::vector<ProgrammeLine> expected{
        {"06:00", "Terevisioon", "Hommik"}, {"07:00", "Pool", ""}, {"", "", ""}, {"09:00", "Film", "Lugu"}};
    QCOMPARE(ReadChannelDay(day_, "etv"), expected);
    QVERIFY(ReadChannelDay(day_.addDays(1), "etv").empty());
}

void ChannelDayTest::channelCodeOfRow()
{
    folder_->WriteSettings("[kanalactive]\r\n0=2\r\n1=etv\r\n2=kanal2\r\n");
    QCOMPARE(ChannelCodeOfRow(2), std::string("kanal2"));
    QCOMPARE(ChannelCodeOfRow(3), std::string("100"));
}

QTEST_APPLESS_MAIN(ChannelDayTest)
#include "dayfile.moc"
