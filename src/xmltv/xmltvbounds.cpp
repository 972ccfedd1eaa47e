/*
 * Maps each cause of refusal to its Estonian sentence and sorts a file's mode bits into the kinds
 * that are not read. XmltvFaultReason hands over to XmltvBoundReason when a bound was exceeded,
 * and NotARegularFile fetches the mode by path for NotARegularFileOfMode. None of it keeps state.
 */
#include "xmltv/xmltvbounds.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kavalo::feed {

QString XmltvBoundReason(XmltvBound bound)
{
    switch (bound) {
    case XmltvBound::DocumentSize:
        // The 1 GiB here and the 1 MiB below are written out, so they have to be changed together
        // with MaxDocumentBytes and MaxPieceBytes; depth and channels take their constants.
        return u"allikas on lahtipakituna suurem kui 1 GiB"_s;
    case XmltvBound::PieceSize:
        return u"allikas on üle 1 MiB pikkune tekst või märgend"_s;
    case XmltvBound::Depth:
        return u"allika elemendid on pesastatud üle %1 taseme"_s.arg(MaxDepth);
    case XmltvBound::Channels:
        return u"allikas on üle %1 kanali"_s.arg(MaxChannels);
    case XmltvBound::Entities:
        return u"allikas kuulutab oma XML-olemeid, mida XMLTV-kava ei kasuta"_s;
    case XmltvBound::None:
        break;
    }
    return {};
}

QString XmltvFaultReason(XmltvFault fault, XmltvBound bound)
{
    switch (fault) {
    case XmltvFault::Empty: return u"allikas on tühi"_s;
    case XmltvFault::WebPage: return u"see on veebileht, mitte XMLTV-kava"_s;
    case XmltvFault::OverBound:
        // Without a named bound XmltvBoundReason would return an empty text, so the general
        // sentence below is used.
        if (bound != XmltvBound::None)
            return XmltvBoundReason(bound);
        break;
    case XmltvFault::Malformed:
    case XmltvFault::NotXmltv: break;
    }
    return u"allikas ei ole XMLTV-kava"_s;
}

QString InputFaultReason(InputFault fault)
{
    switch (fault) {
    case InputFault::Folder: return u"see on kaust, mitte fail"_s;
    case InputFault::Missing: return u"sellist faili ei ole"_s;
    case InputFault::Fifo: return u"see on nimega toru (FIFO), mitte fail"_s;
    case InputFault::Device: return u"see on seade, mitte fail"_s;
    case InputFault::NotRegular: return u"see ei ole tavaline fail"_s;
    case InputFault::Unreadable: break;
    }
    return u"faili ei saa lugeda"_s;
}

std::optional<InputFault> NotARegularFileOfMode(unsigned mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return InputFault::Folder;
    if (S_ISFIFO(mode))
        return InputFault::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return InputFault::Device;
    return InputFault::NotRegular;
}

std::optional<InputFault> NotARegularFile(const std::filesystem::path& file)
{
    struct stat info {};
    // stat() follows links, so a link counts as what it points to. Any failure, not just a missing
    // file, gives nothing.
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return NotARegularFileOfMode(info.st_mode);
}

} // namespace kavalo::feed
