// The alert windows the minute check opens: what they show, where, and how
// they close.
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalert.h"
#include "reminders/reminderalerts.h"
#include "reminders/reminderfile.h"
#include "support/alertwindows.h"
#include "support/deferreddelete.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"
#include "support/textpictures.h"
#include "ui/balloontip.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDateTime StartTime(QDate(2005, 2, 3), QTime(20, 0, 0));
const QDateTime CheckTime(QDate(2005, 2, 3), QTime(20, 5, 10));

// The box around the ink a label draws, on a clear picture.
QRect InkOf(QWidget& label, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    label.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// What the label shows of its text: the same ink as a label like it draws
// with room to spare on every side.
void ExpectDrawnWhole(QLabel& label)
{
    constexpr int spare = 20;
    QLabel roomy;
    roomy.setFont(label.font());
    roomy.setTextFormat(label.textFormat());
    roomy.setAlignment(label.alignment());
    roomy.setWordWrap(label.wordWrap());
    roomy.setContentsMargins(label.contentsMargins() + QMargins(spare, spare, spare, spare));
    roomy.setText(label.text());
    // As wide inside, so a wrapped text wraps where it does in the label.
    const QSize room = label.size() + QSize(2 * spare, 2 * spare);
    roomy.resize(room);
    const QRect whole = InkOf(roomy, room);
    QVERIFY(!whole.isEmpty());
    QCOMPARE(InkOf(label, label.size()), whole.translated(-spare, -spare));
}

} // namespace

class ReminderAlertTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(f_.emplace(CheckTime).folder.IsValid());
    }
    void cleanup()
    {
        f_.reset();
    }

    void texts_data();
    void texts();
    void layout();
    void saysWhenItComesLate_data();
    void saysWhenItComesLate();
    void saysWhenTheProgrammeStarts_data();
    void saysWhenTheProgrammeStarts();
    void drawsItsTextsWhole_data();
    void drawsItsTextsWhole();
    void drawsTheMarksOverCapitals_data();
    void drawsTheMarksOverCapitals();
    void sulgeClosesOnlyItsOwnWindow();
    void alertsOfOneMinuteCanAllBeSeen();
    void closesWithEnterOrEscape_data();
    void closesWithEnterOrEscape();
    void closesTheDetailsBalloon();
    void closingTheLastAlertKeepsTheProgram();
    void failedRemovalOpensNoWindow();

private:
    std::optional<AlertFixture> f_;
};

void ReminderAlertTest::texts_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("channel");

    // The check at 20:05:10 covers the skipped 20:04 too; the window shows
    // the time of the check either way.
    QTest::newRow("Windows-1257 bytes, a minute the timer skipped")
        << QByteArray("20:04:03:02:2005|Aktuaalne kaamera|P\xe4" "eva t\xe4" "htsamad s\xfc" "ndmused|ETV")
        << "Aktuaalne kaamera" << QString::fromUtf8("Päeva tähtsamad sündmused") << "ETV";
    QTest::newRow("UTF-8 bytes, the current minute")
        << QByteArray("20:05:03:02:2005|Õnne 13|Jõgevad|Eesti Televisioon")
        << QString::fromUtf8("Õnne 13") << QString::fromUtf8("Jõgevad") << "Eesti Televisioon";
    QTest::newRow("markup is shown as written")
        << QByteArray("20:05:03:02:2005|<b>Film</b>|<img src=x>|<i>TV3</i>")
        << "<b>Film</b>" << "<img src=x>" << "<i>TV3</i>";
    QTest::newRow("fewer fields leave the rest empty")
        << QByteArray("20:05:03:02:2005|Ainult pealkiri") << "Ainult pealkiri" << "" << "";
}

void ReminderAlertTest::texts()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QString, channel);

    AppendReminder(entry.toStdString());
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);

    const QList<ReminderAlert*> alerts = AlertWindows();
    QCOMPARE(alerts.size(), 1);
    ReminderAlert* alert = alerts.front();
    QVERIFY(alert->isVisible());
    QCOMPARE(AlertLabel(*alert, "Label2")->text(), QStringLiteral("Kell"));
    QCOMPARE(AlertLabel(*alert, "Label5")->text(), QStringLiteral("20:05 03.02.2005"));
    QCOMPARE(AlertLabel(*alert, "Label6")->text(), title);
    QCOMPARE(AlertLabel(*alert, "Label7")->text(), description);
    QCOMPARE(AlertLabel(*alert, "Label1")->text(), channel);
    for (const char* name : {"Label2", "Label5", "Label6", "Label7", "Label1"})
        QCOMPARE(AlertLabel(*alert, name)->textFormat(), Qt::PlainText);
    // Off the file by the time it shows.
    QCOMPARE(ReadReminderCount(), 0);
}

