#pragma once

#include "update/httpget.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kavalo {

// An XMLTV source's document written to a temporary file beside the days
// while it arrives, on the transfer's thread, so that it is never whole in
// memory and may be up to 1 GiB. The file is held (no sweep takes it) and
// removed with this object; its size and a checksum tell the same document
// again where a server gives no validators.
class DocumentReceiver : public BodyReceiver {
public:
    // Made on the GUI thread before the transfer starts; the temporary is
    // made beside `name` when the body begins.
    explicit DocumentReceiver(std::filesystem::path name);
    ~DocumentReceiver() override;
    DocumentReceiver(const DocumentReceiver&) = delete;
    DocumentReceiver& operator=(const DocumentReceiver&) = delete;

    void Begin(std::size_t statedLength) override;
    void Take(std::string_view piece) override;
    std::string Finish() override;
    std::size_t MaxBytes() const override;

    // Back on the GUI thread once the transfer's event has come.
    bool Finished() const { return finished_; }
    // Why the body could not be written, empty when it was.
    const std::string& WriteFailure() const { return failure_; }
    const std::string& Path() const { return path_; }
    std::uint64_t Bytes() const { return bytes_; }
    std::uint32_t Checksum() const { return checksum_; }

private:
    std::filesystem::path name_;
    std::string path_;
    int fd_ = -1;
    std::string failure_;
    std::uint64_t bytes_ = 0;
    std::uint32_t checksum_ = 0;
    bool finished_ = false;
};

} // namespace kavalo
