/*
 * Puts a download failure into words, so that a failed check prints BadStatus instead of a bare
 * value. KindName turns the kind into text; the toString overload hands QCOMPARE a copy of it to
 * free, and Described adds the status and the detail.
 */
#pragma once

// Download failures by name, for the messages of failed checks.

#include "update/httpget.h"

#include <QByteArray>
#include <string>

namespace kavalo {

inline const char* KindName(HttpFailureKind kind)
{
    // There is no default case, so a compiler can warn when a new kind is not named here. A value
    // outside the enumeration gives "?".
    switch (kind) {
    case HttpFailureKind::CannotStart: return "CannotStart";
    case HttpFailureKind::CannotConnect: return "CannotConnect";
    case HttpFailureKind::ConnectTimeout: return "ConnectTimeout";
    case HttpFailureKind::IdleTimeout: return "IdleTimeout";
    case HttpFailureKind::TooSlow: return "TooSlow";
    case HttpFailureKind::TotalTimeout: return "TotalTimeout";
    case HttpFailureKind::BadStatus: return "BadStatus";
    case HttpFailureKind::UnaskedEncoding: return "UnaskedEncoding";
    case HttpFailureKind::BodyTooLarge: return "BodyTooLarge";
    case HttpFailureKind::EmptyBody: return "EmptyBody";
    case HttpFailureKind::BodyCutShort: return "BodyCutShort";
    case HttpFailureKind::NotADaySchedule: return "NotADaySchedule";
    case HttpFailureKind::Cancelled: return "Cancelled";
    case HttpFailureKind::TransferError: return "TransferError";
    }
    return "?";
}

// Found by QCOMPARE for the kinds.
inline char* toString(HttpFailureKind kind) { return qstrdup(KindName(kind)); }

// "BadStatus 404: "
inline std::string Described(const HttpFailure& failure)
{
    std::string text = KindName(failure.kind);
    // A status of 0 is left out, so a timeout without one reads "IdleTimeout: " and then the
    // detail.
    if (failure.status != 0)
        text += " " + std::to_string(failure.status);
    return text + ": " + failure.detail;
}

} // namespace kavalo
