/*
 * Reads a schedule source from the text of a setting and tries such a source out before it is
 * relied on. Parsing yields no source, a web address or a local path, or a refusal with its
 * reason. A trial is an object that owns itself: it fetches a web document into a temporary
 * folder, or takes a local file where it lies, converts it in the background and hands over one
 * result through the event loop. When its context is destroyed first, the result is dropped and
 * the trial deletes itself once its work has ended.
 */
#include "update/xmltvsource.h"

#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/temporaryfiles.h"
#include "update/curlhttpget.h"
#include "update/documentreceiver.h"
#include "update/downloadstatus.h"
#include "xmltv/xmltvconversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

const QString Kinds = u"http- või https-aadress, absoluutne failitee või file:-URL"_s;

// Control characters are those below 0x20 and 0x7F. Blanks count only with blanksToo, since a file
// path may hold spaces and a web address may not.
bool HasControlOrBlank(const QString& text, bool blanksToo)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (blanksToo && c.isSpace()))
            return true;
    return false;
}

// Lets each refusal be a single return; refusal may be null when the caller wants no reason.
std::optional<XmltvSource> Refused(QString* refusal, const QString& why)
{
    if (refusal)
        *refusal = why;
    return std::nullopt;
}

} // namespace

// Tries the forms in turn: web address, file URL, absolute path. A text that has a form's scheme
// but breaks its rules is refused there, with that form's own message; what fits no form reaches
// the last refusal.
std::optional<XmltvSource> ParseXmltvSource(const QString& text, QString* refusal)
{
    const QString given = text.trimmed();
    if (given.isEmpty())
        return XmltvSource{};
    if (HasControlOrBlank(given, false))
        return Refused(refusal, u"XMLTV-allika aadressis on juhtmärke."_s);

    // Without a colon, section gives back the whole text, so a bare "http" would pass for a
    // scheme; the contains test beside each comparison rules that out.
    const QString scheme = given.section(u':', 0, 0).toLower();
    if (given.contains(u':') && (scheme == u"http"_s || scheme == u"https"_s)) {
        const QUrl url(given, QUrl::StrictMode);
        if (HasControlOrBlank(given, true) || !url.isValid() || url.host().isEmpty() ||
            !given.mid(scheme.size()).startsWith(u"://"_s))
            return Refused(refusal, u"„%1” ei ole korrektne veebiaadress."_s.arg(given));
        // The address is kept as typed, only trimmed, not as QUrl would write it.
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
    // An absolute path with "://" in it is not taken as a file and falls through to the last
    // refusal.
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

// One trial: a folder of its own, the transfer and the conversion. It ends
// itself once it has told what it found. When its context goes first (the
// dialog closed or made anew) it is abandoned: the transfer and the
// conversion are asked to stop and it goes once they have, without anyone
// waiting for them.
class XmltvTrial : public QObject {
public:
    // The parent is the application and not context, so that the end of a dialog does not delete
    // the trial while its worker still runs.
    XmltvTrial(XmltvSource source, QObject* context, std::function<void(const XmltvTrialResult&)> done)
        : QObject(QCoreApplication::instance()), source_(std::move(source)), done_(std::move(done)),
          folder_(FilesFolder() / "xmltv-proov")
    {
        connect(context, &QObject::destroyed, this, [this] { Abandon(); });
    }

    void Start()
    {
        if (!folder_.Valid()) {
            Finish(Failure(u"ajutist kausta ei saa luua"_s, QString::fromLocal8Bit(folder_.Error().c_str())));
            return;
        }
        // A local file is read in place; only the converted days go into the temporary folder.
        if (source_.kind == XmltvSource::Kind::File) {
            Convert(std::filesystem::path(source_.address.toStdString()), {});
            return;
        }
        if (source_.kind != XmltvSource::Kind::Web) {
            Finish(Failure(u"XMLTV-allikat pole antud"_s, {}));
            return;
        }
        auto received = std::make_shared<DocumentReceiver>(folder_.Path() / "document.ini");
        http_.SetReceiver(received);
        http_.SetURL(source_.address.toStdString());
        // The body is ignored because the receiver has put it in a file. A failed write shows only
        // in WriteFailure, so that is checked before the file is converted.
        http_.SetOnDoneString([this, received](std::string&&) {
            if (!received->WriteFailure().empty()) {
                Finish(Failure(u"ajutisse kausta ei saa kirjutada"_s, DecodeText(received->WriteFailure())));
                return;
            }
            // The receiver goes along to the worker, which keeps the document's file in being
            // while it is read.
            Convert(received->Path(), received);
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
        // "ajutist kausta ei saa luua" becomes "Ajutist kausta ei saa luua."
        result.failure = reason.left(1).toUpper() + reason.mid(1) + u'.';
        result.detail = detail;
        return result;
    }

    void Abandon()
    {
        // Set before the cancelling, so that a handler run from here on deletes the trial instead
        // of reporting.
        abandoned_ = true;
        done_ = nullptr;
        conversion_.RequestStop();
        http_.Cancel();
        // With work still under way the deletion is left to the handler that ends it, in Convert
        // or Finish.
        if (!conversion_.Busy() && !http_.Busy())
            deleteLater();
    }

    void Convert(std::filesystem::path document, std::shared_ptr<DocumentReceiver> received)
    {
        // The context may have gone during the transfer; no conversion is begun then.
        if (abandoned_) {
            deleteLater();
            return;
        }
        const std::filesystem::path days = folder_.Path() / "days";
        // Taken once, so both bounds keep to the same day even if the conversion runs past the
        // cutoff hour.
        const QDate today = Today();
        // The worker gets copies and not the trial itself; the second function brings its outcome
        // back to the trial.
        conversion_.Start(
            [document, days, today, received = std::move(received)](const std::atomic<bool>& stop) {
                std::filesystem::create_directories(days);
                return ConvertXmltvDocument(
                    document, today.addDays(-1), today,
                    [&](QDate date) { return days / (date.toString(u"yyyy-MM-dd").toStdString() + ".ini"); },
                    &stop);
            },
            [this](XmltvConversion conversion) { ReportingErrors([&] { Converted(conversion); }); });
    }

    void Converted(const XmltvConversion& conversion)
    {
        XmltvTrialResult result;
        if (!conversion.failure.isEmpty()) {
            result = Failure(conversion.failure, conversion.detail);
        } else {
            result.channels = static_cast<int>(conversion.channels.size());
            result.days = static_cast<int>(conversion.days.size());
            result.skipped = feed::SkippedProgrammesText(conversion.skipped);
            // A document that converts but lacks today's programme is not ok, though its channels
            // and days are still counted.
            result.ok = conversion.today;
            if (!conversion.today)
                result.failure = u"Allikas ei sisalda tänase päeva kava"_s;
        }
        Finish(result);
    }

    void Finish(const XmltvTrialResult& result)
    {
        if (abandoned_) {
            deleteLater();
            return;
        }
        // Told once, after the call has returned, then gone.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // Abandon may have cleared done_ between the queueing and this call.
                if (done_)
                    done_(result);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    XmltvSource source_;
    std::function<void(const XmltvTrialResult&)> done_;
    // Members are destroyed in reverse order, so the folder outlives both the client and the
    // conversion that use it.
    TemporaryFolder folder_;
    CurlHttpGet http_;
    BackgroundXmltvConversion conversion_;   // ends before the folder goes
    bool abandoned_ = false;
};

} // namespace

void TryXmltvSource(const XmltvSource& source, QObject* context, std::function<void(const XmltvTrialResult&)> done)
{
    // Nobody keeps this pointer: the trial deletes itself. Even a failure found at once in Start
    // reaches done only after this function has returned.
    auto* trial = new XmltvTrial(source, context, std::move(done));
    trial->Start();
}

} // namespace kavalo
