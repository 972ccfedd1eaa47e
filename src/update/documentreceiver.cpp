/*
 * Spools a download to a temporary file as it arrives, keeping a running CRC-32 and byte count.
 * Begin starts a fresh file for each answer, and Take does nothing without one. Errors are kept in
 * failure_, so the transfer runs on while later pieces are dropped.
 */
#include "update/documentreceiver.h"

#include "data/temporaryfiles.h"
#include "xmltv/xmltvbounds.h"

#include <cerrno>
#include <cstring>
#include <zlib.h>

#include <unistd.h>

namespace kavalo {

DocumentReceiver::DocumentReceiver(std::filesystem::path name) : name_(std::move(name)) {}

DocumentReceiver::~DocumentReceiver()
{
    if (fd_ >= 0) {
        ::unlink(path_.c_str());
        ::close(fd_);
    }
}

// When above zero, this replaces the transfer's own body limit.
std::size_t DocumentReceiver::MaxBytes() const { return static_cast<std::size_t>(feed::MaxDocumentBytes); }

void DocumentReceiver::Begin(std::size_t)
{
    // A redirect's answer begins again.
    if (fd_ >= 0) {
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    failure_.clear();
    bytes_ = 0;
    checksum_ = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
    fd_ = CreateHeldTemporary(name_, path_);
    if (fd_ < 0)
        failure_ = name_.string() + ": " + std::strerror(errno);
}

void DocumentReceiver::Take(std::string_view piece)
{
    if (fd_ < 0 || !failure_.empty())
        return;
    // Summed before writing, so checksum_ and bytes_ match the file only while failure_ is empty.
    checksum_ = static_cast<std::uint32_t>(
        ::crc32_z(checksum_, reinterpret_cast<const Bytef*>(piece.data()), piece.size()));
    bytes_ += piece.size();
    while (!piece.empty()) {
        const ssize_t written = ::write(fd_, piece.data(), piece.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failure_ = path_ + ": " + std::strerror(errno);
            return;
        }
        // A short write leaves the rest for the next round: 4 of 10 bytes written leaves 6.
        piece.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string DocumentReceiver::Finish()
{
    // Set even after a failed write; failure_ tells the two apart.
    finished_ = true;
    return {};
}

} // namespace kavalo
