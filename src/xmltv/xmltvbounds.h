#pragma once

// What a listing may be, so that no document holds the program's memory,
// time or disk: the bounds, and in one place the Estonian reasons a
// document or a local source is refused with, whatever the cause.

#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <optional>

namespace kavalo::feed {

// The document unpacked, as DESIGN has it for a source's download.
inline constexpr qint64 MaxDocumentBytes = qint64{1} << 30;
// Bytes between two markup openings ("<"): the XML reader holds a text or a
// tag whole, so this is the most one piece of the document costs it. Real
// listings stay under a few kilobytes.
inline constexpr qint64 MaxPieceBytes = qint64{1} << 20;
// Elements open at once, the root among them.
inline constexpr int MaxDepth = 64;
inline constexpr int MaxChannels = 2000;
// A title, sub-title or description as read, in the bytes it is kept in;
// longer is cut at a character's end with "…".
inline constexpr qsizetype MaxTextBytes = 8 * 1024;

// The bounds a document is refused for.
enum class XmltvBound {
    None,
    DocumentSize,
    PieceSize,
    Depth,
    Channels,
    Entities,   // entities of its own, which XMLTV has no use for
};

// Why a document is no listing the program can read.
enum class XmltvFault {
    Malformed,
    Empty,
    WebPage,
    NotXmltv,
    OverBound,   // over one of the bounds above: which, the error's XmltvBound
};

// Why an input cannot be opened.
enum class InputFault {
    Unreadable,
    Missing,
    Folder,
    Fifo,
    Device,
    NotRegular,   // anything else that is no regular file (a socket)
};

// The reasons in a person's words, each cause its own sentence: lower case,
// to follow "Uuendamine ebaõnnestus: ". "allikas on lahtipakituna suurem kui
// 1 GiB", "see on kaust, mitte fail", "allikas on tühi", ...
QString XmltvBoundReason(XmltvBound bound);
QString XmltvFaultReason(XmltvFault fault, XmltvBound bound = XmltvBound::None);
QString InputFaultReason(InputFault fault);

// A local source is read only when it is a regular file (a link to one too):
// a named pipe would hold the reading for ever, a device has no end, a
// folder no listing. What else it is, nothing for a regular file or a path
// that does not exist (its read says why). Only stat()ed, never opened.
std::optional<InputFault> NotARegularFile(const std::filesystem::path& file);
// The same for what an open file's st_mode says.
std::optional<InputFault> NotARegularFileOfMode(unsigned mode);

} // namespace kavalo::feed
