/*
 * Words download failures in Estonian and keeps the one that stands. An HttpFailure becomes a
 * short reason, which is then built into a single line or a sentence with the detail below it.
 * DownloadStatus holds such a pair until it is replaced or cleared, and an empty text means that
 * nothing failed.
 */
#include "update/downloadstatus.h"

#include "data/codepage.h"

using namespace Qt::StringLiterals;

namespace kavalo {

QString HttpFailureReason(const HttpFailure& failure)
{
    switch (failure.kind) {
    case HttpFailureKind::CannotStart: return u"allalaadimist ei saanud alustada"_s;
    case HttpFailureKind::CannotConnect: return u"serveriga ei saa ühendust"_s;
    case HttpFailureKind::ConnectTimeout: return u"server ei vasta"_s;
    case HttpFailureKind::IdleTimeout: return u"server jäi vastuse keskel vait"_s;
    case HttpFailureKind::TooSlow: return u"ühendus on liiga aeglane"_s;
    case HttpFailureKind::TotalTimeout: return u"allalaadimine võttis liiga kaua aega"_s;
    case HttpFailureKind::BadStatus:
        // A 206 is itself a 2xx status, so it gets its own words; a 404 gives "server vastas veaga
        // 404".
        if (failure.status == 206)
            return u"server saatis ainult osa kavast"_s;
        return u"server vastas veaga %1"_s.arg(failure.status);
    case HttpFailureKind::UnaskedEncoding: return u"server saatis kava pakituna"_s;
    case HttpFailureKind::BodyTooLarge: return u"server saatis liiga suure faili"_s;
    case HttpFailureKind::EmptyBody: return u"server saatis tühja vastuse"_s;
    case HttpFailureKind::BodyCutShort: return u"ühendus katkes enne kava lõppu"_s;
    case HttpFailureKind::NotADaySchedule: return u"server ei saatnud päeva kava"_s;
    case HttpFailureKind::Cancelled: return u"allalaadimine katkestati"_s;
    case HttpFailureKind::TransferError: return u"allalaadimine katkes"_s;
    }
    // Reached only by a value outside the enumerators, worded like TransferError.
    return u"allalaadimine katkes"_s;
}

QString NotStoredReason() { return u"kava ei saa salvestada"_s; }

QString UpdateFailedLine(const QString& reason) { return u"Uuendamine ebaõnnestus: "_s + reason; }

QString UpdateFailedText(const QString& reason, const QString& detail)
{
    // Reasons carry no full stop, so they also fit the one-line form.
    QString text = UpdateFailedLine(reason) + u'.';
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return text;
}

QString UpdateFailedText(const HttpFailure& failure)
{
    return UpdateFailedText(HttpFailureReason(failure), DecodeText(failure.detail));
}

QString UpdateFailedText(const std::exception& error)
{
    return UpdateFailedText(NotStoredReason(), DecodeText(error.what()));
}

void DownloadStatus::SetFailure(const QString& text, const QString& details)
{
    // A check failing the same way every minute signals once; a new detail alone still counts as a
    // change.
    if (text == text_ && details == details_)
        return;
    // Both are set before the signal, so a slot reads a matching pair.
    text_ = text;
    details_ = details;
    emit changed();
}

// Repeated calls are silent, since empty texts equal those already held.
void DownloadStatus::Clear() { SetFailure(QString(), QString()); }

} // namespace kavalo
