// What a listing cannot do: documents over a bound are refused with their
// reason and replace nothing, long texts are cut, a source that is no
// regular file is never opened, a conversion stops when asked, and the
// memory of one stays bounded (a child process, its peak resident size).
#include "xmltv/xmltvbounds.h"

#include "data/atomicfile.h"
#include "support/xmltvdocuments.h"
#include "support/xmltvfolder.h"
#include "xmltv/xmltvconversion.h"
#include "xmltv/xmltvinput.h"
#include "xmltv/xmltvreader.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;
using namespace std::chrono_literals;

namespace {

// Read once, so the programme times in the documents and the days asked for rest on the same date
// even if midnight passes during the run.
const QDate Today = QDate::currentDate();

#if defined(__SANITIZE_ADDRESS__)
// Read only by the memory test, which is skipped in such a build.
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Days from yesterday on, as the program converts them.
struct Folder : XmltvDayFolder {
    Folder() : XmltvDayFolder(Today) {}
    // Hides the base's Convert and fixes the first day at yesterday. A null stop means that nobody
    // can ask the conversion to end.
    XmltvConversion Convert(const std::filesystem::path& document, const std::atomic<bool>* stop = nullptr) const
    {
        return XmltvDayFolder::Convert(document, Today.addDays(-1), stop);
    }
};

// One programme today from 20:00 to 21:00. Title and description go in unescaped, so "&a;" stays
// an entity reference, which the entity row depends on; a caller's text must therefore be valid
// XML content.
QByteArray Programme(const QString& title, const QString& description = {})
{
    QString xml = u"<programme start=\"%1\" stop=\"%2\" channel=\"etv\"><title>%3</title>"_s.arg(
        XmltvTestTime(QDateTime(Today, QTime(20, 0))), XmltvTestTime(QDateTime(Today, QTime(21, 0))), title);
    // An empty description leaves out the element altogether rather than writing an empty one.
    if (!description.isEmpty())
        xml += u"<desc>"_s + description + u"</desc>"_s;
    return (xml + u"</programme>\n"_s).toUtf8();
}

// The prolog goes between the XML declaration and the root, the only place where a DOCTYPE may
// stand. Listing itself adds one level of nesting and one channel, which count towards the bounds
// below.
QByteArray Listing(const QByteArray& inside, const QByteArray& prolog = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog +
           "<tv><channel id=\"etv\"><display-name>ETV</display-name></channel>\n" + inside + "</tv>\n";
}

// The root tv is level 1, so Nested(63) reaches level 64 and Nested(64) level 65. The programme in
// front makes the listing a usable one apart from its depth.
QByteArray Nested(int depth)
{
    return Programme(u"Uudised"_s) + QByteArray("<x>").repeated(depth) + QByteArray("</x>").repeated(depth);
}

// The ids run from c0 on and never meet the "etv" of Listing, so ManyChannels(1999) makes 2000
// channels in all.
QByteArray ManyChannels(int count)
{
    QByteArray channels;
    for (int c = 0; c < count; ++c)
        channels += "<channel id=\"c" + QByteArray::number(c) + "\"/>";
    return channels + Programme(u"Uudised"_s);
}

// The growth of the resident memory at its peak while `work` runs, in a
// child process, beyond what it had at the fork; -1 when the child failed.
template <class Work>
long long ChildPeakGrowth(Work work)
{
    // The child's figure comes back through this pipe, and its exit status tells whether the
    // figure can be used.
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Linux gives ru_maxrss in KiB, hence the factor of 1024 to bytes.
        const auto peak = [] {
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            return static_cast<long long>(usage.ru_maxrss) * 1024;
        };
        // The peak starts again from the pages the child has now.
        const int clear = ::open("/proc/self/clear_refs", O_WRONLY);
        // Writing 5 to clear_refs sets the peak resident size back to the present one. If that
        // fails the figure would mean nothing, so the child exits with 1 and the caller gets -1.
        if (clear < 0 || ::write(clear, "5", 1) != 1)
            ::_exit(1);
        ::close(clear);
        const long long before = peak();
        work();
        // A peak does not fall, so the difference is zero or more and cannot be mistaken for the
        // -1 of a failure.
        const long long growth = peak() - before;
        ::_exit(::write(pipe[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
    }
    ::close(pipe[1]);
    long long growth = -1;
    // The parent has closed its own writing end first; otherwise this read would wait for ever
    // when the child dies without writing. With every writing end closed it returns 0 and the
    // growth becomes -1.
    if (::read(pipe[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(pipe[0]);
    int status = 0;
    // A failed fork is caught before waitpid. Waiting also reaps the child, and a child ended by a
    // signal or with another status than 0 counts as failed even if a figure arrived.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return growth;
}

// A gzip file of head, `count` times `body`, and tail, made piece by piece.
void WriteGzip(const std::filesystem::path& file, const QByteArray& head, const QByteArray& body, int count,
               const QByteArray& tail)
{
    // Level 1, the fastest, since up to 2 GiB go through it. Written in pieces, the whole text is
    // never in this process's memory.
    gzFile out = gzopen(file.c_str(), "wb1");
    // A failed QVERIFY returns from this helper only. The test is marked as failed but goes on
    // after the call.
    QVERIFY(out);
    gzwrite(out, head.constData(), unsigned(head.size()));
    for (int i = 0; i < count; ++i)
        gzwrite(out, body.constData(), unsigned(body.size()));
    gzwrite(out, tail.constData(), unsigned(tail.size()));
    // gzclose writes out what is still buffered and the gzip trailer, so the file is complete only
    // once this has succeeded.
    QCOMPARE(gzclose(out), Z_OK);
}

} // namespace

// Each test makes its own Folder, so no day file or document passes from one to another.
class XmltvBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void aDocumentOverABoundIsRefusedAndReplacesNothing_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");
        // One reason serves text and attribute values alike, so the two rows below share it.
        const QString piece = u"allikas on üle 1 MiB pikkune tekst või märgend"_s;
        QTest::newRow("nested 65 deep") << Listing(Nested(64)) << u"allika elemendid on pesastatud üle 64 taseme"_s;
        // About 7 MB once unpacked, but the refusal is due at level 65. A reader that went down by
        // recursion could run out of stack here.
        QTest::newRow("nested a million deep, gzip") << Gzipped(Listing(Nested(1'000'000)))
                                                     << u"allika elemendid on pesastatud üle 64 taseme"_s;
        QTest::newRow("2001 channels") << Listing(ManyChannels(2001)) << u"allikas on üle 2000 kanali"_s;
        // 4 << 20 is 4,194,304 characters, four times the 1 MiB allowed for one piece.
        QTest::newRow("a description of 4 MB, gzip")
            << Gzipped(Listing(Programme(u"Uudised"_s, QString(4 << 20, u'a')))) << piece;
        QTest::newRow("an attribute of 2 MB")
            << Listing("<channel id=\"" + QByteArray(2 << 20, 'b') + "\"/>" + Programme(u"Uudised"_s)) << piece;
        // Each mention a few kilobytes: quadratic in the document's size.
        const QByteArray entity = "<!DOCTYPE tv [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>\n";
        // 100,000 mentions take 300,000 bytes but would expand to 400 MB, so the refusal has to
        // come from the declaration, not from the expanded size.
        QTest::newRow("an entity of its own")
            << Listing(Programme(u"Uudised"_s, QString::fromLatin1(QByteArray("&a;").repeated(100000))), entity)
            << u"allikas kuulutab oma XML-olemeid, mida XMLTV-kava ei kasuta"_s;
    }

    void aDocumentOverABoundIsRefusedAndReplacesNothing()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        Folder folder;
        // A day file from before, with content no conversion would write, so that any replacement
        // shows in the last comparison.
        ReplaceFileAtomically(folder.Day(Today), "[info]\r\nolemas=1\r\n");
        const XmltvConversion result = folder.Convert(folder.Document(document));
        QCOMPARE(result.failure, reason);
        QVERIFY(result.days.empty());
        QCOMPARE(ReadWholeFile(folder.Day(Today)).value(), std::string("[info]\r\nolemas=1\r\n"));
    }

    void withinTheBoundsItIsRead()
    {
        Folder folder;
        // Exactly on both bounds: 1999 channels and etv make 2000, and 63 elements inside tv reach
        // level 64. Together with the refused row at level 65 this pins the depth from both sides.
        const QByteArray document = Listing(ManyChannels(1999) + Nested(63));
        const XmltvConversion result = folder.Convert(folder.Document(document));
        QCOMPARE(result.failure, QString());
        QCOMPARE(result.channels.size(), std::size_t(2000));
        QVERIFY(result.today);
    }

    void theDocumentUnpackedIsBounded()
    {
        Folder folder;
        const std::filesystem::path document = folder.Document(Gzipped(Listing(Programme(u"Uudised"_s))));
        // The last argument lowers the bound to 200 bytes, which this small listing exceeds once
        // unpacked, so no document of 1 GiB has to be made.
        feed::XmltvInput input(QString::fromStdString(document.string()), feed::XmltvInput::Opening::Any, 200);
        try {
            feed::ReadXmltv(input, {});
            // Reached only if the reader went through the whole document without throwing.
            QFAIL("read over its bound");
        } catch (const feed::XmltvError& error) {
            QCOMPARE(error.Bound(), feed::XmltvBound::DocumentSize);
        }
        // The reading above used a lowered bound, so the real one is checked here: the reason says
        // 1 GiB and the constant has to be 2 to the power 30, the same number.
        QCOMPARE(feed::XmltvBoundReason(feed::XmltvBound::DocumentSize), u"allikas on lahtipakituna suurem kui 1 GiB"_s);
        QCOMPARE(feed::MaxDocumentBytes, qint64{1} << 30);
    }

    void longTextsAreCutAtACharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ending");   // of what is kept, before "…"
        // One byte for each character in Windows-1257, so any cut falls between characters. In the
        // next two rows a character takes three or four bytes and a cut by bytes alone could split
        // one.
        QTest::newRow("Windows-1257") << u"õ"_s.repeated(20000) << u"õ"_s;
        QTest::newRow("UTF-8, three bytes") << u"€€"_s.repeated(5000) + u"ž"_s << u"€"_s;
        // Each of these is also two UTF-16 units, so cutting a QString by its length could leave
        // half a pair.
        QTest::newRow("UTF-8, four bytes") << u"😀"_s.repeated(5000) << u"😀"_s;
    }

    void longTextsAreCutAtACharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, ending);
        Folder folder;
        // The first programme has the text as title and description. The second has it in both
        // sub-title and desc, so its description is checked with two long parts side by side.
        const std::filesystem::path document = folder.Document(
            Listing(Programme(text, text) + "<programme start=\"" + XmltvTestTime(QDateTime(Today, QTime(21, 0))).toUtf8() +
                    "\" channel=\"etv\"><title>T</title><sub-title>" + text.toUtf8() + "</sub-title><desc>" +
                    text.toUtf8() + "</desc></programme>"));
        feed::XmltvInput input(QString::fromStdString(document.string()));
        const feed::XmltvListing listing = feed::ReadXmltv(input, {});
        QCOMPARE(listing.programmes.size(), std::size_t(2));
        for (const feed::StoredText& stored : {listing.programmes[0].title, listing.programmes[0].description,
                                                listing.programmes[1].description}) {
            QVERIFY(stored.bytes.size() <= std::size_t(feed::MaxTextBytes));
            // The cut may fall short of the bound because only whole characters are kept, but by
            // less than 8 bytes. Without this lower limit a text cut far too early would pass.
            QVERIFY(stored.bytes.size() > std::size_t(feed::MaxTextBytes) - 8);
            // The flag says which of the two encodings the bytes are in; decoding them as the
            // other would give wrong letters.
            const QString kept = stored.single ? feed::TextOfSingleBytes(stored.bytes)
                                               : QString::fromUtf8(stored.bytes.data(), qsizetype(stored.bytes.size()));
            QVERIFY(kept.endsWith(ending + u"…"_s));
            // fromUtf8 puts this character in place of a broken sequence, so it would show a
            // character cut in half.
            QVERIFY(!kept.contains(QChar::ReplacementCharacter));
        }
    }

    void aLocalSourceIsOnlyARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << u"fifo"_s << u"see on nimega toru (FIFO), mitte fail"_s;
        QTest::newRow("folder") << u"folder"_s << u"see on kaust, mitte fail"_s;
        QTest::newRow("device") << u"device"_s << u"see on seade, mitte fail"_s;
    }

    void aLocalSourceIsOnlyARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Folder folder;
        std::filesystem::path source = folder.Path() / "tv.xml";
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(source.c_str(), 0600), 0);
        else if (kind == u"folder")
            std::filesystem::create_directory(source);
        else
            source = "/dev/zero";
        // The check alone comes first, then the whole conversion, which must give the same reason
        // to the user.
        const std::optional<feed::InputFault> fault = feed::NotARegularFile(source);
        QVERIFY(fault);
        QCOMPARE(feed::InputFaultReason(*fault), reason);
        // Never opened: a pipe without a writer would hold an open for ever.
        auto converting = std::async(std::launch::async, [&] { return folder.Convert(source); });
        // Ten seconds is far more than a refusal takes. On a timeout the pipe is opened for
        // writing, which lets a blocked reader go on: the future from std::async waits for its
        // thread when destroyed, so the test would otherwise hang. O_NONBLOCK keeps this open from
        // blocking in its turn.
        if (converting.wait_for(10s) != std::future_status::ready) {
            const int writer = ::open(source.c_str(), O_WRONLY | O_NONBLOCK);   // lets it go
            ::close(writer);
            QFAIL("the conversion opened the source");
        }
        QCOMPARE(converting.get().failure, reason);
        // A link to a regular file is one.
        const std::filesystem::path link = folder.Path() / "link.xml";
        // The link is judged by what it leads to, so a user may keep the listing elsewhere and
        // link to it.
        std::filesystem::create_symlink(folder.Document(Listing(Programme(u"Uudised"_s))), link);
        QCOMPARE(feed::NotARegularFile(link), std::nullopt);
        QVERIFY(folder.Convert(link).today);
    }

    void aConversionStopsWhenAsked()
    {
        Folder folder;
        ReplaceFileAtomically(folder.Day(Today), "[info]\r\nolemas=1\r\n");
        const std::filesystem::path document = folder.Document(LargeDocument(Today.addDays(-1), 4, 3));
        // Already set before the conversion begins, so the outcome does not depend on timing.
        const std::atomic<bool> stop{true};
        const XmltvConversion result = folder.Convert(document, &stop);
        QVERIFY(result.stopped);
        QVERIFY(result.days.empty());
        QCOMPARE(ReadWholeFile(folder.Day(Today)).value(), std::string("[info]\r\nolemas=1\r\n"));

        // In the background: Stop() ends it, done never runs, and the next
        // one runs.
        BackgroundXmltvConversion background;
        bool told = false;
        // Atomic because the work sets it in another thread while this one reads it. `told` has no
        // such guard and relies on done being called in the test's own thread.
        std::atomic<bool> started{false};
        background.Start(
            [&](const std::atomic<bool>& flag) {
                started = true;
                // Ends only when the flag is set, so Stop() returning at all shows that it set the
                // flag.
                while (!flag)
                    std::this_thread::sleep_for(1ms);
                return XmltvConversion{};
            },
            [&](XmltvConversion) { told = true; });
        // Stop() must meet work that is truly under way; called too early, it might end a
        // conversion that never began.
        QTRY_VERIFY(started);
        background.Stop();
        QVERIFY(!background.Busy());
        // Runs the event loop for a while, so that a done already queued before the stop would get
        // its chance to show.
        QTest::qWait(50);
        QVERIFY(!told);
        // The same object must be usable after a stop. Here done sets `told` only if the document
        // held today, so a faulty conversion would run into the timeout.
        background.Start([&](const std::atomic<bool>& flag) { return folder.Convert(document, &flag); },
                         [&](XmltvConversion conversion) { told = conversion.today; });
        QTRY_VERIFY_WITH_TIMEOUT(told, 60000);
    }

    void aConversionTakesBoundedMemory_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("tail");
        const QByteArray open = Listing("<programme start=\"" + XmltvTestTime(QDateTime(Today, QTime(20, 0))).toUtf8() +
                                        "\" channel=\"etv\"><title>Uudised</title><desc>");
        // Cuts off the closing tag that Listing added, so the head ends just after an open <desc>
        // and the repeated body falls inside it.
        const QByteArray head = open.left(open.indexOf("</tv>"));
        // 1 MiB 2048 times is 2 GiB of text in one element, past the bounds for a piece and for
        // the document. What counts here is how little memory is taken before the refusal.
        QTest::newRow("a description of 2 GB") << head << QByteArray(1 << 20, 'a') << 2048
                                                << QByteArray("</desc></programme></tv>");
        // The head is cut before the programme, so three million <x> open directly under tv and
        // none is closed.
        QTest::newRow("nested elements") << head.left(head.indexOf("<programme")) << QByteArray("<x>") << 3'000'000
                                         << QByteArray("</tv>");
        // 64 bytes less than 1 MiB keeps each description within the bound, so all 300 are read
        // and their memory must be released in between. Every body closes one programme and opens
        // the next; the tail closes the last, whose description is empty.
        QTest::newRow("descriptions of a megabyte each")
            << head << QByteArray((1 << 20) - 64, 'a') + "</desc></programme><programme start=\"" +
                           XmltvTestTime(QDateTime(Today, QTime(20, 0))).toUtf8() + "\" channel=\"etv\"><title>Uudised</title><desc>"
            << 300 << QByteArray("</desc></programme></tv>");
        // Each hides the one before: one entry in the day, not two million kept.
        QTest::newRow("a programme a second") << head.left(head.indexOf("<programme"))
                                              << "<programme start=\"" + XmltvTestTime(QDateTime(Today, QTime(20, 0))).toUtf8() +
                                                     "\" channel=\"etv\"><title>Uudised</title></programme>\n"
                                              << 2'000'000 << QByteArray("</tv>");
        // Each without a stop runs to the next later start: found once, not
        // by looking past every alike start again.
        const QByteArray start20 = XmltvTestTime(QDateTime(Today, QTime(20, 0))).toUtf8();
        const QByteArray start21 = XmltvTestTime(QDateTime(Today, QTime(21, 0))).toUtf8();
        // 100,000 pairs make 200,000 programmes. Looking past the alike starts anew for each one
        // at 20:00 would take billions of steps.
        QTest::newRow("two starts taking turns") << head.left(head.indexOf("<programme"))
                                                 << "<programme start=\"" + start20 + "\" channel=\"etv\"><title>Uudised</title></programme>"
                                                        "<programme start=\"" + start21 + "\" channel=\"etv\"><title>Ilm</title></programme>\n"
                                                 << 100'000 << QByteArray("</tv>");
    }

    void aConversionTakesBoundedMemory()
    {
        if (UnderAddressSanitizer)
            QSKIP("AddressSanitizer's own memory hides the conversion's");
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(QByteArray, tail);
        Folder folder;
        const std::filesystem::path file = folder.Path() / "tv.xml.gz";
        // Written before the fork, so neither the compression nor its buffers count in the child's
        // growth.
        WriteGzip(file, head, body, count, tail);
        // The result is not looked at: refused or converted, a document has to keep to the same
        // limit of memory.
        const long long growth = ChildPeakGrowth([&] { folder.Convert(file); });
        QVERIFY(growth >= 0);
        qInfo("peak growth %lld KiB", growth >> 10);
        // 64 MiB and twice the days it writes (a few kilobytes here).
        QVERIFY2(growth < (64ll << 20), qPrintable(u"peak growth %1 MiB"_s.arg(growth >> 20)));
    }
};

QTEST_GUILESS_MAIN(XmltvBoundsTest)
#include "xmltvbounds.moc"
