/*
 * Turns a programme listing into one text per broadcast day for the chosen channels. The
 * constructor does the sorting out once: it boils each channel's programmes, with their gaps and
 * overlaps, down to a list of changes, each saying what is on from that minute. Entries cuts one
 * day out of such a list, DayString writes all channels of the day, and Text encodes the result
 * and settles its byte width. Programmes are held as indexes into the listing, with -1 for nothing
 * on air.
 */
#include "daytexts.h"

#include "data/codepage.h"
#include "data/inikeys.h"

#include <algorithm>
#include <numeric>

namespace kavalo::feed {

// With a day that begins at 05:00, 04:59 still belongs to the date before.
QDate BroadcastDayOf(qint64 minute) { return DateOfMinute(minute - DayStartMinute); }

qint64 DayStart(QDate date) { return MidnightMinute(date) + DayStartMinute; }

namespace {

QString Clock(qint64 minute)
{
    // 1125 gives 18:45: 1125 / 600 is 1, 18 % 10 is 8, 45 / 10 is 4 and 1125 % 10 is 5.
    const int ofDay = MinuteOfDay(minute);
    const char16_t text[5] = {char16_t(u'0' + ofDay / 600), char16_t(u'0' + ofDay / 60 % 10), u':',
                              char16_t(u'0' + ofDay % 60 / 10), char16_t(u'0' + ofDay % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 5);
}

QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString Latin(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

} // namespace

// changes_ takes its size from channels_, so channels_ has to be declared before it in the class:
// members are initialised in that order, not in the order written here.
DayTexts::DayTexts(const XmltvListing& listing, std::vector<ChosenChannel> channels)
    : listing_(listing), channels_(std::move(channels)), changes_(channels_.size())
{
    // Listing channel -> chosen channel.
    std::vector<int> chosen(static_cast<std::size_t>(listing.channelIds.size()), -1);
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // A chosen channel that the listing lacks simply gets no programmes, and Silent() reports
        // it.
        const qsizetype at = listing.channelIds.indexOf(channels_[c].id);
        if (at >= 0)
            chosen[static_cast<std::size_t>(at)] = static_cast<int>(c);
    }
    std::vector<std::vector<int>> programmes(channels_.size());
    for (std::size_t p = 0; p < listing.programmes.size(); ++p) {
        const int c = chosen[static_cast<std::size_t>(listing.programmes[p].channel)];
        if (c >= 0)
            programmes[static_cast<std::size_t>(c)].push_back(static_cast<int>(p));
    }

    qint64 firstStart = std::numeric_limits<qint64>::max();
    qint64 lastMinute = std::numeric_limits<qint64>::min();
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        std::vector<int>& order = programmes[c];
        // By start; alike starts keep the document's order, the later winning.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return listing.programmes[static_cast<std::size_t>(a)].start <
                   listing.programmes[static_cast<std::size_t>(b)].start;
        });
        // Each programme's end: its stop, else the next start, else the end
        // of its broadcast day.
        std::vector<qint64> ends(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const XmltvProgramme& p = listing.programmes[static_cast<std::size_t>(order[i])];
            qint64 end = p.stop;
            if (end == NoStop) {
                end = DayStart(BroadcastDayOf(p.start).addDays(1));
                // Equal starts are passed over. Of two programmes at 18:00 without stops and one
                // at 19:00, both early ones end at 19:00; ending the first at 18:00 would leave it
                // no length.
                for (std::size_t j = i + 1; j < order.size(); ++j) {
                    const qint64 next = listing.programmes[static_cast<std::size_t>(order[j])].start;
                    if (next > p.start) {
                        end = next;
                        break;
                    }
                }
            }
            ends[i] = end;
        }

        // The sweep: a stack of programmes running, the latest start on top.
        std::vector<Change>& changes = changes_[c];
        // Keeps the times strictly growing and neighbours different. When one programme ends at
        // 19:00 and another starts then, the -1 noted for the end is overwritten by the start. A
        // list never opens with -1.
        const auto change = [&](qint64 at, int programme) {
            if (!changes.empty() && changes.back().at == at)
                changes.back().programme = programme;
            else if (changes.empty() ? programme >= 0 : changes.back().programme != programme)
                changes.push_back({at, programme});
            // Two changes in a row to the same is none.
            if (changes.size() >= 2 && changes[changes.size() - 2].programme == changes.back().programme)
                changes.pop_back();
        };
        std::vector<std::size_t> running;
        const auto endsUpTo = [&](qint64 until) {
            while (!running.empty() && ends[running.back()] <= until) {
                const qint64 at = ends[running.back()];
                // Also drops programmes below that ended while hidden. A programme from 18:00 to
                // 20:00, broken by a short one from 19:00 to 19:10, gives changes at 18:00, 19:00,
                // 19:10 (back to the long one) and 20:00 (nothing).
                while (!running.empty() && ends[running.back()] <= at)
                    running.pop_back();
                change(at, running.empty() ? -1 : order[running.back()]);
            }
        };
        for (std::size_t i = 0; i < order.size(); ++i) {
            const XmltvProgramme& p = listing.programmes[static_cast<std::size_t>(order[i])];
            if (ends[i] <= p.start)
                continue;   // not on air at any whole minute
            // Earlier ends must be noted before this start, or the changes would get out of time
            // order.
            endsUpTo(p.start);
            change(p.start, order[i]);
            running.push_back(i);
            // The last minute counted below is the end less one, so a programme that stops just as
            // a broadcast day begins does not add that day.
            firstStart = std::min(firstStart, p.start);
            // A day past its start at most, so a stop mistyped years ahead
            // cannot ask for thousands of days.
            lastMinute = std::max(lastMinute, std::min(ends[i] - 1, DayStart(BroadcastDayOf(p.start).addDays(2)) - 1));
        }
        // Empties the stack, so a channel with any programme on air closes with a change to
        // nothing.
        endsUpTo(std::numeric_limits<qint64>::max());
    }
    // With no programme kept, both still hold their opposite extremes and the dates are left
    // unset.
    if (firstStart <= lastMinute) {
        first_ = BroadcastDayOf(firstStart);
        last_ = BroadcastDayOf(lastMinute);
    }
}

