#include "data/atomicfile.h"
#include "support/plainfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>

#include <sys/stat.h>

using namespace kavalo;
namespace fs = std::filesystem;
using kavalo::testing::PutFile;

namespace {

mode_t ModeOf(const fs::path& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_.emplace();
        folder_ = fs::path(dir_->path().toStdString());
    }

    void replacementKeepsPermissions()
    {
        const fs::path file = folder_ / "timers.ini";
        PutFile(file, "old");
        ::chmod(file.c_str(), 0640);
        ReplaceFileAtomically(file, "new");
        QCOMPARE(ModeOf(file), mode_t(0640));
        QCOMPARE(ReadWholeFile(file).value_or(""), std::string("new"));

        const mode_t mask = ::umask(022);
        ReplaceFileAtomically(folder_ / "fresh.ini", "x");
        ::umask(mask);
        QCOMPARE(ModeOf(folder_ / "fresh.ini"), mode_t(0644));
    }

    void comparesAFileWithBytes_data()
    {
        QTest::addColumn<QByteArray>("onDisk");   // null: no file
        QTest::addColumn<QByteArray>("compared");
        QTest::addColumn<bool>("holds");

        const QByteArray big(200 * 1024, 'x');
        QTest::newRow("same") << QByteArray("[s]\r\nk=v\r\n") << QByteArray("[s]\r\nk=v\r\n") << true;
        QTest::newRow("same size, other bytes") << QByteArray("[s]\r\nk=v\r\n") << QByteArray("[s]\r\nk=w\r\n") << false;
        QTest::newRow("longer on disk") << QByteArray("abcd") << QByteArray("abc") << false;
        QTest::newRow("shorter on disk") << QByteArray("abc") << QByteArray("abcd") << false;
        QTest::newRow("both empty") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("no file") << QByteArray() << QByteArray("") << false;
        QTest::newRow("large, same") << big << big << true;
        QTest::newRow("large, last byte differs") << big << QByteArray(big).replace(big.size() - 1, 1, "y") << false;
    }

    void comparesAFileWithBytes()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, compared);
        QFETCH(bool, holds);
        const fs::path file = folder_ / "data.ini";
        if (!onDisk.isNull())
            PutFile(file, onDisk.toStdString());
        QCOMPARE(FileHolds(file, std::string_view(compared.constData(), compared.size())), holds);
    }

    void readsWhatIsNoFile()
    {
        QCOMPARE(ReadFileForRewrite(folder_ / "missing.ini"), std::optional<std::string>());
        PutFile(folder_ / "plain", "x");
        QCOMPARE(ReadFileForRewrite(folder_ / "plain" / "data.ini"), std::optional<std::string>());

        fs::create_directory(folder_ / "data.ini");
        QCOMPARE(ReadWholeFile(folder_ / "data.ini"), std::optional<std::string>());
        try {
            ReadFileForRewrite(folder_ / "data.ini");
            QFAIL("a folder was read as a file");
        } catch (const FileWriteError& error) {
            QVERIFY2(std::string(error.what()).find((folder_ / "data.ini").string()) != std::string::npos, error.what());
        }
    }

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomicfile.moc"
