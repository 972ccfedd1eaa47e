// A key press in "Otsi" over 14 stored days of 53 channels with 100
// programmes each, against a plain substring scan of the same titles and
// descriptions; the resident memory the index adds when "Otsi" opens; and
// the longest the window's thread is kept from its events by a pasted page
// of one-letter words. Run with QT_QPA_PLATFORM=offscreen.

#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "recordingreporter.h"
#include "search/programmesearch.h"
#include "search/searchwindow.h"
#include "search/textfold.h"
#include "ui/application.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace kavalo;
using namespace Qt::StringLiterals;

namespace {

// Writes a synthetic guide of 74,200 programmes to a temporary folder, times the index's search
// and a linear byte scan over the same texts, and prints the results beside their goals. main
// makes the files first, then builds the index from them between two readings of resident memory.
// It hands the index and the texts to the benchmark functions through two global pointers, which
// must be set before the benchmarks run. The text makers draw from one shared random generator, so
// a change in the order of their calls changes the texts.
constexpr int Days = 14;
constexpr int Channels = 53;
constexpr int Programmes = 100;
const QDate FirstDay(2026, 10, 26);
// The moment searched from, fixed so that a run does not depend on today's date. It is also when
// the first programme of the first day starts, as WriteDays begins its days at 05:00.
const QDateTime Morning(FirstDay, QTime(5, 0));

// Words of Estonian programme texts, marks and all.
const char16_t* const Vocabulary[] = {
    u"saade", u"uudised", u"ilm", u"film", u"sari", u"osa", u"elu", u"eesti", u"maailm", u"ajalugu", u"loodus",
    u"kontsert", u"muusika", u"sport", u"jalgpall", u"korvpall", u"suusatamine", u"laulupidu", u"tantsupidu",
    u"põnevik", u"komöödia", u"draama", u"dokumentaalfilm", u"lastele", u"multifilm", u"õhtu", u"hommik", u"päev",
    u"öö", u"nädal", u"küla", u"linn", u"mäed", u"meri", u"järv", u"jõgi", u"metsas", u"põld", u"talu", u"õnne",
    u"põltsamaa", u"tartu", u"tallinn", u"pärnu", u"võru", u"viljandi", u"saaremaa", u"hiiumaa", u"peipsi",
    u"sõber", u"perekond", u"ema", u"isa", u"vanaema", u"lapsed", u"kool", u"õpetaja", u"arst", u"politsei",
    u"uurija", u"kuritegu", u"saladus", u"armastus", u"sõda", u"rahu", u"valitsus", u"riigikogu", u"valimised",
    u"majandus", u"ettevõtja", u"põllumees", u"kalur", u"kokk", u"köök", u"retsept", u"aed", u"lilled",
    u"loomad", u"linnud", u"karu", u"hunt", u"ilves", u"põder", u"rebane", u"jänes", u"kass", u"koer",
    u"hobune", u"lehm", u"külaline", u"stuudios", u"vestlus", u"intervjuu", u"otseülekanne", u"kordus",
    u"esilinastus", u"hooaeg", u"viimane", u"esimene", u"uus", u"vana", u"suur", u"väike", u"kiire", u"aeglane",
    u"ilus", u"tõsine", u"naljakas", u"üllatav", u"ootamatu", u"ühiskond", u"teadus", u"tehnika", u"kosmos",
    u"tervis", u"spordiuudised", u"ilmateade", u"reisisaade", u"muusikavideo", u"jõulud", u"jaanipäev",
    u"vabariik", u"aastapäev", u"mälestus", u"režissöör", u"näitleja", u"lavastus", u"teater", u"ooper",
    u"ballett", u"šokolaad", u"žürii", u"ülevaade", u"päevakajaline", u"rahvusvaheline", u"mäng", u"viktoriin",
    u"võistlus", u"võitja", u"kaotaja", u"meeskond", u"treener", u"staadion", u"hommikuprogramm", u"õhtuprogramm",
    u"ja", u"ning", u"on", u"see", u"kui", u"aga", u"koos", u"ilma", u"pärast", u"enne", u"üle", u"läbi",
};
const char16_t* const Series[] = {
    u"Õnne 13", u"Pealtnägija", u"Aktuaalne kaamera", u"Ringvaade", u"Terevisioon", u"Ošinski", u"Välisilm",
    u"Kodumaa", u"Õhtune ilm", u"Laulu- ja tantsupidu", u"Põltsamaa lood", u"Võru vägi", u"Teadusuudised",
    u"Mõistatus", u"Küla mehed", u"Päikese all", u"Öökull", u"Väike Mäng", u"Jõulukontsert", u"Ärileht",
};

// The constant seed gives the same texts from run to run of one build, so timings can be compared.
// An extra draw anywhere shifts the texts made after it.
std::mt19937 Random(1257);

// Case endings, so the words are many as in real texts.
const char16_t* const Endings[] = {u"", u"", u"", u"", u"s", u"st", u"le", u"ga", u"ta", u"ks", u"na", u"l",
                                   u"lt", u"sse", u"de", u"id", u"ile", u"teks", u"ni", u"gi"};

// Some words far more often than others, as in any text.
QString Word()
{
    // Squaring u crowds the draws towards the front of the table: u = 0.5 gives 0.25, so half of
    // the words come from the first quarter of Vocabulary. As u stays below 1, the index stays
    // inside the table.
    const double u = std::uniform_real_distribution<double>(0, 1)(Random);
    const auto stem = static_cast<std::size_t>(u * u * static_cast<double>(std::size(Vocabulary)));
    // Four of the twenty endings are empty, so about a fifth of the words remain bare stems.
    return QString::fromUtf16(Vocabulary[stem]) + QString::fromUtf16(Endings[Random() % std::size(Endings)]);
}

QString Title()
{
    // Two titles in three are a series name with a number from 1 to 400, so many titles share
    // their first words. The rest are two random words.
    if (Random() % 3)
        return QString::fromUtf16(Series[Random() % std::size(Series)]) + u' ' + QString::number(Random() % 400 + 1);
    // The stems are not empty, so title[0] exists even when the ending is empty.
    QString title = Word();
    title[0] = title[0].toUpper();
    return title + u' ' + Word();
}

QString Description()
{
    // A target of 100 to 300, compared with the size of the encoded text and not with the count of
    // QString characters. The loop stops at the first word that reaches it, so the result can run
    // over by part of a word and the full stop.
    const std::size_t length = 100 + Random() % 201;
    QString text;
    while (EncodeText(text).size() < length)
        text += (text.isEmpty() ? QString() : u" "_s) + Word();
    return text + u'.';
}

struct Texts {
    std::vector<std::string> programmes;   // title and description, as the files have them
};

// The days in data/ and data/ahead/, and the same texts for the scan.
Texts WriteDays()
{
    Texts texts;
    std::filesystem::create_directories(AheadFolder());
    for (int d = 0; d < Days; ++d) {
        const QDate date = FirstDay.addDays(d);
        // The layout is an [info] section with the channel count and the names K1 to K53, then a
        // section for each name: its programme count under 0 and lines such as
        // 1=05:00|title|description.
        std::string file = "[info]\r\n0=" + std::to_string(Channels) + "\r\nolemas=1\r\n";
        for (int c = 1; c <= Channels; ++c)
            file += std::to_string(c) + "=K" + std::to_string(c) + "\r\n";
        for (int c = 1; c <= Channels; ++c) {
            file += "[K" + std::to_string(c) + "]\r\n0=" + std::to_string(Programmes) + "\r\n";
            for (int k = 1; k <= Programmes; ++k) {
                // Spreads the starts over 23 hours from 05:00. Programme 1 gets 300 minutes,
                // 05:00; programme 2 gets 300 + 1379 / 100 = 313, 05:13; programme 100 gets 300 +
                // 1365 = 1665, which the % 24 below turns from 27:45 into 03:45.
                const int minutes = 5 * 60 + (k - 1) * (23 * 60 - 1) / Programmes;
                char time[6];
                std::snprintf(time, sizeof time, "%02d:%02d", minutes / 60 % 24, minutes % 60);
                // Title and description are made in separate statements because both draw from
                // Random: inside one expression the order of the two calls would not be fixed.
                const std::string title = EncodeText(Title());
                const std::string description = EncodeText(Description());
                file += std::to_string(k) + "=" + time + "|" + title + "|" + description + "\r\n";
                // The same bytes as in the file, less number and time, so the scan and the index
                // work on the same words.
                texts.programmes.push_back(title + "|" + description);
            }
        }
        ReplaceFileAtomically(d == 0 ? DayFile(date) : AheadDayFile(date), file);
    }
    return texts;
}

// Reads this process's VmRSS line. stoll skips the blanks after the colon and stops before the
// unit; the result is -1 when the file or the line is absent.
long long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// What a person types, key by key: every start of these.
std::vector<QString> KeyPresses()
{
    // Gives 75 queries: "onne" alone adds o, on, onn and onne. Some words are typed without their
    // marks, some with them, one query has two words and one ends in a number, so short, broad
    // searches and long, narrow ones are both timed.
    std::vector<QString> presses;
    for (const QString& query : {u"onne"_s, u"poltsamaa"_s, u"film kass"_s, u"pealtnagija"_s, u"rahvusvaheline mäng"_s,
                                 u"jõulukontsert"_s, u"uudised 12"_s})
        for (qsizetype n = 1; n <= query.size(); ++n)
            presses.push_back(query.left(n));
    return presses;
}

// Registered benchmark functions take just the State, so their data comes this way. Both point at
// locals of main, which outlive the run, and own nothing.
const ProgrammeIndex* TheIndex = nullptr;
const Texts* TheTexts = nullptr;

void BM_SearchKeyPress(benchmark::State& state)
{
    const std::vector<QString> presses = KeyPresses();
    // One iteration is one key press, taken in turn, so the time per iteration is an average over
    // short and long queries.
    std::size_t next = 0;
    for (auto _ : state) {
        const QString& query = presses[next++ % presses.size()];
        benchmark::DoNotOptimize(TheIndex->Find(query, Morning));
    }
}

// The same key presses as bytes, looked for in every title and description
// as they are: no folding, no words.
void BM_PlainSubstringScan(benchmark::State& state)
{
    // Encoded before the timed loop, so the conversion does not count against the scan.
    std::vector<std::string> presses;
    for (const QString& query : KeyPresses())
        presses.push_back(EncodeText(query));
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& query = presses[next++ % presses.size()];
        // Made anew in the loop, so the cost of collecting the hits is part of the measure. The
        // scan goes on after a hit, through the whole list.
        std::vector<std::uint32_t> found;
        for (std::size_t i = 0; i < TheTexts->programmes.size(); ++i)
            if (TheTexts->programmes[i].find(query) != std::string::npos)
                found.push_back(static_cast<std::uint32_t>(i));
        benchmark::DoNotOptimize(found);
    }
}