std::vector<DayTexts::Entry> DayTexts::Entries(std::size_t channel, QDate date) const
{
    // The change before the first one after `begin` is what holds at `begin`. With changes at
    // 04:30 and 06:15, the day gets entries at 05:00 and 06:15. Gaps inside the day become entries
    // of their own.
    const std::vector<Change>& changes = changes_[channel];
    const qint64 begin = DayStart(date);
    const qint64 end = DayStart(date.addDays(1));
    std::vector<Entry> entries;
    auto it = std::upper_bound(changes.begin(), changes.end(), begin,
                               [](qint64 t, const Change& change) { return t < change.at; });
    // What runs at 05:00 opens the day.
    if (it != changes.begin() && std::prev(it)->programme >= 0)
        entries.push_back({begin, std::prev(it)->programme});
    for (; it != changes.end() && it->at < end; ++it)
        entries.push_back({it->at, it->programme});
    if (entries.empty())
        entries.push_back({begin, -1});
    return entries;
}

QString DayTexts::DayString(QDate date, ByteWidth width, std::vector<QString>* notes) const
{
    QString text;
    const auto line = [&](QStringView key, QStringView value) { text.append(key).append(u'=').append(value).append(u'\n'); };
    text.append(u'[').append(Latin(DayInfoSection)).append(QStringLiteral("]\n"));
    line(Latin(CountKey), QString::number(channels_.size()));
    for (std::size_t c = 0; c < channels_.size(); ++c)
        line(QString::number(c + 1), channels_[c].code);
    line(Latin(PresenceKey), u"1");

    for (std::size_t c = 0; c < channels_.size(); ++c) {
        std::vector<Entry> entries = Entries(c, date);
        if (entries.size() > std::size_t(MaxEntriesPerDay)) {
            if (notes) {
                // Counts only real programmes, not gaps, and has to come before the resize that
                // drops them. The 100 in the note is written out, so it must follow
                // MaxEntriesPerDay.
                const auto left = std::count_if(entries.begin() + MaxEntriesPerDay, entries.end(),
                                                [](const Entry& e) { return e.programme >= 0; });
                notes->push_back(date.toString(u"yyyy-MM-dd") + u' ' + channels_[c].code + QStringLiteral(": ") +
                                 QString::number(left) + QStringLiteral(" programmes from ") +
                                 Clock(entries[MaxEntriesPerDay].at) +
                                 QStringLiteral(" on are left out: a day holds at most 100 entries a channel"));
            }
            entries.resize(MaxEntriesPerDay);
        }
        text.append(u'[').append(channels_[c].code).append(QStringLiteral("]\n"));
        line(Latin(CountKey), QString::number(entries.size()));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const Entry& entry = entries[k];
            const QString time = Clock(entry.at);
            QString entryText;
            if (entry.programme < 0) {
                entryText = time + u'|' + NothingOnAirTitle + u'|';
            } else {
                // The entry can be later than the start in two ways: the programme ran over from
                // the day before, or it came back after a shorter one laid over it.
                const XmltvProgramme& p = listing_.programmes[static_cast<std::size_t>(entry.programme)];
                QString description = FromUtf8(p.description);
                // Shown from later than it began: say when that was.
                if (p.start < entry.at)
                    description = JoinSentences({QString(QStringLiteral("Algas kell ") + Clock(p.start)), description});
                entryText = EntryText(time, FromUtf8(p.title), description, width);
            }
            line(QString::number(k + 1), entryText);
        }
    }
    return text;
}

DayText DayTexts::Text(QDate date) const
{
    DayText day{date, {}, ByteWidth::Single, {}};
    // Cut for single bytes first; a text that has to be UTF-8 is cut again
    // for its longer characters.
    QString text = DayString(date, ByteWidth::Single, &day.notes);
    day.bytes = EncodeText(text);
    // As many bytes as UTF-16 units means single bytes; UTF-8 needs more for anything beyond
    // ASCII. The second pass takes no notes, so none is listed twice. Its cut may drop the very
    // character that forced UTF-8, and then the sizes agree again and the width goes back to
    // Single.
    if (day.bytes.size() != static_cast<std::size_t>(text.size())) {
        day.width = ByteWidth::Utf8;
        text = DayString(date, ByteWidth::Utf8, nullptr);
        day.bytes = EncodeText(text);
        if (day.bytes.size() == static_cast<std::size_t>(text.size()))
            day.width = ByteWidth::Single;
    }
    return day;
}

// Looks at the whole listing, not one day: a channel with only zero-length programmes counts as
// silent too.
std::vector<ChosenChannel> DayTexts::Silent() const
{
    std::vector<ChosenChannel> silent;
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (changes_[c].empty())
            silent.push_back(channels_[c]);
    return silent;
}

} // namespace kavalo::feed
