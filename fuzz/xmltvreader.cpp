// An XMLTV document read as the program and kavalo-feed read one: whatever
// the bytes, the reader either refuses them with its own error or gives a
// listing within the bounds: no text over its cap, no more channels than
// allowed, every programme of a channel it names, and no stop before its
// start.

#include "support/check.h"
#include "xmltv/xmltvbounds.h"
#include "xmltv/xmltvreader.h"

#include <QBuffer>
#include <QByteArray>

using namespace kavalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    feed::XmltvReadOptions options;
    options.zone = QTimeZone(QByteArrayLiteral("Europe/Tallinn"));
    feed::XmltvListing listing;
    try {
        listing = feed::ReadXmltv(buffer, options);
    } catch (const feed::XmltvError&) {
        return 0;
    }
    FUZZ_CHECK(listing.channelIds.size() <= feed::MaxChannels);
    FUZZ_CHECK(listing.channelNames.size() == listing.channelIds.size());
    for (const QString& name : listing.channelNames)
        FUZZ_CHECK(name.size() <= feed::MaxTextBytes);
    for (const feed::XmltvProgramme& programme : listing.programmes) {
        FUZZ_CHECK(programme.channel >= 0 && programme.channel < listing.channelIds.size());
        FUZZ_CHECK(programme.stop == feed::NoStop || programme.stop >= programme.start);
        FUZZ_CHECK(programme.title.bytes.size() <= std::size_t(feed::MaxTextBytes));
        FUZZ_CHECK(programme.description.bytes.size() <= std::size_t(feed::MaxTextBytes));
        // Kept in UTF-8 only when it is.
        if (!programme.description.single)
            FUZZ_CHECK(QByteArray(programme.description.bytes.data(), qsizetype(programme.description.bytes.size()))
                           .isValidUtf8());
        for (const char c : programme.title.bytes)
            FUZZ_CHECK(c != '\n' && c != '\r' && c != '|');
    }
    return 0;
}