void ReminderAlertTest::layout()
{
    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 1);
    ReminderAlert* alert = AlertWindows().front();

    QCOMPARE(alert->windowTitle(), QStringLiteral("Timer"));
    QVERIFY(alert->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!alert->isModal());
    // No window frame here, so in the end the window is the whole of it.
    QTRY_COMPARE(alert->frameGeometry(), QRect(265, 162, 260, 145));
    QCOMPARE(alert->CloseButton()->text(), QStringLiteral("Sulge"));
    QCOMPARE(alert->CloseButton()->geometry(), QRect(96, 88, 65, 25));

    struct Expected {
        QLabel* label;
        QRect geometry;
        int pixels;
        bool wraps;
    };
    // The top line is a pixel taller than 15, so its marks and descenders
    // both fit; it still ends above the title.
    // "Kell" and the channel keep the inner margin off the window's edges.
    for (const Expected& e : {Expected{AlertLabel(*alert, "Label2"), {5, 0, 24, 16}, 13, false},
                              Expected{AlertLabel(*alert, "Label5"), {32, 0, 113, 16}, 13, false},
                              Expected{AlertLabel(*alert, "Label1"), {152, 0, 95, 16}, 13, false},
                              Expected{AlertLabel(*alert, "Label6"), {5, 16, 240, 30}, 13, true},
                              Expected{AlertLabel(*alert, "Label7"), {5, 42, 240, 40}, 11, true},
                              Expected{AlertLabel(*alert, "Label3"), {5, 84, 89, 29}, 11, false}}) {
        QCOMPARE(e.label->geometry(), e.geometry);
        QCOMPARE(e.label->font().pixelSize(), e.pixels);
        QCOMPARE(e.label->wordWrap(), e.wraps);
    }

    // A long text is cut at the label's edge; the label does not grow.
    AlertLabel(*alert, "Label6")->setText(QString(400, QLatin1Char('x')));
    alert->adjustSize();
    QCOMPARE(AlertLabel(*alert, "Label6")->geometry(), QRect(5, 16, 240, 30));
}

// A reminder that fires more than five minutes after its minute says so,
// with its own time; the time beside "Kell" stays the check's.
void ReminderAlertTest::saysWhenItComesLate_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QByteArray>("stamp");
    QTest::addColumn<QDateTime>("check");
    QTest::addColumn<QString>("note");   // empty: an ordinary alert, no note

    const QDate day(2005, 2, 3);
    QTest::newRow("on its minute") << StartTime << QByteArray("20:05:03:02:2005") << CheckTime << QString();
    QTest::newRow("five minutes on is not late")
        << StartTime << QByteArray("20:00:03:02:2005") << CheckTime << QString();
    QTest::newRow("six minutes on")
        << StartTime << QByteArray("20:00:03:02:2005") << CheckTime.addSecs(60) << QStringLiteral("Hilinenud, algus\n20:00 03.02.2005");
    QTest::newRow("after three hours asleep")
        << QDateTime(day, QTime(17, 0, 30)) << QByteArray("17:05:03:02:2005") << CheckTime
        << QStringLiteral("Hilinenud, algus\n17:05 03.02.2005");
    QTest::newRow("the evening before")
        << QDateTime(day.addDays(-1), QTime(23, 0)) << QByteArray("23:58:02:02:2005") << CheckTime
        << QStringLiteral("Hilinenud, algus\n23:58 02.02.2005");
}

