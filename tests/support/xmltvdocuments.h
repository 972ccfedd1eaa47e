#pragma once

// XMLTV documents written for the tests: channels with display names, and
// programmes at local times of the test machine (written in UTC, so any
// time zone reads them back alike).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>
#include <zlib.h>

namespace kavalo::testing {

struct XmltvTestProgramme {
    QString channel;   // the id
    QDateTime start;   // local
    QDateTime stop;    // local; invalid: none
    QString title;
};

inline QString XmltvTestTime(const QDateTime& local)
{
    return local.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(" +0000");
}

inline QString XmlEscaped(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'"', QStringLiteral("&quot;"));
}

// Channels as "id=display name" ("id=" for none).
inline QByteArray XmltvTestDocument(const QStringList& channels, const std::vector<XmltvTestProgramme>& programmes)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                                 "<tv generator-info-name=\"test\">\n");
    for (const QString& channel : channels) {
        const QString id = channel.section(u'=', 0, 0);
        const QString name = channel.section(u'=', 1);
        xml += QStringLiteral("  <channel id=\"%1\">").arg(XmlEscaped(id));
        if (!name.isEmpty())
            xml += QStringLiteral("<display-name lang=\"et\">%1</display-name>").arg(XmlEscaped(name));
        xml += QStringLiteral("</channel>\n");
    }
    for (const XmltvTestProgramme& p : programmes) {
        xml += QStringLiteral("  <programme start=\"%1\"").arg(XmltvTestTime(p.start));
        if (p.stop.isValid())
            xml += QStringLiteral(" stop=\"%1\"").arg(XmltvTestTime(p.stop));
        xml += QStringLiteral(" channel=\"%1\"><title lang=\"et\">%2</title></programme>\n")
                   .arg(XmlEscaped(p.channel), XmlEscaped(p.title));
    }
    xml += QStringLiteral("</tv>\n");
    return xml.toUtf8();
}

// Two channels, "ETV" and "ETV 2", from 06:00 to 23:00 of each day from
// `first` on, the titles naming channel, day and hour ("ETV 2 2 18").
inline QByteArray TwoChannelsDocument(QDate first, int days)
{
    std::vector<XmltvTestProgramme> programmes;
    for (const QString& id : {QStringLiteral("etv.err.ee"), QStringLiteral("etv2.err.ee")})
        for (int d = 0; d < days; ++d)
            for (int hour = 6; hour < 23; ++hour)
                programmes.push_back({id, QDateTime(first.addDays(d), QTime(hour, 0)),
                                      QDateTime(first.addDays(d), QTime(hour + 1, 0)),
                                      (id.startsWith(u"etv2") ? QStringLiteral("ETV 2 ") : QStringLiteral("ETV ")) +
                                          QString::number(d + 1) + u' ' + QString::number(hour)});
    return XmltvTestDocument({QStringLiteral("etv.err.ee=ETV"), QStringLiteral("etv2.err.ee=ETV 2")}, programmes);
}

// Channels "Kanal 0", "Kanal 1", ... (ids c0.ee, ...) with a programme every
// 20 minutes of each day from `first` on, "Saade <hour>" with a long
// description: tens of megabytes for sixty channels over eight days.
inline QByteArray LargeDocument(QDate first, int channels, int days)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n");
    const QString description = QStringLiteral("Pikk kirjeldus, mis kordub. ").repeated(30);
    for (int c = 0; c < channels; ++c)
        xml += QStringLiteral("<channel id=\"c%1.ee\"><display-name>Kanal %1</display-name></channel>\n").arg(c);
    for (int c = 0; c < channels; ++c)
        for (int d = 0; d < days; ++d)
            for (int h = 0; h < 24; ++h)
                for (int m = 0; m < 60; m += 20)
                    xml += QStringLiteral("<programme start=\"%1\" channel=\"c%2.ee\"><title>Saade %3</title><desc>%4</desc></programme>\n")
                               .arg(XmltvTestTime(QDateTime(first.addDays(d), QTime(h, m))))
                               .arg(c)
                               .arg(h)
                               .arg(description);
    xml += QStringLiteral("</tv>\n");
    return xml.toUtf8();
}

inline QByteArray Gzipped(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace kavalo::testing
