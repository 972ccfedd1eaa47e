#include "data/inifile.h"
#include "data/messages.h"
#include "data/wholenumber.h"
#include "support/deferreddelete.h"
#include "ui/application.h"

#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace kavalo;

namespace {

using Record = ScopedMessageRecorderForTests::Record;

// An object whose handler of user events fails.
class Failing : public QObject {
public:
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
    ScopedMessageRecorderForTests recorder;
    QTimer::singleShot(0, raise);
    bool laterRan = false;
    QTimer::singleShot(0, [&] { laterRan = true; });
    if (!QTest::qWaitFor([&] { return laterRan; }))
        return {};
    return recorder.Shown();
}

} // namespace

Q_DECLARE_METATYPE(Raise)

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void errorFromATimerIsReported_data()
    {
        QTest::addColumn<Raise>("raise");
        QTest::addColumn<QString>("text");
        QTest::newRow("runtime error") << Raise([] { throw std::runtime_error("Midagi läks valesti"); })
                                       << "Midagi läks valesti";
        QTest::newRow("time that does not parse") << Raise([] { ToWholeNumber("ab"); })
                                                  << "'ab' ei ole täisarv";
        // A Windows-1257 title from a day file.
        QTest::newRow("file bytes in the text") << Raise([] { ToWholeNumber("J\xF5ulud"); })
                                                << "'Jõulud' ei ole täisarv";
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
        const std::filesystem::path notAFolder = std::filesystem::path(dir.path().toStdString()) / "plain";
        std::ofstream(notAFolder) << "x";
        const std::vector<Record> shown = ReportsOfATimerThatRaises(
            [&] { IniFile(notAFolder / "data.ini").WriteString("seaded", "laius", "320"); });
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].kind, MessageKind::ErrorReport);
        QVERIFY2(shown[0].text.contains(dir.path() + u"/plain/data.ini"_s), qPrintable(shown[0].text));
    }

    void errorFromAnEventHandlerIsReported()
    {
        ScopedMessageRecorderForTests recorder;
        Failing object;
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
            bool Present(MessageKind kind, const QString& text) override
            {
                ScopedMessageRecorderForTests::Present(kind, text);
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
};

int main(int argc, char** argv)
{
    KavaloApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application.moc"
