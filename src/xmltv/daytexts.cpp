#include "xmltv/daytexts.h"

#include "data/codepage.h"
#include "data/inikeys.h"

#include <algorithm>
#include <optional>
#include <numeric>

namespace kavalo::feed {

namespace {

// Minute 1265 of the day gives the digits 2, 1, 0 and 5, so "21:05". The last digit can skip the %
// 60 because 60 is a multiple of 10.
QString Clock(qint64 minute)
{
    const int ofDay = MinuteOfDay(minute);
    const char16_t text[5] = {char16_t(u'0' + ofDay / 600), char16_t(u'0' + ofDay / 60 % 10), u':',
                              char16_t(u'0' + ofDay % 60 / 10), char16_t(u'0' + ofDay % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 5);
}

QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

} // namespace

DayTexts::DayTexts(const XmltvListing& listing, std::vector<ChosenChannel> channels)
    : listing_(listing), channels_(std::move(channels)), changes_(channels_.size())
{
    // Listing channel -> chosen channel.
    std::vector<int> chosen(static_cast<std::size_t>(listing.channelIds.size()), -1);
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const qsizetype at = listing.channelIds.indexOf(channels_[c].id);
        if (at >= 0)
            chosen[static_cast<std::size_t>(at)] = static_cast<int>(c);
    }
    // A programme without a title is malformed; one far from the listing's
    // days would only ask for days of nothing. Those the reader did not keep,
    // outside its span, count as though they were here.
    std::vector<std::vector<int>> programmes(channels_.size());
    std::map<qint64, int> startDays = listing.outsideSpanDays;
    untitled_ = listing.outsideSpanUntitled;
    for (std::size_t p = 0; p < listing.programmes.size(); ++p) {
        const XmltvProgramme& programme = listing.programmes[p];
        const int c = chosen[static_cast<std::size_t>(programme.channel)];
        if (c < 0)
            continue;
        if (programme.title.empty()) {
            ++untitled_;
            continue;
        }
        programmes[static_cast<std::size_t>(c)].push_back(static_cast<int>(p));
        ++startDays[BroadcastDayOf(programme.start).toJulianDay()];
    }
    days_ = DenseListingDays(startDays);
    for (const auto& [day, count] : listing.outsideSpanDays)
        if (!days_.Holds(QDate::fromJulianDay(day)))
            farOff_ += count;
    for (std::vector<int>& order : programmes)
        farOff_ += static_cast<int>(std::erase_if(order, [&](int p) {
            return !days_.Holds(BroadcastDayOf(listing.programmes[static_cast<std::size_t>(p)].start));
        }));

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
        // From the back, so that many alike starts cost no more than others.
        std::vector<qint64> ends(order.size());
        std::optional<qint64> nextStart;   // the first start later than this one's
        for (std::size_t i = order.size(); i-- > 0;) {
            const XmltvProgramme& p = listing.programmes[static_cast<std::size_t>(order[i])];
            if (i + 1 < order.size()) {
                const qint64 after = listing.programmes[static_cast<std::size_t>(order[i + 1])].start;
                if (after > p.start)
                    nextStart = after;
            }
            ends[i] = p.stop != NoStop ? p.stop
                                       : nextStart.value_or(DayStart(BroadcastDayOf(p.start).addDays(1)));
        }

        // The sweep: a stack of programmes running, the latest start on top.
        std::vector<Change>& changes = changes_[c];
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
                while (!running.empty() && ends[running.back()] <= at)
                    running.pop_back();
                change(at, running.empty() ? -1 : order[running.back()]);
            }
        };
        for (std::size_t i = 0; i < order.size(); ++i) {
            const XmltvProgramme& p = listing.programmes[static_cast<std::size_t>(order[i])];
            if (ends[i] <= p.start)
                continue;   // not on air at any whole minute
            endsUpTo(p.start);
            change(p.start, order[i]);
            running.push_back(i);
            firstStart = std::min(firstStart, p.start);
            // Two days past its start at most, so a stop mistyped years
            // ahead cannot ask for thousands of days.
            lastMinute = std::max(lastMinute, std::min(ends[i] - 1, DayStart(BroadcastDayOf(p.start).addDays(3)) - 1));
        }
        endsUpTo(std::numeric_limits<qint64>::max());
    }
    if (firstStart <= lastMinute) {
        first_ = BroadcastDayOf(firstStart);
        last_ = BroadcastDayOf(lastMinute);
    }
}

