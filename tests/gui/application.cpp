#include "data/inifile.h"
#include "data/wholenumber.h"
#include "ui/application.h"
#include "ui/messages.h"

#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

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

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void errorFromATimerIsReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");   // empty: checked in the test
        QTest::newRow("runtime error") << "runtime" << "Midagi läks valesti";
        QTest::newRow("time that does not parse") << "convert" << "'ab' is not a valid integer value";
        QTest::newRow("file bytes in the text") << "bytes" << "'Jõulud' is not a valid integer value";
        QTest::newRow("refused write") << "write" << "";
        QTest::newRow("not a standard exception") << "other" << "Tundmatu viga";
    }

    void errorFromATimerIsReported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        ScopedMessageRecorderForTests recorder;
        QTemporaryDir dir;
        const std::filesystem::path notAFolder = std::filesystem::path(dir.path().toStdString()) / "plain";
        std::ofstream(notAFolder) << "x";

        QTimer::singleShot(0, [&] {
            if (kind == "runtime")
                throw std::runtime_error("Midagi läks valesti");
            if (kind == "convert")
                ToWholeNumber("ab");
            if (kind == "bytes")
                ToWholeNumber("J\xF5ulud");   // a Windows-1257 title from a day file
            if (kind == "write")
                IniFile(notAFolder / "data.ini").WriteString("seaded", "laius", "320");
            throw 42;
        });
        bool laterRan = false;
        QTimer::singleShot(0, [&] { laterRan = true; });
        QTRY_VERIFY(laterRan);   // the event loop went on

        QCOMPARE(recorder.Shown().size(), std::size_t(1));
        QCOMPARE(recorder.Shown()[0].kind, MessageKind::ErrorReport);
        if (kind == "write")
            QVERIFY2(recorder.Shown()[0].text.contains(dir.path() + "/plain/data.ini"), qPrintable(recorder.Shown()[0].text));
        else
            QCOMPARE(recorder.Shown()[0].text, text);
    }

    void errorFromAnEventHandlerIsReported()
    {
        ScopedMessageRecorderForTests recorder;
        Failing object;
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE(object.handled, 1);
        const std::vector<Record> expected = {{MessageKind::ErrorReport, "Vigane sündmus"}};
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
                if (text == "Korduv viga") {
                    QEventLoop box;
                    QTimer::singleShot(0, [] { throw std::runtime_error("Korduv viga"); });
                    QTimer::singleShot(0, [] { throw std::runtime_error("Teine viga"); });
                    QTimer::singleShot(20, &box, &QEventLoop::quit);
                    box.exec();
                }
                return true;
            }
        } recorder;
        QTimer::singleShot(0, [] { throw std::runtime_error("Korduv viga"); });
        QTRY_COMPARE(recorder.Shown().size(), std::size_t(2));
        QTest::qWait(50);
        const std::vector<Record> expected = {{MessageKind::ErrorReport, "Korduv viga"},
                                              {MessageKind::ErrorReport, "Teine viga"}};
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
