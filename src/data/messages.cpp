/*
 * Passes messages, yes/no questions and error reports to the one installed presenter. The show,
 * ask and report calls all go through the local Present, which drops a message or report whose
 * text is already showing. The presenter pointer and the set of open texts are shared without a
 * lock, so calls must come from one thread. The recorder stands in as a presenter, noting what it
 * is given.
 */
#include "data/messages.h"

#include "data/codepage.h"

#include <QSet>
#include <QStringList>

namespace kavalo {
namespace {

MessagePresenter*& Presenter()
{
    static MessagePresenter* presenter = nullptr;
    return presenter;
}

// Texts of the boxes open right now. A failure that repeats every minute
// must not stack one box behind another.
QSet<QString>& OpenTexts()
{
    static QSet<QString> texts;
    return texts;
}

bool Present(MessageKind kind, const QString& text, const QString& details = {})
{
    MessagePresenter* presenter = Presenter();
    // With no presenter installed, a question comes back as no.
    if (!presenter)
        return false;
    const bool open = OpenTexts().contains(text);
    // Only the text is compared, so a repeat with other details is dropped too; a question still
    // needs its own answer.
    if (kind != MessageKind::Question && open)
        return true;
    // Only the outermost box with a text takes it off the list again.
    if (!open)
        OpenTexts().insert(text);
    // A destructor removes the text even if the presenter throws; left in the set, it would
    // silence later messages with that text.
    struct Closing {
        const QString& text;
        bool owner;
        ~Closing()
        {
            if (owner)
                OpenTexts().remove(text);
        }
    } closing{text, !open};
    return presenter->Present(kind, text, details);
}

} // namespace

void ShowMessage(const QString& text, const QString& details) { Present(MessageKind::Message, text, details); }
bool AskYesNo(const QString& text) { return Present(MessageKind::Question, text); }
void ShowErrorReport(const QString& text, const QString& details) { Present(MessageKind::ErrorReport, text, details); }

void ReportError(const std::exception& error) { ShowErrorReport(DecodeText(error.what())); }

void ReportUnknownError() { ShowErrorReport(QStringLiteral("Tundmatu viga")); }

void InstallMessagePresenter(MessagePresenter* presenter) { Presenter() = presenter; }

ScopedMessageRecorderForTests::ScopedMessageRecorderForTests() : installed_(Presenter(), this) {}

QStringList ScopedMessageRecorderForTests::Texts() const
{
    QStringList texts;
    for (const Record& record : shown_)
        texts << record.text;
    return texts;
}

bool ScopedMessageRecorderForTests::Present(MessageKind kind, const QString& text, const QString& details)
{
    shown_.push_back({kind, text, details});
    if (kind != MessageKind::Question)
        return true;
    // With yes and no queued, a third question gets no.
    if (answers_.empty())
        return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

} // namespace kavalo