// Finds the first change after the day's start; the one before it tells what is already running. A
// programme from 04:00 to 06:00 thus appears at 05:00 and not at its own start. If nothing runs
// then, the day opens with its first change, and a day without entries gets a single one for
// nothing on air. The result is not empty.
std::vector<DayTexts::Entry> DayTexts::Entries(std::size_t channel, QDate date) const
{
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

namespace {

// The bytes of a kept text in the day text's encoding. A Windows-1257 day
// holds only texts kept so.
qsizetype Length(const StoredText& text, ByteWidth width)
{
    // Must count exactly what Append() writes for the same width, as LayOut() decides from it
    // whether an entry fits.
    return width == ByteWidth::Utf8 && text.single ? Utf8LengthOfSingleBytes(text.bytes)
                                                   : static_cast<qsizetype>(text.bytes.size());
}

// Text not kept in single bytes is already UTF-8 and is copied as it is, even into a single-byte
// day; LayOut() reports that through allSingle, so the caller knows not to use the result as such.
void Append(const StoredText& text, ByteWidth width, std::string& out)
{
    if (width == ByteWidth::Utf8 && text.single)
        AppendUtf8OfSingleBytes(text.bytes, out);
    else
        out.append(text.bytes);
}

QString TextOf(const StoredText& text)
{
    return text.single ? TextOfSingleBytes(text.bytes) : FromUtf8(text.bytes);
}

void AppendText(const QString& text, ByteWidth width, std::string& out)
{
    // Remembers the length so that whatever a failed single-byte attempt appended is cut off
    // before the UTF-8 form goes in.
    const std::size_t had = out.size();
    if (width == ByteWidth::Single && AppendSingleBytes(text, out))
        return;
    out.resize(had);
    out.append(text.toUtf8().toStdString());
}

void AppendLatin(std::string_view text, std::string& out) { out.append(text); }

void AppendNumber(std::size_t number, std::string& out) { out.append(std::to_string(number)); }

bool IsAsciiBytes(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

template <class Done>
void DayTexts::LayOut(QDate date, ByteWidth width, bool* allSingle, [[maybe_unused]] std::vector<QString>* notes,
                      std::string& out,
                      Done&& done) const
{
    // Every entry of a day is kept: nothing of it is left out to tell.
    const auto keyLine = [&](std::string_view key, std::string_view value) {
        AppendLatin(key, out);
        out.push_back('=');
        AppendLatin(value, out);
        out.push_back('\n');
    };
    out.push_back('[');
    AppendLatin(DayInfoSection, out);
    out.append("]\n");
    keyLine(CountKey, std::to_string(channels_.size()));
    for (std::size_t c = 0; c < channels_.size(); ++c)
        keyLine(std::to_string(c + 1), channels_[c].code.toStdString());
    keyLine(PresenceKey, "1");
    done(out);

    if (allSingle)
        *allSingle = true;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const std::vector<Entry> entries = Entries(c, date);
        out.push_back('[');
        out.append(channels_[c].code.toStdString());
        out.append("]\n");
        keyLine(CountKey, std::to_string(entries.size()));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const Entry& entry = entries[k];
            const std::string time = Clock(entry.at).toStdString();
            AppendNumber(k + 1, out);
            out.push_back('=');
            if (entry.programme < 0) {
                out.append(time).append("|").append(NothingOnAirTitle.toStdString()).append("|\n");
                continue;
            }
            const XmltvProgramme& p = listing_.programmes[static_cast<std::size_t>(entry.programme)];
            if (allSingle && (!p.title.single || !p.description.single))
                *allSingle = false;
            // Shown from later than it began: say when that was.
            const std::string began =
                p.start < entry.at ? "Algas kell " + Clock(p.start).toStdString() + (p.description.empty() ? "" : ". ")
                                   : std::string();
            const qsizetype length = static_cast<qsizetype>(time.size() + 2 + began.size()) +
                                     Length(p.title, width) + Length(p.description, width);
            if (length <= MaxEntryBytes) {
                out.append(time).push_back('|');
                Append(p.title, width, out);
                out.push_back('|');
                out.append(began);
                Append(p.description, width, out);
            } else {
                // Too long: cut as text, which only few entries need.
                const QString description = QString::fromLatin1(began.data(), qsizetype(began.size())) + TextOf(p.description);
                AppendText(EntryText(QString::fromLatin1(time.data(), 5), TextOf(p.title), description, width), width, out);
            }
            out.push_back('\n');
        }
        done(out);
    }
}

std::string DayTexts::DayBytes(QDate date, ByteWidth width, bool* allSingle, std::vector<QString>* notes) const
{
    std::string out;
    out.reserve(std::size_t{1} << 20);
    LayOut(date, width, allSingle, notes, out, [](std::string&) {});
    return out;
}

// The verdict comes only after all pieces have been written. On false the caller must discard them
// and take the day from Text() instead; the notes have been added in either case.
bool DayTexts::WriteSingleBytes(QDate date, const std::function<void(std::string_view)>& write,
                                std::vector<QString>& notes) const
{
    // Text()'s test, piece by piece: a piece ends with a line end, which no
    // UTF-8 sequence spans, so the whole is valid UTF-8 when every piece is.
    constexpr std::size_t PieceBytes = 64 << 10;
    bool allSingle = true;
    bool ascii = true;
    bool validUtf8 = true;
    std::string out;
    out.reserve(2 * PieceBytes);
    // Clearing the piece empties LayOut()'s own buffer, which is how memory stays small. The UTF-8
    // test is skipped as long as everything so far was ASCII.
    const auto hand = [&](std::string& piece) {
        ascii = ascii && IsAsciiBytes(piece);
        validUtf8 = validUtf8 && (ascii || IsValidUtf8(piece));
        write(piece);
        piece.clear();
    };
    // Pieces are handed over only between sections, so each holds whole channel sections, and the
    // rest follows after the last one.
    LayOut(date, ByteWidth::Single, &allSingle, &notes, out, [&](std::string& piece) {
        if (piece.size() >= PieceBytes)
            hand(piece);
    });
    if (!out.empty())
        hand(out);
    return allSingle && (ascii || !validUtf8);
}

DayText DayTexts::Text(QDate date) const
{
    DayText day{date, {}, ByteWidth::Single, {}};
    // Windows-1257 when every text of the day is kept so and the bytes do
    // not happen to spell UTF-8 (they would read back as other letters),
    // as EncodeText has it; else UTF-8, cut for its longer characters.
    bool allSingle = true;
    // Notes are gathered in this first pass only; the second passes null so that they are not
    // listed twice.
    day.bytes = DayBytes(date, ByteWidth::Single, &allSingle, &day.notes);
    if (allSingle && (IsAsciiBytes(day.bytes) || !IsValidUtf8(day.bytes)))
        return day;
    day.width = ByteWidth::Utf8;
    day.bytes = DayBytes(date, ByteWidth::Utf8, nullptr, nullptr);
    // Cut shorter, it may fit Windows-1257 after all.
    const std::string encoded = EncodeText(FromUtf8(day.bytes));
    // A letter such as "õ" takes two bytes in UTF-8 and one in Windows-1257, so a different length
    // shows that EncodeText() chose the single-byte form.
    if (encoded.size() != day.bytes.size()) {
        day.bytes = encoded;
        day.width = ByteWidth::Single;
    }
    return day;
}

bool DayTexts::HasProgrammes(QDate date) const
{
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const std::vector<Entry> entries = Entries(c, date);
        if (std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.programme >= 0; }))
            return true;
    }
    return false;
}

// The chosen channels without a single change: the listing lacks them, has no programmes for them,
// or only ones that end no later than they start.
std::vector<ChosenChannel> DayTexts::Silent() const
{
    std::vector<ChosenChannel> silent;
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (changes_[c].empty())
            silent.push_back(channels_[c]);
    return silent;
}

} // namespace kavalo::feed
