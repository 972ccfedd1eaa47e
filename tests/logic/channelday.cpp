// The day schedule window's reads: the channel of a main-window row, and
// that channel's programmes of a date, as many as the window holds.
#include "schedule/channelday.h"
#include "support/onairfiles.h"

#include <QTest>
#include <optional>

using namespace kavalo;
using kavalo::testing::CrLf;

namespace {

std::string Section(int count, int lines)
{
    std::string text = "[etv]\r\n0=" + std::to_string(count) + "\r\n";
    for (int i = 1; i <= lines; ++i)
        text += std::to_string(i) + "=06:" + std::to_string(10 + i % 50) + "|Saade " + std::to_string(i) + "|\r\n";
    return text;
}

} // namespace

class ChannelDayTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readsEveryProgrammeOfTheDay_data();
    void readsEveryProgrammeOfTheDay();
    void readsTheDateItIsGiven();
    void findsTheChannelOfARow_data();
    void findsTheChannelOfARow();

private:
    // Optional so that init() can replace the folder between runs.
    std::optional<kavalo::testing::TestProgramFolder> folder_;
    const QDate day_{2005, 2, 3};
};

void ChannelDayTest::init()
{
    // QTest calls init() before every data row too, so settings or a day written for one row are
    // gone by the next.
    QVERIFY(folder_.emplace().IsValid());
}

void ChannelDayTest::readsEveryProgrammeOfTheDay_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");

    QTest::newRow("ten") << 10 << 10;
    QTest::newRow("a hundred") << 100 << 100;
    QTest::newRow("beyond a hundred, every one") << 140 << 140;
    QTest::newRow("negative") << -4 << 0;
}

void ChannelDayTest::readsEveryProgrammeOfTheDay()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    folder_->WriteDay(day_, Section(count, std::max(count, 0)));
    const std::vector<ScheduleEntry> programmes = ReadChannelDay(day_, "etv");
    QCOMPARE(static_cast<int>(programmes.size()), rows);
    // The last title shows that the final line was reached, "Saade 140" for 140 lines; back()
    // needs the guard because it is undefined on an empty vector.
    if (rows > 0)
        QCOMPARE(programmes.back().title, "Saade " + std::to_string(rows));
}

void ChannelDayTest::readsTheDateItIsGiven()
{
    folder_->WriteDay(day_, Section(3, 3));
    QCOMPARE(ReadChannelDay(day_, "etv").size(), std::size_t(3));
    // No file was written for the next day, 2005-02-04, so a result here would mean the date was
    // ignored.
    QVERIFY(ReadChannelDay(day_.addDays(1), "etv").empty());
}

void ChannelDayTest::findsTheChannelOfARow_data()
{
    QTest::addColumn<QByteArray>("settings");   // null: no settings file
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("code");

    // Key 0 holds the number of channels and the rows count from 1: row 2 gives kanal2, while row
    // 3 is past the count and gives 100.
    const QByteArray two = QByteArray::fromStdString(CrLf({"[kanalactive]", "0=2", "1=etv", "2=kanal2"}));
    QTest::newRow("a chosen channel") << two << 2 << QByteArray("kanal2");
    QTest::newRow("a row past the chosen ones") << two << 3 << QByteArray("100");
    QTest::newRow("no settings file") << QByteArray() << 1 << QByteArray("100");
}

void ChannelDayTest::findsTheChannelOfARow()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, row);
    QFETCH(QByteArray, code);
    // A null array differs from an empty one: only null leaves the file unwritten.
    if (!settings.isNull())
        folder_->WriteSettings(settings.toStdString());
    QCOMPARE(QByteArray::fromStdString(ChannelCodeOfRow(row)), code);
}

QTEST_APPLESS_MAIN(ChannelDayTest)
#include "channelday.moc"
