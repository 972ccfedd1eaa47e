#include "xmltv/xmltvconversion.h"

#include "data/atomicfile.h"
#include "data/daytext.h"
#include "xmltv/channelcodes.h"
#include "xmltv/daytexts.h"
#include "xmltv/xmltvinput.h"
#include "xmltv/xmltvreader.h"

#include <QMetaObject>
#include <QTimeZone>
#include <exception>
#include <system_error>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// The days after today whose programmes are kept: the two weeks a listing
// shows, and one for the night after.
constexpr int SpanDaysAhead = 15;

// Whether a programme is on air at some time of the broadcast day.
bool OnAirOn(const feed::XmltvListing& listing, QDate date)
{
    const qint64 begin = feed::DayStart(date);
    const qint64 end = feed::DayStart(date.addDays(1));
    for (const feed::XmltvProgramme& p : listing.programmes)
        if (p.start < end && (p.start >= begin || (p.stop != feed::NoStop && p.stop > begin)))
            return true;
    return false;
}

} // namespace

XmltvConversion ConvertXmltvDocument(const std::filesystem::path& file, QDate from, QDate today,
                                     const std::function<std::filesystem::path(QDate)>& dayFile,
                                     const std::atomic<bool>* stop)
{
    XmltvConversion result;
    feed::XmltvListing listing;
    try {
        feed::XmltvReadOptions options;
        options.zone = QTimeZone::systemTimeZone();
        // Only what the days written can show is kept.
        options.span = std::pair{from.isValid() ? feed::DayStart(std::min(from, today)) : std::numeric_limits<qint64>::min(),
                                 feed::DayStart(today.addDays(SpanDaysAhead + 1))};
        feed::XmltvInput input(QString::fromStdString(file.string()), feed::XmltvInput::Opening::RegularFile);
        input.SetStop(stop);
        listing = feed::ReadXmltv(input, options);
    } catch (const feed::XmltvStopped&) {
        result.stopped = true;
        result.failure = u"teisendamine katkestati"_s;
        return result;
    } catch (const feed::InputError& error) {
        result.failure = error.Refusal().value_or(u"allikat ei saa lugeda"_s);
        result.detail = QString::fromLocal8Bit(error.what());
        return result;
    } catch (const feed::XmltvError& error) {
        result.failure = error.Bound() == feed::XmltvBound::None ? u"allikas ei ole XMLTV-kava"_s
                                                                 : feed::XmltvBoundReason(error.Bound());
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
    result.today = OnAirOn(listing, today);

    const feed::DayTexts days(listing, chosen);
    if (!days.First().isValid())
        return result;
    try {
        for (QDate date = std::max(days.First(), from); date.isValid() && date <= days.Last(); date = date.addDays(1)) {
            if (stop && *stop) {
                result.stopped = true;
                return result;
            }
            std::string text = days.Text(date).bytes;
            MakeStoredDayText(text);
            ReplaceFileAtomically(dayFile(date), text);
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
    if (busy_)
        return;
    if (worker_.joinable())
        worker_.join();   // ended: it posted the last result
    busy_ = true;
    stop_ = false;
    const unsigned generation = generation_;
    std::function<void(XmltvConversion)> deliver = [this, generation, done = std::move(done)](XmltvConversion result) {
        if (generation != generation_)
            return;
        busy_ = false;
        done(std::move(result));
    };
    const auto post = [this](std::function<void(XmltvConversion)> deliver, XmltvConversion result) {
        QMetaObject::invokeMethod(
            &context_, [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); },
            Qt::QueuedConnection);
    };
    try {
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
        XmltvConversion result;
        result.failure = u"allikat ei saa lugeda"_s;
        result.detail = QString::fromLocal8Bit(error.what());
        post(std::move(deliver), std::move(result));
    }
}

} // namespace kavalo
