/*
 * Puts download failures into short Estonian wording and holds the single message that stands, a
 * failure or a notice. A failure's kind picks its reason from a table, and the reason is wrapped
 * into a line or a sentence, while the machine's own words are decoded separately for details. The
 * status object stores the resulting texts with a flag telling notice from failure, and signals
 * only through its two setters, since both ways of clearing end in the failure setter.
 */
#include "update/downloadstatus.h"

#include "data/codepage.h"

#include <array>
#include <cstddef>

using namespace Qt::StringLiterals;

namespace kavalo {

namespace {

// The reason of each kind, in the order of HttpFailureKind.
constexpr std::array FailureReasons{
    u"allalaadimist ei saanud alustada", u"serveriga ei saa ühendust", u"server ei vasta",
    u"server jäi vastuse keskel vait", u"ühendus on liiga aeglane", u"allalaadimine võttis liiga kaua aega",
    u"server vastas veaga %1", u"server saatis kava pakituna", u"server saatis liiga suure faili",
    u"server saatis tühja vastuse", u"ühendus katkes enne kava lõppu", u"server ei saatnud päeva kava",
    u"allalaadimine katkestati", u"allalaadimine katkes",
};
// Checks the count only, not the order: two reasons swapped would still compile and tell the wrong
// cause.
static_assert(FailureReasons.size() == std::size_t(HttpFailureKind::TransferError) + 1,
              "every kind of failure has its reason");

} // namespace

QString HttpFailureReason(const HttpFailure& failure)
{
    if (failure.kind == HttpFailureKind::BadStatus) {
        // 206 is a 2xx status, so "veaga 206" would mislead; a 404 gives "server vastas veaga
        // 404".
        if (failure.status == 206)
            return u"server saatis ainult osa kavast"_s;
        return QString::fromUtf16(FailureReasons[std::size_t(failure.kind)]).arg(failure.status);
    }
    const auto kind = std::size_t(failure.kind);
    // A value outside the enum falls back to the last entry, the general TransferError reason,
    // instead of reading past the table.
    return QString::fromUtf16(FailureReasons[kind < FailureReasons.size() ? kind : FailureReasons.size() - 1]);
}

QString NotStoredReason() { return u"kava ei saa salvestada"_s; }

QString UpdateFailedLine(const QString& reason) { return u"Uuendamine ebaõnnestus: "_s + reason; }

QString UpdateFailedText(const QString& reason, const QString& explanation)
{
    QString text = UpdateFailedLine(reason) + u'.';
    if (!explanation.isEmpty())
        text += u'\n' + explanation;
    return text;
}

QString UpdateFailedText(const HttpFailure& failure) { return UpdateFailedText(HttpFailureReason(failure)); }

QString UpdateFailedText(const std::exception&) { return UpdateFailedText(NotStoredReason()); }

QString UpdateFailedDetails(const HttpFailure& failure) { return DecodeText(failure.detail); }

QString UpdateFailedDetails(const std::exception& error) { return DecodeText(error.what()); }

void DownloadStatus::SetFailure(const QString& text, const QString& details)
{
    // A check failing the same way every minute stops here, so listeners are not signalled again.
    // The flag is compared too, as a notice may carry the same words.
    if (text == text_ && details == details_ && !notice_)
        return;
    text_ = text;
    details_ = details;
    notice_ = false;
    emit changed();
}

void DownloadStatus::SetNotice(const QString& text)
{
    if (text == text_ && text == details_ && notice_)
        return;
    text_ = text;
    details_ = text;
    // An empty notice leaves the same state as Clear().
    notice_ = !text.isEmpty();
    emit changed();
}

void DownloadStatus::Clear() { SetFailure(QString(), QString()); }

void DownloadStatus::ClearFailure()
{
    if (!notice_)
        Clear();
}

} // namespace kavalo
