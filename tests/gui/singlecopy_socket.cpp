// The socket that keeps one copy a folder, in this process: a later
// SingleCopy of the same folder hands over, the socket is the user's only,
// deep folders give way to one that fits an address, what a killed copy
// left is taken over and nothing else is.

#include "app/singlecopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// Cuts a path that is too long to one byte less than the address holds. The structure starts
// zeroed, so the path is always followed by a null byte.
sockaddr_un AddressOf(const QString& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy_n(path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1), address.sun_path);
    return address;
}

// A connection as a later start would open it; -1 when nobody listens.
int Connect(const QString& name)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(name);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether the other end has closed the connection.
bool ClosedByPeer(int descriptor)
{
    // Zero bytes received means the other end has closed. With nothing to read yet the call fails
    // at once instead of blocking, so a caller can ask repeatedly while events are processed. A
    // byte that does arrive is consumed and counts as still open.
    char byte;
    return ::recv(descriptor, &byte, 1, MSG_DONTWAIT) == 0;
}

// Looks at the entry itself and does not follow a link. A missing path gives mode 0, which is no
// file type, so callers can test for absence without a separate error value.
struct stat StatOf(const QString& path)
{
    struct stat result{};
    if (::lstat(QFile::encodeName(path).constData(), &result) != 0)
        result.st_mode = 0;
    return result;
}

// An environment variable set for one test and put back after it.
class ScopedVariable {
public:
    // Whether the variable was set is kept apart from its value, because an unset and an empty
    // variable both read as an empty array. The old state is taken in the initialisers, before the
    // body overwrites it.
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a newer one.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Appends folders of 14 characters until the path has at least 120, more than a socket address
// holds on Linux (108 bytes). A base of 22 characters gets seven of them: 22 + 7 * 14 = 120. The
// folders are really created, so length is the one reason to pass them over.
QString Deep(const QTemporaryDir& base)
{
    QString deep = base.path();
    while (deep.size() < 120)
        deep += u"/sügavam-kaust"_s;
    QDir().mkpath(deep);
    return deep;
}

} // namespace

class SingleCopySocketTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aLaterStartOfTheFolderHandsOver_data();
    void aLaterStartOfTheFolderHandsOver();
    void onlyTheUserReachesTheSocket();
    void aDeepFolderGivesWayToOneThatFits_data();
    void aDeepFolderGivesWayToOneThatFits();
    void whatLiesAtTheNameIsReplacedOnlyWhenASocket_data();
    void whatLiesAtTheNameIsReplacedOnlyWhenASocket();
    void otherWordsBringNothingForward();
    void theSocketGoesWithItsCopyOnly();

private:
    // New for each test, whereas files_ below serves all of them: the program folder stays the
    // same while the place for its socket starts out empty.
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<ScopedVariable> runtimeVariable_;
    QTemporaryDir files_;
};

void SingleCopySocketTest::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    // The name is looked for in a folder of the test's own, so a copy running on the desktop can
    // neither answer nor be disturbed.
    runtimeVariable_ = std::make_unique<ScopedVariable>("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
}

void SingleCopySocketTest::cleanup()
{
    // The variable is put back before the folder it names is removed.
    runtimeVariable_.reset();
    runtime_.reset();
}

void SingleCopySocketTest::aLaterStartOfTheFolderHandsOver_data()
{
    QTest::addColumn<QString>("reached");   // how the later start names the same folder

    // "." and "data/.." are appended to the folder and lead back to it, while the link lies beside
    // it and is reached from the parent.
    QTest::newRow("the same path") << u"."_s;
    QTest::newRow("through a link") << u"link"_s;
    QTest::newRow("through ..") << u"data/.."_s;
}

