#pragma once

#include "data/atomicfile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavalo {

// A write that the file system refused; what() names the file.
using IniWriteError = FileWriteError;

class ParsedIni;

// Windows private-profile files, byte for byte. Writes replace the file
// atomically. An object is one operation's view of its file: its first read
// checks the file against the parse cache and takes the latest content,
// anyone's; its later reads are served from that content, so one operation
// sees one consistent file and checks it once. Copies of an object share its
// view. After a write by the program itself, through any object, the next
// read looks again. Make a new object for the next operation.
class IniFile {
public:
    explicit IniFile(std::filesystem::path file);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value) const;
    void WriteInteger(std::string_view section, std::string_view key, int value) const;

    // Every key of the section that a read finds, with the value the read
    // gives, in no particular order; none when the section is missing. One
    // look at the file, so a list is read whole without knowing its keys.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

    const std::filesystem::path& Path() const { return file_; }

    // The content this object's reads are served from, looking at the file
    // if no read has yet.
    std::shared_ptr<const ParsedIni> Content() const;

    // Drops every parsed file, so the next read parses from the file.
    static void ForgetCachedFilesForTests();
    static std::size_t CachedFileCountForTests();

private:
    const ParsedIni& Parsed() const;

    struct View {
        std::shared_ptr<const ParsedIni> parsed;   // the content taken at the first read
        unsigned long long writesSeen = 0;         // the program's writes when it was taken
    };

    std::filesystem::path file_;
    std::shared_ptr<View> view_;
};

// Many writes to one file, replacing it once at Commit(): a crash leaves
// either the old content or all of the new. The writes give the bytes that
// single writes one after another would; those to one section in a row are
// made in one pass, so a batch of thousands of keys stays quick. A batch
// that leaves every byte as it was leaves the file alone.
class IniBatch {
public:
    explicit IniBatch(const IniFile& file);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void Commit();   // raises IniWriteError

private:
    void ApplyPending();

    std::filesystem::path file_;
    std::string content_;
    std::string original_;   // the content when the batch started
    bool existed_ = false;
    std::string readError_;   // the file is there but could not be read
    std::string pendingSection_;
    std::vector<std::pair<std::string, std::string>> pending_;   // keys of pendingSection_, in order
};

} // namespace kavalo
