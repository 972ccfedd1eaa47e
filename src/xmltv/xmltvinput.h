#pragma once

// Where an XMLTV document comes from: a file or standard input, plain or
// gzip-compressed (known by its first two bytes, not by its name).

#include "xmltv/xmltvbounds.h"

#include <QIODevice>
#include <QString>
#include <atomic>
#include <cstdio>
#include <optional>
#include <memory>
#include <stdexcept>

namespace kavalo::feed {

// The input cannot be opened; what() says which and why, Fault() what kind
// of fault it is (a local source that is no regular file among them), so a
// program can tell it in its own words (InputFaultReason).
class InputError : public std::runtime_error {
public:
    InputError(InputFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
    InputFault Fault() const { return fault_; }

private:
    InputFault fault_;
};

// A sequential device over the bytes of the document, unpacked as it is read.
// A read error, or gzip data that is damaged or cut short, ends the device
// early with Failed() set and errorString() saying what happened; so does a
// document over one of the bounds of xmltvbounds.h it can see (its size
// unpacked, a piece without markup), with Bound() telling which, and a stop
// asked for.
class XmltvInput : public QIODevice {
public:
    enum class Opening {
        Any,           // kavalo-feed: a pipe such as <(grabber) serves as well
        RegularFile,   // a source of the program: anything else is refused unopened
    };

    // "-" is standard input. Raises InputError when the file cannot be opened.
    explicit XmltvInput(const QString& path, Opening opening = Opening::Any,
                        qint64 maxBytes = MaxDocumentBytes);
    ~XmltvInput() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

    bool Compressed() const { return compressed_; }
    bool Failed() const { return failed_; }
    XmltvBound Bound() const { return bound_; }
    bool Stopped() const { return stopped_; }

    // Checked at every piece read: once it is set, the device ends.
    void SetStop(const std::atomic<bool>* stop) { stop_ = stop; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Raw bytes from the file into raw_; false at its end or on an error.
    bool FillRaw();
    void Fail(const QString& why);
    // Counts what is handed on; false when that broke a bound.
    bool Counted(const char* data, qint64 size);

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool rawEnd_ = false;
    bool done_ = false;
    bool failed_ = false;
    bool compressed_ = false;
    QByteArray raw_;          // read, not yet used
    qsizetype rawUsed_ = 0;
    void* stream_ = nullptr;  // z_stream, when compressed
    bool memberEnded_ = false;
    qint64 maxBytes_;
    qint64 total_ = 0;   // handed on
    qint64 piece_ = 0;   // handed on since the last "<"
    XmltvBound bound_ = XmltvBound::None;
    const std::atomic<bool>* stop_ = nullptr;
    bool stopped_ = false;
};

} // namespace kavalo::feed
