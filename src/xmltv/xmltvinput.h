#pragma once

// Where an XMLTV document comes from: a file or standard input, plain or
// gzip-compressed (known by its first two bytes, not by its name).

#include <QIODevice>
#include <QString>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace kavalo::feed {

// The input cannot be opened; what() says which and why, Fault() what kind
// of fault it is, so a program can tell it in its own words.
enum class InputFault { Unreadable, Missing, Folder };
class InputError : public std::runtime_error {
public:
    InputError(InputFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
    InputFault Fault() const { return fault_; }

private:
    InputFault fault_;
};

// A sequential device over the bytes of the document, unpacked as it is read.
// A read error, or gzip data that is damaged or cut short, ends the device
// early with Failed() set and errorString() saying what happened.
class XmltvInput : public QIODevice {
public:
    // "-" is standard input. Raises InputError when the file cannot be opened.
    explicit XmltvInput(const QString& path);
    ~XmltvInput() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

    bool Compressed() const { return compressed_; }
    bool Failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Raw bytes from the file into raw_; false at its end or on an error.
    bool FillRaw();
    void Fail(const QString& why);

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
};

} // namespace kavalo::feed