void SingleCopySocketTest::aLaterStartOfTheFolderHandsOver()
{
    QFETCH(QString, reached);
    QTemporaryDir top;
    const fs::path folder = fs::path(top.path().toStdString()) / "kaust";
    // The folder "data" must exist, or the path "data/.." could not be resolved through the file
    // system.
    fs::create_directories(folder / "data");
    fs::create_directory_symlink(folder, fs::path(top.path().toStdString()) / "link");
    const fs::path later = reached == u"link"_s ? fs::path(top.path().toStdString()) / "link"
                                                 : folder / reached.toStdString();

    int forward = 0;
    kavalo::SingleCopy first(folder);
    // False means that nobody was there to hand over to; this copy now listens, and its callback
    // counts the later starts.
    QVERIFY(!first.HandOverOrListen([&] { ++forward; }));
    QVERIFY(first.ServerName().startsWith(runtime_->path() + u'/'));

    kavalo::SingleCopy second(later);
    // Equal names show that the path is resolved before the name is made from it. Otherwise the
    // link would get a name of its own and two copies could run.
    QCOMPARE(second.ServerName(), first.ServerName());
    QVERIFY(second.HandOverOrListen([] { QFAIL("the later copy listens"); }));
    // Both copies live in this thread, so the first may hear the words only when events are
    // processed, which the repeated check does.
    QTRY_COMPARE(forward, 1);
    kavalo::SingleCopy third(folder);
    // A third start shows that the first goes on listening after it has answered once.
    QVERIFY(third.HandOverOrListen({}));
    QTRY_COMPARE(forward, 2);

    // A copy of another folder listens on its own name.
    kavalo::SingleCopy other(fs::path(top.path().toStdString()));
    QVERIFY(other.ServerName() != first.ServerName());
    QVERIFY(!other.HandOverOrListen({}));
}

void SingleCopySocketTest::onlyTheUserReachesTheSocket()
{
    // A folder anyone can enter, as the temporary folder is.
    QFile::setPermissions(runtime_->path(), QFile::permissions(runtime_->path()) | QFile::ReadOther |
                                                QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    // With the folder open to everyone, the socket's own mode has to keep other users out.
    kavalo::SingleCopy copy(files_.path().toStdString());
    QVERIFY(!copy.HandOverOrListen({}));
    const struct stat socket = StatOf(copy.ServerName());
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_mode & 0777, mode_t(0600));
    QCOMPARE(socket.st_uid, ::getuid());
    // Nothing of the binding is left beside it.
    QCOMPARE(QDir(runtime_->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QFileInfo(copy.ServerName()).fileName()});

    // A program it starts inherits no socket of it.
    int sockets = 0;
    // The descriptors are read as links, and those of sockets point to a text starting with
    // "socket:". Such links lead to no real file, so they are listed only with the System filter.
    for (const QFileInfo& entry : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        // readlink adds no terminating null; the zeroed buffer and the byte held back supply it.
        char target[64] = {};
        if (::readlink(QFile::encodeName(entry.filePath()).constData(), target, sizeof target - 1) <= 0 ||
            !QByteArray(target).startsWith("socket:"))
            continue;
        ++sockets;
        const int descriptor = entry.fileName().toInt();
        // Checked for every socket of the process, since the listening one is not told apart from
        // others it may have open.
        QVERIFY2(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, qPrintable(entry.fileName()));
    }
    // Without this the loop could pass by finding no socket at all.
    QVERIFY(sockets >= 1);
}

void SingleCopySocketTest::aDeepFolderGivesWayToOneThatFits_data()
{
    QTest::addColumn<bool>("deepRuntime");
    QTest::addColumn<bool>("deepTemporary");
    QTest::addColumn<QString>("folder");   // "runtime", "temporary", "/tmp"

    // The candidates are tried in this order: the runtime folder, the temporary folder, then /tmp.
    // A row makes the earlier ones too deep to see the next one chosen.
    QTest::newRow("both short: the runtime folder") << false << false << u"runtime"_s;
    QTest::newRow("deep runtime folder: the temporary one") << true << false << u"temporary"_s;
    QTest::newRow("both deep: /tmp") << true << true << u"/tmp"_s;
}

void SingleCopySocketTest::aDeepFolderGivesWayToOneThatFits()
{
    QFETCH(bool, deepRuntime);
    QFETCH(bool, deepTemporary);
    QFETCH(QString, folder);

    QTemporaryDir base;
    QTemporaryDir temporary;
    const QString runtime = deepRuntime ? Deep(base) : runtime_->path();
    // Set over the value from init. It is put back when the test returns, before cleanup restores
    // the one from outside, so the two nest properly.
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const ScopedVariable temporaryVariable("TMPDIR", QFile::encodeName(deepTemporary ? Deep(temporary) : temporary.path()));

    kavalo::SingleCopy first(files_.path().toStdString());
    const QString expected = folder == u"runtime"_s ? runtime : folder == u"temporary"_s ? temporary.path() : folder;
    QCOMPARE(QFileInfo(first.ServerName()).path(), expected);
    // Strictly smaller, as the terminating null needs a byte too.
    QVERIFY(QFile::encodeName(first.ServerName()).size() < qsizetype(sizeof(sockaddr_un{}.sun_path)));
    QVERIFY(!first.HandOverOrListen({}));
    kavalo::SingleCopy second(files_.path().toStdString());
    // The second copy has to settle on the same fallback folder by itself, or it would not find
    // the first.
    QVERIFY(second.HandOverOrListen({}));
}

