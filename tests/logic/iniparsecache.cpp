// The parse cache against edits that leave a file's stamp as it was, with
// the wall clock injected, so that "a moment after the change" needs no wait.
#include "data/iniparsecache.h"
#include "support/plainfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kavalo;
namespace fs = std::filesystem;
using kavalo::testing::PutFile;

namespace {

// Another program that edits the file through a shared mapping. Once a page
// is dirty, further stores to it do not touch the file's times, so an edit
// leaves size, times and identity exactly as they were.
class MappedEditor {
public:
    MappedEditor(const fs::path& file, const std::string& content)
    {
        PutFile(file, content);
        fd_ = ::open(file.c_str(), O_RDWR);
        size_ = content.size();
        data_ = static_cast<char*>(::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0));
        if (data_ != MAP_FAILED)
            Store(content);   // dirties the page
    }
    ~MappedEditor()
    {
        if (data_ != MAP_FAILED)
            ::munmap(data_, size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    MappedEditor(const MappedEditor&) = delete;
    MappedEditor& operator=(const MappedEditor&) = delete;

    bool Ok() const { return fd_ >= 0 && data_ != MAP_FAILED; }
    void Store(const std::string& content) { std::memcpy(data_, content.data(), std::min(size_, content.size())); }
    // As a copy that keeps the times does: the modification time a minute
    // back, in whole seconds. The status change time still moves.
    void SetModificationTimeBack()
    {
        struct stat info {};
        ::fstat(fd_, &info);
        const struct timespec times[2] = {{0, UTIME_OMIT}, {info.st_mtim.tv_sec - 60, 0}};
        ::futimens(fd_, times);
    }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    char* data_ = static_cast<char*>(MAP_FAILED);
};

std::string ValueOf(ParseCache& cache, const fs::path& file)
{
    const std::shared_ptr<const ParsedIni> parsed = cache.Get(file);
    const auto section = parsed->sections.find("s");
    if (section == parsed->sections.end())
        return "DEF";
    const auto key = section->second.find("k");
    return key == section->second.end() ? "DEF" : key->second;
}

bool WholeSeconds(long long ns) { return ns % 1'000'000'000LL == 0; }

} // namespace

class IniParseCacheTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_.emplace();
        QVERIFY(dir_->isValid());
        folder_ = fs::path(dir_->path().toStdString());
        file_ = folder_ / "data.ini";
    }
    void cleanup() { dir_.reset(); }

    void seesEditsThatKeepTheStamp_data();
    void seesEditsThatKeepTheStamp();

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
    fs::path file_;
};

// While the file's last change is younger than its times can tell apart, a
// read compares the bytes and sees the edit. Later the stamp is trusted and
// the bytes are not read again, so the edit stays unseen: that is the window
// the file's times allow, a few milliseconds for times kept to the tick, two
// seconds for times in whole seconds.
void IniParseCacheTest::seesEditsThatKeepTheStamp_data()
{
    QTest::addColumn<bool>("timeSetBack");   // the modification time in whole seconds, a minute back
    QTest::addColumn<int>("readAfterMs");    // wall clock at the reads, after the file's last change
    QTest::addColumn<bool>("seen");

    QTest::newRow("just written") << false << 0 << true;
    QTest::newRow("just written, time set back") << true << 0 << true;
    QTest::newRow("whole-second times, a moment later") << true << 200 << true;
    QTest::newRow("fine times, a moment later") << false << 200 << false;
    QTest::newRow("whole-second times, seconds later") << true << 2100 << false;
}

void IniParseCacheTest::seesEditsThatKeepTheStamp()
{
    QFETCH(bool, timeSetBack);
    QFETCH(int, readAfterMs);
    QFETCH(bool, seen);

    MappedEditor editor(file_, "[s]\r\nk=aaaa\r\n");
    QVERIFY(editor.Ok());
    if (timeSetBack)
        editor.SetModificationTimeBack();
    const FileStamp stamp = StampOf(file_);
    if (!timeSetBack && (WholeSeconds(stamp.modifiedNs) || WholeSeconds(stamp.changedNs)))
        QSKIP("this file system keeps whole seconds, so the case cannot be made here");
    const long long readAt = std::max(stamp.modifiedNs, stamp.changedNs) + readAfterMs * 1'000'000LL;
    ParseCache cache([readAt] { return readAt; });

    QCOMPARE(ValueOf(cache, file_), std::string("aaaa"));
    editor.Store("[s]\r\nk=bbbb\r\n");
    if (!(StampOf(file_) == stamp))
        QSKIP("this file system changed the stamp, so the case cannot be made here");
    QCOMPARE(ValueOf(cache, file_), std::string(seen ? "bbbb" : "aaaa"));
}

QTEST_GUILESS_MAIN(IniParseCacheTest)
#include "iniparsecache.moc"
