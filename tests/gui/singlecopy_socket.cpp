// The socket that keeps one copy a folder, in this process: a later
// SingleCopy of the same folder hands over, the socket is the user's only,
// in a folder only the user writes in, deep folders give way to one that
// fits an address, and nothing but a copy of the user's that answers keeps
// a start from listening.

#include "app/singlecopy.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// The address is zeroed and takes at most one byte less than sun_path holds, so the path stays
// NUL-terminated. On Linux that is 107 bytes of 108; a longer name is cut without an error, so
// callers pass names that fit.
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
    // The caller owns the descriptor returned and closes it. A socket file without a listener
    // refuses the connection, just as a missing name does, so both come out as -1.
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
    char byte;
    // recv() gives 0 only at the end of the stream. While the connection is open and silent,
    // MSG_DONTWAIT makes it give -1 at once, so a caller can poll this with QTRY_VERIFY without
    // blocking the event loop.
    return ::recv(descriptor, &byte, 1, MSG_DONTWAIT) == 0;
}

// Looks at the name itself: lstat() does not follow a link, so a link to a socket does not pass
// for one. When nothing lies there, st_mode is 0, which no S_IS... check matches and which a test
// can compare with to see that a name is gone.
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
    // The old state is read in the initialisers, before the body overwrites it. Only the pointer
    // to the name is kept, so the name has to outlive the object; the callers here pass literals.
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // Set but empty and not set at all are different states, and qgetenv() gives an empty
        // array for both. had_ tells them apart, so that an unset variable is unset again rather
        // than left empty.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would put the variable back a second time, perhaps after another value had been set.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Makes a folder below `base` whose path alone is too long for a socket address. From a base of 20
// characters, eight rounds of 14 give 132, past the 108 bytes sun_path has on Linux; in UTF-8 the
// path is longer still, as ü takes two bytes.
QString Deep(const QTemporaryDir& base)
{
    QString deep = base.path();
    while (deep.size() < 120)
        deep += u"/sügavam-kaust"_s;
    QDir().mkpath(deep);
    return deep;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row too, so every row starts with an empty
// runtime folder. HandOverOrListen() returns true when a running copy took the start over and
// false when this copy listens itself; the tests are built on that answer.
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
    void whatLiesAtTheNameGivesWay_data();
    void whatLiesAtTheNameGivesWay();
    void aPrivatePlaceWithoutARuntimeFolder_data();
    void aPrivatePlaceWithoutARuntimeFolder();
    void otherWordsBringNothingForward();
    void theSocketGoesWithItsCopyOnly();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<ScopedVariable> runtimeVariable_;
    // Stands for the folder the copies are started for. It lives as long as the test object, so
    // tests share it; the sockets go elsewhere, into folders made anew for the rows.
    QTemporaryDir files_;
};

void SingleCopySocketTest::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    runtimeVariable_ = std::make_unique<ScopedVariable>("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
}

void SingleCopySocketTest::cleanup()
{
    // The variable goes back first, so that the environment does not name a folder already
    // removed.
    runtimeVariable_.reset();
    runtime_.reset();
}

void SingleCopySocketTest::aLaterStartOfTheFolderHandsOver_data()
{
    QTest::addColumn<QString>("reached");   // how the later start names the same folder

    QTest::newRow("the same path") << u"."_s;
    QTest::newRow("through a link") << u"link"_s;
    QTest::newRow("through ..") << u"data/.."_s;
}

void SingleCopySocketTest::aLaterStartOfTheFolderHandsOver()
{
    QFETCH(QString, reached);
    QTemporaryDir top;
    const fs::path folder = fs::path(top.path().toStdString()) / "kaust";
    // "data" has to exist, or "data/.." could not be resolved to the folder.
    fs::create_directories(folder / "data");
    fs::create_directory_symlink(folder, fs::path(top.path().toStdString()) / "link");
    const fs::path later = reached == u"link"_s ? fs::path(top.path().toStdString()) / "link"
                                                 : folder / reached.toStdString();

    int forward = 0;
    kavalo::SingleCopy first(folder);
    QVERIFY(!first.HandOverOrListen([&] { ++forward; }));
    QVERIFY(first.ServerName().startsWith(runtime_->path() + u'/'));

    kavalo::SingleCopy second(later);
    // The names must be equal however the folder is spelled, since a later start finds the first
    // one by this name alone.
    QCOMPARE(second.ServerName(), first.ServerName());
    QVERIFY(second.HandOverOrListen([] { QFAIL("the later copy listens"); }));
    // Both ends live in this one thread, so the count can lag behind the hand-over. QTRY_COMPARE
    // runs the event loop until the callback has been called.
    QTRY_COMPARE(forward, 1);
    kavalo::SingleCopy third(folder);
    QVERIFY(third.HandOverOrListen({}));
    QTRY_COMPARE(forward, 2);

    // A copy of another folder listens on its own name.
    kavalo::SingleCopy other(fs::path(top.path().toStdString()));
    QVERIFY(other.ServerName() != first.ServerName());
    QVERIFY(!other.HandOverOrListen({}));
}

