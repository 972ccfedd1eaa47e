#include "update/xmltvsource.h"

#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "update/curlhttpget.h"
#include "update/downloadstatus.h"
#include "xmltv/xmltvconversion.h"

#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

const QString Kinds = u"http- või https-aadress, absoluutne failitee või file:-URL"_s;

bool HasControlOrBlank(const QString& text, bool blanksToo)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (blanksToo && c.isSpace()))
            return true;
    return false;
}

std::optional<XmltvSource> Refused(QString* refusal, const QString& why)
{
    if (refusal)
        *refusal = why;
    return std::nullopt;
}

} // namespace

std::optional<XmltvSource> ParseXmltvSource(const QString& text, QString* refusal)
{
    const QString given = text.trimmed();
    if (given.isEmpty())
        return XmltvSource{};
    if (HasControlOrBlank(given, false))
        return Refused(refusal, u"XMLTV-allika aadressis on juhtmärke."_s);

    const QString scheme = given.section(u':', 0, 0).toLower();
    if (given.contains(u':') && (scheme == u"http"_s || scheme == u"https"_s)) {
        const QUrl url(given, QUrl::StrictMode);
        if (HasControlOrBlank(given, true) || !url.isValid() || url.host().isEmpty() ||
            !given.mid(scheme.size()).startsWith(u"://"_s))
            return Refused(refusal, u"„%1” ei ole korrektne veebiaadress."_s.arg(given));
        return XmltvSource{XmltvSource::Kind::Web, given};
    }
    if (scheme == u"file"_s && given.contains(u':')) {
        const QUrl url(given, QUrl::StrictMode);
        const QString host = url.host().toLower();
        if (!url.isValid() || !url.isLocalFile() || (!host.isEmpty() && host != u"localhost"_s))
            return Refused(refusal, u"„%1” ei ole selle arvuti faili URL."_s.arg(given));
        // file://localhost/x is /x, not a share of a host named localhost.
        const QString path = host.isEmpty() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
        if (!QDir::isAbsolutePath(path) || path.endsWith(u'/'))
            return Refused(refusal, u"„%1” ei nimeta faili."_s.arg(given));
        return XmltvSource{XmltvSource::Kind::File, path};
    }
    if (QDir::isAbsolutePath(given) && !given.contains(u"://"_s)) {
        if (given.endsWith(u'/'))
            return Refused(refusal, u"„%1” ei nimeta faili."_s.arg(given));
        return XmltvSource{XmltvSource::Kind::File, given};
    }
    return Refused(refusal, u"XMLTV-allikas peab olema %1, mitte „%2”."_s.arg(Kinds, given));
}

std::optional<XmltvSource> ConfiguredXmltvSource(QString* refusal)
{
    const std::string key = IniFile(SettingsFile()).ReadString(SettingsSection, XmltvAddressKey, "");
    return ParseXmltvSource(DecodeText(key), refusal);
}

QString RefusedXmltvSourceReason() { return u"XMLTV-allika aadress on vale"_s; }

namespace {

QDate Today() { return BroadcastDate(ScheduleCutoffHour); }

// One trial: a folder of its own, the transfer and the conversion. It goes
// with its context, and ends itself once it has told what it found.
class XmltvTrial : public QObject {
public:
    XmltvTrial(XmltvSource source, QObject* context, std::function<void(const XmltvTrialResult&)> done)
        : QObject(context), source_(std::move(source)), done_(std::move(done))
    {
    }

    void Start()
    {
        if (!folder_.isValid()) {
            Finish(Failure(u"ajutist kausta ei saa luua"_s, folder_.errorString()));
            return;
        }
        if (source_.kind == XmltvSource::Kind::File) {
            Convert(std::filesystem::path(source_.address.toStdString()), {});
            return;
        }
        if (source_.kind != XmltvSource::Kind::Web) {
            Finish(Failure(u"XMLTV-allikat pole antud"_s, {}));
            return;
        }
        http_.SetURL(source_.address.toStdString());
        http_.SetOnDoneString([this](std::string&& body) {
            Convert(std::filesystem::path(folder_.filePath(u"document"_s).toStdString()), std::move(body));
        });
        http_.SetOnError([this](const HttpFailure& failure) {
            Finish(Failure(HttpFailureReason(failure), DecodeText(failure.detail)));
        });
        http_.GetString();
    }

private:
    static XmltvTrialResult Failure(const QString& reason, const QString& detail)
    {
        XmltvTrialResult result;
        result.failure = reason.left(1).toUpper() + reason.mid(1) + u'.';
        result.detail = detail;
        return result;
    }

    // A body to keep is written to `document` first, on the worker.
    void Convert(std::filesystem::path document, std::string body)
    {
        const std::filesystem::path days = folder_.filePath(u"days"_s).toStdString();
        const bool written = !body.empty();
        const QDate today = Today();
        conversion_.Start(
            [document, days, today, written, body = std::make_shared<std::string>(std::move(body))] {
                if (written) {
                    std::FILE* file = std::fopen(document.c_str(), "wb");
                    const bool ok = file && std::fwrite(body->data(), 1, body->size(), file) == body->size();
                    if (file)
                        std::fclose(file);
                    body->clear();
                    body->shrink_to_fit();
                    if (!ok) {
                        XmltvConversion failed;
                        failed.failure = u"ajutisse kausta ei saa kirjutada"_s;
                        return failed;
                    }
                }
                std::filesystem::create_directories(days);
                return ConvertXmltvDocument(document, today.addDays(-1), today, [&](QDate date) {
                    return days / (date.toString(u"yyyy-MM-dd").toStdString() + ".ini");
                });
            },
            Reporting([this](XmltvConversion conversion) {
                XmltvTrialResult result;
                if (!conversion.failure.isEmpty()) {
                    result = Failure(conversion.failure, conversion.detail);
                } else {
                    result.channels = static_cast<int>(conversion.channels.size());
                    result.days = static_cast<int>(conversion.days.size());
                    result.skipped = feed::SkippedProgrammesText(conversion.skipped);
                    result.ok = conversion.today;
                    if (!conversion.today)
                        result.failure = u"Allikas ei sisalda tänase päeva kava"_s;
                }
                Finish(result);
            }));
    }

    void Finish(const XmltvTrialResult& result)
    {
        // Told once, after the call has returned, then gone.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (done_)
                    done_(result);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    XmltvSource source_;
    std::function<void(const XmltvTrialResult&)> done_;
    QTemporaryDir folder_;
    CurlHttpGet http_;
    BackgroundXmltvConversion conversion_;   // ends before the folder goes
};

} // namespace

void TryXmltvSource(const XmltvSource& source, QObject* context, std::function<void(const XmltvTrialResult&)> done)
{
    auto* trial = new XmltvTrial(source, context, std::move(done));
    trial->Start();
}

} // namespace kavalo