// The reporter files its samples under these function names, so the strings main passes to At,
// Samples and RatioOf must match them. The unit affects the printed table, not the kept seconds.
BENCHMARK(BM_SearchKeyPress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSubstringScan)->Unit(benchmark::kMillisecond);

// Times each event the window's thread handles, outermost only: the longest
// is the longest that a key press or a repaint could have waited.
class TimingApplication : public KavaloApplication {
public:
    using KavaloApplication::KavaloApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_++ > 0) {
            const bool handled = KavaloApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool handled = KavaloApplication::notify(receiver, event);
        longest_ = std::max(longest_, std::chrono::steady_clock::now() - start);
        --depth_;
        return handled;
    }

    std::chrono::steady_clock::duration TakeLongest() { return std::exchange(longest_, {}); }

private:
    int depth_ = 0;
    std::chrono::steady_clock::duration longest_{};
};

double Milliseconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

struct PasteTimes {
    double longestMs = 0;   // the longest stretch on the window's thread
    double wholeMs = 0;     // from the paste to the search's end
    std::size_t found = 0;
};

// "a a a …" of `length` characters pasted into the field of "Otsi", the
// events handled until the search ends.
PasteTimes Paste(TimingApplication& app, SearchWindow& window, qsizetype length)
{
    QString page;
    while (page.size() < length)
        page += u"a "_s;
    page.truncate(length);
    window.QueryEdit()->clear();
    QCoreApplication::processEvents();
    app.TakeLongest();
    const auto start = std::chrono::steady_clock::now();
    window.QueryEdit()->insert(page);   // as a paste does, on the same thread
    auto longest = std::chrono::steady_clock::now() - start;
    while (window.Searching())
        QCoreApplication::processEvents();
    const auto end = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();   // the list drawn with what was found
    longest = std::max(longest, app.TakeLongest());
    return {Milliseconds(longest), Milliseconds(end - start), window.Found().size()};
}

} // namespace

