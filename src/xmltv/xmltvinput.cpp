/*
 * Hands out the document's bytes as a sequential device, unpacking gzip on the way and enforcing
 * the size bounds. The constructor opens the source and reads ahead far enough to tell gzip from
 * plain; those bytes stay in raw_ for the first readData. From then on readData takes from raw_,
 * FillRaw tops it up from the file, and Counted checks what is about to be handed on. Any failure
 * goes through Fail, which ends the device for good, so a caller that sees the end must ask
 * Failed() whether the document was whole.
 */
#include "xmltv/xmltvinput.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavalo::feed {
namespace {

constexpr qsizetype ChunkBytes = 1 << 16;

z_stream* Stream(void* stream) { return static_cast<z_stream*>(stream); }

// The default argument reads errno at the call, before building the message can change it. A
// caller that does other work first saves errno and passes it.
[[noreturn]] void CannotOpen(const QString& path, int error = errno)
{
    throw InputError(error == ENOENT ? InputFault::Missing : InputFault::Unreadable,
                     (path + QStringLiteral(": cannot open: ")).toStdString() + std::strerror(error));
}

} // namespace

XmltvInput::XmltvInput(const QString& path, Opening opening, qint64 maxBytes) : maxBytes_(maxBytes)
{
    if (path == u"-") {
        // ownsFile_ stays false here, so the destructor leaves standard input open.
        file_ = stdin;
    } else if (opening == Opening::RegularFile) {
        const QByteArray name = QFile::encodeName(path);
        if (const auto fault = NotARegularFile(name.constData()))
            throw InputError(*fault, (path + QStringLiteral(": not a regular file")).toStdString());
        // Not blocking, should a pipe take the name after the check; what
        // was opened is checked again.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            CannotOpen(path);
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw InputError(NotARegularFileOfMode(info.st_mode).value_or(InputFault::NotRegular),
                             (path + QStringLiteral(": not a regular file")).toStdString());
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // On success the FILE takes over fd, and fclose closes both. On failure fd is still ours,
        // and errno is saved because close may overwrite it.
        file_ = ::fdopen(fd, "rb");
        if (!file_) {
            const int error = errno;
            ::close(fd);
            CannotOpen(path, error);
        }
        ownsFile_ = true;
    } else {
        file_ = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!file_)
            CannotOpen(path);
        ownsFile_ = true;
        // A folder opens, but reading it fails with nothing the reader could tell.
        struct stat status {};
        if (fstat(fileno(file_), &status) == 0 && S_ISDIR(status.st_mode)) {
            // Closed by hand, because the destructor does not run for an object whose constructor
            // throws.
            std::fclose(file_);
            file_ = nullptr;
            throw InputError(InputFault::Folder, (path + QStringLiteral(": is a folder, not a file")).toStdString());
        }
    }
    // gzip is known by its first two bytes, 1f 8b.
    while (raw_.size() < 2 && FillRaw()) {
    }
    // A file under two bytes ends the loop above early and counts as plain, hence the size check
    // before indexing.
    compressed_ = raw_.size() >= 2 && static_cast<unsigned char>(raw_[0]) == 0x1f &&
                  static_cast<unsigned char>(raw_[1]) == 0x8b;
    if (compressed_) {
        auto* stream = new z_stream{};
        // 16 + 15: a gzip wrapper around the largest window.
        if (inflateInit2(stream, 16 + MAX_WBITS) != Z_OK) {
            delete stream;
            throw InputError(InputFault::Unreadable, (path + QStringLiteral(": cannot unpack gzip data")).toStdString());
        }
        stream_ = stream;
    }
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

XmltvInput::~XmltvInput()
{
    if (stream_) {
        inflateEnd(Stream(stream_));
        delete Stream(stream_);
    }
    if (ownsFile_)
        std::fclose(file_);
}

bool XmltvInput::atEnd() const { return done_; }

qint64 XmltvInput::bytesAvailable() const
{
    // Plain bytes waiting in raw_ are known exactly: 65536 read and 1000 used leave 64536. For
    // gzip the unpacked size is unknown until inflate runs, so nothing is added.
    return QIODevice::bytesAvailable() + (compressed_ ? 0 : raw_.size() - rawUsed_);
}

