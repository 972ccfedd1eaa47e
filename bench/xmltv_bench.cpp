// kavalo-feed xmltv over a large listing, against a bare read of the same
// file.
//
//   xml_tokens   a QXmlStreamReader loop that only visits every token (a)
//   conversion   the whole conversion: read, lay out, encode and write
//                every day text (b); goal b <= 1.5 a
//
// And the memory: the peak resident size of `kavalo-feed xmltv` on the same
// file above that of `kavalo-feed --help`, each a child process of its own;
// goal at most twice the size of the day texts written.
//
// The listing is made here: 100 channels, 14 days, programmes of 15 to 90
// minutes, descriptions of about 300 bytes of Estonian text.

#include "recordingreporter.h"
#include "xmltv/xmltvfeed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QFile>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavalo::bench {
namespace {

constexpr int Channels = 100;
constexpr int Days = 14;

std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path Listing() { return Folder() / "listing.xml"; }

std::string Stamp(long long minute)
{
    // Minutes from 2026-03-02 05:00 (a Monday, no clock change in 14 days), +0200.
    static const QDateTime origin(QDate(2026, 3, 2), QTime(5, 0), QTimeZone(2 * 3600));
    return origin.addSecs(minute * 60).toString(u"yyyyMMddHHmmss").toStdString() + " +0200";
}

void WriteListing()
{
    static const char* const words[] = {
        "päev", "öö", "telesaade", "uudised", "ilmateade", "mängufilm", "sari", "Eesti", "Tallinn",
        "Tartu", "õhtu", "hommik", "muusika", "lugu", "kontsert", "dokumentaal", "sport", "jalgpall",
        "näitleja", "režissöör", "Võrumaa", "Šoti", "žürii", "külaline", "saatejuht", "&amp;", "küsimus"};
    std::mt19937 random(7);
    std::ofstream out(Listing(), std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
           "<tv generator-info-name=\"xmltv_bench\">\n";
    for (int c = 0; c < Channels; ++c)
        out << "  <channel id=\"kanal" << c << ".ee\">\n    <display-name lang=\"et\">Kanal " << c
            << "</display-name>\n  </channel>\n";
    static const int lengths[] = {15, 25, 30, 45, 50, 60, 90};
    for (int c = 0; c < Channels; ++c) {
        for (long long at = 0; at < Days * 1440;) {
            const int length = lengths[random() % 7];
            std::string description;
            while (description.size() < 300)
                description += std::string(words[random() % 27]) + ' ';
            description.pop_back();
            out << "  <programme start=\"" << Stamp(at) << "\" stop=\"" << Stamp(at + length) << "\" channel=\"kanal"
                << c << ".ee\">\n    <title lang=\"et\">Saade " << random() % 1000 << "</title>\n"
                << "    <desc lang=\"et\">" << description << "</desc>\n"
                << "    <category lang=\"et\">sari</category>\n  </programme>\n";
            at += length;
        }
    }
    out << "</tv>\n";
}

void xml_tokens(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(QString::fromStdString(Listing().string()));
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the listing");
            return;
        }
        QXmlStreamReader xml(&file);
        qint64 tokens = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(xml_tokens)->Unit(benchmark::kMillisecond);

void conversion(benchmark::State& state)
{
    feed::XmltvFeedOptions options;
    options.input = QString::fromStdString(Listing().string());
    options.folder = Folder() / "days";
    for (auto _ : state) {
        const feed::XmltvFeedResult result = feed::WriteXmltvDays(options, stderr);
        if (result.status != 0) {
            state.SkipWithError("the conversion failed");
            return;
        }
        state.counters["days"] = result.days;
    }
}
BENCHMARK(conversion)->Unit(benchmark::kMillisecond);

// The peak resident size of a child running the program, in KiB.
long PeakKib(const std::vector<std::string>& arguments)
{
    std::fflush(stdout);   // or the child would print it again
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// A child's peak counts the pages it had from its parent up to exec, so one
// forked from this process, grown by the benchmarks, would show this
// process's size where it is the larger: most often in --help's, which then
// hid megabytes of the conversion's. The children are therefore started by a
// helper forked before anything else, smaller than either of them, when
// the main process asks for them over a pipe.
struct Measurer {
    int ask = -1;
    int answer = -1;
};

Measurer& TheMeasurer()
{
    static Measurer measurer;
    return measurer;
}

bool ReadAll(int fd, void* to, std::size_t size)
{
    auto* at = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t got = ::read(fd, at, size);
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, std::size_t size)
{
    const auto* at = static_cast<const char*>(from);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put <= 0)
            return false;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Each request is its arguments, each ended by a null byte, and an empty one
// after the last; the answer is PeakKib's.
void StartMeasurer()
{
    int ask[2];
    int answer[2];
    if (::pipe(ask) != 0 || ::pipe(answer) != 0)
        return;
    const pid_t helper = ::fork();
    if (helper == 0) {
        ::close(ask[1]);
        ::close(answer[0]);
        for (;;) {
            std::vector<std::string> arguments(1);
            char c;
            bool ok = true;
            while ((ok = ReadAll(ask[0], &c, 1))) {
                if (c != '\0') {
                    arguments.back().push_back(c);
                } else if (arguments.back().empty()) {
                    arguments.pop_back();
                    break;
                } else {
                    arguments.emplace_back();
                }
            }
            if (!ok)
                ::_exit(0);
            const long kib = PeakKib(arguments);
            if (!WriteAll(answer[1], &kib, sizeof kib))
                ::_exit(0);
        }
    }
    ::close(ask[0]);
    ::close(answer[1]);
    if (helper < 0) {
        ::close(ask[1]);
        ::close(answer[0]);
        return;
    }
    TheMeasurer() = {ask[1], answer[0]};
}

long MeasuredPeakKib(const std::vector<std::string>& arguments)
{
    const Measurer& measurer = TheMeasurer();
    if (measurer.ask < 0)
        return -1;
    std::string request;
    for (const std::string& argument : arguments)
        request.append(argument).push_back('\0');
    request.push_back('\0');
    long kib = -1;
    if (!WriteAll(measurer.ask, request.data(), request.size()) || !ReadAll(measurer.answer, &kib, sizeof kib))
        return -1;
    return kib;
}

void StopMeasurer()
{
    Measurer& measurer = TheMeasurer();
    if (measurer.ask < 0)
        return;
    ::close(measurer.ask);
    ::close(measurer.answer);
    measurer = {};
    int status = 0;
    while (::wait(&status) > 0) {
    }
}

void PrintMemory()
{
    const std::string program = KAVALO_FEED_PROGRAM;
    const std::filesystem::path days = Folder() / "child-days";
    const long help = MeasuredPeakKib({program, "--help"});
    const long convert = MeasuredPeakKib({program, "xmltv", Listing().string(), days.string()});
    std::uintmax_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(days))
        written += entry.file_size();
    if (help < 0 || convert < 0) {
        std::printf("memory: a child run failed\n");
        return;
    }
    const double above = (convert - help) * 1024.0;
    std::printf("peak RSS: --help %ld KiB, conversion %ld KiB; above --help %.1f MiB, day texts %.1f MiB: "
                "%.2f x (goal at most 2)\n",
                help, convert, above / (1 << 20), written / double(1 << 20), above / written);
}

} // namespace
} // namespace kavalo::bench

int main(int argc, char** argv)
{
    kavalo::bench::StartMeasurer();   // while this process is at its smallest
    QCoreApplication app(argc, argv);
    std::vector<char*> arguments = kavalo::bench::WithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    using namespace kavalo::bench;
    Folder() = std::filesystem::temp_directory_path() / ("kavalo-xmltv-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder());
    WriteListing();
    std::printf("listing: %.1f MiB, %d channels, %d days\n", std::filesystem::file_size(Listing()) / double(1 << 20),
                Channels, Days);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double a = reporter.At("xml_tokens");
    const double b = reporter.At("conversion");
    if (a > 0 && b > 0) {
        std::printf("\nxml_tokens (a) %.1f ms, conversion (b) %.1f ms (medians)\n", a * 1e3, b * 1e3);
        PrintRatio("b/a", reporter.RatioOf("conversion", "xml_tokens"), 1.5, reporter.Samples("conversion").size());
    }
    PrintMemory();
    StopMeasurer();

    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