// Others may read and enter the runtime folder here but not write in it, and it is still used: the
// listing below finds the socket there. The socket's own mode is then what keeps others out.
void SingleCopySocketTest::onlyTheUserReachesTheSocket()
{
    // A folder anyone can enter, as the temporary folder is.
    QFile::setPermissions(runtime_->path(), QFile::permissions(runtime_->path()) | QFile::ReadOther |
                                                QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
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
    // The entries are links such as "socket:[12345]", and QDir::System is needed for sockets to be
    // listed. readlink() adds no NUL; the zeroed buffer, read one byte short, supplies it.
    for (const QFileInfo& entry : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        if (::readlink(QFile::encodeName(entry.filePath()).constData(), target, sizeof target - 1) <= 0 ||
            !QByteArray(target).startsWith("socket:"))
            continue;
        ++sockets;
        const int descriptor = entry.fileName().toInt();
        QVERIFY2(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, qPrintable(entry.fileName()));
    }
    // Without this the loop would pass when it had found no socket to check.
    QVERIFY(sockets >= 1);
}

// The order of places: the runtime folder, then the one TMPDIR names, then /tmp. Each row makes
// one more of them too deep and expects the next.
void SingleCopySocketTest::aDeepFolderGivesWayToOneThatFits_data()
{
    QTest::addColumn<bool>("deepRuntime");
    QTest::addColumn<bool>("deepTemporary");
    QTest::addColumn<QString>("folder");   // "runtime", "temporary", "/tmp"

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
    // Shadows the value init() set. Locals are destroyed before cleanup() runs, so the two restore
    // in the right order.
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const ScopedVariable temporaryVariable("TMPDIR", QFile::encodeName(deepTemporary ? Deep(temporary) : temporary.path()));

    kavalo::SingleCopy first(files_.path().toStdString());
    const QString own = u"/kavalo-%1"_s.arg(::getuid());
    // + binds tighter than ?:, so the user's own folder is added to the two fallbacks only. For
    // user 1000 the last row expects "/tmp/kavalo-1000", while in the runtime folder the socket
    // lies directly.
    const QString expected =
        folder == u"runtime"_s ? runtime : (folder == u"temporary"_s ? temporary.path() : folder) + own;
    QCOMPARE(QFileInfo(first.ServerName()).path(), expected);
    // Strictly less, which leaves a byte for the ending NUL.
    QVERIFY(QFile::encodeName(first.ServerName()).size() < qsizetype(sizeof(sockaddr_un{}.sun_path)));
    QVERIFY(!first.HandOverOrListen({}));
    kavalo::SingleCopy second(files_.path().toStdString());
    QVERIFY(second.HandOverOrListen({}));
}

void SingleCopySocketTest::whatLiesAtTheNameGivesWay_data()
{
    QTest::addColumn<QString>("left");   // what lies at the socket's name

    QTest::newRow("a socket a killed copy left") << u"socket"_s;
    QTest::newRow("a plain file") << u"file"_s;
    QTest::newRow("a FIFO") << u"fifo"_s;
    QTest::newRow("an empty folder") << u"folder"_s;
    QTest::newRow("a link to a file") << u"link"_s;
    QTest::newRow("another user's listening socket") << u"foreign"_s;
}

// Nothing but a copy of the user's that answers keeps a start from
// listening, and the start after it finds it: one copy, never two.
void SingleCopySocketTest::whatLiesAtTheNameGivesWay()
{
    QFETCH(QString, left);
    // This copy is made only to learn the name and is gone at the end of the statement. The copy
    // started below gets the same name, as the folder and the environment are unchanged.
    const QString name = kavalo::SingleCopy(files_.path().toStdString()).ServerName();
    const QByteArray path = QFile::encodeName(name);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"minu"_s);
    pid_t foreign = -1;
    // A failed check or a skip returns from the function early, so the child is ended here. The
    // test for > 0 matters: kill() with -1 would signal every process it may reach.
    const auto end = qScopeGuard([&] {
        if (foreign > 0) {
            ::kill(foreign, SIGKILL);
            ::waitpid(foreign, nullptr, 0);
        }
    });
    if (left == u"socket"_s) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(name);
        // Bound but never listening, then closed: the file stays at the name and connections to it
        // are refused, which is how a killed copy leaves it.
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(socket);
    } else if (left == u"file"_s) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("minu");
    } else if (left == u"fifo"_s) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (left == u"folder"_s) {
        QVERIFY(QDir().mkdir(name));
    } else if (left == u"link"_s) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("minu");
        file.close();
        QVERIFY(QFile::link(target, name));
    } else {
        if (::getuid() != 0)
            QSKIP("listening as another user needs root");
        // Bound here, then listening as nobody: its peer is another user.
        int ready[2];
        // The child writes a byte once it listens, so the start below cannot come too early. The
        // parent closes its own writing end before it reads; should the child fail and exit,
        // read() then returns 0 and the check fails instead of hanging.
        QCOMPARE(::pipe(ready), 0);
        foreign = ::fork();
        if (foreign == 0) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = AddressOf(name);
            // The order counts. Binding needs the rights to the runtime folder, the group has to
            // change while the process is still root, and listen() comes last because Linux shows
            // a connecting peer the credentials held at that call.
            if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(socket, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "1", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
    }

    int forward = 0;
    kavalo::SingleCopy copy(files_.path().toStdString());
    QVERIFY(!copy.HandOverOrListen([&] { ++forward; }));
    // What lay there has been replaced by a socket, and the later start below proves that it can
    // be reached.
    QVERIFY(S_ISSOCK(StatOf(name).st_mode));
    QCOMPARE(StatOf(name).st_uid, ::getuid());
    kavalo::SingleCopy later(files_.path().toStdString());
    QVERIFY(later.HandOverOrListen({}));
    QTRY_COMPARE(forward, 1);
    if (left == u"link"_s) {
        // The link gave way; what it led to is as it was.
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("minu"));
    }
}

