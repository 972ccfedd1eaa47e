/*
 * Checks that an exception thrown in a timer or an event handler ends as an error report while the
 * event loop goes on, and that the toolkit's own dialogs and menus speak Estonian. The failure
 * tests queue the failing work, let the event loop run it under the KavaloApplication that main
 * creates, and compare what a ScopedMessageRecorderForTests collected. The recorder therefore has
 * to exist before the loop runs. The text tests build real Qt widgets and read their labels, and
 * one opens a real message box that a timer queued beforehand reads and closes.
 */
#include "data/inifile.h"
#include "data/messages.h"
#include "data/wholenumber.h"
#include "support/deferreddelete.h"
#include "ui/application.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QAbstractButton>
#include <QPushButton>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace kavalo;

namespace {

using Record = ScopedMessageRecorderForTests::Record;

// An object whose handler of user events fails.
class Failing : public QObject {
public:
    // Counts the events that came after the failing one, the sign that delivery went on.
    int handled = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Vigane sündmus");
        if (event->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

// Work that fails with some exception.
using Raise = std::function<void()>;

// The boxes shown once a timer ran the failing work and the event loop went
// on past it.
std::vector<Record> ReportsOfATimerThatRaises(const Raise& raise)
{
    // Lives until the records are copied out, so the reports land here and no box waits for a
    // person.
    ScopedMessageRecorderForTests recorder;
    QTimer::singleShot(0, raise);
    bool laterRan = false;
    // Zero timers fire in the order they were started, so once this one has run, the failing one
    // has too. If it does not run in time, the empty list returned below fails the callers'
    // comparison with one report.
    QTimer::singleShot(0, [&] { laterRan = true; });
    if (!QTest::qWaitFor([&] { return laterRan; }))
        return {};
    return recorder.Shown();
}

} // namespace

// Lets a Raise travel through addColumn and QFETCH. It stands outside the unnamed namespace
// because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Raise)

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void errorFromATimerIsReported_data()
    {
        // The text is the whole text of the report. The rows mix encodings: the first failure
        // carries UTF-8, while the byte F5 in the third can never occur in UTF-8, so the report
        // has to read it as Windows-1257 to show "Jõulud".
        QTest::addColumn<Raise>("raise");
        QTest::addColumn<QString>("text");
        QTest::newRow("runtime error") << Raise([] { throw std::runtime_error("Midagi läks valesti"); })
                                       << "Midagi läks valesti";
        QTest::newRow("time that does not parse") << Raise([] { ToWholeNumber("ab"); })
                                                  << "'ab' ei ole täisarv";
        // A Windows-1257 title from a day file.
        QTest::newRow("file bytes in the text") << Raise([] { ToWholeNumber("J\xF5ulud"); })
                                                << "'Jõulud' ei ole täisarv";
        // An int has no what() to quote, so a general text takes its place.
        QTest::newRow("not a standard exception") << Raise([] { throw 42; }) << "Tundmatu viga";
    }

    void errorFromATimerIsReported()
    {
        QFETCH(Raise, raise);
        QFETCH(QString, text);
        const std::vector<Record> expected = {{MessageKind::ErrorReport, text}};
        QCOMPARE(ReportsOfATimerThatRaises(raise), expected);
    }

