// Fetching and storing a 60 MB day from a web server on loopback, against
// `curl -s -o FILE` of the same address, both run in turn in one process run.
//
//   curl_to_file      curl's own program fetching into a file (a)
//   fetch_and_store   StartScheduleDownload to the stored day file, handed
//                     to the parse cache, as the program does it (b);
//                     goal b <= 2 a; its CPU column is the GUI thread's
//                     share, the rest runs on the download's worker
//
// And the memory of one fetch and store in a process of its own (this
// program run with --memory): resident size before it (idle), its peak, and
// after it with the day in the cache; goals peak <= idle + 3 x body and
// after <= idle + 1.5 x day file.

#include "data/clock.h"
#include "data/iniparsecache.h"
#include "data/paths.h"
#include "recordingreporter.h"
#include "support/statichttpserver.h"
#include "update/curlhttpget.h"
#include "update/scheduleupdate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kavalo::bench {
namespace {

constexpr std::size_t BodyBytes = 60'000'000;
const QDateTime Today(QDate(2004, 3, 5), QTime(12, 0));
constexpr const char* TextName = "2004-03-05.txt";

struct Setup {
    std::filesystem::path served;    // the web server's folder
    std::filesystem::path program;   // the program folder for the stores
    std::string baseAddress;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

// A day text with LF line ends, as the server sends it.
void WriteDayText(const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary);
    std::string text = "[info]\nolemas=1\n";
    const std::string description(300, 'k');
    int channel = 0;
    while (text.size() < BodyBytes) {
        ++channel;
        text += "[kanal" + std::to_string(channel) + "]\n0=500\n";
        for (int e = 1; e <= 500 && text.size() < BodyBytes; ++e)
            text += std::to_string(e) + "=12:00|Saade " + std::to_string(e) + "|" + description + "\n";
    }
    out << text;
}

long long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return -1;
}

// One download through the program's own path, until the rows would be
// rebuilt from the stored day.
bool FetchAndStore(CurlHttpGet& http)
{
    ScopedProgramFolderForTests folder(TheSetup().program);
    ScopedClockForTests clock(Today);
    QEventLoop loop;
    bool stored = false;
    ScheduleUpdate update(http, ScheduleUpdateHooks{[&] { stored = true; loop.quit(); }, {}, {}},
                          TheSetup().baseAddress);
    http.SetOnDoneString([&](std::string&& body) { update.DownloadDone(std::move(body)); });
    http.SetOnError([&](const HttpFailure& failure) {
        update.DownloadFailed(failure);
        loop.quit();
    });
    update.StartScheduleDownload(DownloadOrder::ByCheck);
    loop.exec();
    return stored;
}

void curl_to_file(benchmark::State& state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const QString target = QString::fromStdString((TheSetup().program / "curl.txt").string());
    const QString address = QString::fromStdString(TheSetup().baseAddress + TextName);
    for (auto _ : state) {
        QProcess process;
        process.start(curl, {QStringLiteral("-s"), QStringLiteral("-o"), target, address});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
}

void fetch_and_store(benchmark::State& state)
{
    CurlHttpGet http;
    for (auto _ : state) {
        if (!FetchAndStore(http)) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    SharedParseCache().Clear();
}

BENCHMARK(curl_to_file)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(fetch_and_store)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// In a process of its own: idle, peak and after, in kB.
int MeasureMemory()
{
    const long long idle = StatusKb("VmRSS");
    // Resets the peak to the present size, so the peak is this download's.
    std::ofstream("/proc/self/clear_refs") << "5";
    CurlHttpGet http;
    if (!FetchAndStore(http))
        return 1;
    const long long peak = StatusKb("VmHWM");
    const long long after = StatusKb("VmRSS");
    std::printf("%lld %lld %lld\n", idle, peak, after);
    return 0;
}

} // namespace
} // namespace kavalo::bench

int main(int argc, char** argv)
{
    using namespace kavalo::bench;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Setup& setup = TheSetup();
    setup.served = std::filesystem::path(dir.path().toStdString()) / "served";
    setup.program = std::filesystem::path(dir.path().toStdString()) / "program";
    std::filesystem::create_directories(setup.served);
    std::filesystem::create_directories(setup.program);

    const bool memory = argc == 3 && std::string(argv[1]) == "--memory";
    if (memory) {
        setup.baseAddress = argv[2];
        return MeasureMemory();
    }

    WriteDayText(setup.served / TextName);
    kavalo::StaticHttpServer server(QString::fromStdString(setup.served.string()));
    if (!server.Running()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Error()));
        return 1;
    }
    setup.baseAddress = server.BaseAddress();

    // A 60 MB transfer a repetition: five are enough for a median.
    std::vector<char*> arguments = WithRepetitions(argc, argv, 5);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatio("fetch_and_store / curl_to_file", reporter.RatioOf("fetch_and_store", "curl_to_file"), 2.0,
               reporter.Samples("fetch_and_store").size());

    const std::size_t body = std::filesystem::file_size(setup.served / TextName);
    std::size_t dayFile = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(setup.program))
        if (entry.path().extension() == ".ini")
            dayFile = entry.file_size();
    std::printf("body %.1f MB, day file %.1f MB\n", static_cast<double>(body) / 1e6, static_cast<double>(dayFile) / 1e6);
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory"), QString::fromStdString(setup.baseAddress)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the memory run failed\n");
            return 1;
        }
        long long idle = 0, peak = 0, after = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld %lld", &idle, &peak, &after) != 3)
            return 1;
        const double bodyKb = static_cast<double>(body) / 1024.0;
        const double dayFileKb = static_cast<double>(dayFile) / 1024.0;
        std::printf("memory: idle %.1f MiB, peak idle + %.2f x body (goal <= 3), after idle + %.2f x day file "
                    "(goal <= 1.5)\n",
                    static_cast<double>(idle) / 1024.0, static_cast<double>(peak - idle) / bodyKb,
                    static_cast<double>(after - idle) / dayFileKb);
    }
    return 0;
}