// Without a private runtime folder, the socket goes into a folder of the
// user's own in the temporary one; where that name holds anything else,
// into a fresh one of this start's own, and nothing goes where a link at
// the name leads.
void SingleCopySocketTest::aPrivatePlaceWithoutARuntimeFolder_data()
{
    QTest::addColumn<bool>("runtime");     // XDG_RUNTIME_DIR set, to a folder anyone can write in
    QTest::addColumn<QString>("taken");    // what lies at <tmp>/kavalo-<uid> before the start
    QTest::addColumn<bool>("shared");      // whether a later start finds the first there

    QTest::newRow("no runtime folder") << false << QString() << true;
    QTest::newRow("a runtime folder anyone can write in") << true << QString() << true;
    QTest::newRow("the user's folder there already") << false << u"own"_s << true;
    QTest::newRow("a folder anyone can write in") << false << u"open"_s << false;
    QTest::newRow("a link to another folder") << false << u"link"_s << false;
    QTest::newRow("a plain file") << false << u"file"_s << false;
    QTest::newRow("another user's folder") << false << u"foreign"_s << false;
}

void SingleCopySocketTest::aPrivatePlaceWithoutARuntimeFolder()
{
    QFETCH(bool, runtime);
    QFETCH(QString, taken);
    QFETCH(bool, shared);
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    // Read, write and execute for everybody. As others can write in it, the runtime folder is not
    // private, and even the row that names it in the environment expects the temporary folder.
    QFile::setPermissions(runtime_->path(), QFileDevice::Permissions(0x7777));
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR",
                                         runtime ? QFile::encodeName(runtime_->path()) : QByteArray());
    // The object above has set the variable to an empty value; this row wants it absent. The
    // object still puts back what was there before.
    if (!runtime)
        qunsetenv("XDG_RUNTIME_DIR");
    const ScopedVariable temporaryVariable("TMPDIR", QFile::encodeName(temporary.path()));
    const QString own = temporary.filePath(u"kavalo-%1"_s.arg(::getuid()));
    const QByteArray ownPath = QFile::encodeName(own);
    if (taken == u"own"_s) {
        QCOMPARE(::mkdir(ownPath.constData(), 0700), 0);
    } else if (taken == u"open"_s) {
        QCOMPARE(::mkdir(ownPath.constData(), 0700), 0);
        // mkdir() takes the umask off the mode it is given, so the open mode needs a chmod() of
        // its own.
        QCOMPARE(::chmod(ownPath.constData(), 0777), 0);
    } else if (taken == u"link"_s) {
        QVERIFY(QFile::link(elsewhere.path(), own));
    } else if (taken == u"file"_s) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (taken == u"foreign"_s) {
        if (::getuid() != 0)
            QSKIP("a folder of another user needs root");
        QCOMPARE(::mkdir(ownPath.constData(), 0700), 0);
        QCOMPARE(::chown(ownPath.constData(), 65534, 65534), 0);
    }

    QString folder;
    {
        kavalo::SingleCopy first(files_.path().toStdString());
        folder = QFileInfo(first.ServerName()).path();
        // Checked before HandOverOrListen(): the place exists, with its owner and mode, as soon as
        // the name is known.
        const struct stat place = StatOf(folder);
        QVERIFY2(S_ISDIR(place.st_mode), qPrintable(folder));
        QCOMPARE(place.st_uid, ::getuid());
        QCOMPARE(place.st_mode & 0777, mode_t(0700));
        QCOMPARE(folder == own, shared);
        QVERIFY(folder.startsWith(temporary.path() + u'/'));
        QVERIFY(!first.HandOverOrListen({}));
        kavalo::SingleCopy later(files_.path().toStdString());
        // Where the usual name was taken by something else, the first copy sits in a fresh folder
        // a later start cannot know of, so the later one listens as well and returns false.
        QCOMPARE(later.HandOverOrListen({}), shared);
    }
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    // A fresh folder goes with its copy; the user's own stays for the next.
    QCOMPARE(QFileInfo::exists(folder), shared);
}

