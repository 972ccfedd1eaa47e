// Long days on small screens, with a window manager: the day schedule and
// the main window stay on the screen and scroll their rows with the keys and
// the wheel, a new day schedule opens beside the main window, and Kavalo's
// own boxes and dialogs stay above a main window that is always on top. The
// test is run on a 1024 x 600 screen and again at scale 2 on 1366 x 768.
#include "app/mainwindow.h"
#include "desktop/xdesktop.h"
#include "schedule/dayschedulewindow.h"
#include "settings/settingsdialog.h"
#include "support/mainwindowfixture.h"
#include "ui/ellipslabel.h"
#include "ui/messageboxes.h"
#include "ui/rowfocus.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDate Today(2026, 10, 29);

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// 52 programmes every 20 minutes from 06:00: at 21:30 the 47th is on air.
std::string LongDay()
{
    std::string day = "[etv]\r\n0=52\r\n";
    for (int i = 0; i < 52; ++i) {
        const QTime start = QTime(6, 0).addSecs(i * 20 * 60);
        day += std::to_string(i + 1) + "=" + start.toString(u"HH:mm"_s).toStdString() + "|Saade " +
               std::to_string(i + 1) + "|Kirjeldus\r\n";
    }
    return day;
}

std::string Channels(int count)
{
    std::string text = "[kanalactive]\r\n0=" + std::to_string(count) + "\r\n";
    for (int row = 1; row <= count; ++row)
        text += std::to_string(row) + "=etv\r\n";
    return text;
}

// Whether row `row`'s title is seen: shown, between the strips, on the screen.
bool RowSeen(const DayScheduleWindow& window, int row)
{
    const EllipsLabel* title = window.TitleLabel(row);
    if (!title || !title->isVisible())
        return false;
    const QRect rows(0, 12, window.width(), window.height() - 18);
    const QRect place = title->geometry();
    return rows.contains(place) && Screen().contains(QRect(window.mapToGlobal(place.topLeft()), place.size()));
}

void Key(QWidget* to, Qt::Key key) { QTest::keyClick(to, key); }

} // namespace

class LongDayDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aLongDayIsWhollyReachable();
    void theWheelScrollsTheRows();
    void theMainWindowScrollsItsChannels();
    void boxesAndDialogsStayAboveTheMainWindow();

private:
    bool OpenDay();
    std::optional<MainWindowFixture> f_;
};

void LongDayDesktopTest::init()
{
    f_.emplace(QDateTime(Today, QTime(21, 30)));
    QVERIFY(f_->folder.IsValid());
    f_->folder.WriteDay(Today, LongDay());
}

