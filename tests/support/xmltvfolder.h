#pragma once

// A temporary folder for converting XMLTV documents into day files: the
// document written there, the days beside it, "today" fixed.

#include "data/atomicfile.h"
#include "xmltv/xmltvconversion.h"

#include <QByteArray>
#include <QDate>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>

namespace kavalo::testing {

struct XmltvDayFolder {
    explicit XmltvDayFolder(QDate today) : today(today) {}

    std::filesystem::path Path() const { return dir.path().toStdString(); }
    std::filesystem::path Day(QDate date) const
    {
        return Path() / (date.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".ini");
    }
    std::filesystem::path Document(const QByteArray& bytes) const
    {
        ReplaceFileAtomically(Path() / "doc.xml", bytes.toStdString());
        return Path() / "doc.xml";
    }
    XmltvConversion Convert(const std::filesystem::path& document, QDate from,
                            const std::atomic<bool>* stop = nullptr) const
    {
        return ConvertXmltvDocument(document, from, today, [this](QDate date) { return Day(date); }, stop);
    }

    QTemporaryDir dir;
    QDate today;
};

} // namespace kavalo::testing
