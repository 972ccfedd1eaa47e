#include "xmltv/xmltvbounds.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kavalo::feed {

QString XmltvBoundReason(XmltvBound bound)
{
    switch (bound) {
    case XmltvBound::DocumentSize:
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

std::optional<QString> NotARegularFileReason(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return u"see on kaust, mitte fail"_s;
    if (S_ISFIFO(info.st_mode))
        return u"see on nimega toru (FIFO), mitte fail"_s;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return u"see on seade, mitte fail"_s;
    return u"see ei ole tavaline fail"_s;
}

} // namespace kavalo::feed
