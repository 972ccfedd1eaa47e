#include "update/dayfilereceiver.h"

#include "data/iniparsecache.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kavalo {
namespace {

// Written in pieces of this much: few calls, and the disk gets them soon.
constexpr std::size_t WriteStep = std::size_t{1} << 20;

// Asks Linux to back a large buffer with huge pages where it can: filling
// 60 MB page by page costs some 15,000 page faults, which took as long as
// the conversion itself. Only a hint; memory that is never touched still
// takes none.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (start + size) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace

DayFileReceiver::DayFileReceiver(std::filesystem::path file) : file_(std::move(file))
{
    replacement_.emplace(file_);
}

DayFileReceiver::~DayFileReceiver() = default;

void DayFileReceiver::Begin(std::size_t statedLength)
{
    if (builder_) {
        // A second answer: what was written is not its start. The day is
        // written out whole at the end instead.
        replacement_.reset();
        stored_.clear();
        written_ = 0;
    }
    // Room for the CRs of lines of a few dozen bytes, so the text is not
    // moved while it grows.
    if (statedLength > 0) {
        stored_.reserve(statedLength + statedLength / 16 + 2);
        AdviseHugePages(stored_.data(), stored_.capacity());
    }
    builder_.emplace(stored_);
}

void DayFileReceiver::Take(std::string_view piece)
{
    builder_->Append(piece);
    if (stored_.size() - written_ >= WriteStep)
        WriteOut();
}

void DayFileReceiver::WriteOut()
{
    if (replacement_ && !replacement_->Write(std::string_view(stored_).substr(written_)))
        replacement_.reset();   // Store writes it the usual way and tells the failure
    written_ = stored_.size();
}

std::string DayFileReceiver::Finish()
{
    if (!builder_)
        Begin(0);   // no body came: the day is the stored form of nothing
    builder_->Finish();
    isDay_ = kavalo::IsDaySchedule(stored_);
    if (!isDay_) {
        // A login page or noise: the old day file stays, and nothing of
        // this is left on the disk.
        replacement_.reset();
    } else {
        WriteOut();
        // The disk and the parse take about as long: side by side.
        std::thread flushing;
        if (replacement_) {
            try {
                flushing = std::thread([this] { PutInPlace(); });
            } catch (const std::system_error&) {
                PutInPlace();
            }
        }
        struct Joining {
            std::thread& thread;
            ~Joining()
            {
                if (thread.joinable())
                    thread.join();
            }
        } joining{flushing};
        try {
            parsed_ = ParseIni(std::move(stored_));
        } catch (const std::bad_alloc&) {
            // The day may be in place by now: the cache reads it from the
            // file when it is next asked.
            parsed_.reset();
        }
    }
    finished_ = true;
    return {};
}

// Flushed and renamed over the day file before the GUI thread hears of it.
// Anything that fails here is done again the usual way by Store, on the GUI
// thread, whose failure is then told: nothing may leave this thread.
void DayFileReceiver::PutInPlace()
{
    try {
        if (replacement_->Flush()) {
            replacement_->Commit();
            placed_ = true;
        }
    } catch (...) {
    }
    replacement_.reset();
}

void DayFileReceiver::Store()
{
    replacement_.reset();
    if (!placed_) {
        if (!parsed_)
            throw FileWriteError("Faili " + file_.string() + " ei saa kirjutada: " + std::strerror(ENOMEM));
        ReplaceFileAtomically(file_, parsed_->Content());
    }
    // The rebuild that follows reads the day from these bytes, not from the
    // disk.
    if (parsed_)
        SharedParseCache().Remember(file_, parsed_);
}

} // namespace kavalo