    // The report of a refused write names the file; the rest of its text is
    // the system's.
    void refusedWriteFromATimerNamesTheFile()
    {
        QTemporaryDir dir;
        // A plain file where the path needs a folder makes the write fail for any user, root
        // included, which taking away permissions would not.
        const std::filesystem::path notAFolder = std::filesystem::path(dir.path().toStdString()) / "plain";
        std::ofstream(notAFolder) << "x";
        const std::vector<Record> shown = ReportsOfATimerThatRaises(
            [&] { IniFile(notAFolder / "data.ini").WriteString("seaded", "laius", "320"); });
        // QCOMPARE leaves the test when it fails, so shown[0] is read only when there is a record.
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].kind, MessageKind::ErrorReport);
        QVERIFY2(shown[0].text.contains(dir.path() + u"/plain/data.ini"_s), qPrintable(shown[0].text));
    }

    void errorFromAnEventHandlerIsReported()
    {
        ScopedMessageRecorderForTests recorder;
        Failing object;
        // Posted events of equal priority arrive in the order they were posted. When the second
        // has been counted, the first has already thrown and been reported.
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE(object.handled, 1);
        const std::vector<Record> expected = {{MessageKind::ErrorReport, u"Vigane sündmus"_s}};
        QCOMPARE(recorder.Shown(), expected);
    }

    // A failure that repeats while its report is open (the box's own event
    // loop runs the timers) does not pile up boxes; another failure does
    // show.
    void repeatedFailureWhileItsBoxIsOpen()
    {
        struct Recorder : ScopedMessageRecorderForTests {
            bool Present(MessageKind kind, const QString& text, const QString& details) override
            {
                // Recorded before the nested loop starts, so the first report stands ahead of the
                // one raised while it is open.
                ScopedMessageRecorderForTests::Present(kind, text, details);
                // Only this text opens a loop, as a real box would. In it the repeated failure is
                // held back, "Teine viga" is recorded and returns at once, and then the third
                // timer quits the loop: two records in all.
                if (text == u"Korduv viga") {
                    QEventLoop box;
                    QTimer::singleShot(0, [] { throw std::runtime_error("Korduv viga"); });
                    QTimer::singleShot(0, [] { throw std::runtime_error("Teine viga"); });
                    // Closed once both failures have been handled.
                    QTimer::singleShot(0, &box, &QEventLoop::quit);
                    box.exec();
                }
                return true;
            }
        } recorder;
        QTimer::singleShot(0, [] { throw std::runtime_error("Korduv viga"); });
        QTRY_COMPARE(recorder.Shown().size(), std::size_t(2));
        // Nothing held back shows later either.
        QVERIFY(kavalo::testing::EventLoopCaughtUp());
        const std::vector<Record> expected = {{MessageKind::ErrorReport, u"Korduv viga"_s},
                                              {MessageKind::ErrorReport, u"Teine viga"_s}};
        QCOMPARE(recorder.Shown(), expected);
    }

    // The toolkit's own texts that a person meets are Estonian.
    void toolkitTextsAreEstonian_data()
    {
        QTest::addColumn<QDialogButtonBox::StandardButton>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << QDialogButtonBox::Ok << u"OK"_s;
        QTest::newRow("Cancel") << QDialogButtonBox::Cancel << u"Loobu"_s;
        QTest::newRow("Yes") << QDialogButtonBox::Yes << u"&Jah"_s;
        QTest::newRow("No") << QDialogButtonBox::No << u"&Ei"_s;
        QTest::newRow("Close") << QDialogButtonBox::Close << u"Sulge"_s;
        QTest::newRow("Open") << QDialogButtonBox::Open << u"Ava"_s;
    }

    void toolkitTextsAreEstonian()
    {
        QFETCH(QDialogButtonBox::StandardButton, button);
        QFETCH(QString, text);
        // The test supplies no text of its own: a standard button gets its label from Qt's
        // translations. The & marks the shortcut letter and is part of the comparison.
        QDialogButtonBox box(button);
        QCOMPARE(box.button(button)->text(), text);
    }

    void fileChooserIsEstonian()
    {
        QFileDialog dialog(nullptr, u"Vali XMLTV fail"_s);
        // A native chooser would have no QLabel children to read, so Qt's own dialog is asked for.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(u"Faili &nimi:"_s), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(u"Failitüüp:"_s), qPrintable(labels.join(u'|')));
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"Loobu"_s);
    }

    // The Estonian text in the box, the machine's words only behind its
    // "Üksikasjad" button.
    void boxKeepsTheDetailsBehindTheirButton()
    {
        QString text;
        QString detailed;
        QStringList buttons;
        // Queued before ShowMessage, which does not return while its box is open; the timer fires
        // inside the box's own event loop. Without a box the texts stay empty and the comparisons
        // below fail.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            detailed = box->detailedText();
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text();
            // Closes the box, so that ShowMessage returns and the checks can run.
            box->accept();
        });
        ShowMessage(u"Uuendamine ebaõnnestus: serveriga ei saa ühendust."_s,
                    u"Failed to connect to 127.0.0.1 port 18480 after 0 ms: Couldn't connect to server"_s);
        QCOMPARE(text, u"Uuendamine ebaõnnestus: serveriga ei saa ühendust."_s);
        QVERIFY(detailed.startsWith(u"Failed to connect"_s));
        QVERIFY2(buttons.contains(u"Üksikasjad…"_s), qPrintable(buttons.join(u'|')));
    }

    void textFieldMenuIsEstonian()
    {
        QLineEdit field(u"Õnne 13"_s);
        // createStandardContextMenu hands the menu over to its caller, so the unique_ptr deletes
        // it.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(u'\t', 0, 0);
        for (const QString& expected : {u"&Võta tagasi"_s, u"Lõi&ka"_s, u"&Kopeeri"_s, u"&Aseta"_s, u"Vali kõik"_s})
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(u'|')));
    }
};

// Written out instead of QTEST_MAIN, which would create a plain QApplication. The tests need a
// KavaloApplication in place before the first widget or event.
int main(int argc, char** argv)
{
    KavaloApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application.moc"