void ReminderAlertTest::saysWhenItComesLate()
{
    QFETCH(QDateTime, start);
    QFETCH(QByteArray, stamp);
    QFETCH(QDateTime, check);
    QFETCH(QString, note);
    ReminderDueCheck dueCheck(start);
    AppendReminder((stamp + "|Aktuaalne kaamera|Uudised|ETV").toStdString());
    f_->clock.Set(check);
    OpenDueReminderAlerts(dueCheck);

    QCOMPARE(AlertWindows().size(), 1);
    ReminderAlert* alert = AlertWindows().front();
    QCOMPARE(AlertLabel(*alert, "Label5")->text(), AlertTimeText(check));
    QCOMPARE(AlertLabel(*alert, "Label6")->text(), QStringLiteral("Aktuaalne kaamera"));
    QCOMPARE(AlertLabel(*alert, "Label3")->isVisible(), !note.isEmpty());
    QCOMPARE(AlertLabel(*alert, "Label3")->text(), note);
    QCOMPARE(AlertLabel(*alert, "Label3")->textFormat(), Qt::PlainText);
}

// With a lead time the alert says when the programme starts, whole, in a
// line of its own between the description's first two lines and the button;
// without one it is the alert it always was.
void ReminderAlertTest::saysWhenTheProgrammeStarts_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<QByteArray>("stamp");
    QTest::addColumn<QString>("note");   // empty: no note, the description's three lines

    QTest::newRow("no lead") << 0 << QByteArray("20:05:03:02:2005") << QString();
    QTest::newRow("five minutes ahead") << 5 << QByteArray("20:10:03:02:2005") << u"algab 5 min pärast, kell 20:10"_s;
    QTest::newRow("an hour ahead") << 60 << QByteArray("21:05:03:02:2005") << u"algab 60 min pärast, kell 21:05"_s;
    QTest::newRow("late with a lead: the late note only")
        << 5 << QByteArray("19:55:03:02:2005") << QString();
}

void ReminderAlertTest::saysWhenTheProgrammeStarts()
{
    QFETCH(int, lead);
    QFETCH(QByteArray, stamp);
    QFETCH(QString, note);
    PutFile(SettingsFile(), CrLf({"[seaded]", "meeldetuletus=" + std::to_string(lead)}));
    AppendReminder((stamp + "|Õhtune žürii|Päeva tähtsamad sündmused, ilm ja sport, pikk kirjeldus kolmel real, "
                            "mis ei mahu|ETV")
                       .toStdString());
    ReminderDueCheck check(QDateTime(QDate(2005, 2, 3), QTime(19, 50)));
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 1);
    ReminderAlert* alert = AlertWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(alert));

    QCOMPARE(AlertLabel(*alert, "Label4")->isVisible(), !note.isEmpty());
    QCOMPARE(AlertLabel(*alert, "Label4")->text(), note);
    QCOMPARE(AlertLabel(*alert, "Label4")->textFormat(), Qt::PlainText);
    if (note.isEmpty()) {
        QCOMPARE(AlertLabel(*alert, "Label7")->geometry(), QRect(5, 42, 240, 40));
        QVERIFY(!alert->accessibleDescription().contains(u"algab"_s));
        return;
    }
    QVERIFY(alert->accessibleDescription().endsWith(note));
    // Two whole lines of the description, the note below them and above
    // the button, inside the window.
    const QLabel* descriptionLabel = AlertLabel(*alert, "Label7");
    const QFontMetrics description(descriptionLabel->font());
    QVERIFY(descriptionLabel->height() - descriptionLabel->contentsMargins().top() >= 2 * description.lineSpacing());
    QVERIFY(AlertLabel(*alert, "Label7")->geometry().bottom() < AlertLabel(*alert, "Label4")->geometry().top());
    QVERIFY(AlertLabel(*alert, "Label4")->geometry().bottom() < alert->CloseButton()->geometry().top());
    QVERIFY(alert->rect().contains(AlertLabel(*alert, "Label4")->geometry()));
    ExpectDrawnWhole(*AlertLabel(*alert, "Label4"));
}

