// Start-up and memory: Kavalo on the demo files (10 channels) against a bare
// Qt Widgets program that shows one 320 x 382 frameless window with one
// label, built with the same flags. Each starts on an Xvfb of our own with no
// window manager, so the first map seen on the root window is the program's
// own: timed from just before the process starts to that map, and its
// resident memory (VmRSS) read 5 s after the start.
// Then the idle file checks: Kavalo with 53 channels is traced for a minute
// (strace -c) after its start has settled, and its stat() calls counted.

#include "data/broadcast.h"
#include "data/daytext.h"
#include "data/paths.h"
#include "large_dayfile.h"
#include "recordingreporter.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Launches programs as child processes on a private X server and turns what it sees of them into
// times, memory figures and ratios. main sets Folder(), opens the Display and has DemoFiles fill
// the Program records, and these must be ready before the benchmark library calls Started, once a
// repetition. Window times reach the reporter through the benchmark state, while memory readings
// gather in the Program records; PrintRatios brings the two together. PrintIdleChecks comes last,
// with a launch of its own that strace watches.
extern char** environ;

namespace kavalo::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counted from the process start when memory is read, and from the first map when the idle trace
// waits for Kavalo to settle. PrintRatios prints "5 s" as fixed text, so the two must change
// together.
constexpr auto MemoryAfter = 5s;

// The one folder for the copies, settings and logs of this run. It is an empty path until main
// assigns it, so nothing may build a path from it earlier.
std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

