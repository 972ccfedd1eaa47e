#include "data/inifile.h"

#include "data/iniedit.h"
#include "data/iniparsecache.h"
#include "data/wholenumber.h"

#include <optional>

namespace kavalo {

// ---- IniFile ---------------------------------------------------------------

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)), view_(std::make_shared<View>()) {}

const ParsedIni& IniFile::Parsed() const
{
    ParseCache& cache = SharedParseCache();
    const unsigned long long writes = cache.Writes();
    View& view = *view_;
    if (!view.parsed || writes != view.writesSeen) {
        // Counted before the look, so a write made meanwhile is looked for again.
        view.writesSeen = writes;
        view.parsed = cache.Get(file_);
    }
    return *view.parsed;
}

std::shared_ptr<const ParsedIni> IniFile::Content() const
{
    Parsed();
    return view_->parsed;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    return std::string(Parsed().Find(section, key).value_or(def));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    const std::optional<std::string_view> value = Parsed().Find(section, key);
    return value ? ParseWholeNumber(*value).value_or(def) : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    IniBatch batch(*this);
    batch.WriteString(section, key, value);
    batch.Commit();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) const
{
    WriteString(section, key, std::to_string(value));
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [name, value] : Parsed().SectionValues(section))
        values.emplace_back(name, value);
    return values;
}

void IniFile::ForgetCachedFilesForTests() { SharedParseCache().Clear(); }

std::size_t IniFile::CachedFileCountForTests() { return SharedParseCache().Count(); }

// ---- IniBatch --------------------------------------------------------------

IniBatch::IniBatch(const IniFile& file) : file_(file.Path())
{
    try {
        std::optional<std::string> current = ReadFileForRewrite(file_);
        existed_ = current.has_value();
        content_ = current ? std::move(*current) : std::string();
        original_ = content_;
    } catch (const IniWriteError& error) {
        // Raised at Commit, where callers expect a write to fail.
        readError_ = error.what();
    }
}

void IniBatch::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!pending_.empty() && section != pendingSection_)
        ApplyPending();
    pendingSection_ = section;
    pending_.emplace_back(key, value);
}

void IniBatch::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniBatch::Commit()
{
    if (!readError_.empty())
        throw IniWriteError(readError_);
    ApplyPending();
    // A store of values the file already holds costs a flush to disk and
    // gains nothing; the file stays as it is, its stamp too.
    if (existed_ && content_ == original_)
        return;
    ReplaceFileAtomically(file_, content_);
    // The next read need not parse what was just written; the batch keeps
    // its own copy, as it may be committed again after more writes.
    SharedParseCache().Remember(file_, content_);
    original_ = content_;
    existed_ = true;
}

void IniBatch::ApplyPending()
{
    content_ = WithIniValues(std::move(content_), pendingSection_, pending_);
    pending_.clear();
}

} // namespace kavalo
