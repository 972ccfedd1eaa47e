// Opening a channel's day schedule on a day of 341 programmes, against
// opening it on a day of 29 (ETV's ordinary day): a long day opens nearly as
// fast, since a row's controls are made only when it comes into view.
// Run with QT_QPA_PLATFORM=offscreen.

#include "data/clock.h"
#include "data/paths.h"
#include "recordingreporter.h"
#include "schedule/dayschedulewindow.h"
#include "ui/application.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kavalo;

namespace {

const QDate Day(2026, 10, 29);

// `count` programmes from 05:10 on, spread over the broadcast day, with a
// description of some length each.
std::string Channel(const std::string& code, int count)
{
    std::string text = "[" + code + "]\r\n0=" + std::to_string(count) + "\r\n";
    const int step = 23 * 60 / count;
    for (int i = 0; i < count; ++i) {
        const int minutes = 5 * 60 + 10 + i * step;
        const QTime start = QTime(0, 0).addSecs(60 * minutes);
        text += std::to_string(i + 1) + "=" + start.toString(QStringLiteral("HH:mm")).toStdString() + "|Saade " +
                std::to_string(i + 1) + " pika pealkirjaga|" + std::string(200, 'k') + "\r\n";
    }
    return text;
}

void Open(benchmark::State& state, const char* code)
{
    for (auto _ : state) {
        ShowChannelDay(code, QStringLiteral("ETV"), Day, 0);
        QCoreApplication::sendPostedEvents();
    }
    DestroyDaySchedule();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenDayOf341(benchmark::State& state) { Open(state, "long"); }
void BM_OpenDayOf29(benchmark::State& state) { Open(state, "etv"); }

BENCHMARK(BM_OpenDayOf341)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenDayOf29)->Unit(benchmark::kMicrosecond);

// The day file with both channels and the settings, older than the parse
// cache's two seconds, as the windows see a day file.
void WriteFiles()
{
    std::filesystem::create_directories(DataFolder());
    {
        std::ofstream day(DayFile(Day), std::ios::binary);
        day << "[info]\r\nolemas=1\r\n" << Channel("etv", 29) << Channel("long", 341);
        std::ofstream settings(SettingsFile(), std::ios::binary);
        settings << "[seaded]\r\nf2lastleft=200\r\nf2lasttop=100\r\nf2laius=320\r\n";
    }
    for (const std::filesystem::path& file : {DayFile(Day), SettingsFile()})
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::minutes(1));
}

} // namespace

int main(int argc, char** argv)
{
    KavaloApplication app(argc, argv);
    QTemporaryDir folder;
    ScopedProgramFolderForTests programFolder(folder.path().toStdString());
    WriteFiles();
    // 21:40: the programme on air lies far down the long day.
    ScopedClockForTests clock(QDateTime(Day, QTime(21, 40)));

    std::vector<char*> arguments = bench::WithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::PrintRatio("open a day of 341 / a day of 29", reporter.RatioOf("BM_OpenDayOf341", "BM_OpenDayOf29"), 1.5,
                      reporter.Samples("BM_OpenDayOf341").size());
    return 0;
}