void SingleCopySocketTest::whatLiesAtTheNameIsReplacedOnlyWhenASocket_data()
{
    QTest::addColumn<bool>("socket");   // a killed copy's socket, else a plain file

    QTest::newRow("a socket a killed copy left") << true;
    QTest::newRow("a plain file") << false;
}

void SingleCopySocketTest::whatLiesAtTheNameIsReplacedOnlyWhenASocket()
{
    QFETCH(bool, socket);
    // This copy is made just to learn the name. It never listens, so the name is still free for
    // what the test puts there.
    const QString name = kavalo::SingleCopy(files_.path().toStdString()).ServerName();
    if (socket) {
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(name);
        // Binding creates the socket's file and closing does not remove it, so the name stays with
        // nobody behind it, as after a killed process.
        QCOMPARE(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(left);
    } else {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("minu");
    }

    int forward = 0;
    kavalo::SingleCopy copy(files_.path().toStdString());
    // False in both cases, as nobody answers at the name. The next start tells them apart: it
    // hands over if the socket was replaced, and finds no listener if a plain file kept the name.
    QVERIFY(!copy.HandOverOrListen([&] { ++forward; }));
    kavalo::SingleCopy later(files_.path().toStdString());
    QCOMPARE(later.HandOverOrListen({}), socket);
    if (socket) {
        QTRY_COMPARE(forward, 1);
    } else {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must keep its content, not merely exist, as it may be somebody's own.
        QCOMPARE(file.readAll(), QByteArray("minu"));
    }
}

void SingleCopySocketTest::otherWordsBringNothingForward()
{
    int forward = 0;
    kavalo::SingleCopy copy(files_.path().toStdString());
    QVERIFY(!copy.HandOverOrListen([&] { ++forward; }));

    // Three ways to be wrong: a complete line with other words, 200 bytes with no line end, and
    // the right words without their line end.
    for (const QByteArray& words : {QByteArray("tere\n"), QByteArray(200, 'x'), QByteArray("come forward")}) {
        const int descriptor = Connect(copy.ServerName());
        QVERIFY(descriptor >= 0);
        QCOMPARE(::send(descriptor, words.constData(), std::size_t(words.size()), MSG_NOSIGNAL), ssize_t(words.size()));
        // Applies to the last case alone, 12 bytes without a line end. Sending is ended there so
        // that the copy sees the words will not be completed; in the other two it has to hang up
        // on its own.
        if (!words.endsWith('\n') && words.size() < 100)
            ::shutdown(descriptor, SHUT_WR);
        QTRY_VERIFY(ClosedByPeer(descriptor));
        ::close(descriptor);
    }
    QCOMPARE(forward, 0);

    // Said in pieces, it still counts.
    const int descriptor = Connect(copy.ServerName());
    QCOMPARE(::send(descriptor, "come ", 5, MSG_NOSIGNAL), ssize_t(5));
    // Lets the copy process events between the pieces, so it can meet "come " alone and must keep
    // it until the rest arrives.
    QTest::qWait(0);
    QCOMPARE(::send(descriptor, "forward\n", 8, MSG_NOSIGNAL), ssize_t(8));
    QTRY_COMPARE(forward, 1);
    ::close(descriptor);
}

void SingleCopySocketTest::theSocketGoesWithItsCopyOnly()
{
    QString name;
    {
        kavalo::SingleCopy copy(files_.path().toStdString());
        QVERIFY(!copy.HandOverOrListen({}));
        name = copy.ServerName();
        QVERIFY(S_ISSOCK(StatOf(name).st_mode));
    }
    // Mode 0 is what StatOf gives for a missing path, so the socket's file went with the copy.
    QCOMPARE(StatOf(name).st_mode, mode_t(0));
    QVERIFY(Connect(name) < 0);

    // One put in its place while it ran stays.
    {
        kavalo::SingleCopy copy(files_.path().toStdString());
        QVERIFY(!copy.HandOverOrListen({}));
        // The running copy's socket file is swapped for a plain file. When the copy is destroyed,
        // it must notice that what lies at the name is no longer its own and leave it.
        QVERIFY(QFile::remove(name));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::exists(name));
}

QTEST_MAIN(SingleCopySocketTest)
#include "singlecopy_socket.moc"
