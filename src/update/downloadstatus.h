#pragma once

#include "update/httpget.h"

#include <QObject>
#include <QString>
#include <exception>

namespace kavalo {

// Why a transfer failed, short, in Estonian: "serveriga ei saa ühendust".
QString HttpFailureReason(const HttpFailure& failure);

// Why a download that arrived could not be stored: "kava ei saa salvestada".
QString NotStoredReason();

// "Uuendamine ebaõnnestus: <reason>", one short line.
QString UpdateFailedLine(const QString& reason);
// The same as a sentence and, on a line of its own, an explanation in
// Estonian when there is one.
QString UpdateFailedText(const QString& reason, const QString& explanation = {});
QString UpdateFailedText(const HttpFailure& failure);
// A failure to store what was received.
QString UpdateFailedText(const std::exception& error);
// The machine's own words on a failure (libcurl's, the system's), for the
// box's details only: never in its text or the quiet status.
QString UpdateFailedDetails(const HttpFailure& failure);
QString UpdateFailedDetails(const std::exception& error);

// The failure of the last download that no one asked for (the start-up and
// the minute checks start them), for as long as it stands, or a notice of
// what the last download left out: the main window shows it in its bottom
// strip and the tray icon in its tooltip. The next download that succeeds
// clears it.
class DownloadStatus : public QObject {
    Q_OBJECT
public:
    bool Failed() const { return !text_.isEmpty() && !notice_; }
    // A failure or a notice stands.
    bool Shown() const { return !text_.isEmpty(); }
    // One short line, empty while nothing stands.
    const QString& Text() const { return text_; }
    // The whole sentence, for the tray's tooltip and a screen reader.
    const QString& Details() const { return details_; }

    void SetFailure(const QString& text, const QString& details);
    void SetNotice(const QString& text);
    void Clear();
    // Clears a failure, keeping a notice.
    void ClearFailure();

signals:
    void changed();

private:
    QString text_;
    QString details_;
    bool notice_ = false;
};

} // namespace kavalo
