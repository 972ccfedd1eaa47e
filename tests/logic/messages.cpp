/*
 * Drives the message functions with a recorder in place of real boxes and compares what was
 * recorded with what a user should have seen. A call such as ShowErrorReport reaches the
 * recorder's Present, which notes the kind and text and gives back the scripted answer. The
 * recorder must therefore be alive before the first message, and answers are queued before the
 * questions they belong to. The later cases pass throwing code through ReportingErrors and
 * Reporting, and expect the error as a recorded report, not as an exception.
 */
#include "data/messages.h"

#include <QTest>

#include <functional>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;
using namespace kavalo;

namespace {

// A recorder whose box, while open, runs some more code, as the nested event
// loop of a modal box runs timers.
class NestingRecorder : public ScopedMessageRecorderForTests {
public:
    // Called with the text of the box that is open, and run for one box only; set it again for
    // another.
    std::function<void(const QString&)> whileOpen;
    bool Present(MessageKind kind, const QString& text, const QString& details) override
    {
        // The base records the box before the nested code runs, so the outer box comes first in
        // Shown().
        const bool answer = ScopedMessageRecorderForTests::Present(kind, text, details);
        if (whileOpen) {
            // Emptied before the call: a box opened by the nested code comes through Present too,
            // and would otherwise run the same code again without end.
            auto nested = std::exchange(whileOpen, nullptr);
            nested(text);
        }
        return answer;
    }
};

using Record = ScopedMessageRecorderForTests::Record;

// Work that may fail.
using Work = std::function<void()>;

// A receiver of a connection whose handler fails on a negative number.
struct Receiver {
    QStringList seen;
    void Handle(int number, const QString& text)
    {
        // Thrown before anything is added, so a failed call leaves seen as it was.
        if (number < 0)
            throw std::runtime_error("Negatiivne arv");
        seen << QString::number(number) + u' ' + text;
    }
};

} // namespace

Q_DECLARE_METATYPE(Work)

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    // While a box is open, an error report and a plain message with its text are both dropped: for
    // these two the text decides, not the kind.
    void sameTextNotOpenedTwice()
    {
        NestingRecorder recorder;
        recorder.whileOpen = [&](const QString&) {
            ShowErrorReport(u"Uuendamine ebaõnnestus"_s);   // the same failure a minute later
            ShowMessage(u"Uuendamine ebaõnnestus"_s);
            ShowErrorReport(u"Teine viga"_s);                // another one is shown
        };
        ShowErrorReport(u"Uuendamine ebaõnnestus"_s);
        const std::vector<Record> expected = {{MessageKind::ErrorReport, u"Uuendamine ebaõnnestus"_s},
                                              {MessageKind::ErrorReport, u"Teine viga"_s}};
        QCOMPARE(recorder.Shown(), expected);

        recorder.Clear();
        ShowErrorReport(u"Uuendamine ebaõnnestus"_s);   // closed now, so shown again
        QCOMPARE(recorder.Texts(), QStringList{u"Uuendamine ebaõnnestus"_s});
    }

    // The open box suppresses the message with its text but not the question, so two records
    // remain of three calls.
    void questionInsideABoxWithItsText()
    {
        NestingRecorder recorder;
        recorder.Answer(true);
        const QString text = u"Andmed on vananenud Kas uuendame internetist?"_s;
        recorder.whileOpen = [&](const QString&) {
            QVERIFY(AskYesNo(text));   // a question is always asked
            ShowMessage(text);         // the outer box is still open
        };
        ShowMessage(text);
        const std::vector<Record> expected = {{MessageKind::Message, text}, {MessageKind::Question, text}};
        QCOMPARE(recorder.Shown(), expected);
    }

    void questionsAnswerFromTheScript()
    {
        ScopedMessageRecorderForTests recorder;
        recorder.Answer(true);
        recorder.Answer(false);
        QVERIFY(AskYesNo(u"a"_s));
        QVERIFY(!AskYesNo(u"a"_s));
        QVERIFY(!AskYesNo(u"a"_s));   // script used up: No
        QCOMPARE(recorder.Shown().size(), std::size_t(3));
    }

    void reportingErrorsReportsWhatEscapes_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("nothing escapes") << Work([] {}) << QStringList();
        QTest::newRow("standard exception") << Work([] { throw std::runtime_error("Midagi läks valesti"); })
                                            << QStringList{u"Midagi läks valesti"_s};
        // A Windows-1257 title from a day file, quoted in the text.
        QTest::newRow("file bytes in the text") << Work([] { throw std::runtime_error("'J\xF5ulud' is wrong"); })
                                                << QStringList{u"'Jõulud' is wrong"_s};
        // An int carries no text, so a fixed one is reported.
        QTest::newRow("not a standard exception") << Work([] { throw 42; }) << QStringList{u"Tundmatu viga"_s};
    }

    void reportingErrorsReportsWhatEscapes()
    {
        QFETCH(Work, work);
        QFETCH(QStringList, reports);
        ScopedMessageRecorderForTests recorder;
        ReportingErrors(work);
        QCOMPARE(recorder.Texts(), reports);
        for (const Record& shown : recorder.Shown())
            QCOMPARE(shown.kind, MessageKind::ErrorReport);
    }

    // A member function as handler: it gets the arguments, and its error is
    // reported instead of leaving the handler.
    void memberHandlerReportsItsOwnError()
    {
        ScopedMessageRecorderForTests recorder;
        Receiver receiver;
        // The handler works on the receiver through a pointer, so the receiver must outlive it.
        const auto handler = Reporting(&receiver, &Receiver::Handle);
        handler(3, QStringLiteral("kolm"));
        handler(-1, QStringLiteral("miinus"));
        handler(4, QStringLiteral("neli"));   // the next call runs as ever
        QCOMPARE(receiver.seen, (QStringList{u"3 kolm"_s, u"4 neli"_s}));
        const std::vector<Record> expected = {{MessageKind::ErrorReport, u"Negatiivne arv"_s}};
        QCOMPARE(recorder.Shown(), expected);
    }

    void functionHandlerReportsItsOwnError()
    {
        ScopedMessageRecorderForTests recorder;
        std::string seen;
        const auto handler = Reporting([&](const std::string& result) {
            if (result.empty())
                throw std::runtime_error("Tühi vastus");
            seen += result;
        });
        handler(std::string("[etv]"));
        handler(std::string());
        // The empty string threw before the append, so only the first result is there.
        QCOMPARE(seen, std::string("[etv]"));
        QCOMPARE(recorder.Texts(), QStringList{u"Tühi vastus"_s});
    }

    void recordersNest()
    {
        ScopedMessageRecorderForTests outer;
        {
            // Takes the messages until the end of this block, after which the outer recorder gets
            // them again; the outer one must not hold this text.
            ScopedMessageRecorderForTests inner;
            ShowMessage(u"sees the inner"_s);
            QCOMPARE(inner.Texts(), QStringList{u"sees the inner"_s});
        }
        ShowMessage(u"back to the outer"_s);
        QCOMPARE(outer.Texts(), QStringList{u"back to the outer"_s});
    }
};

QTEST_GUILESS_MAIN(MessagesTest)
#include "messages.moc"
