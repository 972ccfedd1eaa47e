/*
 * Turns one XMLTV listing into a text file per day. The channels come from the channels file if
 * one is given, and otherwise from the listing itself after it has been read. ReadXmltv fills the
 * listing, DayTexts makes the days from it and the chosen channels, and each day replaces its file
 * in the folder. Messages go to the given stream, and failures also set the status to 1.
 */
#include "xmltvfeed.h"

#include "channelcodes.h"
#include "daytexts.h"
#include "xmltvinput.h"
#include "xmltvreader.h"

#include "data/atomicfile.h"

#include <exception>

namespace kavalo::feed {
namespace {

// The text is an argument and not the format, so a percent sign in a file name or title does no
// harm.
void Say(std::FILE* messages, const QString& text)
{
    std::fprintf(messages, "kavalo-feed: %s\n", text.toLocal8Bit().constData());
}

QString Plural(int count, const char* one, const char* many)
{
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
}

} // namespace

// A std::exception thrown in the body ends as a message and status 1. The result then still holds
// the days and bytes counted before it.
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
            // Set even when the channels file names no channel: the reader takes an unset onlyIds
            // as "every channel", but an empty set as "none".
            read.onlyIds = QSet<QString>();
            for (const ChosenChannel& channel : chosen)
                read.onlyIds->insert(channel.id);
        }

        XmltvListing listing;
        {
            XmltvInput input(options.input);
            // Caught here and not below, so that the message can name the input before the line
            // and column in the error.
            try {
                listing = ReadXmltv(input, read);
            } catch (const XmltvError& error) {
                Say(messages, inputName + QStringLiteral(": ") + QString::fromStdString(error.what()) +
                                  QStringLiteral("; no day text was written"));
                result.status = 1;
                return result;
            }
        }

        // The reader adds a skipped programme to just one of these counts, so the sum counts none
        // twice. Programmes of channels not chosen are not in it.
        const int skipped = listing.withoutChannel + listing.unreadableStart + listing.stopBeforeStart;
        if (skipped > 0)
            Say(messages, QStringLiteral("skipped %1: %2 without a channel, %3 with a start that does not read, "
                                         "%4 with a stop before the start")
                              .arg(Plural(skipped, "programme", "programmes"))
                              .arg(listing.withoutChannel)
                              .arg(listing.unreadableStart)
                              .arg(listing.stopBeforeStart));

        if (!options.channelsFile) {
            // Codes are matched to ids by position, so there must be one for each id, in the same
            // order.
            const std::vector<QString> codes = MakeChannelCodes(listing.channelIds);
            for (qsizetype i = 0; i < listing.channelIds.size(); ++i)
                chosen.push_back({listing.channelIds[i], codes[static_cast<std::size_t>(i)]});
        }
        const DayTexts days(listing, chosen);
        for (const ChosenChannel& channel : days.Silent())
            Say(messages, QStringLiteral("channel %1 (%2) has no programmes in %3").arg(channel.id, channel.code, inputName));
        if (!days.First().isValid()) {
            Say(messages, inputName + QStringLiteral(" holds no programmes of the chosen channels; no day text was written"));
            result.status = 1;
            return result;
        }

        // Made only after the checks above, so a listing that fails to read or holds nothing
        // chosen creates no folder.
        std::filesystem::create_directories(options.folder);
        // Both ends are included: Monday to Wednesday gives three files.
        for (QDate date = days.First(); date <= days.Last(); date = date.addDays(1)) {
            const DayText day = days.Text(date);
            for (const QString& note : day.notes)
                Say(messages, note);
            ReplaceFileAtomically(options.folder / (date.toString(u"yyyy-MM-dd").toStdString() + ".txt"), day.bytes);
            // Counted after the replacement returns, so a day whose writing throws is left out,
            // while earlier days stay written and counted.
            ++result.days;
            result.bytes += day.bytes.size();
        }
    } catch (const std::exception& error) {
        Say(messages, QString::fromLocal8Bit(error.what()));
        result.status = 1;
    }
    return result;
}

} // namespace kavalo::feed