// The fixed labels show their texts whole, the marks over Estonian capitals
// too: the title's two lines, the description's three and the late note.
void ReminderAlertTest::drawsItsTextsWhole_data()
{
    QTest::addColumn<QByteArray>("entry");   // due at 17:05, so late at the check
    QTest::addColumn<QByteArray>("label");

    const QByteArray marks = "17:05:03:02:2005|ÕÄÖÜŠŽ õäöüšž|Ärevad Ööd, Õhtu Üllatused, Šoti Žürii|ETV";
    QTest::newRow("a title of capitals with marks") << marks << QByteArray("Label6");
    QTest::newRow("a title of two lines")
        << QByteArray("17:05:03:02:2005|Õhtune Žürii: Šokolaadi Ärimees ja Ülemiste Öö|x|ETV") << QByteArray("Label6");
    QTest::newRow("a description with marks") << marks << QByteArray("Label7");
    QTest::newRow("a description of three lines")
        << QByteArray("17:05:03:02:2005|x|Õhtune jutusaade, milles Ülle ja Ärni räägivad Šveitsist, Žanrist "
                      "ja Öisest Tallinnast, kus kõik on teisiti|ETV")
        << QByteArray("Label7");
    QTest::newRow("the late note") << marks << QByteArray("Label3");
    QTest::newRow("a channel with marks and descenders")
        << QByteArray("17:05:03:02:2005|x|y|Õhtu Žanr gjpq") << QByteArray("Label1");
}

void ReminderAlertTest::drawsItsTextsWhole()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, label);
    AppendReminder(entry.toStdString());
    ReminderDueCheck dueCheck(QDateTime(CheckTime.date(), QTime(17, 0)));
    OpenDueReminderAlerts(dueCheck);
    QCOMPARE(AlertWindows().size(), 1);
    auto* shown = AlertWindows().front()->findChild<QLabel*>(QString::fromLatin1(label));
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    ExpectDrawnWhole(*shown);
}

void ReminderAlertTest::drawsTheMarksOverCapitals_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<qreal>("ratio");

    for (const qreal ratio : {1.0, 2.0})
        for (const char* label : {"Label6", "Label7", "Label1"}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s in %s, ratio %g", name, label, ratio);
            };
            row("tilde") << u"Õnne 13"_s << u"Onne 13"_s << QByteArray(label) << ratio;
            row("diaeresis") << u"Ülle"_s << u"Ulle"_s << QByteArray(label) << ratio;
            row("caron") << u"Šoti"_s << u"Soti"_s << QByteArray(label) << ratio;
        }
}

// The title, the description and the channel each show the mark over their
// first capital, all of it, at the screen's scale and at twice it.
void ReminderAlertTest::drawsTheMarksOverCapitals()
{
    QFETCH(QString, marked);
    QFETCH(QString, bare);
    QFETCH(QByteArray, label);
    QFETCH(qreal, ratio);

    const auto pictureOf = [&](const QString& text) {
        ReminderAlert alert;
        DueReminder reminder;
        reminder.checkTime = u"20:05 03.02.2005"_s;
        // Only the label looked at holds the text: the description's area
        // overlaps the title's.
        reminder.title = label == "Label6" ? text.toStdString() : "x";
        reminder.description = label == "Label7" ? text.toStdString() : "x";
        reminder.channel = label == "Label1" ? text.toStdString() : "x";
        alert.ShowReminder(reminder);
        auto* shown = alert.findChild<QLabel*>(QString::fromLatin1(label));
        return std::make_tuple(Picture(alert, ratio), DeviceArea(shown->geometry(), ratio), shown->font());
    };
    const auto [markedPicture, area, font] = pictureOf(marked);
    const QImage barePicture = std::get<0>(pictureOf(bare));
    QVERIFY(MarkDrawn(markedPicture, barePicture, FirstLetterOf(area, marked, font, ratio)));
    QCOMPARE(MarkInk(markedPicture, barePicture, area),
             MarkInkOfFreeText(marked, bare, font, ratio, Paper(markedPicture, area)));
}

