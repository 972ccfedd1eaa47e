/*
 * Turns one XMLTV document into a folder of day texts and reports what was left out.
 * WriteXmltvDays settles which channels count, reads the document whole into a listing, lays
 * DayTexts over it, and only then lets WriteDays create files, so a document that does not read
 * touches nothing in the folder. WriteDays shares the days among up to four threads and adds up
 * days and bytes once they have ended. Errors come out as a line through Say and status 1, not as
 * exceptions.
 */
#include "xmltv/xmltvfeed.h"

#include "xmltv/channelcodes.h"
#include "xmltv/daytexts.h"
#include "xmltv/xmltvinput.h"
#include "xmltv/xmltvreader.h"

#include "data/atomicfile.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace kavalo::feed {
namespace {

// The text goes in as an argument, not as the format, so a percent sign in a file name or channel
// name prints as it is.
void Say(std::FILE* messages, const QString& text)
{
    std::fprintf(messages, "kavalo-feed: %s\n", text.toLocal8Bit().constData());
}

QString Plural(int count, const char* one, const char* many)
{
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
}

// The days are made and written by a few threads at once: while one waits
// for the disk, another lays out its day. Each thread catches its own
// errors; the first one is raised here after all have ended.
void WriteDays(const DayTexts& days, const std::filesystem::path& folder, std::FILE* messages,
               XmltvFeedResult& result)
{
    // Both ends count: 1 March to 3 March is daysTo 2, so count is 3. First() must be valid, which
    // the caller checks before it calls.
    const int count = static_cast<int>(days.First().daysTo(days.Last())) + 1;
    std::vector<std::vector<QString>> notes(static_cast<std::size_t>(count));
    std::vector<std::uintmax_t> sizes(static_cast<std::size_t>(count), 0);
    std::atomic<int> next{0};
    std::mutex failureMutex;
    std::string failure;
    const auto work = [&] {
        // The atomic next++ gives each index to one thread only, so notes[i] and sizes[i] are
        // written without a lock; the vectors keep their length while threads run.
        for (int i = next++; i < count; i = next++) {
            try {
                const QDate date = days.First().addDays(i);
                const std::filesystem::path file = folder / (date.toString(u"yyyy-MM-dd").toStdString() + ".txt");
                std::vector<QString>& dayNotes = notes[static_cast<std::size_t>(i)];
                std::size_t size = 0;
                {
                    // Straight to the file as it is laid out: four days
                    // whole at once would cost megabytes.
                    FileReplacement replacement(file);
                    const bool single = days.WriteSingleBytes(
                        date,
                        [&](std::string_view piece) {
                            replacement.Write(piece);
                            size += piece.size();
                        },
                        dayNotes);
                    // False means the day cannot be written as single bytes, perhaps after some
                    // pieces have gone out. The replacement then leaves its block without
                    // Commit(), before a second one is made for the same file below.
                    if (single) {
                        replacement.Flush();
                        replacement.Commit();
                        sizes[static_cast<std::size_t>(i)] = size;
                        continue;
                    }
                }
                // The whole day in memory, the costlier way, taken just for a day that the
                // streamed way turned down. Its notes replace those the first try may have left.
                const DayText day = days.Text(date);
                dayNotes = day.notes;
                FileReplacement replacement(file);
                replacement.Write(day.bytes);
                replacement.Flush();
                replacement.Commit();
                sizes[static_cast<std::size_t>(i)] = day.bytes.size();
            } catch (const std::exception& error) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (failure.empty())
                    failure = error.what();
                // Moves the counter to the end, so the other threads finish the day they are on
                // and take no further one. Days already committed stay.
                next = count;
            }
        }
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so t starts at 1: three days start two threads, ten days start
    // three.
    for (int t = 1; t < std::min(count, 4); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    // Runs after the joins, so the notes come out in date order whichever thread made them. A size
    // is set after Commit(), so a day that failed stays at 0 and is not counted.
    for (int i = 0; i < count; ++i) {
        for (const QString& note : notes[static_cast<std::size_t>(i)])
            Say(messages, note);
        if (sizes[static_cast<std::size_t>(i)] > 0) {
            ++result.days;
            result.bytes += sizes[static_cast<std::size_t>(i)];
        }
    }
    // Thrown after the totals are filled in: result is the caller's object, so it still tells how
    // many days were written before the failure.
    if (!failure.empty())
        throw std::runtime_error(failure);
}

} // namespace

XmltvFeedResult WriteXmltvDays(const XmltvFeedOptions& options, std::FILE* messages)
{
    XmltvFeedResult result;
    const QString inputName = options.input == u"-" ? QStringLiteral("standard input") : options.input;
    try {
        XmltvReadOptions read;
        read.languages = options.languages;
        read.zone = QTimeZone(options.zone);
        std::vector<ChosenChannel> chosen;
        if (options.channelsFile) {
            const auto bytes = ReadWholeFile(options.channelsFile->toStdString());
            if (!bytes) {
                Say(messages, *options.channelsFile + QStringLiteral(": cannot read the channels file"));
                result.status = 1;
                return result;
            }
            chosen = ReadChannelsFile(*bytes, *options.channelsFile);
            // Sets the filter even before an id is in it. An unset onlyIds lets every channel
            // through, an empty set none, so a channels file without entries yields no programmes
            // rather than all.
            read.onlyIds = QSet<QString>();
            for (const ChosenChannel& channel : chosen)
                read.onlyIds->insert(channel.id);
        }

        XmltvListing listing;
        {
            XmltvInput input(options.input);
            try {
                listing = ReadXmltv(input, read);
            } catch (const XmltvError& error) {
                // Reader errors carry a line and column but not the input's name, so it is added
                // here. An InputError from opening already names the path and goes to the outer
                // catch.
                Say(messages, inputName + QStringLiteral(": ") + QString::fromStdString(error.what()) +
                                  QStringLiteral("; no day text was written"));
                result.status = 1;
                return result;
            }
        }

        // Without a channels file every channel of the document is chosen. codes runs parallel to
        // channelIds, so the same index serves both.
        if (!options.channelsFile) {
            const std::vector<QString> codes = MakeChannelCodes(listing.channelIds, listing.channelNames);
            for (qsizetype i = 0; i < listing.channelIds.size(); ++i)
                chosen.push_back({listing.channelIds[i], codes[static_cast<std::size_t>(i)]});
        }
        // The listing has to live until the days are written: the programmes' titles and
        // descriptions are views into its text store, not copies.
        const DayTexts days(listing, chosen);
        // What was left out, by reason, in one line.
        QStringList reasons;
        // Reasons with a count of 0 are left out. Two programmes without a channel and one without
        // a title give "skipped 3 programmes: 2 without a channel, 1 without a title".
        const auto reason = [&](int count, const QString& why) {
            if (count > 0)
                reasons << QString::number(count) + u' ' + why;
        };
        reason(listing.withoutChannel, QStringLiteral("without a channel"));
        reason(listing.unreadableStart, QStringLiteral("with a start that does not read"));
        reason(listing.stopBeforeStart, QStringLiteral("with a stop before the start"));
        reason(days.Untitled(), QStringLiteral("without a title"));
        if (days.FarOff() > 0)
            reason(days.FarOff(), QStringLiteral("more than %1 days from the listing's days, %2 to %3")
                                      .arg(MaxDaysBetweenProgrammes)
                                      .arg(days.Days().first.toString(u"yyyy-MM-dd"),
                                           days.Days().last.toString(u"yyyy-MM-dd")));
        const int skipped = listing.withoutChannel + listing.unreadableStart + listing.stopBeforeStart +
                            days.Untitled() + days.FarOff();
        if (skipped > 0)
            Say(messages, QStringLiteral("skipped %1: %2").arg(Plural(skipped, "programme", "programmes"),
                                                               reasons.join(QStringLiteral(", "))));
        // Comes after the skipped line, which may explain why nothing is left. Going on with an
        // invalid date would give a count of 1 and a file named just ".txt".
        if (!days.First().isValid()) {
            Say(messages, inputName + QStringLiteral(" holds no programmes of the chosen channels; no day text was written"));
            result.status = 1;
            return result;
        }
        // A chosen channel without programmes is only reported; the status stays 0.
        for (const ChosenChannel& channel : days.Silent())
            Say(messages, QStringLiteral("channel %1 (%2) has no programmes in %3").arg(channel.id, channel.code, inputName));

        // Made this late so that an input with nothing to write leaves no new folder behind.
        std::filesystem::create_directories(options.folder);
        WriteDays(days, options.folder, messages, result);
    } catch (const std::exception& error) {
        Say(messages, QString::fromLocal8Bit(error.what()));
        result.status = 1;
    }
    return result;
}

} // namespace kavalo::feed