// A file that cannot be opened reads as an empty string, not as an error; PrintIdleChecks then
// takes a missing strace log as "not attached".
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `arguments` with `environment` added to ours, its output into `log`.
pid_t Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
            const std::filesystem::path& log, int keepFd = -1)
{
    // Our variables are copied except those the caller overrides, so that no name stands twice in
    // the child's environment. WAYLAND_DISPLAY is dropped in any case, which keeps the child from
    // finding a Wayland session of the desktop.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        const std::string name(text.substr(0, text.find('=')));
        if (!environment.contains(name) && name != "WAYLAND_DISPLAY")
            variables.emplace_back(text);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    // These hold bare pointers into `arguments` and `variables`. `variables` must be complete by
    // now: a later push_back could move its strings and leave the pointers dangling.
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    // Pending output is written out before the fork, so the child starts with no copy of it in its
    // buffer.
    std::fflush(stdout);
    // All strings and arrays are ready before this point, so the child makes only plain system
    // calls until execve replaces it. If execve fails, the child leaves with status 127, which
    // RunFeed sees as a failure.
    const pid_t child = ::fork();
    if (child == 0) {
        // Appending lets several launches share one log, as the repetitions do with programs.log.
        // The close-on-exec flag applies to this descriptor only; the dup2 copies on stdout and
        // stderr stay open in the new program.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        // Clears close-on-exec in the child alone. The parent's descriptor keeps the flag, so
        // programs started later do not inherit it.
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

// Ends a child started here: SIGTERM, and SIGKILL when it lingers.
void Stop(pid_t child)
{
    // Covers a child that was never started: Display holds -1 until Xvfb runs, and kill with -1
    // would signal every process we may signal.
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    const auto deadline = Clock::now() + 5s;
    // waitpid gives 0 only while the child still runs. Once it has ended this call also reaps it,
    // so no zombie stays behind; after SIGKILL the wait may block, since the signal cannot be
    // ignored.
    while (::waitpid(child, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
}

// Gives a full path because Start uses execve, which does not search PATH. The folders are tried
// in this order, and an empty string means that none has an executable of that name.
std::string FindProgram(const char* name)
{
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (::access((std::string(folder) + name).c_str(), X_OK) == 0)
            return std::string(folder) + name;
    return {};
}

// An Xvfb of our own and a connection to it that sees every map of a
// top-level window.
class Display {
public:
    // Xvfb picks a free display number itself and writes it with a newline to the pipe, so a
    // display already in use is never asked for. Reading "7" and the newline gives the name ":7".
    // False means that a reason has been printed; whatever was opened by then is left to the
    // destructor.
    bool Open()
    {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            return Fail("Xvfb is missing (scripts/setup installs it)");
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return Fail("no pipe");
        server_ = Start({xvfb, "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1280x800x24", "-nolisten",
                         "tcp"},
                        {}, Folder() / "xvfb.log", pipe[1]);
        ::close(pipe[1]);
        // Our copy of the write end is closed by now, so if Xvfb dies the read meets the end of
        // the pipe at once instead of waiting out the poll. The 10 s limit holds for each
        // character, not for the whole number.
        std::string number;
        char c = 0;
        pollfd wait{pipe[0], POLLIN, 0};
        while (::poll(&wait, 1, 10000) > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        if (number.empty())
            return Fail("Xvfb did not start");
        name_ = ":" + number;
        // xcb_connect returns a connection object even when it fails, so the error is asked for
        // separately, and the object still has to be disconnected.
        connection_ = xcb_connect(name_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            return Fail("no connection to Xvfb");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Asks the server to report changes to the root's direct children, maps among them. The
        // flush sends the request now; left in the buffer, it could reach the server after the
        // first program had mapped its window.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        return true;
    }

    ~Display()
    {
        // The connection closes before its server is stopped. Both steps also work after an Open
        // that failed early, as the members start as null and -1.
        if (connection_)
            xcb_disconnect(connection_);
        Stop(server_);
    }

    const std::string& Name() const { return name_; }

    // Throws away the events queued so far. Call it before each start, or a map left over from the
    // previous program would be taken for the new one's and give far too short a time.
    void Forget()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // The first top-level window a client maps (override-redirect popups
    // aside), waiting while `alive` holds, at most `limit`.
    std::optional<std::pair<Clock::time_point, xcb_window_t>> NextMap(Clock::duration limit,
                                                                      const std::function<bool()>& alive)
    {
        const auto deadline = Clock::now() + limit;
        pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
        // Queued events are drained before each poll, because xcb may already have read them off
        // the socket, where poll would no longer see them. The poll wakes as soon as data comes
        // and otherwise after 20 ms, so a program that ends early is noticed long before `limit`.
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The time is taken before the event is examined, so the decoding is not counted.
                const auto now = Clock::now();
                std::optional<xcb_window_t> mapped;
                // The top bit marks events sent by another client; masking it off leaves the event
                // type.
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect)
                        mapped = map->window;
                }
                // xcb hands over events that the caller must free, so the window id was copied out
                // first.
                std::free(event);
                if (mapped)
                    return std::pair{now, *mapped};
            }
            if (xcb_connection_has_error(connection_) || !alive())
                return std::nullopt;
            ::poll(&wait, 1, 20);
        }
        return std::nullopt;
    }

    // Its size and title, to show which window was timed.
    std::string Describe(xcb_window_t window)
    {
        // Waits for the server's answer. There is none when the window is already gone, and "?"
        // stands in for the size.
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!reply)
            return "?";
        std::string size = std::to_string(reply->width) + " x " + std::to_string(reply->height);
        std::free(reply);
        // The length of 64 counts 32-bit units, so at most 256 bytes of the title are fetched. The
        // value has no closing null, hence the explicit length below.
        xcb_get_property_reply_t* title = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        if (title) {
            size += " \"" + std::string(static_cast<const char*>(xcb_get_property_value(title)),
                                        xcb_get_property_value_length(title)) + "\"";
            std::free(title);
        }
        return size;
    }

private:
    // Returns false so that Open can print the reason and leave in one statement.
    bool Fail(const char* why)
    {
        std::printf("startup: %s\n", why);
        return false;
    }

    pid_t server_ = -1;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
};

// Benchmark functions receive only their state, so they reach the display through this pointer.
// main sets it before the first launch and clears it before the Display is destroyed.
Display* TheDisplay = nullptr;

// Reads a line such as "VmRSS:   51200 kB": strtol skips the blanks after the colon and stops at
// the unit, giving 51200. A process that has ended has no such line, and the result is -1.
long ResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Needs TheDisplay set and open. Naming the xcb platform overrides a QT_QPA_PLATFORM of our own
// environment, such as offscreen, under which no window would be mapped.
std::map<std::string, std::string> ChildEnvironment()
{
    return {{"DISPLAY", TheDisplay->Name()}, {"QT_QPA_PLATFORM", "xcb"}};
}

// One program to launch and what its launches gave. The first four fields are set before the
// benchmarks run; Started fills the last two.
struct Program {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;   // beside the display's
    std::filesystem::path settings;   // put back before each start, when given
    std::string settingsText;
    std::vector<double> residentKib;   // one a repetition, in the order they ran
    std::string firstWindow;
};

// DemoFiles fills the first two and main gives Bare its path. Bare has no settings file, so none
// is written for it.
Program Kavalo, Installed, Bare;

// Makes one launch for each pass of the loop: restore the settings, wait for the first map, then
// wait until the memory is due. Only the stretch up to the map is reported as time, so the wait
// for the memory reading does not count. After SkipWithError the loop has to be left, and the
// child is stopped on each path out.
void Started(benchmark::State& state, Program& program)
{
    for (auto _ : state) {
        if (!program.settings.empty())
            ReplaceFileAtomically(program.settings, program.settingsText);
        // Old events go before the clock starts, so that draining them is not part of the measured
        // time.
        TheDisplay->Forget();
        const auto start = Clock::now();
        std::map<std::string, std::string> environment = ChildEnvironment();
        // insert keeps entries that are already there, so a Program cannot replace the display's
        // own variables.
        environment.insert(program.environment.begin(), program.environment.end());
        const pid_t child = Start(program.arguments, environment, Folder() / "programs.log");
        const auto mapped = TheDisplay->NextMap(30s, [&] { return ::waitpid(child, nullptr, WNOHANG) == 0; });
        if (!mapped) {
            Stop(child);
            state.SkipWithError("no window was mapped (see programs.log in the bench folder)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(mapped->first - start).count());
        if (program.firstWindow.empty())
            program.firstWindow = TheDisplay->Describe(mapped->second);
        // The wait runs from the start of the process, not from the map, so a slow and a fast
        // program are read at the same age. If the map came later than that, this returns at once.
        std::this_thread::sleep_until(start + MemoryAfter);
        const long kib = ResidentKib(child);
        Stop(child);
        // ResidentKib gives -1 for a program that ended after showing its window; such a value
        // must not enter the medians.
        if (kib <= 0) {
            state.SkipWithError("the program ended before its memory was read");
            break;
        }
        program.residentKib.push_back(static_cast<double>(kib));
        state.counters["RSS_MiB"] = kib / 1024.0;
    }
}

// PrintRatios looks up samples by these function names as text. Renaming one here without changing
// it there leaves the ratio without samples, and PrintRatio then prints nothing.
void kavalo_start(benchmark::State& state) { Started(state, Kavalo); }
void kavalo_installed_start(benchmark::State& state) { Started(state, Installed); }
void bare_window_start(benchmark::State& state) { Started(state, Bare); }

// One iteration makes each repetition a single launch, where the library would otherwise choose
// the number itself. With manual time, the reporter receives what SetIterationTime was given
// instead of the length of the whole loop.
BENCHMARK(kavalo_start)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(kavalo_installed_start)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bare_window_start)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A program folder with Kavalo and its files; `files` writes them inside.
std::filesystem::path MakeProgramFolder(const std::string& name, const std::function<void()>& files)
{
    // The name must be new within this run, since copy_file fails with an exception when the
    // target exists. While `files` runs, the program folder is this one, so path functions such as
    // DayFile point inside it; afterwards the override ends.
    const std::filesystem::path folder = Folder() / name;
    std::filesystem::create_directories(folder / "data");
    std::filesystem::copy_file(KAVALO_PROGRAM, folder / "kavalo");
    ScopedProgramFolderForTests programFolder(folder);
    files();
    return folder;
}

// True only when the feed program exits by itself with status 0; death by a signal counts as
// failure.
bool RunFeed(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{KAVALO_FEED_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    int status = 0;
    return ::waitpid(Start(all, {}, Folder() / "feed.log"), &status, 0) > 0 && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The demo files as a download leaves them: the day texts stored with the
// program's own conversion, beside the demo settings.
bool DemoFiles()
{
    const std::filesystem::path web = Folder() / "web";
    const std::filesystem::path folder = MakeProgramFolder("demo", [] {});
    if (!RunFeed({"demo", web.string()}) || !RunFeed({"settings", (folder / "data.ini").string()}))
        return false;
    // Each text keeps its stem: a.txt is stored as data/a.ini. Counting them lets the function
    // fail when the feed wrote none, instead of timing Kavalo without programmes.
    int days = 0;
    for (const auto& entry : std::filesystem::directory_iterator(web)) {
        if (entry.path().extension() != ".txt")
            continue;
        ReplaceFileAtomically(folder / "data" / (entry.path().stem().string() + ".ini"),
                              StoredDayText(ReadAll(entry.path())));
        ++days;
    }
    Kavalo.arguments = {(folder / "kavalo").string()};
    Kavalo.settings = folder / "data.ini";
    // Kept as text because Started writes it back before each launch, so that changes made by one
    // run do not reach the next.
    Kavalo.settingsText = ReadAll(Kavalo.settings);

    // The same files laid out as an install leaves them: the program in
    // <prefix>/bin with <prefix>/share/kavalo/installed (the default install
    // folders), the files in the user's data folder.
    const std::filesystem::path prefix = Folder() / "installed";
    // XDG_DATA_HOME and HOME are pointed into the bench folder below, so the installed copy works
    // on these files and not on those of the user running the benchmark.
    const std::filesystem::path userData = Folder() / "user-data";
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share" / "kavalo");
    std::filesystem::copy_file(KAVALO_PROGRAM, prefix / "bin" / "kavalo");
    ReplaceFileAtomically(prefix / "share" / "kavalo" / "installed", "");
    std::filesystem::create_directories(userData / "Kavalo");
    std::filesystem::copy(folder / "data", userData / "Kavalo" / "data", std::filesystem::copy_options::recursive);
    Installed.arguments = {(prefix / "bin" / "kavalo").string()};
    Installed.environment = {{"XDG_DATA_HOME", userData.string()}, {"HOME", Folder().string()}};
    // Only the data folder has been copied, so this file does not exist yet; Started creates it
    // from settingsText before the first launch.
    Installed.settings = userData / "Kavalo" / "data.ini";
    Installed.settingsText = Kavalo.settingsText;
    return days > 0;
}

// strace -c's table: calls by system call, "total" among them.
std::map<std::string, long> CallsIn(const std::filesystem::path& summary)
{
    // The errors column is blank for a call without failures, so a row has five or six words, with
    // the count fourth in both: "50.00 0.000100 10 10 3 statx" gives 10 for statx. The heading
    // splits into seven words and the dashed lines have no digit there, so both are passed over. A
    // missing file gives an empty map.
    std::map<std::string, long> calls;
    std::ifstream in(summary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // % time, seconds, usecs/call, calls, [errors,] name
        if ((words.size() == 5 || words.size() == 6) && std::isdigit(static_cast<unsigned char>(words[3][0])))
            calls[words.back()] = std::strtol(words[3].c_str(), nullptr, 10);
    }
    return calls;
}

// The stat() family of calls Kavalo makes idle, counted for `seconds` once
// its start has settled, with the large files of 53 channels.
void PrintIdleChecks(int seconds)
{
    const std::string strace = FindProgram("strace");
    if (strace.empty()) {
        std::printf("\nidle checks: strace is missing (scripts/setup installs it)\n");
        return;
    }
    const std::filesystem::path folder = MakeProgramFolder("large", [] {
        const std::string day = LargeDayText();
        // The three dates can differ or coincide depending on the hour. Each gets a file, and a
        // repeated date merely writes the same one again.
        for (const QDate date : {BroadcastDate(OnAirCutoffHour), BroadcastDate(ScheduleCutoffHour),
                                 QDate::currentDate()})
            ReplaceFileAtomically(DayFile(date), day);
        ReplaceFileAtomically(SettingsFile(), LargeSettingsText());
    });
    TheDisplay->Forget();
    const pid_t child = Start({(folder / "kavalo").string()}, ChildEnvironment(), Folder() / "programs.log");
    // Asking also reaps the child once it has ended, so the answer stays false from then on.
    const auto alive = [&] { return ::waitpid(child, nullptr, WNOHANG) == 0; };
    if (!TheDisplay->NextMap(30s, alive)) {
        Stop(child);
        std::printf("\nidle checks: Kavalo showed no window\n");
        return;
    }
    std::this_thread::sleep_for(MemoryAfter);   // past the check at 2 s
    const std::filesystem::path summary = Folder() / "strace.txt";
    // Attaches to the running process, so calls made during its start are left out; -f takes in
    // its other threads as well.
    const pid_t tracer = Start({strace, "-f", "-c", "-o", summary.string(), "-e",
                                "trace=stat,lstat,fstat,newfstatat,statx", "-p",
                                std::to_string(child)},
                               {}, Folder() / "strace.log");
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    ::kill(tracer, SIGINT);   // strace detaches and writes its table
    // The table is written as strace ends, so it may be read only after this wait.
    int status = 0;
    ::waitpid(tracer, &status, 0);
    const bool running = alive();
    Stop(child);
    // strace writes no table when nothing was called.
    std::map<std::string, long> calls = CallsIn(summary);
    // An empty table can mean that no call was made or that strace never attached. Its log tells
    // the two apart, so a refused attach is not printed as a count of zero.
    const bool attached = ReadAll(Folder() / "strace.log").find("attached") != std::string::npos;
    if (!running || !attached) {
        std::printf("\nidle checks: no count (%s)\n", running ? "strace could not attach" : "Kavalo ended meanwhile");
        std::fputs(ReadAll(Folder() / "strace.log").c_str(), stdout);
        return;
    }
    // Supplies the zero for a run without calls, as `at` below would throw if there were no total.
    calls.try_emplace("total", 0);
    std::printf("\nidle, %d channels, traced %d s after the start had settled:\n", LargeChannelCount, seconds);
    for (const auto& [name, count] : calls)
        if (name != "total")
            std::printf("  %-12s %6ld\n", name.c_str(), count);
    // Scales the count to a minute: 30 calls in 120 s print as 15. `seconds` must not be 0, which
    // main sees to.
    std::printf("stat() family a minute: %.0f\n", calls.at("total") * 60.0 / seconds);
}

// Prints nothing when kavalo_start has no samples, as when a filter on the command line left it
// out. Other programs may be missing too: their ratios come out empty and PrintRatio skips them.
void PrintRatios(const RecordingReporter& reporter)
{
    const std::size_t runs = reporter.Samples("kavalo_start").size();
    if (runs == 0)
        return;
    std::printf("\nfirst window: Kavalo %s, bare %s\n", Kavalo.firstWindow.c_str(), Bare.firstWindow.c_str());
    std::printf("to the first window mapped: Kavalo %.0f ms, bare %.0f ms (medians)\n",
                reporter.At("kavalo_start") * 1e3, reporter.At("bare_window_start") * 1e3);
    // The ratio is taken repetition by repetition and then its median, so it need not equal the
    // quotient of the medians above. Kavalo at 60 and 90 ms against 50 and 60 ms gives 1.20 and
    // 1.50, so 1.35, while the medians 75 and 55 give 1.36.
    PrintRatio("start to window mapped, Kavalo / bare", reporter.RatioOf("kavalo_start", "bare_window_start"), 1.3,
               runs);
    const double kavalo = Median(Kavalo.residentKib), bare = Median(Bare.residentKib);
    if (kavalo > 0 && bare > 0) {
        std::printf("resident 5 s after start: Kavalo %.1f MiB, bare %.1f MiB (medians), %+.1f MiB\n",
                    kavalo / 1024, bare / 1024, (kavalo - bare) / 1024);
        PrintRatio("resident memory, Kavalo / bare", RatioOf(Kavalo.residentKib, Bare.residentKib), 1.15,
                   Kavalo.residentKib.size());
    }
    PrintRatio("installed: start to window mapped, Kavalo / bare",
               reporter.RatioOf("kavalo_installed_start", "bare_window_start"), 1.3, runs);
    if (Median(Installed.residentKib) > 0 && bare > 0)
        PrintRatio("installed: resident memory, Kavalo / bare", RatioOf(Installed.residentKib, Bare.residentKib),
                   1.15, Installed.residentKib.size());
}

} // namespace
} // namespace kavalo::bench

int main(int argc, char** argv)
{
    using namespace kavalo::bench;
    QCoreApplication app(argc, argv);
    // Each run takes over 5 s; seven of each.
    std::vector<char*> arguments = WithRepetitions(argc, argv, 7);
    // Leaves out the closing null pointer, which is not an argument. Initialize then removes the
    // flags it knows and lowers the count, so what remains beyond the program name is unrecognized
    // and ends the run before a folder is made.
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    // The process id in the name keeps two benchmarks running at once out of each other's files.
    Folder() = std::filesystem::temp_directory_path() / ("kavalo-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder());
    int status = 0;
    {
        // The inner block ends the Display, and with it Xvfb, before the folder holding its log is
        // removed. The early return below skips the removal, so the logs it names can still be
        // read.
        Display display;
        TheDisplay = &display;
        if (!display.Open() || !DemoFiles()) {
            std::printf("startup: could not prepare (logs in %s)\n", Folder().c_str());
            return 1;
        }
        Bare.arguments = {KAVALO_BARE_WINDOW};
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        PrintRatios(reporter);
        // Unset means 60 s. Text that is not a number reads as 0 and is raised to 1, which keeps
        // the division in PrintIdleChecks valid.
        const char* seconds = std::getenv("KAVALO_BENCH_IDLE_SECONDS");
        PrintIdleChecks(seconds ? std::max(1, std::atoi(seconds)) : 60);
        TheDisplay = nullptr;
    }
    // With an error code, remove_all reports a failure there instead of throwing, so leftover
    // files do not turn a finished run into a crash.
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return status;
}