// Two reminders of one minute open two windows, the second over the first
// and offset from it; "Sulge" in the lower one closes and destroys it alone.
void ReminderAlertTest::sulgeClosesOnlyItsOwnWindow()
{
    AppendReminder("20:05:03:02:2005|Esimene||ETV");
    AppendReminder("20:05:03:02:2005|Teine||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 2);

    QPointer<ReminderAlert> lower = AlertTitled(u"Esimene"_s);
    QPointer<ReminderAlert> upper = AlertTitled(u"Teine"_s);
    QVERIFY(lower && upper);
    QVERIFY(lower->isVisible() && upper->isVisible());
    QCOMPARE(upper->pos(), lower->pos() + QPoint(24, 24));

    lower->CloseButton()->click();
    FlushDeferredDeletes();
    QVERIFY(!lower);
    QVERIFY(upper);
    QVERIFY(upper->isVisible());

    upper->Dismiss();
    FlushDeferredDeletes();
    QVERIFY(!upper);
}

// Each further alert opens 24 pixels down and right of the one before, so
// every one shows a corner of its own; a closed one's place goes to the
// next alert that opens.
void ReminderAlertTest::alertsOfOneMinuteCanAllBeSeen()
{
    for (const char* title : {"Esimene", "Teine", "Kolmas"})
        AppendReminder(std::string("20:05:03:02:2005|") + title + "||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 3);
    QTRY_COMPARE(AlertTitled(u"Esimene"_s)->frameGeometry(), QRect(265, 162, 260, 145));
    QTRY_COMPARE(AlertTitled(u"Teine"_s)->frameGeometry(), QRect(289, 186, 260, 145));
    QTRY_COMPARE(AlertTitled(u"Kolmas"_s)->frameGeometry(), QRect(313, 210, 260, 145));

    AlertTitled(u"Teine"_s)->Dismiss();
    FlushDeferredDeletes();
    AppendReminder("20:06:03:02:2005|Neljas||ETV");
    f_->clock.Set(CheckTime.addSecs(60));
    OpenDueReminderAlerts(check);
    QTRY_COMPARE(AlertTitled(u"Neljas"_s)->frameGeometry(), QRect(289, 186, 260, 145));
}

void ReminderAlertTest::closesWithEnterOrEscape_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << Qt::Key_Return << true;
    QTest::newRow("Enter of the keypad") << Qt::Key_Enter << true;
    QTest::newRow("Esc") << Qt::Key_Escape << true;
    QTest::newRow("a letter") << Qt::Key_A << false;
    QTest::newRow("F5") << Qt::Key_F5 << false;
}

// Pressed while the alert has the keys: they go to its button first.
void ReminderAlertTest::closesWithEnterOrEscape()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QPointer<ReminderAlert> alert = AlertWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    QApplication::setActiveWindow(alert);
    QVERIFY(QTest::qWaitForWindowActive(alert));
    QCOMPARE(QApplication::focusWidget(), alert->CloseButton());

    QTest::keyClick(QApplication::focusWidget(), key);
    FlushDeferredDeletes();
    QCOMPARE(alert.isNull(), closes);
}

// A balloon left open would lie over the alert.
void ReminderAlertTest::closesTheDetailsBalloon()
{
    BalloonControl balloon;
    balloon.Title = u"Aktuaalne kaamera"_s;
    balloon.AnimationType = baNone;
    balloon.PixelCoordinateX = 300;
    balloon.PixelCoordinateY = 200;
    balloon.ShowBalloon();
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));

    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QCOMPARE(VisibleAlertWindows().size(), 1);
    QVERIFY(BalloonTip::OpenBalloons().empty());
    FlushDeferredDeletes();
}

// With the main window hidden in the tray, closing the only alert must not
// count as closing the program's last window, which would end the program.
void ReminderAlertTest::closingTheLastAlertKeepsTheProgram()
{
    QWidget mainWindow;
    mainWindow.hide();
    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 1);

    // The program's end is decided only inside the running event loop.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QPointer<ReminderAlert> alert = AlertWindows().front();
    // Closed from its title bar, as the window system closes it; the loop
    // ends once the closed window is gone and what was queued before it ran.
    QTimer::singleShot(0, alert, [&] { alert->windowHandle()->close(); });
    connect(alert, &QObject::destroyed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // Only a net, should the window never go: then the check below fails.
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();

    QVERIFY(!alert);
    QCOMPARE(lastClosed.count(), 0);
}

// When the removal cannot be written the check stops there: no window, not
// even a hidden one, and the reminder stays for the next check.
void ReminderAlertTest::failedRemovalOpensNoWindow()
{
    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    {
        ScopedRefusedFileWrites refused;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, OpenDueReminderAlerts(check));
    }
    QCOMPARE(AlertWindows().size(), 0);
    QCOMPARE(ReadReminderCount(), 1);

    f_->clock.Set(CheckTime.addSecs(60));
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 1);
    QCOMPARE(AlertLabel(*AlertWindows().front(), "Label5")->text(), QStringLiteral("20:06 03.02.2005"));
}

QTEST_MAIN(ReminderAlertTest)
#include "reminderalert.moc"
