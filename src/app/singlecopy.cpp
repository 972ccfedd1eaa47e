#include "app/singlecopy.h"

#include "ui/messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// What a later start says to the running copy.
constexpr char ComeForward[] = "come forward\n";

// How long a later start waits for the running copy to take its word.
constexpr int TalkMilliseconds = 500;

QString UserPart()
{
#if defined(Q_OS_UNIX)
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// The user's own runtime folder where the desktop has one (private to the
// user, emptied at logout), else the temporary folder.
QString SocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

QByteArray FolderKey(const std::filesystem::path& programFolder)
{
    // The same folder however it was reached: through a link, "..", a
    // relative start.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::canonical(programFolder, error);
    if (error)
        folder = std::filesystem::absolute(programFolder, error);
#if defined(Q_OS_WIN)
    return QString::fromStdWString(folder.native()).toLower().toUtf8();
#else
    return QByteArray::fromStdString(folder.native());
#endif
}

QString NameOf(const std::filesystem::path& programFolder)
{
    const QByteArray hash = QCryptographicHash::hash(FolderKey(programFolder), QCryptographicHash::Sha256).toHex();
#if defined(Q_OS_WIN)
    // A pipe's name, not a path.
    return u"kavalo-"_s + UserPart() + u'-' + QString::fromLatin1(hash.left(32));
#else
    return QDir(SocketFolder()).filePath(u"kavalo-"_s + UserPart() + u'-' + QString::fromLatin1(hash.left(32)));
#endif
}

} // namespace

SingleCopy::SingleCopy(const std::filesystem::path& programFolder) : name_(NameOf(programFolder))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, Reporting([this] {
                         while (QLocalSocket* socket = server_.nextPendingConnection()) {
                             QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                             QObject::connect(socket, &QLocalSocket::readyRead, socket, Reporting([this, socket] {
                                                  if (!socket->canReadLine())
                                                      return;
                                                  const bool forward = socket->readLine() == ComeForward;
                                                  socket->disconnectFromServer();
                                                  if (forward && onAnotherStart_)
                                                      onAnotherStart_();
                                              }));
                         }
                     }));
}

bool SingleCopy::TellRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(TalkMilliseconds))
        return false;
    socket.write(ComeForward);
    socket.waitForBytesWritten(TalkMilliseconds);
    socket.disconnectFromServer();
    return true;
}

bool SingleCopy::HandOverOrListen(std::function<void()> onAnotherStart)
{
    // Two starts at the same moment: the lock makes one of them check and
    // listen first, so a socket is never taken from a copy that just made it.
    // QLockFile takes over a lock whose process is gone.
    QLockFile lock(name_ + u".lock"_s);
    lock.tryLock(5000);

    if (TellRunningCopy())
        return true;
    onAnotherStart_ = std::move(onAnotherStart);
    if (!server_.listen(name_)) {
        // Nobody answered there: what lies there was left by a copy that was
        // killed.
        QLocalServer::removeServer(name_);
        server_.listen(name_);
    }
    return false;
}

} // namespace kavalo
