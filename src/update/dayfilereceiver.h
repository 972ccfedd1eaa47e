#pragma once

#include "data/atomicfile.h"
#include "data/daytext.h"
#include "update/httpget.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavalo {

class ParsedIni;

// A downloaded day text made into its day file while it arrives, on the
// transfer's thread: converted to the stored form, written to the file's
// replacement and handed to the disk as it comes; once it is all in, checked
// for a day's schedule, then flushed and put in place while it is parsed for
// the cache. The GUI thread then only hands the parsed day to the cache. So
// little of a large day waits for its end, and the GUI thread does not go
// over its bytes at all.
class DayFileReceiver : public BodyReceiver {
public:
    // Made on the GUI thread before the transfer starts.
    explicit DayFileReceiver(std::filesystem::path file);
    ~DayFileReceiver() override;

    void Begin(std::size_t statedLength) override;
    void Take(std::string_view piece) override;
    // Keeps the day itself: the body delivered is empty.
    std::string Finish() override;

    // Back on the GUI thread, once the transfer's event has come. Whether
    // the transfer finished the day here; a client that takes no receiver
    // delivers the body as it came instead.
    bool Finished() const { return finished_; }
    bool IsDaySchedule() const { return isDay_; }
    // Hands the parsed day to the parse cache, once it is in place. Where
    // the file written on the way could not be put in place, the stored
    // bytes are written the usual way first, and that write's failure
    // (FileWriteError) is the one raised.
    void Store();

private:
    void WriteOut();
    void PutInPlace();

    std::filesystem::path file_;
    std::optional<FileReplacement> replacement_;   // while it is written as it arrives
    std::string stored_;
    std::optional<StoredDayTextBuilder> builder_;
    std::size_t written_ = 0;   // of stored_, to the replacement
    bool placed_ = false;   // the day file holds the day
    bool finished_ = false;
    bool isDay_ = false;
    std::shared_ptr<const ParsedIni> parsed_;
};

} // namespace kavalo
