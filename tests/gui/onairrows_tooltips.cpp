// The toolkit's tooltips of the rows: worked out when asked for, from the
// clock of that minute, shown as plain text, and read by screen readers.
#include "onair/onairrows.h"
#include "schedule/dayschedulewindow.h"
#include "support/mainwindowfixture.h"
#include "ui/ellipslabel.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::MainWindowFixture;

namespace {

const QDate Today(2026, 10, 29);

// What a hover over the label shows, as a person reads it; empty when
// nothing.
QString Hovered(EllipsLabel* label)
{
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(label, &hover);
    if (!QToolTip::isVisible())
        return {};
    const QString text = QToolTip::text();
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument shown;
    shown.setHtml(text);
    return shown.toPlainText().replace(QChar::LineSeparator, u'\n');
}

} // namespace

class OnAirRowsTooltipsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        f_.emplace(QDateTime(Today, QTime(20, 35)));
        QVERIFY(f_->folder.IsValid());
        f_->folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=ETV", "2=TV3"}));
        f_->folder.WriteDay(Today, CrLf({"[info]", "0=2", "1=ETV", "2=TV3", "[ETV]", "0=3", "1=20:05|Uudised|",
                                         "2=21:00|<b>Film</b>|Põnevik", "3=00:30|Öö|", "[TV3]", "0=1",
                                         "1=22:00|<i>Hiline</i>|"}));
        f_->Create();
        QVERIFY(f_->ShowAndWait());
    }
    void cleanup()
    {
        QToolTip::hideText();
        f_->CloseWindows();
        f_.reset();
    }

    void showsTheMinuteItIsAskedIn_data()
    {
        QTest::addColumn<QTime>("hovered");
        QTest::addColumn<QString>("shown");
        // A title in angle brackets is shown as written.
        QTest::newRow("built at 20:35") << QTime(20, 35)
                                        << u"20:05–21:00\nveel 25 min\nJärgmine: 21:00 <b>Film</b>"_s;
        // The rows were not built again: the tooltip still counts on.
        QTest::newRow("hovered at 20:50") << QTime(20, 50)
                                          << u"20:05–21:00\nveel 10 min\nJärgmine: 21:00 <b>Film</b>"_s;
    }
    void showsTheMinuteItIsAskedIn()
    {
        QFETCH(QTime, hovered);
        QFETCH(QString, shown);
        f_->clock.Set(QDateTime(Today, hovered));
        for (EllipsLabel* label : {TimeLabels[1], TitleLabels[1]})
            QCOMPARE(Hovered(label), shown);
        QVERIFY(Accessible(TitleLabels[1]).contains(u"veel"_s));
    }

    void aRowNotStartedTellsWhatComes()
    {
        // Its first line holds the title: shown as written all the same.
        QCOMPARE(Hovered(TitleLabels[2]), u"Järgmine: 22:00 <i>Hiline</i>"_s);
    }

    void dayScheduleRowsGiveStartAndEnd_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first") << 1 << u"20:05–21:00"_s;
        QTest::newRow("across midnight") << 2 << u"21:00–00:30"_s;
        QTest::newRow("the day's last") << 3 << u"00:30, päeva viimane saade"_s;
    }
    void dayScheduleRowsGiveStartAndEnd()
    {
        QFETCH(int, row);
        QFETCH(QString, shown);
        ShowChannelDay("ETV", u"ETV"_s, Today, 0);
        QVERIFY(TheDayScheduleWindow && TheDayScheduleWindow->isVisible());
        for (EllipsLabel* label : {TheDayScheduleWindow->TimeLabel(row), TheDayScheduleWindow->TitleLabel(row)})
            QCOMPARE(Hovered(label), shown);
        QVERIFY(Accessible(TheDayScheduleWindow->TitleLabel(row)).contains(shown));
    }

private:
    static QString Accessible(EllipsLabel* label)
    {
        return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description);
    }

    std::optional<MainWindowFixture> f_;
};

QTEST_MAIN(OnAirRowsTooltipsTest)
#include "onairrows_tooltips.moc"