void SingleCopySocketTest::otherWordsBringNothingForward()
{
    int forward = 0;
    kavalo::SingleCopy copy(files_.path().toStdString());
    QVERIFY(!copy.HandOverOrListen([&] { ++forward; }));

    // A wrong line, too many bytes without a line end, and the right words without their line end.
    // None of them may count.
    for (const QByteArray& words : {QByteArray("tere\n"), QByteArray(200, 'x'), QByteArray("come forward")}) {
        const int descriptor = Connect(copy.ServerName());
        QVERIFY(descriptor >= 0);
        QCOMPARE(::send(descriptor, words.constData(), std::size_t(words.size()), MSG_NOSIGNAL), ssize_t(words.size()));
        // Only the 12 bytes of the last case get an end of stream. The 200 bytes do not, so there
        // the copy has to close the connection by itself while the sender still holds it open.
        if (!words.endsWith('\n') && words.size() < 100)
            ::shutdown(descriptor, SHUT_WR);
        QTRY_VERIFY(ClosedByPeer(descriptor));
        ::close(descriptor);
    }
    QCOMPARE(forward, 0);

    // Said in pieces, it still counts.
    const int descriptor = Connect(copy.ServerName());
    QCOMPARE(::send(descriptor, "come ", 5, MSG_NOSIGNAL), ssize_t(5));
    // Runs the event loop between the pieces, so that the copy gets a chance to read the first one
    // alone and must keep it until the rest comes.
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
    // Mode 0 is StatOf()'s answer for a name with nothing at it: the destructor has removed the
    // socket.
    QCOMPARE(StatOf(name).st_mode, mode_t(0));
    QVERIFY(Connect(name) < 0);

    // One put in its place while it ran stays.
    {
        kavalo::SingleCopy copy(files_.path().toStdString());
        QVERIFY(!copy.HandOverOrListen({}));
        // The name now holds a plain file the copy did not make. Its destructor must notice that
        // and leave the file, or an ending copy could take away the socket of the one that
        // followed it.
        QVERIFY(QFile::remove(name));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::exists(name));
}

QTEST_MAIN(SingleCopySocketTest)
#include "singlecopy_socket.moc"
