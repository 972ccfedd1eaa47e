#include "xmltv/xmltvreader.h"

#include "xmltv/textclean.h"
#include "xmltv/xmltvinput.h"

#include <QXmlStreamReader>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kavalo::feed {

char* TextStore::Room(std::size_t bytes)
{
    constexpr std::size_t BlockBytes = 1 << 20;
    // A text never spans blocks. With 1048000 bytes used, a request for 1000 would pass 1048576,
    // so a new block starts and the last 576 bytes stay unused. A text larger than a block gets
    // one of its own size.
    if (blocks_.empty() || used_ + bytes > size_) {
        size_ = std::max(BlockBytes, bytes);
        // Not zeroed: a block's pages cost memory only once texts fill them.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += bytes;
    return at;
}

StoredText TextStore::Add(const QString& text)
{
    if (text.isEmpty())
        return {};
    scratch_.clear();
    StoredText stored;
    // Text that does not fit the single-byte form is stored as UTF-8 instead; assign() then
    // replaces whatever the failed attempt left in scratch_.
    if (!AppendSingleBytes(text, scratch_)) {
        stored.single = false;
        const QByteArray utf8 = text.toUtf8();
        scratch_.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    char* at = Room(scratch_.size());
    std::memcpy(at, scratch_.data(), scratch_.size());
    stored.bytes = std::string_view(at, scratch_.size());
    return stored;
}

StoredText TextStore::Add(const TextCleaner& text)
{
    // Bytes already cleaned into single-byte form are copied directly; anything else takes the
    // QString way, which tries both forms.
    if (!text.Single())
        return Add(text.Text());
    const std::string& bytes = text.Bytes();
    if (bytes.empty())
        return {};
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    return {std::string_view(at, bytes.size()), true};
}

namespace {

// How well a lang attribute meets the wish list: 0 is the first wish, and
// anything not wished comes after every wish. "et" is met by "et_EE" too.
int Rank(QStringView lang, const QStringList& wishes)
{
    // With the wishes "et", "en": "en-GB" gives 1, "est" gives 2 because a letter follows "et",
    // and a missing lang gives 2 as well.
    for (qsizetype i = 0; i < wishes.size(); ++i) {
        const QString& wish = wishes[i];
        if (lang.startsWith(wish, Qt::CaseInsensitive) &&
            (lang.size() == wish.size() || lang[wish.size()] == u'_' || lang[wish.size()] == u'-'))
            return static_cast<int>(i);
    }
    return static_cast<int>(wishes.size());
}

// The text of the best language among an element's variants.
struct Choice {
    TextCleaner text;
    // The largest int means nothing is held yet, so even an unwished language, ranked at
    // wishes.size(), is accepted until a better one comes.
    int rank = std::numeric_limits<int>::max();
    void Clear()
    {
        text.Clear();
        rank = std::numeric_limits<int>::max();
    }
};

class Reader {
public:
    Reader(QIODevice& input, const XmltvReadOptions& options, XmltvListing& listing)
        : input_(input), options_(options), listing_(listing), clock_(options.zone)
    {
        xml_.setDevice(&input);
        // XMLTV has no namespaces; resolving them costs a good part of the reading.
        xml_.setNamespaceProcessing(false);
    }

    void Read()
    {
        bool element = false;
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::DTD && xml_.dtdName().compare(u"html", Qt::CaseInsensitive) == 0)
                throw XmltvError(XmltvFault::WebPage, "this is a web page, not an XMLTV listing");
            // An entity of its own could make each mention of it a
            // megabyte: XMLTV declares none.
            if (token == QXmlStreamReader::DTD && !xml_.entityDeclarations().isEmpty())
                Raise(QStringLiteral("the document declares entities"), XmltvBound::Entities);
            if (token != QXmlStreamReader::StartElement)
                continue;
            element = true;
            if (xml_.name().compare(u"html", Qt::CaseInsensitive) == 0)
                throw XmltvError(XmltvFault::WebPage, "this is a web page, not an XMLTV listing");
            if (xml_.name() != u"tv")
                throw XmltvError(XmltvFault::NotXmltv, (QStringLiteral("this is no XMLTV listing: its root element is <") +
                                                        xml_.name().toString() + QStringLiteral(">, not <tv>"))
                                                           .toStdString());
            while (xml_.readNextStartElement()) {
                if (xml_.name() == u"programme")
                    ReadProgramme();
                else if (xml_.name() == u"channel")
                    ReadChannel();
                else
                    Skip(2);
            }
        }
        Ended();
        if (!element && xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            throw XmltvError(XmltvFault::Empty, "the document is empty");
        if (xml_.hasError())
            Raise(xml_.errorString());
    }

private:
    [[noreturn]] void Raise(const QString& why, XmltvBound bound = XmltvBound::None) const
    {
        const std::string what =
            QStringLiteral("line %1, column %2: %3").arg(xml_.lineNumber()).arg(xml_.columnNumber()).arg(why).toStdString();
        if (bound != XmltvBound::None)
            throw XmltvError(bound, what);
        throw XmltvError(XmltvFault::Malformed, what);
    }

    // Where the input ended early, its own reason rather than the XML
    // reader's "premature end".
    void Ended() const
    {
        const auto* file = dynamic_cast<const XmltvInput*>(&input_);
        if (!file || !file->Failed())
            return;
        if (file->Stopped())
            throw XmltvStopped();
        Raise(file->errorString(), file->Bound());
    }

    void CheckDepth(int depth) const
    {
        if (depth > MaxDepth)
            Raise(QStringLiteral("elements are nested over %1 deep").arg(MaxDepth), XmltvBound::Depth);
    }

    // Reads to the end of the element at hand, which is at `depth`, handing
    // on its text and its children's; as skipCurrentElement, but with the
    // nesting bounded.
    template <class OnText>
    void Walk(int depth, OnText&& onText)
    {
        for (int open = 1; open > 0;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::Characters:
                onText(xml_.text());
                break;
            case QXmlStreamReader::StartElement:
                CheckDepth(depth + open);
                ++open;
                break;
            case QXmlStreamReader::EndElement:
                --open;
                break;
            case QXmlStreamReader::Invalid:
                Ended();
                return;
            default:
                break;
            }
        }
    }

    void Skip(int depth)
    {
        Walk(depth, [](QStringView) {});
    }

    bool Wanted(QStringView id) const { return !options_.onlyIds || options_.onlyIds->contains(id.toString()); }

    int ChannelIndex(QStringView id)
    {
        // Programmes come channel by channel, so the last one mostly answers.
        if (lastChannel_ >= 0 && listing_.channelIds[lastChannel_] == id)
            return lastChannel_;
        const QString key = id.toString();
        auto it = channels_.find(key);
        if (it == channels_.end()) {
            if (listing_.channelIds.size() >= MaxChannels)
                Raise(QStringLiteral("over %1 channels").arg(MaxChannels), XmltvBound::Channels);
            it = channels_.insert(key, static_cast<int>(listing_.channelIds.size()));
            listing_.channelIds << key;
            listing_.channelNames << QString();
        }
        return lastChannel_ = it.value();
    }

    void ReadChannel()
    {
        const QString id = xml_.attributes().value("id"_L1).toString();
        if (id.trimmed().isEmpty() || !Wanted(id)) {
            Skip(2);
            return;
        }
        const int index = ChannelIndex(id);
        Choice& name = title_;
        name.Clear();
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"display-name")
                Offer(name);
            else
                Skip(3);
        }
        // The first <channel> of an id names it.
        QString& kept = listing_.channelNames[index];
        if (kept.isEmpty())
            kept = name.text.Text();
    }

    // The text of the element at hand (a child of a programme or channel),
    // cleaned as it comes: mostly one piece, read straight from the reader's
    // buffer. Cut to MaxTextBytes.
    void ElementText(TextCleaner& text)
    {
        text.Clear();
        Walk(3, [&text](QStringView piece) {
            // Past the bound the rest only goes.
            if (text.SizeAtMost() <= MaxTextBytes)
                text.Feed(piece);
        });
        text.Limit(MaxTextBytes);
    }

    void Offer(Choice& choice)
    {
        const int rank = Rank(xml_.attributes().value("lang"_L1), options_.languages);
        if (rank < choice.rank) {
            ElementText(choice.text);
            choice.rank = choice.text.Empty() ? std::numeric_limits<int>::max() : rank;
        } else {
            Skip(3);
        }
    }

    void ReadProgramme()
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QStringView channel = attributes.value("channel"_L1);
        if (channel.trimmed().isEmpty()) {
            ++listing_.withoutChannel;
            Skip(2);
            return;
        }
        if (!Wanted(channel)) {
            Skip(2);
            return;
        }
        const auto start = ParseXmltvTime(attributes.value("start"_L1));
        if (!start) {
            ++listing_.unreadableStart;
            Skip(2);
            return;
        }
        // A stop that does not read is as good as none.
        const auto stop = ParseXmltvTime(attributes.value("stop"_L1));
        if (stop && *stop < *start) {
            ++listing_.stopBeforeStart;
            Skip(2);
            return;
        }
        const int index = ChannelIndex(channel);
        const qint64 startMinute = clock_.MinuteOf(*start);
        const qint64 stopMinute = stop ? clock_.MinuteOf(*stop) : NoStop;
        Choice& title = title_;
        Choice& subTitle = subTitle_;
        Choice& description = description_;
        title.Clear();
        subTitle.Clear();
        description.Clear();
        QString episode;
        while (xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == u"title") {
                Offer(title);
            } else if (name == u"desc") {
                Offer(description);
            } else if (name == u"sub-title") {
                Offer(subTitle);
            } else if (name == u"episode-num" && episode.isEmpty()) {
                const QString system = xml_.attributes().value("system"_L1).toString();
                ElementText(episodeNumber_);
                episode = EpisodeText(system, episodeNumber_.Text());
            } else {
                Skip(3);
            }
        }
        if (xml_.hasError())
            return;
        if (options_.span && OutsideSpan(startMinute, stopMinute)) {
            if (title.text.Empty())
                ++listing_.outsideSpanUntitled;
            else
                ++listing_.outsideSpanDays[BroadcastDayOf(startMinute).toJulianDay()];
            return;
        }

        XmltvProgramme programme{index, startMinute, stopMinute, {}, {}};
        programme.title = listing_.texts.Add(title.text);
        if (subTitle.text.Empty() && episode.isEmpty()) {
            programme.description = listing_.texts.Add(description.text);
        } else {
            // Joined, it is one text read: within the same bound.
            joined_.Clear();
            joined_.Feed(JoinSentences({subTitle.text.Text(), episode, description.text.Text()}));
            joined_.Limit(MaxTextBytes);
            programme.description = listing_.texts.Add(joined_);
        }
        // A programme that starts in the same minute as the channel's last
        // one and runs at least as long is on air wherever that one would
        // be (the later wins), so that one can never show: a listing of a
        // programme a second costs the minutes it shows.
        if (lastKept_.size() <= static_cast<std::size_t>(index))
            lastKept_.resize(static_cast<std::size_t>(index) + 1, -1);
        std::ptrdiff_t& last = lastKept_[static_cast<std::size_t>(index)];
        if (last >= 0 && Hides(programme, listing_.programmes[static_cast<std::size_t>(last)])) {
            listing_.programmes[static_cast<std::size_t>(last)] = programme;
            return;
        }
        last = static_cast<std::ptrdiff_t>(listing_.programmes.size());
        listing_.programmes.push_back(programme);
    }

    // Whether `later`, read after `earlier` on the same channel, leaves it
    // no minute on air. Both titled, as one without a title is only counted;
    // without a stop each runs to the same next start, with one `later`
    // must run to `earlier`'s.
    static bool Hides(const XmltvProgramme& later, const XmltvProgramme& earlier)
    {
        if (later.start != earlier.start || later.title.empty() || earlier.title.empty())
            return false;
        if (later.stop == NoStop || earlier.stop == NoStop)
            return later.stop == earlier.stop;
        return later.stop >= earlier.stop;
    }

    // Whether the programme can be on air nowhere in the span: one without
    // a stop runs at most to the end of its broadcast day.
    bool OutsideSpan(qint64 start, qint64 stop) const
    {
        const auto [from, until] = *options_.span;
        constexpr qint64 LongestDay = 2 * 24 * 60;
        return start >= until || (stop != NoStop ? stop <= from : start + LongestDay <= from);
    }

    QIODevice& input_;
    const XmltvReadOptions& options_;
    XmltvListing& listing_;
    LocalClock clock_;
    QXmlStreamReader xml_;
    QHash<QString, int> channels_;
    // Kept from one programme to the next, so their buffers are made once.
    Choice title_;
    Choice subTitle_;
    Choice description_;
    TextCleaner episodeNumber_;
    TextCleaner joined_;
    int lastChannel_ = -1;
    // Of each channel, the index of its programme read last, or -1.
    std::vector<std::ptrdiff_t> lastKept_;
};

} // namespace

// options is held by reference, so it must outlive the reading; the Reader itself is gone once the
// listing is complete.
XmltvListing ReadXmltv(QIODevice& input, const XmltvReadOptions& options)
{
    XmltvListing listing;
    Reader(input, options, listing).Read();
    return listing;
}

} // namespace kavalo::feed
