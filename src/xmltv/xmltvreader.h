#pragma once

// One XMLTV document read whole, before anything is written: its channels
// and programmes, the times already on the wall clock of the chosen zone,
// the texts already chosen by language and cleaned.

#include "xmltv/textclean.h"
#include "xmltv/xmltvbounds.h"
#include "xmltv/xmltvtime.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kavalo::feed {

// Malformed XML, or a document that is no XMLTV listing. what() says why in
// plain words, for malformed XML with its line and column; Fault() what kind
// of fault it is, and for a document over one of the bounds of
// xmltvbounds.h Bound() which (XmltvFaultReason tells both).
class XmltvError : public std::runtime_error {
public:
    XmltvError(XmltvFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
    XmltvError(XmltvBound bound, const std::string& what)
        : std::runtime_error(what), fault_(XmltvFault::OverBound), bound_(bound)
    {
    }
    XmltvFault Fault() const { return fault_; }
    XmltvBound Bound() const { return bound_; }

private:
    XmltvFault fault_;
    XmltvBound bound_ = XmltvBound::None;
};

// The reading was asked to stop (XmltvInput::SetStop).
class XmltvStopped : public std::runtime_error {
public:
    XmltvStopped() : std::runtime_error("stopped") {}
};

// A text of a listing as it is kept: in Windows-1257 where every character
// fits (one byte each, and most day texts are written so), else in UTF-8.
struct StoredText {
    std::string_view bytes;
    bool single = true;   // Windows-1257
    bool empty() const { return bytes.empty(); }
};

// Texts kept in large blocks that never move, so that tens of thousands of
// descriptions cost their bytes and little more.
class TextStore {
public:
    StoredText Add(const QString& text);
    StoredText Add(const TextCleaner& text);

private:
    char* Room(std::size_t bytes);

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
    std::string scratch_;
};

struct XmltvProgramme {
    int channel;              // index into XmltvListing::channelIds
    qint64 start;             // wall-clock minute, rounded up
    qint64 stop;              // the same; NoStop when the listing gives none
    StoredText title;         // cleaned
    StoredText description;   // sub-title and episode in front, cleaned
};

inline constexpr qint64 NoStop = std::numeric_limits<qint64>::max();

struct XmltvListing {
    QStringList channelIds;                  // in the order the document first names them
    QStringList channelNames;                // of each id: its display name chosen by language, cleaned; or empty
    // In document order; one that a later one of its channel, starting in
    // the same minute, leaves no minute on air is not kept.
    std::vector<XmltvProgramme> programmes;
    TextStore texts;
    // Skipped programmes, by reason.
    int withoutChannel = 0;
    int unreadableStart = 0;
    int stopBeforeStart = 0;
    // Programmes wholly outside XmltvReadOptions' span: not kept, only
    // counted, those with a title by the broadcast day they start on (Julian
    // day), so that what a listing leaves out is told as though they were.
    std::map<qint64, int> outsideSpanDays;
    int outsideSpanUntitled = 0;
};

struct XmltvReadOptions {
    QStringList languages{QStringLiteral("et"), QStringLiteral("en")};   // most wanted first
    QTimeZone zone{QByteArrayLiteral("Europe/Tallinn")};
    // When set, only the channels with these ids are kept.
    std::optional<QSet<QString>> onlyIds;
    // When set, programmes that cannot be on air from `from` to `until`
    // (wall-clock minutes) are not kept: a listing of years costs the days
    // that are written.
    std::optional<std::pair<qint64, qint64>> span;
};

// Reads the document to its end. Raises XmltvError for malformed XML, a root
// element other than <tv>, a document over a bound, or an input that fails
// on the way (its own message then); XmltvStopped when the input was
// stopped. Texts over MaxTextBytes are cut.
XmltvListing ReadXmltv(QIODevice& input, const XmltvReadOptions& options);

} // namespace kavalo::feed
