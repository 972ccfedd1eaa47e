/*
 * Reads an XMLTV document, gives its channels codes, and writes one stored day text for each day
 * from the wanted first day to the limit ahead; failures to read or store come back as words in
 * the result. BackgroundXmltvConversion runs such work on a thread of its own and delivers the
 * result by a queued call to its context object. Start and Stop share a generation number with
 * that delivery, so a result posted before Stop is dropped.
 */
#include "xmltv/xmltvconversion.h"

#include "data/atomicfile.h"
#include "data/daytext.h"
#include "xmltv/channelcodes.h"
#include "xmltv/daytexts.h"
#include "xmltv/xmltvbounds.h"
#include "xmltv/xmltvinput.h"
#include "xmltv/xmltvreader.h"

#include <QByteArray>
#include <QMetaObject>
#include <cstdio>
#include <QTimeZone>
#include <exception>
#include <system_error>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// A web page that is no well-formed XML ("<!doctype html>", unclosed tags)
// stops the reader before its root; its first bytes tell it.
bool LooksLikeWebPage(const std::filesystem::path& file)
{
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return false;
    // A file shorter than this, even an empty one, will do: only the bytes read are compared,
    // without regard to case or leading blanks.
    char head[512];
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    const QByteArray start = QByteArray(head, static_cast<qsizetype>(got)).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

} // namespace

XmltvConversion ConvertXmltvDocument(const std::filesystem::path& file, QDate from, QDate today,
                                     const std::function<std::filesystem::path(QDate)>& dayFile,
                                     const std::atomic<bool>* stop)
{
    XmltvConversion result;
    feed::XmltvListing listing;
    try {
        // The span opens at the earlier of `from` and `today`, because HasProgrammes(today) is
        // asked below even when writing starts later.
        feed::XmltvReadOptions options;
        options.zone = QTimeZone::systemTimeZone();
        // Only what the days written can show is kept.
        options.span = std::pair{from.isValid() ? feed::DayStart(std::min(from, today)) : std::numeric_limits<qint64>::min(),
                                 feed::DayStart(today.addDays(XmltvDaysAhead + 1))};
        feed::XmltvInput input(QString::fromStdString(file.string()), feed::XmltvInput::Opening::RegularFile);
        input.SetStop(stop);
        listing = feed::ReadXmltv(input, options);
    } catch (const feed::XmltvStopped&) {
        result.stopped = true;
        result.failure = u"teisendamine katkestati"_s;
        return result;
    } catch (const feed::InputError& error) {
        result.failure = feed::InputFaultReason(error.Fault());
        result.detail = QString::fromLocal8Bit(error.what());
        return result;
    } catch (const feed::XmltvError& error) {
        // A document over a bound keeps that reason even if it looks like a web page; other faults
        // are checked against the file's first bytes.
        const bool webPage = error.Fault() != feed::XmltvFault::OverBound && LooksLikeWebPage(file);
        result.failure = feed::XmltvFaultReason(webPage ? feed::XmltvFault::WebPage : error.Fault(), error.Bound());
        result.detail = QString::fromStdString(error.what());
        return result;
    } catch (const std::exception& error) {
        result.failure = u"allikat ei saa lugeda"_s;
        result.detail = QString::fromLocal8Bit(error.what());
        return result;
    }

    const std::vector<QString> codes = feed::MakeChannelCodes(listing.channelIds, listing.channelNames);
    std::vector<feed::ChosenChannel> chosen;
    for (qsizetype i = 0; i < listing.channelIds.size(); ++i) {
        const QString& code = codes[static_cast<std::size_t>(i)];
        chosen.push_back({listing.channelIds[i], code});
        const QString name = listing.channelNames.value(i);
        result.channels.push_back({code, name.isEmpty() ? code : name});
    }
    // `days` holds a reference to `listing`, which must stay alive and unchanged while day texts
    // are made.
    const feed::DayTexts days(listing, chosen);
    result.today = days.HasProgrammes(today);
    result.skipped = {listing.withoutChannel + listing.unreadableStart + listing.stopBeforeStart, days.Untitled(),
                      days.FarOff()};
    // A listing without usable programmes is no failure: channels and skipped counts are already
    // filled in, and the result's `days` stays empty.
    if (!days.First().isValid())
        return result;
    const QDate to = std::min(days.Last(), today.addDays(XmltvDaysAhead));
    try {
        // An invalid `from` compares below every valid date, so writing then starts at First().
        // The stop flag is looked at between days; those already written stay and are listed.
        for (QDate date = std::max(days.First(), from); date.isValid() && date <= to; date = date.addDays(1)) {
            if (stop && *stop) {
                result.stopped = true;
                return result;
            }
            std::string text = days.Text(date).bytes;
            MakeStoredDayText(text);
            ReplaceFileAtomically(dayFile(date), text);
            // Added only once the file is replaced, so after an exception the list names just the
            // days that were stored.
            result.days.push_back(date);
        }
    } catch (const std::exception& error) {
        result.notStored = true;
        result.failure = u"kava ei saa salvestada"_s;
        result.detail = QString::fromLocal8Bit(error.what());
    }
    return result;
}

BackgroundXmltvConversion::~BackgroundXmltvConversion() { Stop(); }

// Blocks until the work has returned, which depends on how soon it notices the flag. The
// generation rises after the join, when whatever the worker posted carries the old number.
void BackgroundXmltvConversion::Stop()
{
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    // What it posted is dropped: the posts check the generation.
    ++generation_;
    busy_ = false;
}

void BackgroundXmltvConversion::Start(Work work, std::function<void(XmltvConversion)> done)
{
    // A call while busy is ignored, and its `done` is never called.
    if (busy_)
        return;
    // Assigning to a std::thread that is still joinable terminates the program, so even an ended
    // worker is joined first.
    if (worker_.joinable())
        worker_.join();   // ended: it posted the last result
    busy_ = true;
    stop_ = false;
    const unsigned generation = generation_;
    std::function<void(XmltvConversion)> deliver = [this, generation, done = std::move(done)](XmltvConversion result) {
        if (generation != generation_)
            return;
        // Cleared before `done` runs, so that `done` can call Start again.
        busy_ = false;
        done(std::move(result));
    };
    const auto post = [this](std::function<void(XmltvConversion)> deliver, XmltvConversion result) {
        QMetaObject::invokeMethod(
            &context_, [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); },
            Qt::QueuedConnection);
    };
    try {
        // `deliver` is copied into the thread's function, not moved: if the thread cannot be
        // started, the handler below still needs it.
        worker_ = std::thread([this, post, work = std::move(work), deliver]() mutable {
            // Nothing may leave this thread by an exception.
            XmltvConversion result;
            try {
                result = work(stop_);
            } catch (const std::exception& error) {
                result.failure = u"allikat ei saa lugeda"_s;
                result.detail = QString::fromLocal8Bit(error.what());
            } catch (...) {
                result.failure = u"allikat ei saa lugeda"_s;
            }
            try {
                post(std::move(deliver), std::move(result));
            } catch (...) {
            }
        });
    } catch (const std::system_error& error) {
        // Posted like a normal result, so `done` runs from the event loop and `busy_` is cleared
        // the same way.
        XmltvConversion result;
        result.failure = u"allikat ei saa lugeda"_s;
        result.detail = QString::fromLocal8Bit(error.what());
        post(std::move(deliver), std::move(result));
    }
}

} // namespace kavalo