bool XmltvInput::FillRaw()
{
    if (rawEnd_)
        return false;
    // Used bytes go first, so raw_ holds little more than one chunk however long the document is.
    // Unused bytes move to the front, and the new chunk follows them.
    if (rawUsed_ > 0) {
        raw_.remove(0, rawUsed_);
        rawUsed_ = 0;
    }
    const qsizetype had = raw_.size();
    raw_.resize(had + ChunkBytes);
    const std::size_t got = std::fread(raw_.data() + had, 1, ChunkBytes, file_);
    raw_.resize(had + static_cast<qsizetype>(got));
    // A short read still returns true; the end shows on the next call. A file of 70000 bytes gives
    // 65536, then 4464, then 0.
    if (got == 0) {
        rawEnd_ = true;
        if (std::ferror(file_))
            Fail(QStringLiteral("read error: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void XmltvInput::Fail(const QString& why)
{
    // The first reason stays, so a later failure cannot hide what really ended the reading.
    if (!failed_)
        setErrorString(why);
    failed_ = true;
    done_ = true;
}

bool XmltvInput::Counted(const char* data, qint64 size)
{
    const auto over = [this](XmltvBound bound, const char* why) {
        bound_ = bound;
        Fail(QString::fromLatin1(why));
        return false;
    };
    total_ += size;
    // A document of exactly maxBytes_ passes. One byte more and readData returns 0 for this whole
    // portion, so nothing over the limit is handed on.
    if (total_ > maxBytes_)
        return over(XmltvBound::DocumentSize, "the document is over its size limit unpacked");
    // UTF-8 and the single-byte encodings have "<" nowhere but as itself;
    // in UTF-16 it shows more often, which only makes the pieces shorter.
    const char* at = data;
    const char* const end = data + size;
    while (at < end) {
        const void* open = std::memchr(at, '<', static_cast<std::size_t>(end - at));
        const char* stop = open ? static_cast<const char*>(open) : end;
        // piece_ carries over between calls, so a long text is caught however it is split.
        // "ab<tv>cd" checks 2, starts again at the "<" and ends at 5; a next portion "e<" makes
        // that 6 before the reset.
        piece_ += stop - at;
        if (piece_ > MaxPieceBytes)
            return over(XmltvBound::PieceSize, "a piece of text or markup is over its size limit");
        if (!open)
            break;
        piece_ = 0;
        at = stop + 1;
    }
    return true;
}

qint64 XmltvInput::readData(char* data, qint64 maxSize)
{
    if (done_ || maxSize <= 0)
        return 0;
    if (stop_ && stop_->load(std::memory_order_relaxed)) {
        // Set apart from failed_, so the reader can tell a requested stop from a broken document.
        stopped_ = true;
        Fail(QStringLiteral("stopped"));
        return 0;
    }
    if (!compressed_) {
        if (rawUsed_ == raw_.size() && !FillRaw()) {
            done_ = true;
            return 0;
        }
        const qint64 n = std::min<qint64>(maxSize, raw_.size() - rawUsed_);
        std::memcpy(data, raw_.constData() + rawUsed_, static_cast<std::size_t>(n));
        rawUsed_ += n;
        return Counted(data, n) ? n : 0;
    }

    z_stream* stream = Stream(stream_);
    stream->next_out = reinterpret_cast<Bytef*>(data);
    stream->avail_out = static_cast<uInt>(std::min<qint64>(maxSize, 1 << 30));
    // Runs until at least one byte is unpacked, since returning 0 would look like the end. A gzip
    // header or an empty member can use up input and yield no output.
    while (stream->avail_out == static_cast<uInt>(std::min<qint64>(maxSize, 1 << 30))) {
        if (rawUsed_ == raw_.size() && !FillRaw()) {
            if (failed_)
                return 0;
            // The end of the file: only right after a whole member.
            if (!memberEnded_)
                Fail(QStringLiteral("the gzip data is cut short"));
            done_ = true;
            break;
        }
        if (memberEnded_) {
            // Another member follows, as "cat a.gz b.gz" gives.
            inflateReset(stream);
            // Cleared so that a file ending inside the second member is again reported as cut
            // short.
            memberEnded_ = false;
        }
        // Set anew each round, because FillRaw may have moved or reallocated the buffer.
        stream->next_in = reinterpret_cast<Bytef*>(raw_.data() + rawUsed_);
        stream->avail_in = static_cast<uInt>(raw_.size() - rawUsed_);
        const int result = inflate(stream, Z_NO_FLUSH);
        // avail_in is what inflate left over: with 65536 bytes in raw_ and 536 left, rawUsed_
        // becomes 65000. After a member's end the next one starts there.
        rawUsed_ = raw_.size() - static_cast<qsizetype>(stream->avail_in);
        if (result == Z_STREAM_END) {
            // Z_BUF_ERROR below is no damage: inflate could not go on with what it had, and the
            // loop fetches more. Bytes after a member that start no new gzip member do count as
            // damage.
            memberEnded_ = true;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            Fail(QStringLiteral("the gzip data is damaged: ") +
                 QString::fromLatin1(stream->msg ? stream->msg : "inflate failed"));
            return 0;
        }
    }
    const qint64 n = static_cast<qint64>(reinterpret_cast<char*>(stream->next_out) - data);
    return Counted(data, n) ? n : 0;
}

} // namespace kavalo::feed
