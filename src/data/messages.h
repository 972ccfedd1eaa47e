#pragma once

#include "data/scopedoverride.h"

#include <QString>
#include <deque>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kavalo {

// The program's message boxes, all captioned "Kavalo". Windowless code calls
// these; the GUI installs the real boxes and tests install a recorder. The
// text says in Estonian what happened and why; details, a machine's own words
// (libcurl's, the XML parser's), stay behind the box's "Üksikasjad" button.
void ShowMessage(const QString& text, const QString& details = {});       // plain box with OK
bool AskYesNo(const QString& text);                                       // information box, Yes/No
void ShowErrorReport(const QString& text, const QString& details = {});   // the general error report

// The general error report of an exception. Its text may quote file bytes,
// so it is decoded like any file data.
void ReportError(const std::exception& error);

// The general error report of something that is no standard exception.
void ReportUnknownError();

// An error with what was not done put before the reason:
// "Akna asukohta ei salvestatud.\nFaili ... ei saa kirjutada: Permission denied".
class NotDoneError : public std::runtime_error {
public:
    NotDoneError(std::string_view notDone, const std::exception& reason)
        : std::runtime_error(std::string(notDone) + ".\n" + reason.what())
    {
    }
};

// Runs a piece of work; an error that escapes it is raised again as a
// NotDoneError saying what was not done.
template <typename Work>
void Explaining(std::string_view notDone, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        throw NotDoneError(notDone, error);
    }
}

// Runs a piece of work, turning an escaping exception into the general error
// report.
template <typename Work>
void ReportingErrors(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportUnknownError();
    }
}

// A handler for a Qt connection or event that reports its own errors. Qt is
// built without exception support, so an exception must never unwind through
// its frames: every handler that can raise is connected through this.
template <typename Object, typename... Args>
auto Reporting(Object* object, void (Object::*handler)(Args...))
{
    return [object, handler](Args... args) { ReportingErrors([&] { (object->*handler)(args...); }); };
}

template <typename Handler>
auto Reporting(Handler handler)
{
    // Like a slot, it may take fewer arguments than the signal gives.
    return [handler = std::move(handler)](auto&&... args) {
        ReportingErrors([&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

enum class MessageKind { Message, Question, ErrorReport };

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a box and returns when it is closed: true for Yes (and for OK).
    virtual bool Present(MessageKind kind, const QString& text, const QString& details) = 0;
};

// Installs the presenter used from now on; nullptr restores the silent one.
void InstallMessagePresenter(MessagePresenter* presenter);

// Keeps every box it is asked to show and answers questions from a script
// (No once the script is used up).
class ScopedMessageRecorderForTests : public MessagePresenter {
public:
    struct Record {
        MessageKind kind;
        QString text;
        QString details = {};
        bool operator==(const Record&) const = default;
    };

    ScopedMessageRecorderForTests();

    void Answer(bool yes) { answers_.push_back(yes); }
    const std::vector<Record>& Shown() const { return shown_; }
    QStringList Texts() const;
    void Clear() { shown_.clear(); }

    bool Present(MessageKind kind, const QString& text, const QString& details) override;

private:
    std::vector<Record> shown_;
    std::deque<bool> answers_;
    ScopedOverride<MessagePresenter*> installed_;   // the last member: it goes first
};

} // namespace kavalo