int main(int argc, char** argv)
{
    TimingApplication app(argc, argv);
    std::vector<char*> arguments = bench::WithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());

    QTemporaryDir folder;
    ScopedProgramFolderForTests programFolder(folder.path().toStdString());
    // The texts for the scan are made first, so they are in the resident
    // size before the index is.
    const Texts texts = WriteDays();
    FoldText(u"õ"_s);   // the fold tables, made once for the program's life
#ifdef __GLIBC__
    malloc_trim(0);     // what the files' making freed is not counted as room
#endif
    const long long before = ResidentKb();
    const auto opening = std::chrono::steady_clock::now();
    const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(Morning);
    const auto opened = std::chrono::steady_clock::now();
    const long long after = ResidentKb();
    TheIndex = &index;
    TheTexts = &texts;

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    ScopedClockForTests clock(Morning);
    {
        SearchWindow window;
        window.show();
        QCoreApplication::processEvents();
        for (const qsizetype length : {qsizetype(2000), qsizetype(32766)}) {
            std::vector<double> longest;
            PasteTimes last;
            for (int run = 0; run < 9; ++run) {
                last = Paste(app, window, length);
                longest.push_back(last.longestMs);
            }
            const double worst = *std::max_element(longest.begin(), longest.end());
            std::printf("pasted %lld characters: longest stretch %.2f ms median, %.2f ms worst of %zu; search %.0f ms "
                        "in all, %zu found  goal at most 16.00%s\n",
                        static_cast<long long>(length), bench::Median(longest), worst, longest.size(), last.wholeMs,
                        last.found, worst <= 16.0 ? "" : "  NOT MET");
        }
        // The query the field keeps, searched at once, for comparison.
        QString cut;
        for (int w = 0; w < QueryWordLimit; ++w)
            cut += u"a "_s;
        const auto start = std::chrono::steady_clock::now();
        const std::size_t found = index.Find(cut, Morning).size();
        std::printf("the same 16 words searched at once: %.0f ms, %zu found\n",
                    Milliseconds(std::chrono::steady_clock::now() - start), found);
    }

    std::printf("index: %zu programmes, %.2f MB held, made in %.0f ms\n", index.Size(),
                static_cast<double>(index.MemoryBytes()) / 1e6,
                std::chrono::duration<double, std::milli>(opened - opening).count());
    const double addedMb = static_cast<double>(after - before) / 1024.0;
    std::printf("opening Otsi: %+.2f MB resident  goal at most 5.00%s\n", addedMb, addedMb <= 5.0 ? "" : "  NOT MET");
    const double keyPressMs = reporter.At("BM_SearchKeyPress") * 1e3;
    std::printf("key press: %.2f ms median  goal under 20.00%s\n", keyPressMs, keyPressMs < 20.0 ? "" : "  NOT MET");
    bench::PrintRatio("key press / plain substring scan",
                      reporter.RatioOf("BM_SearchKeyPress", "BM_PlainSubstringScan"), 2.0,
                      reporter.Samples("BM_SearchKeyPress").size());
    return 0;
}