void LongDayDesktopTest::cleanup()
{
    f_->CloseWindows();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

bool LongDayDesktopTest::OpenDay()
{
    // The main window at the left; the day schedule has no place of its own.
    f_->folder.WriteSettings("[seaded]\r\nlastleft=20\r\nlasttop=30\r\n" + Channels(1));
    f_->Create();
    if (!f_->ShowAndWait())
        return false;
    ShowDaySchedule(1, u"ETV"_s);
    return TheDayScheduleWindow && QTest::qWaitForWindowActive(TheDayScheduleWindow);
}

void LongDayDesktopTest::aLongDayIsWhollyReachable()
{
    QVERIFY(OpenDay());
    DayScheduleWindow& day = *TheDayScheduleWindow;
    QVERIFY(WindowManagerCaughtUp());
    // On the screen, beside the main window and not over it.
    QVERIFY2(Screen().contains(day.frameGeometry()), qPrintable(u"%1 %2"_s.arg(day.height()).arg(day.y())));
    QVERIFY(!day.frameGeometry().intersects(f_->form->frameGeometry()));
    QVERIFY(day.RowFocusControl()->ShownRows() < 52);
    // Opened on the programme on air, in red.
    QVERIFY(RowSeen(day, 47));
    QCOMPARE(day.TitleLabel(47)->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Every row is seen on the way down with PageDown, and End and Home
    // reach the ends.
    QWidget* keys = day.RowFocusControl();
    Key(keys, Qt::Key_Home);
    QVERIFY(RowSeen(day, 1));
    QSet<int> seen;
    for (int page = 0; page < 10; ++page) {
        for (int row = 1; row <= 52; ++row)
            if (RowSeen(day, row))
                seen.insert(row);
        Key(keys, Qt::Key_PageDown);
    }
    QCOMPARE(seen.size(), 52);
    QCOMPARE(day.RowFocusControl()->CurrentRow(), 52);
    Key(keys, Qt::Key_Home);
    QCOMPARE(day.RowFocusControl()->CurrentRow(), 1);
    QVERIFY(RowSeen(day, 1));
    QVERIFY(!RowSeen(day, 52));
    Key(keys, Qt::Key_End);
    QVERIFY(RowSeen(day, 52));
    // Only what is seen is there for a screen reader.
    QVERIFY(!day.TitleLabel(1)->isVisible());
}

// Real wheel turns over a row, from the window system.
void LongDayDesktopTest::theWheelScrollsTheRows()
{
    QVERIFY(OpenDay());
    DayScheduleWindow& day = *TheDayScheduleWindow;
    const RowFocus& keys = *day.RowFocusControl();
    const int first = keys.FirstShownRow();
    QVERIFY(first > 1);
    // The pointer moves in the screen's own pixels.
    const QPoint over = day.mapToGlobal(QPoint(100, 12 + 13 * 3 + 6)) * day.devicePixelRatio();
    Xdotool({u"mousemove"_s, u"--sync"_s, QString::number(over.x()), QString::number(over.y())});
    Xdotool({u"click"_s, u"4"_s});   // a notch up
    QTRY_COMPARE(keys.FirstShownRow(), std::max(first - 3, 1));
    QVERIFY(RowSeen(day, keys.FirstShownRow()));
    for (int notch = 0; notch < 30; ++notch)
        Xdotool({u"click"_s, u"5"_s});
    QTRY_COMPARE(keys.FirstShownRow(), 52 - keys.ShownRows() + 1);
    QVERIFY(RowSeen(day, 52));
}

void LongDayDesktopTest::theMainWindowScrollsItsChannels()
{
    f_->folder.WriteSettings("[seaded]\r\nlastleft=20\r\nlasttop=300\r\n" + Channels(53));
    f_->Create();
    QVERIFY(f_->ShowAndWait());
    MainWindow& form = *f_->form;
    QVERIFY(WindowManagerCaughtUp());
    QVERIFY(Screen().contains(form.frameGeometry()));
    RowFocus& keys = *form.findChild<RowFocus*>();
    QCOMPARE(keys.RowCount(), 53);
    QCOMPARE(keys.ShownRows(), std::min(53, (Screen().height() - 18) / 13));
    keys.setFocus();
    Key(&keys, Qt::Key_End);
    QCOMPARE(keys.FirstShownRow(), 53 - keys.ShownRows() + 1);
    // Rebuilt every minute: the rows in view stay as they were.
    form.BuildOnAirRows();
    QCOMPARE(keys.FirstShownRow(), 53 - keys.ShownRows() + 1);
    QCOMPARE(keys.CurrentRow(), 53);
}

// With "Aken alati kõige peal", a box and the settings dialog open above
// the main window, and stay there when the option is set while they are open.
void LongDayDesktopTest::boxesAndDialogsStayAboveTheMainWindow()
{
    f_->folder.WriteSettings("[seaded]\r\nlastleft=300\r\nlasttop=100\r\naontop=1\r\n" + Channels(20));
    f_->Create();
    QVERIFY(f_->ShowAndWait());
    QVERIFY(WindowManagerCaughtUp());
    const quintptr main = f_->form->winId();

    bool boxAbove = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(WindowManagerCaughtUp());
        const QList<quintptr> stacking = StackingOrder();
        boxAbove = stacking.indexOf(box->winId()) > stacking.indexOf(main);
        box->close();
    });
    QtMessagePresenter().Present(MessageKind::Message, u"Uuendamine ebaõnnestus"_s, QString());
    QVERIFY(boxAbove);

    // The option is turned off and on again while the dialog is open.
    f_->folder.WriteSettings("[seaded]\r\nlastleft=300\r\nlasttop=100\r\naontop=0\r\n" + Channels(20));
    f_->form->ApplyWindowSettings();
    SettingsDialog* dialog = OpenSettingsDialog();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    f_->folder.WriteSettings("[seaded]\r\nlastleft=300\r\nlasttop=100\r\naontop=1\r\n" + Channels(20));
    f_->form->ApplyWindowSettings();
    f_->form->raise();
    QVERIFY(WindowManagerCaughtUp());
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY(StackingOrder().indexOf(dialog->winId()) > StackingOrder().indexOf(main));
    dialog->close();
}

QTEST_MAIN(LongDayDesktopTest)
#include "longday.moc"
