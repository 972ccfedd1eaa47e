// The alert windows on a real desktop: their outer place and size, and which
// one is on top.
#include "data/clock.h"
#include "data/paths.h"
#include "desktop/xdesktop.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalert.h"
#include "reminders/reminderalerts.h"
#include "reminders/reminderfile.h"
#include "support/alertwindows.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDateTime StartTime(QDate(2005, 2, 3), QTime(20, 0, 0));
const QDateTime CheckTime(QDate(2005, 2, 3), QTime(20, 5, 10));
const QPoint Inside(265 + 130, 162 + 70);

} // namespace

class ReminderAlertDesktopTest : public QObject {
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

    void outerPlaceAndSize();
    void laterAlertOnTopAndAboveOtherWindows();
    void leavesTheKeysWithTheWindowInUse();

private:
    std::optional<AlertFixture> f_;
};

void ReminderAlertDesktopTest::outerPlaceAndSize()
{
    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QCOMPARE(AlertWindows().size(), 1);
    ReminderAlert* alert = AlertWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(alert));

    // The frame included, once the window manager has framed it.
    QTRY_COMPARE(alert->frameGeometry(), QRect(265, 162, 260, 145));
    QVERIFY(alert->frameGeometry() != alert->geometry());
    // The button and the late note still fit inside.
    QVERIFY(alert->rect().contains(alert->CloseButton()->geometry()));
    QVERIFY(alert->rect().contains(AlertLabel(*alert, "Label3")->geometry()));
}

void ReminderAlertDesktopTest::laterAlertOnTopAndAboveOtherWindows()
{
    AppendReminder("20:05:03:02:2005|Esimene||ETV");
    AppendReminder("20:05:03:02:2005|Teine||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    QPointer<ReminderAlert> lower = AlertTitled(u"Esimene"_s);
    QPointer<ReminderAlert> upper = AlertTitled(u"Teine"_s);
    QVERIFY(lower && upper);
    QVERIFY(QTest::qWaitForWindowExposed(lower));
    QVERIFY(QTest::qWaitForWindowExposed(upper));
    QTRY_COMPARE(QApplication::topLevelAt(Inside), upper.data());

    // An ordinary window opened over the same place stays beneath them.
    QWidget other;
    other.setGeometry(200, 100, 400, 300);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    other.raise();
    QVERIFY(WindowManagerCaughtUp());   // the raise and the activation are done with
    QCOMPARE(QApplication::topLevelAt(Inside), upper.data());

    upper->CloseButton()->click();
    QTRY_VERIFY(!upper);
    QVERIFY(lower->isVisible());
    QTRY_COMPARE(QApplication::topLevelAt(Inside), lower.data());
}

// The alert pops up while the user may be typing in another window: that
// window keeps the keys (Enter there must not close the alert unread).
void ReminderAlertDesktopTest::leavesTheKeysWithTheWindowInUse()
{
    QWidget other;
    other.setGeometry(600, 400, 300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_COMPARE(ActiveWindow(), other.winId());

    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    OpenDueReminderAlerts(check);
    ReminderAlert* alert = AlertWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(ActiveWindow(), other.winId());
    QCOMPARE(QApplication::activeWindow(), &other);
    // On top all the same.
    QTRY_COMPARE(QApplication::topLevelAt(Inside), alert);
}

QTEST_MAIN(ReminderAlertDesktopTest)
#include "reminderalert.moc"
