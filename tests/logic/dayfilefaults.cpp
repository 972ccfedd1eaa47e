// How malformed day file entries are named to the user.

#include "data/dayfilefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;

// Lists of malformed entries are turned into the message shown to the user, and the wording is
// compared whole. Each row pairs faults made by Fault with the expected text, so grouping by
// channel, singular and plural forms and the cut after eight entries are checked together. The
// metatype declaration lets the fault list be a test column.
Q_DECLARE_METATYPE(std::vector<kavalo::DayFileFault>)

namespace {

// The path and the code are the same for each fault; the expected texts show the name and never
// "code".
DayFileFault Fault(const char* name, int entry)
{
    return {"/kava/data/2026-03-10.ini", "code", QString::fromUtf8(name), entry};
}

} // namespace

class DayFileFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void namesTheChannelsAndEntries_data()
    {
        QTest::addColumn<std::vector<DayFileFault>>("faults");
        QTest::addColumn<QString>("text");

        // The ending follows the number of faulty entries: this one for a single entry, the next
        // for several.
        const QString one = u"\nSeda saadet ei näidata. Fail: /kava/data/2026-03-10.ini"_s;
        const QString many = u"\nNeid saateid ei näidata. Fail: /kava/data/2026-03-10.ini"_s;
        QTest::newRow("one entry") << std::vector{Fault("ETV", 3)} << u"Kava fail on vigane: ETV, saade 3"_s + one;
        QTest::newRow("two of one channel")
            << std::vector{Fault("ETV", 3), Fault("ETV", 7)} << u"Kava fail on vigane: ETV, saated 3 ja 7"_s + many;
        // Channels come in the order first met, and their scattered entries are gathered: TV3 gets
        // 1 and 5, ETV gets 2, 9 and 12.
        QTest::newRow("channels in the order met")
            << std::vector{Fault("TV3", 1), Fault("ETV", 2), Fault("TV3", 5), Fault("ETV", 9), Fault("ETV", 12)}
            << u"Kava fail on vigane: TV3, saated 1 ja 5; ETV, saated 2, 9 ja 12"_s + many;
        QTest::newRow("Estonian letters of a name")
            << std::vector{Fault("Õhtu TV", 4)} << u"Kava fail on vigane: Õhtu TV, saade 4"_s + one;
        std::vector<DayFileFault> eleven;
        for (int entry = 1; entry <= 11; ++entry)
            eleven.push_back(Fault("ETV", entry));
        // Eleven faults leave 11 - 8 = 3 to be counted instead of named.
        QTest::newRow("no more than eight named")
            << eleven << u"Kava fail on vigane: ETV, saated 1, 2, 3, 4, 5, 6, 7 ja 8 ja veel 3 saadet"_s + many;
    }

    void namesTheChannelsAndEntries()
    {
        QFETCH(std::vector<DayFileFault>, faults);
        QFETCH(QString, text);
        QCOMPARE(DayFileFaultText(faults), text);
    }
};

QTEST_GUILESS_MAIN(DayFileFaultsTest)
#include "dayfilefaults.moc"
