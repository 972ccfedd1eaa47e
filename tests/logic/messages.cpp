#include "ui/messages.h"

#include <QTest>

#include <functional>

using namespace kavalo;

namespace {

// A recorder whose box, while open, runs some more code, as the nested event
// loop of a modal box runs timers.
class NestingRecorder : public ScopedMessageRecorderForTests {
public:
    std::function<void(const QString&)> whileOpen;
    bool Present(MessageKind kind, const QString& text) override
    {
        const bool answer = ScopedMessageRecorderForTests::Present(kind, text);
        if (whileOpen) {
            auto nested = std::exchange(whileOpen, nullptr);
            nested(text);
        }
        return answer;
    }
};

using Record = ScopedMessageRecorderForTests::Record;

} // namespace

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void sameTextNotOpenedTwice()
    {
        NestingRecorder recorder;
        recorder.whileOpen = [&](const QString&) {
            ShowErrorReport("Uuendamine ebaõnnestus");   // the same failure a minute later
            ShowMessage("Uuendamine ebaõnnestus");
            ShowErrorReport("Teine viga");                // another one is shown
        };
        ShowErrorReport("Uuendamine ebaõnnestus");
        const std::vector<Record> expected = {{MessageKind::ErrorReport, "Uuendamine ebaõnnestus"},
                                              {MessageKind::ErrorReport, "Teine viga"}};
        QCOMPARE(recorder.Shown(), expected);

        recorder.Clear();
        ShowErrorReport("Uuendamine ebaõnnestus");   // closed now, so shown again
        QCOMPARE(recorder.Texts(), QStringList{"Uuendamine ebaõnnestus"});
    }

    void questionInsideABoxWithItsText()
    {
        NestingRecorder recorder;
        recorder.Answer(true);
        const QString text = "Andmed on vananenud Kas uuendame internetist?";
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
        QVERIFY(AskYesNo("a"));
        QVERIFY(!AskYesNo("a"));
        QVERIFY(!AskYesNo("a"));   // script used up: No
        QCOMPARE(recorder.Shown().size(), std::size_t(3));
    }

    void recordersNest()
    {
        ScopedMessageRecorderForTests outer;
        {
            ScopedMessageRecorderForTests inner;
            ShowMessage("sees the inner");
            QCOMPARE(inner.Texts(), QStringList{"sees the inner"});
        }
        ShowMessage("back to the outer");
        QCOMPARE(outer.Texts(), QStringList{"back to the outer"});
    }
};

QTEST_GUILESS_MAIN(MessagesTest)
#include "messages.moc"
