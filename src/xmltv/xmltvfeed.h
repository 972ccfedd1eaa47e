#pragma once

// kavalo-feed xmltv: an XMLTV document in, one day text per broadcast day out.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace kavalo::feed {

struct XmltvFeedOptions {
    QString input;                          // a file, or "-" for standard input
    std::filesystem::path folder;           // where yyyy-mm-dd.txt go
    std::optional<QString> channelsFile;    // --channels
    QStringList languages{QStringLiteral("et"), QStringLiteral("en")};
    QByteArray zone = QByteArrayLiteral("Europe/Tallinn");
};

struct XmltvFeedResult {
    int status = 0;                 // the program's exit status: 0 written, 1 not
    int days = 0;                   // day texts written
    std::uintmax_t bytes = 0;       // their size in all
};

// Reads the whole document first, then writes the days, each replaced
// atomically; malformed input replaces none. Every message goes to
// `messages` as one line "kavalo-feed: ...".
XmltvFeedResult WriteXmltvDays(const XmltvFeedOptions& options, std::FILE* messages);

} // namespace kavalo::feed
