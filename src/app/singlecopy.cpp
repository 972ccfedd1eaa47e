#include "app/singlecopy.h"

#include "data/messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <thread>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// What a later start says to the running copy.
constexpr char ComeForward[] = "come forward\n";
constexpr qsizetype ComeForwardLength = sizeof ComeForward - 1;

// How long a later start waits for the running copy to take its word.
constexpr int TalkMilliseconds = 500;

QString UserPart()
{
    return QString::number(::getuid());
}

QByteArray FolderKey(const std::filesystem::path& programFolder)
{
    // The same folder however it was reached: through a link, "..", a
    // relative start.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::canonical(programFolder, error);
    if (error)
        folder = std::filesystem::absolute(programFolder, error);
    return QByteArray::fromStdString(folder.native());
}

bool FitsAnAddress(const QString& path)
{
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un{}.sun_path));
}

QString FileNameOf(const std::filesystem::path& programFolder)
{
    const QByteArray hash = QCryptographicHash::hash(FolderKey(programFolder), QCryptographicHash::Sha256).toHex();
    return u"kavalo-"_s + UserPart() + u'-' + QString::fromLatin1(hash.left(32));
}

// A folder nobody else can put anything in: a folder, not a link, the
// user's, and writable by nobody else.
bool IsPrivate(const QString& folder)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's folder of that name in a shared one, made when missing; empty
// when what lies there is not the user's own private folder.
QString OwnFolderIn(const QString& shared)
{
    const QString folder = QDir(shared).filePath(u"kavalo-"_s + UserPart());
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    return IsPrivate(folder) ? folder : QString();
}

// Where the socket and the lock go: the user's runtime folder where the
// desktop gives a private one, else the user's own folder in the temporary
// one. A name there that another user took gives way to a fresh folder of
// this start's own (`fresh`), where no other start finds it: two copies
// then, rather than one that another user can hold up.
QString PlaceFor(const QString& file, bool& fresh)
{
    fresh = false;
    const auto fits = [&](const QString& folder) {
        return !folder.isEmpty() && FitsAnAddress(QDir(folder).filePath(file));
    };
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && fits(runtime) && IsPrivate(runtime))
        return runtime;
    // A socket's address holds little more than a hundred bytes: a deep
    // temporary folder gives way to /tmp.
    const QString shared =
        fits(QDir(QDir::tempPath()).filePath(u"kavalo-"_s + UserPart() + u"-XXXXXX"_s)) ? QDir::tempPath() : u"/tmp"_s;
    if (const QString folder = OwnFolderIn(shared); !folder.isEmpty())
        return folder;
    QByteArray folder = QFile::encodeName(QDir(shared).filePath(u"kavalo-"_s + UserPart() + u"-XXXXXX"_s));
    if (!::mkdtemp(folder.data()))
        return {};
    fresh = true;
    return QFile::decodeName(folder);
}

sockaddr_un AddressOf(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(std::size_t(path.size()), sizeof address.sun_path - 1);
    std::copy_n(path.constData(), length, address.sun_path);
    return address;
}

void CloseDescriptor(int descriptor)
{
    // Linux frees the descriptor even when close is interrupted: no retry.
    if (descriptor >= 0)
        ::close(descriptor);
}

// One later start's connection, read as its bytes come.
class Connection : public QObject {
public:
    enum class Said { NotYet, ComeForward, Other };

    Connection(int descriptor, QObject* parent)
        : QObject(parent), descriptor_(descriptor), notifier_(descriptor, QSocketNotifier::Read, this)
    {
    }
    ~Connection() override
    {
        notifier_.setEnabled(false);
        CloseDescriptor(descriptor_);
    }

    QSocketNotifier& Notifier() { return notifier_; }

