// The lock two starts of one folder take while one of them looks for a
// running copy and takes the name: a start waits while another holds it,
// and neither what a killed start left at the lock's name nor anything
// that is no lock holds anybody up.

#include "app/singlecopy.h"
#include "support/scopedenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A socket listening at `name`, as a running copy's is.
int ListenAt(const QString& name)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy_n(path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1), address.sun_path);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(descriptor, 4) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// The first line a connection to `listening` says.
QByteArray FirstWords(int listening)
{
    const int connection = ::accept(listening, nullptr, nullptr);
    QByteArray said;
    char chunk[64];
    ssize_t got = 0;
    while (!said.contains('\n') && (got = ::recv(connection, chunk, sizeof chunk, 0)) > 0)
        said.append(chunk, got);
    ::close(connection);
    return said;
}

// Whether the thread `task` of this process is asleep (not running).
bool Sleeps(int task)
{
    QFile stat(u"/proc/self/task/%1/stat"_s.arg(task));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line.at(state) == 'S';
}

} // namespace

class SingleCopyLockTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aStartWaitsWhileAnotherHoldsTheLock();
    void whatAKilledStartLeftHoldsNobodyUp_data();
    void whatAKilledStartLeftHoldsNobodyUp();
    void whatIsNoLockHoldsNobodyUp_data();
    void whatIsNoLockHoldsNobodyUp();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<kavalo::ScopedEnvironment> runtimeVariable_;
    QTemporaryDir files_;
};

void SingleCopyLockTest::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    runtimeVariable_ = std::make_unique<kavalo::ScopedEnvironment>("XDG_RUNTIME_DIR",
                                                                   QFile::encodeName(runtime_->path()));
}

void SingleCopyLockTest::cleanup()
{
    runtimeVariable_.reset();
    runtime_.reset();
}

void SingleCopyLockTest::aStartWaitsWhileAnotherHoldsTheLock()
{
    kavalo::SingleCopy later(files_.path().toStdString());
    const QString name = later.ServerName();
    // The first start holds the lock: it has found no copy and is about to
    // listen.
    const int held = ::open(QFile::encodeName(name + u".lock"_s).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);

    std::atomic<int> task = 0;
    std::atomic<bool> done = false;
    bool handedOver = false;
    std::thread start([&] {
        task = static_cast<int>(::syscall(SYS_gettid));
        handedOver = later.HandOverOrListen({});
        done = true;
    });
    // Joined however the test ends: after the lock's wait at the latest.
    const auto join = qScopeGuard([&] {
        if (start.joinable())
            start.join();
    });
    // Unlocked, it would find nobody at the name and listen there itself.
    QTRY_VERIFY(done || (task != 0 && Sleeps(task)));
    QVERIFY(!done);

    // The first one listens, then lets go as it does: the file removed first.
    const int listening = ListenAt(name);
    QVERIFY(listening >= 0);
    QCOMPARE(::unlink(QFile::encodeName(name + u".lock"_s).constData()), 0);
    ::close(held);
    QCOMPARE(FirstWords(listening), QByteArray("come forward\n"));
    start.join();
    QVERIFY(handedOver);
    ::close(listening);
    QVERIFY(!QFile::exists(name + u".lock"_s));
}

void SingleCopyLockTest::whatAKilledStartLeftHoldsNobodyUp_data()
{
    QTest::addColumn<QByteArray>("left");   // the content of the file at the lock's name

    QTest::newRow("an empty lock file") << QByteArray();
    QTest::newRow("a lock file of an older version") << QByteArray("999999\nkavalo\nvm\n0123456789abcdef\n");
}

void SingleCopyLockTest::whatAKilledStartLeftHoldsNobodyUp()
{
    QFETCH(QByteArray, left);
    const QString name = kavalo::SingleCopy(files_.path().toStdString()).ServerName();
    {
        QFile lock(name + u".lock"_s);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(left);
    }

    int forward = 0;
    kavalo::SingleCopy copy(files_.path().toStdString());
    QVERIFY(!copy.HandOverOrListen([&] { ++forward; }));
    // Taken and let go: only the socket lies in the folder.
    QCOMPARE(QDir(runtime_->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QFileInfo(name).fileName()});
    kavalo::SingleCopy later(files_.path().toStdString());
    QVERIFY(later.HandOverOrListen({}));
    QTRY_COMPARE(forward, 1);
}

void SingleCopyLockTest::whatIsNoLockHoldsNobodyUp_data()
{
    QTest::addColumn<QString>("left");   // what lies at the lock's name

    QTest::newRow("a FIFO") << u"fifo"_s;
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("a link to a file") << u"link"_s;
}

// Anything but a plain file of the user's at the lock's name is no lock: it
// is neither waited on nor followed, and the start goes on, finding the
// copy there or listening itself.
void SingleCopyLockTest::whatIsNoLockHoldsNobodyUp()
{
    QFETCH(QString, left);
    const QString lock = kavalo::SingleCopy(files_.path().toStdString()).ServerName() + u".lock"_s;
    const QByteArray path = QFile::encodeName(lock);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"minu"_s);
    if (left == u"fifo"_s) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (left == u"folder"_s) {
        QVERIFY(QDir().mkdir(lock));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(target, lock));
    }

    // A start that waits in open() for a writer at a FIFO gets one after two
    // seconds, so that the test fails rather than hangs.
    std::atomic<bool> done = false;
    std::atomic<bool> waited = false;
    std::thread watch([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done && left == u"fifo"_s) {
            waited = true;
            const int writer = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
    });
    int forward = 0;
    kavalo::SingleCopy copy(files_.path().toStdString());
    const bool handedOver = copy.HandOverOrListen([&] { ++forward; });
    done = true;
    watch.join();
    QVERIFY(!waited);
    QVERIFY(!handedOver);
    kavalo::SingleCopy later(files_.path().toStdString());
    QVERIFY(later.HandOverOrListen({}));
    QTRY_COMPARE(forward, 1);
    // Nothing went where the link leads.
    QCOMPARE(QFileInfo(target).size(), qint64(0));
}

QTEST_GUILESS_MAIN(SingleCopyLockTest)
#include "singlecopy_lock.moc"
