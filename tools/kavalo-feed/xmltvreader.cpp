/*
 * Reads an XMLTV document as a stream into a listing of channel ids, programmes and counts of what
 * was skipped. ReadXmltv runs a Reader once over the input; it goes through the children of the
 * root and hands each programme or channel element to its own method. Within a programme, Offer
 * picks the best language for each text, and the results are stored as UTF-8 in the listing's
 * TextStore. Programmes refer to channels by their index in channelIds. A read or XML error throws
 * XmltvError, and the partly filled listing is lost.
 */
#include "xmltvreader.h"

#include "textclean.h"
#include "xmltvinput.h"

#include <QXmlStreamReader>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kavalo::feed {

// The view returned points into a block and has no closing zero. Blocks are never resized, and
// growth of blocks_ moves only the pointers, so earlier views stay valid. An empty text takes no
// room.
std::string_view TextStore::Add(const QString& text)
{
    constexpr std::size_t BlockBytes = 1 << 20;
    const QByteArray utf8 = text.toUtf8();
    const auto length = static_cast<std::size_t>(utf8.size());
    if (length == 0)
        return {};
    // A text is never split: if 6 bytes are left and 10 are needed, the 6 stay unused and a new
    // block starts. A text over 1 MiB gets a block of its own length.
    if (blocks_.empty() || used_ + length > size_) {
        size_ = std::max(BlockBytes, length);
        blocks_.push_back(std::make_unique<char[]>(size_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, utf8.constData(), length);
    used_ += length;
    return {at, length};
}

namespace {

// How well a lang attribute meets the wish list: 0 is the first wish, and
// anything not wished comes after every wish. "et" is met by "et_EE" too.
int Rank(QStringView lang, const QStringList& wishes)
{
    for (qsizetype i = 0; i < wishes.size(); ++i) {
        const QString& wish = wishes[i];
        // The wish "et" must not match "eto", so a longer tag needs "_" or "-" next. The size is
        // compared first, which keeps the index in range.
        if (lang.startsWith(wish, Qt::CaseInsensitive) &&
            (lang.size() == wish.size() || lang[wish.size()] == u'_' || lang[wish.size()] == u'-'))
            return static_cast<int>(i);
    }
    return static_cast<int>(wishes.size());
}

// The text of the best language among an element's variants.
struct Choice {
    QString text;
    // Worse than any value Rank returns, so the first variant is taken even in a language nobody
    // wished for.
    int rank = std::numeric_limits<int>::max();
};

// Holds references to the input, options and listing, which must outlive it. ReadChannel and
// ReadProgramme start on their element's start tag and must leave the stream at its end tag, or
// the loop in Read would lose its place.
class Reader {
public:
    Reader(QIODevice& input, const XmltvReadOptions& options, XmltvListing& listing)
        : input_(input), options_(options), listing_(listing), clock_(options.zone)
    {
        xml_.setDevice(&input);
    }

    void Read()
    {
        while (!xml_.atEnd()) {
            if (xml_.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml_.name() != u"tv")
                Raise(QStringLiteral("this is no XMLTV listing: its root element is <") + xml_.name().toString() +
                      QStringLiteral(">, not <tv>"));
            while (xml_.readNextStartElement()) {
                if (xml_.name() == u"programme")
                    ReadProgramme();
                else if (xml_.name() == u"channel")
                    ReadChannel();
                else
                    xml_.skipCurrentElement();
            }
        }
        // Asked before the XML error, because input that breaks off also looks like a broken
        // document, and the file's own message names the cause. Other devices go straight to the
        // XML check.
        const auto* file = dynamic_cast<const XmltvInput*>(&input_);
        if (file && file->Failed())
            Raise(file->errorString());
        if (xml_.hasError())
            Raise(xml_.errorString());
    }

private:
    // The reason is filled in last, so a "%1" inside it is not taken for a placeholder. The
    // message is UTF-8.
    [[noreturn]] void Raise(const QString& why) const
    {
        throw XmltvError(QStringLiteral("line %1, column %2: %3")
                             .arg(xml_.lineNumber())
                             .arg(xml_.columnNumber())
                             .arg(why)
                             .toStdString());
    }

    bool Wanted(QStringView id) const { return !options_.onlyIds || options_.onlyIds->contains(id.toString()); }

    // Gives the id's place in channelIds, adding it at first sight. The index is the list's size
    // before the append, so channels_ and channelIds must grow together and ids must not be moved
    // or removed.
    int ChannelIndex(QStringView id)
    {
        // Programmes come channel by channel, so the last one mostly answers.
        if (lastChannel_ >= 0 && listing_.channelIds[lastChannel_] == id)
            return lastChannel_;
        const QString key = id.toString();
        auto it = channels_.find(key);
        if (it == channels_.end()) {
            it = channels_.insert(key, static_cast<int>(listing_.channelIds.size()));
            listing_.channelIds << key;
        }
        return lastChannel_ = it.value();
    }

    void ReadChannel()
    {
        const QStringView id = xml_.attributes().value("id"_L1);
        // Trimming serves only the test for emptiness. The id is kept with its spaces, and must
        // match a chosen id exactly. A channel without programmes is listed too.
        if (!id.trimmed().isEmpty() && Wanted(id))
            ChannelIndex(id);
        xml_.skipCurrentElement();
    }

    // Only a strictly better rank replaces a text, so the first of equals stays. With the wishes
    // "et" and "en", "ru" is taken first, "en" replaces it, and a second "en" is skipped. Both
    // branches use up the element.
    void Offer(Choice& choice)
    {
        const int rank = Rank(xml_.attributes().value("lang"_L1), options_.languages);
        if (rank < choice.rank) {
            choice.rank = rank;
            choice.text = CleanText(xml_.readElementText(QXmlStreamReader::IncludeChildElements));
            if (choice.text.isEmpty())
                choice.rank = std::numeric_limits<int>::max();
        } else {
            xml_.skipCurrentElement();
        }
    }

    void ReadProgramme()
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QStringView channel = attributes.value("channel"_L1);
        if (channel.trimmed().isEmpty()) {
            ++listing_.withoutChannel;
            xml_.skipCurrentElement();
            return;
        }
        if (!Wanted(channel)) {
            xml_.skipCurrentElement();
            return;
        }
        const auto start = ParseXmltvTime(attributes.value("start"_L1));
        if (!start) {
            ++listing_.unreadableStart;
            xml_.skipCurrentElement();
            return;
        }
        // A stop that does not read is as good as none.
        const auto stop = ParseXmltvTime(attributes.value("stop"_L1));
        // A stop equal to the start is let through.
        if (stop && *stop < *start) {
            ++listing_.stopBeforeStart;
            xml_.skipCurrentElement();
            return;
        }
        // Done after the checks, so a skipped programme does not add its channel to the list.
        const int index = ChannelIndex(channel);

        Choice title;
        Choice subTitle;
        Choice description;
        // The first episode-num that gives any text wins. One that EpisodeText turns into an empty
        // string leaves the way open for the next.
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
                // Copied, because reading the element's text moves the stream on from these
                // attributes.
                const QString system = xml_.attributes().value("system"_L1).toString();
                episode = EpisodeText(system, xml_.readElementText(QXmlStreamReader::IncludeChildElements));
            } else {
                xml_.skipCurrentElement();
            }
        }
        // An element that breaks off is not stored. Read then finds the stream at its end and
        // raises the error.
        if (xml_.hasError())
            return;

        XmltvProgramme programme{index, clock_.MinuteOf(*start), stop ? clock_.MinuteOf(*stop) : NoStop, {}, {}};
        programme.title = listing_.texts.Add(title.text);
        // The description follows the sub-title and episode, as in "Algus. Hooaeg 1, osa 2.
        // Kirjeldus". Alone it needs no joining.
        programme.description = listing_.texts.Add(
            subTitle.text.isEmpty() && episode.isEmpty()
                ? description.text
                : JoinSentences({subTitle.text, episode, description.text}));
        listing_.programmes.push_back(programme);
    }

    QIODevice& input_;
    const XmltvReadOptions& options_;
    XmltvListing& listing_;
    LocalClock clock_;
    QXmlStreamReader xml_;
    QHash<QString, int> channels_;
    // Stays -1 until the first channel is seen, which keeps ChannelIndex from looking into an
    // empty list.
    int lastChannel_ = -1;
};

} // namespace

XmltvListing ReadXmltv(QIODevice& input, const XmltvReadOptions& options)
{
    // The text blocks are held by unique_ptr, so returning the listing cannot copy them, and the
    // views into them stay valid.
    XmltvListing listing;
    Reader(input, options, listing).Read();
    return listing;
}

} // namespace kavalo::feed
