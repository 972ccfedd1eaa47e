// What a screen reader finds in the main window: a window named by its
// caption, the caption pictures as push buttons with their names, each row's
// texts, the programme on air told in its description, "----" in words; and
// the reminder alert as an alert with what it tells.
#include "app/mainwindow.h"
#include "onair/onairrows.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalert.h"
#include "support/mainwindowfixture.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::MainWindowFixture;

namespace {

// The fixture's clock and the day file that init() writes share this date, so the programmes
// written there count as today's.
const QDate Today(2005, 2, 3);

// Qt caches the interface and owns it, so callers use the pointer and must not delete it.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of its table, so
// every case gets its own folder, clock and main window.
class OnAirRowsAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowIsAWindowNamedByItsCaption();
    void captionPicturesArePushButtons_data();
    void captionPicturesArePushButtons();
    void rowsReadTheirTexts_data();
    void rowsReadTheirTexts();
    void alertIsAnAlert();

private:
    // Optional because the test object outlives the single cases: init() fills it and cleanup()
    // empties it.
    std::optional<MainWindowFixture> f_;
};

void OnAirRowsAccessibleTest::init()
{
    // At 13:00 the three channels cover the cases of rowsReadTheirTexts(): ETV and Kanal 2 have a
    // programme on air, TV3 starts at 20:00.
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // The count stands under 0 and the channels follow in row order, so etv is row 1. The second
    // section gives the names the rows show for these keys.
    f_->folder.WriteSettings("[seaded]\r\n[kanalactive]\r\n0=3\r\n1=etv\r\n2=kanal2\r\n3=tv3\r\n"
                             "[kanalinimed]\r\netv=ETV\r\nkanal2=Kanal 2\r\ntv3=TV3\r\n");
    // An entry is time, title and description between bars. The description of "Õnne 13" is left
    // empty on purpose, for the row without one.
    f_->folder.WriteDay(Today, "[etv]\r\n0=2\r\n1=06:00|Terevisioon|Hommik\r\n2=12:00|Lõuna|Uudised\r\n"
                               "[kanal2]\r\n0=1\r\n1=12:30|Õnne 13|\r\n"
                               "[tv3]\r\n0=1\r\n1=20:00|Õhtu|ilm\r\n");
    // The files have to be written first: no test here builds the rows again after this call.
    f_->Create();
}

void OnAirRowsAccessibleTest::cleanup()
{
    f_->CloseWindows();
    // A message box raised during the test fails it here, with the texts of the boxes in the
    // failure.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

void OnAirRowsAccessibleTest::mainWindowIsAWindowNamedByItsCaption()
{
    QAccessibleInterface* window = Accessible(f_->form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), u"Hetkel eetris"_s);
    QCOMPARE(Accessible(f_->form->TopStrip())->role(), QAccessible::Graphic);   // the strip is no button
}

void OnAirRowsAccessibleTest::captionPicturesArePushButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("menu") << u"Menüü"_s;
    QTest::newRow("options") << u"Seaded"_s;
    QTest::newRow("hide") << u"Peida"_s;
}

void OnAirRowsAccessibleTest::captionPicturesArePushButtons()
{
    QFETCH(QString, name);
    SkinPicture* picture = nullptr;
    for (SkinPicture* candidate : {f_->form->Buttons().menu, f_->form->Buttons().settings, f_->form->Buttons().hide})
        if (candidate->accessibleName() == name)
            picture = candidate;
    // The picture is looked up by its accessible name, so a wrong name ends the test here and not
    // in a null pointer below.
    QVERIFY(picture);
    // The tray and menu commands connect the menu and hide pictures; a
    // connected picture is a button.
    int pressed = 0;
    connect(picture, &SkinPicture::clicked, this, [&pressed] { ++pressed; });
    QAccessibleInterface* button = Accessible(picture);
    QCOMPARE(button->role(), QAccessible::PushButton);
    QCOMPARE(button->text(QAccessible::Name), name);
    QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    if (name != u"Seaded"_s) {   // that one opens the settings dialog
        // Pressed as a screen reader would do it, with no mouse or key event, and it must arrive
        // as exactly one click.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed, 1);
    }
}

void OnAirRowsAccessibleTest::rowsReadTheirTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");

    // At 13:00 the 12:00 entry is on air. It is the last of its day, so words stand where an end
    // time would, and the description "Uudised" closes the line.
    QTest::newRow("on air, with its description") << 1 << u"ETV"_s << u"12:00"_s << u"Lõuna"_s
                                                    << u"eetris, 12:00, päeva viimane saade, Uudised"_s;
    QTest::newRow("on air, no description") << 2 << u"Kanal 2"_s << u"12:30"_s << u"Õnne 13"_s
                                            << u"eetris, 12:30, päeva viimane saade"_s;
    // With nothing before 20:00, time and title hold words of their own and the description names
    // the first programme to come.
    QTest::newRow("nothing started yet") << 3 << u"TV3"_s << u"pole alanud"_s << u"Saateid ei ole"_s
                                         << u"Järgmine: 20:00 Õhtu"_s;
}

void OnAirRowsAccessibleTest::rowsReadTheirTexts()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, time);
    QFETCH(QString, title);
    QFETCH(QString, description);
    for (EllipsLabel* label : {ChannelNameLabels[row], TimeLabels[row], TitleLabels[row]})
        QCOMPARE(Accessible(label)->role(), QAccessible::StaticText);
    QCOMPARE(Accessible(ChannelNameLabels[row])->text(QAccessible::Name), name);
    QCOMPARE(Accessible(TimeLabels[row])->text(QAccessible::Name), time);
    QCOMPARE(Accessible(TitleLabels[row])->text(QAccessible::Name), title);
    QCOMPARE(Accessible(TitleLabels[row])->text(QAccessible::Description), description);
    // The name read out was "pole alanud", while the label's own text is still the dashes: the two
    // are separate, and a change to one must leave the other alone.
    if (row == 3)
        QCOMPARE(TimeLabels[row]->Text(), u"----"_s);   // drawn as it always was
}

void OnAirRowsAccessibleTest::alertIsAnAlert()
{
    auto* alert = new ReminderAlert;
    const QPointer<ReminderAlert> guard(alert);
    // The first time is the check's and is read after "Kell"; the second is the reminder's own and
    // is read because the last field marks it late. The description "Ilm" is not part of what is
    // read.
    alert->ShowReminder({u"20:00 03.02.2005"_s, "Õhtune žürii", "Ilm", "ETV", u"19:55 03.02.2005"_s, true});
    QAccessibleInterface* face = Accessible(alert);
    QCOMPARE(face->role(), QAccessible::AlertMessage);
    QCOMPARE(face->text(QAccessible::Name), u"Timer"_s);
    QCOMPARE(face->text(QAccessible::Description),
             u"Kell 20:00 03.02.2005, ETV, Õhtune žürii, Hilinenud, algus 19:55 03.02.2005"_s);
    // Goes through the guard, which turns null if the alert has already been destroyed; deleting
    // null does nothing.
    delete guard.data();
}

QTEST_MAIN(OnAirRowsAccessibleTest)
#include "onairrows_accessible.moc"