    // Its first line once it is whole, or what the peer left when it went.
    Said Read()
    {
        char chunk[64];
        for (;;) {
            const ssize_t got = ::recv(descriptor_, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return Said::NotYet;
            if (got <= 0)
                return Said::Other;
            said_.append(chunk, got);
            const qsizetype end = said_.indexOf('\n');
            if (end >= 0)
                return said_.left(end + 1) == ComeForward ? Said::ComeForward : Said::Other;
            // Nothing longer is ours to wait for.
            if (said_.size() > ComeForwardLength)
                return Said::Other;
        }
    }

    void Finish()
    {
        notifier_.setEnabled(false);
        CloseDescriptor(descriptor_);
        descriptor_ = -1;
        deleteLater();
    }

private:
    int descriptor_;
    QSocketNotifier notifier_;
    QByteArray said_;
};

// Held while a start looks for a running copy and takes the name, so two
// starts at the same moment go one after the other. An flock() on an empty
// file: a lock file that holds its owner's process id must be synced to the
// disk before it counts, which on a busy disk held the start up for as long
// as a second; the flock goes with the process that held it, so one that
// was killed leaves nothing in the way. Without a lock of its own (a file
// of another user at the name, a folder that takes no file) the start goes
// on unlocked, as after a wait that came to nothing.
class StartLock {
public:
    explicit StartLock(const QString& name) : path_(QFile::encodeName(name))
    {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (Open()) {
            const bool locked = ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
            const bool held = !locked && (errno == EWOULDBLOCK || errno == EINTR);
            // The one that held it before removed the file at its end: a
            // lock on that file keeps nobody else out.
            if (locked && StillAtTheName())
                return;
            const bool late = std::chrono::steady_clock::now() >= deadline;
            if (held && !late) {
                std::this_thread::sleep_for(2ms);
                continue;
            }
            Close();
            if (late || !locked)
                return;
        }
    }
    ~StartLock()
    {
        if (descriptor_ < 0)
            return;
        // Removed while still held, so a start that waits on it looks again.
        ::unlink(path_.constData());
        Close();
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
    // The user's own file at the name, made when missing.
    bool Open()
    {
        if (descriptor_ >= 0)
            return true;
        // Neither a link followed nor a FIFO waited on: only a plain file of
        // the user's is a lock.
        descriptor_ = ::open(path_.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             S_IRUSR | S_IWUSR);
        struct stat opened{};
        if (descriptor_ >= 0 && (::fstat(descriptor_, &opened) != 0 || opened.st_uid != ::getuid() ||
                                 !S_ISREG(opened.st_mode)))
            Close();
        return descriptor_ >= 0;
    }

    void Close()
    {
        CloseDescriptor(descriptor_);
        descriptor_ = -1;
    }

    bool StillAtTheName() const
    {
        struct stat held{};
        struct stat there{};
        return ::fstat(descriptor_, &held) == 0 && ::lstat(path_.constData(), &there) == 0 &&
               held.st_dev == there.st_dev && held.st_ino == there.st_ino;
    }

    QByteArray path_;
    int descriptor_ = -1;
};

} // namespace

SingleCopy::SingleCopy(const std::filesystem::path& programFolder) : connections_(std::make_unique<QObject>())
{
    const QString file = FileNameOf(programFolder);
    const QString folder = PlaceFor(file, freshFolder_);
    if (!folder.isEmpty())
        name_ = QDir(folder).filePath(file);
}

SingleCopy::~SingleCopy()
{
    connections_.reset();
    notifier_.reset();
    const QByteArray path = QFile::encodeName(name_);
    if (listening_ >= 0) {
        CloseDescriptor(listening_);
        // Only our own socket: one that a later copy put in its place stays.
        struct stat there{};
        if (::lstat(path.constData(), &there) == 0 && there.st_dev == device_ && there.st_ino == inode_)
            ::unlink(path.constData());
    }
    if (freshFolder_)
        ::rmdir(QFile::encodeName(QFileInfo(name_).path()).constData());
}

bool SingleCopy::TellRunningCopy() const
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    // A copy that hangs does not hold the start up: connect and send give up.
    const timeval limit{TalkMilliseconds / 1000, (TalkMilliseconds % 1000) * 1000};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_un address = AddressOf(QFile::encodeName(name_));
    for (;;) {
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EISCONN)
            break;
        if (errno != EINTR) {
            CloseDescriptor(descriptor);
            return false;
        }
    }
    // A socket another user put under our name in a shared folder is not a
    // copy of ours.
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 && peer.uid != ::getuid()) {
        CloseDescriptor(descriptor);
        return false;
    }
    qsizetype sent = 0;
    while (sent < ComeForwardLength) {
        const ssize_t now = ::send(descriptor, ComeForward + sent, std::size_t(ComeForwardLength - sent), MSG_NOSIGNAL);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            break;
        sent += now;
    }
    CloseDescriptor(descriptor);
    return true;
}

bool SingleCopy::Listen()
{
    const QByteArray path = QFile::encodeName(name_);
    if (path.size() >= qsizetype(sizeof(sockaddr_un{}.sun_path)))
        return false;
    // Bound in a folder of the user's own and made private there before it
    // takes its name, so no other user ever reaches it.
    QByteArray folder = QFile::encodeName(QFileInfo(name_).path() + u"/kavalo-XXXXXX"_s);
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray bound = folder + "/s";
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = AddressOf(bound);
    struct stat made{};
    struct stat there{};
    // Nobody of the user's answered at the name, and only the user puts
    // anything in this folder: a socket a killed copy left, a file, a link
    // (never followed) or a FIFO gives way to ours, an empty folder too.
    if (::lstat(path.constData(), &there) == 0 && S_ISDIR(there.st_mode))
        ::rmdir(path.constData());
    const bool free = ::lstat(path.constData(), &there) != 0 || !S_ISDIR(there.st_mode);
    const bool listening = descriptor >= 0 && free &&
                           ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                           ::chmod(bound.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(descriptor, 16) == 0 &&
                           ::lstat(bound.constData(), &made) == 0 && ::rename(bound.constData(), path.constData()) == 0;
    if (!listening) {
        ::unlink(bound.constData());
        CloseDescriptor(descriptor);
    }
    ::rmdir(folder.constData());
    if (!listening)
        return false;

    listening_ = descriptor;
    device_ = made.st_dev;
    inode_ = made.st_ino;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     Reporting([this] { AcceptWaiting(); }));
    return true;
}

void SingleCopy::AcceptWaiting()
{
    for (;;) {
        const int descriptor = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        auto* connection = new Connection(descriptor, connections_.get());
        QObject::connect(&connection->Notifier(), &QSocketNotifier::activated, connection,
                         Reporting([this, connection] {
                             const Connection::Said said = connection->Read();
                             if (said == Connection::Said::NotYet)
                                 return;
                             connection->Finish();
                             if (said == Connection::Said::ComeForward && onAnotherStart_)
                                 onAnotherStart_();
                         }));
    }
}

bool SingleCopy::HandOverOrListen(std::function<void()> onAnotherStart)
{
    // No private place for the check: this start goes on alone.
    if (name_.isEmpty())
        return false;
    // Two starts at the same moment: the lock makes one of them check and
    // listen first, so a socket is never taken from a copy that just made it.
    const StartLock lock(name_ + u".lock"_s);

    if (TellRunningCopy())
        return true;
    onAnotherStart_ = std::move(onAnotherStart);
    Listen();
    return false;
}

} // namespace kavalo
