#pragma once

#include <filesystem>
#include <string>

namespace kavalo {

// The temporary file that replaces `file`: .<name>.XXXXXX beside it, as
// mkstemp makes it, open for writing and held by this writer until the
// descriptor is closed, so no sweep removes it meanwhile. `temporary` gets
// its path. Returns -1 with errno set when it cannot be made.
int CreateHeldTemporary(const std::filesystem::path& file, std::string& temporary);

// Removes what writers that are gone (killed between making their temporary
// and the rename) left in the folder: the program's own temporaries,
// .<name>.ini.XXXXXX, that no writer holds. The program writes only INI
// files, so no other name is touched: a user's file or another program's
// stays. One read of the folder; a failure removes nothing and is no error.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// A folder of the program's own for a while (a trial's days):
// .<name>.d.XXXXXX beside `name`, held while this lives (an flock on the
// folder, as a temporary file's) and removed with all it holds when it goes.
// One whose holder was killed is removed by RemoveStaleTemporaries.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::filesystem::path& name);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool Valid() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    // Why it could not be made.
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
    std::string error_;
};

// The same for the program folder and the data folder, at start-up.
void RemoveStaleTemporariesOfTheProgram();

} // namespace kavalo
