// One rebuild of the main window's rows with 53 channels on a large day file,
// against making the same 212 controls with fixed texts and no file reads.
// Run with QT_QPA_PLATFORM=offscreen.

#include "app/mainwindow.h"
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/paths.h"
#include "large_dayfile.h"
#include "onair/onairrows.h"
#include "recordingreporter.h"
#include "ui/application.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kavalo;

namespace {

MainWindow* form = nullptr;

void BM_BuildOnAirRows(benchmark::State& state)
{
    for (auto _ : state) {
        form->BuildOnAirRows();
        QCoreApplication::sendPostedEvents();
        // A rebuild deletes the controls it replaces; any it leaves for the
        // event loop (one from a row's own click) go here, as they do
        // between two rebuilds of the program, timed as the fixed controls'
        // deletion is. Left to pile up, every later rebuild would be slower.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same controls, made the same way, with the texts a row of the large
// file shows written in.
struct FixedRow {
    SkinPicture* back = nullptr;
    EllipsLabel* name = nullptr;
    EllipsLabel* time = nullptr;
    EllipsLabel* title = nullptr;
};

EllipsLabel* FixedLabel(int row, QRect place, const QString& text)
{
    auto* label = new EllipsLabel(form);
    label->setGeometry(place);
    QFont size;
    size.setPointSize(8);
    label->setFont(size);
    label->SetTag(row);
    label->show();
    label->SetText(text);
    return label;
}

void BM_FixedControls(benchmark::State& state)
{
    std::vector<FixedRow> rows(RowSlots + 1);
    const QString name = QStringLiteral("Kanal 1");
    const QString time = QStringLiteral("21:30");
    const QString title = QStringLiteral("Saade 1.32 pika pealkirjaga, mis ei mahu reale");
    const QString hint = QString(300, QLatin1Char('k'));
    for (auto _ : state) {
        for (int row = 1; row <= RowSlots; ++row) {
            FixedRow& r = rows[row];
            const int top = 12 + 13 * (row - 1);
            delete r.back;
            r.back = new SkinPicture(form->RowBackground()->Picture(), form);
            r.back->setGeometry(0, top, 320, 13);
            r.back->SetTag(row);
            r.back->show();
            delete r.name;
            r.name = FixedLabel(row, QRect(6, top, 70, 13), name);
            r.name->SetClickable(true);
            QObject::connect(r.name, &EllipsLabel::clicked, form, [label = r.name] { form->ShowChannelDay(label); });
            delete r.time;
            r.time = FixedLabel(row, QRect(76, top, 30, 13), time);
            delete r.title;
            r.title = FixedLabel(row, QRect(106, top, 208, 13), title);
            r.title->SetClickable(true);
            r.title->SetHint(hint);
            QObject::connect(r.title, &EllipsLabel::clicked, form, [label = r.title] { form->ShowTitleDetails(label); });
        }
        QCoreApplication::sendPostedEvents();
    }
    for (FixedRow& r : rows) {
        delete r.back;
        delete r.name;
        delete r.time;
        delete r.title;
    }
}

BENCHMARK(BM_BuildOnAirRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedControls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    KavaloApplication app(argc, argv);
    std::vector<char*> arguments = bench::WithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());

    QTemporaryDir folder;
    ScopedProgramFolderForTests programFolder(folder.path().toStdString());
    // 21:40: the scan passes 32 of each channel's 40 entries.
    ScopedClockForTests clock(QDateTime(QDate(2026, 3, 10), QTime(21, 40)));
    const std::filesystem::path dayFile = DayFile(BroadcastDate(OnAirCutoffHour));
    bench::WriteLargeFiles(dayFile, SettingsFile());
    // The parse cache compares the bytes of a file changed in the last two
    // seconds at every operation's check; the minute-by-minute rebuild sees
    // older files.
    for (const std::filesystem::path& file : {dayFile, SettingsFile()})
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::minutes(1));

    auto window = std::make_unique<MainWindow>();
    form = window.get();
    form->StopTimers();
    form->show();
    QCoreApplication::processEvents();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::PrintRatio("BuildOnAirRows / fixed controls", reporter.RatioOf("BM_BuildOnAirRows", "BM_FixedControls"),
                      1.2, reporter.Samples("BM_BuildOnAirRows").size());
    return 0;
}
