#include "data/iniedit.h"

#include "data/inilines.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace kavalo {
namespace {

// A line end inside a value would start new lines in the file.
std::string OneLine(std::string_view value)
{
    std::string oneLine(value);
    for (char& c : oneLine)
        if (c == '\r' || c == '\n')
            c = ' ';
    return oneLine;
}

// Names whose written line reads back under the same name. Writing any
// other may add a line that the next write does not find.
bool ReadsBackAsSection(std::string_view section) { return section.find_first_of("]\r\n") == std::string_view::npos; }

bool ReadsBackAsKey(std::string_view key)
{
    return key.find_first_of("=\r\n") == std::string_view::npos && !key.starts_with(';') && !key.starts_with('[');
}

} // namespace

std::string WithIniValue(std::string content, std::string_view section, std::string_view key,
                         std::string_view value)
{
    // Names are matched trimmed, as they are read.
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    const std::string oneLine = OneLine(value);

    bool inSection = false;
    bool sectionFound = false;
    std::optional<std::size_t> insertAt;   // end of the section's last key line, or of its header
    std::optional<IniLine> keyLine;
    std::size_t keyValueBegin = 0;
    ForEachIniLine(content, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section) {
            if (inSection)
                return false;   // left the first matching section
            if (EqualNoCase(p.name, section)) {
                inSection = sectionFound = true;
                insertAt = line.end;
            }
        } else if (p.kind == IniLineKind::Key && inSection) {
            if (EqualNoCase(p.name, key)) {
                keyLine = line;
                keyValueBegin = p.valueBegin;
                return false;
            }
            insertAt = line.end;
        }
        return true;
    });

    if (keyLine) {
        const std::size_t from = keyLine->begin + keyValueBegin;
        const std::size_t to = keyLine->begin + keyLine->text.size();
        content.replace(from, to - from, oneLine);
        return content;
    }
    const std::string keyText = std::string(key) + "=" + oneLine + "\r\n";
    if (sectionFound) {
        std::string insertion = keyText;
        // The line we insert after may be the file's last, without a line end.
        const std::size_t at = *insertAt;
        if (at > 0 && content[at - 1] != '\n' && content[at - 1] != '\r')
            insertion.insert(0, "\r\n");
        content.insert(at, insertion);
        return content;
    }
    if (!content.empty() && !content.ends_with("\r\n"))
        content += "\r\n";
    content += "[" + std::string(section) + "]\r\n" + keyText;
    return content;
}

std::string WithIniValues(std::string content, std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& values)
{
    section = TrimBlanks(section);
    const bool readBack = ReadsBackAsSection(section) && std::all_of(values.begin(), values.end(), [](const auto& v) {
                              return ReadsBackAsKey(TrimBlanks(v.first));
                          });
    if (!readBack) {
        // A name that does not read back makes each write see the lines the
        // one before added; only doing them in turn gives the same bytes.
        for (const auto& [key, value] : values)
            content = WithIniValue(std::move(content), section, key, value);
        return content;
    }

    // Each key once, in the order of its first write, with its last value:
    // a key written again finds the line the first write left.
    struct Key {
        std::string_view name;
        std::string value;
        bool found = false;
    };
    std::vector<Key> keys;
    std::map<std::string, std::size_t, NoCaseLess> index;
    for (const auto& [key, value] : values) {
        const std::string_view name = TrimBlanks(key);
        const auto [it, added] = index.try_emplace(std::string(name), keys.size());
        if (added)
            keys.push_back({name, OneLine(value)});
        else
            keys[it->second].value = OneLine(value);
    }
    if (keys.empty())
        return content;

    struct Replacement {
        std::size_t from, to, key;
    };
    std::vector<Replacement> replacements;   // in the order of the file
    bool inSection = false;
    bool sectionFound = false;
    std::size_t insertAt = 0;   // end of the section's last key line, or of its header
    ForEachIniLine(content, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section) {
            if (inSection)
                return false;
            if (EqualNoCase(p.name, section)) {
                inSection = sectionFound = true;
                insertAt = line.end;
            }
        } else if (p.kind == IniLineKind::Key && inSection) {
            // Only the first of two equal keys is written.
            const auto it = index.find(p.name);
            if (it != index.end() && !keys[it->second].found) {
                keys[it->second].found = true;
                replacements.push_back({line.begin + p.valueBegin, line.begin + line.text.size(), it->second});
            }
            insertAt = line.end;
        }
        return true;
    });

    std::string newLines;
    for (const Key& key : keys)
        if (!key.found)
            ((newLines += key.name) += '=') += key.value + "\r\n";

    if (!sectionFound) {
        if (!content.empty() && !content.ends_with("\r\n"))
            content += "\r\n";
        content += "[" + std::string(section) + "]\r\n" + newLines;
        return content;
    }
    std::string result;
    result.reserve(content.size() + newLines.size() + 2);
    std::size_t at = 0;
    for (const Replacement& r : replacements) {
        result.append(content, at, r.from - at);
        result += keys[r.key].value;
        at = r.to;
    }
    // Every replaced line lies before the section's last key line ends.
    if (!newLines.empty()) {
        result.append(content, at, insertAt - at);
        at = insertAt;
        if (at > 0 && content[at - 1] != '\n' && content[at - 1] != '\r')
            result += "\r\n";
        result += newLines;
    }
    result.append(content, at);
    return result;
}

std::string WithoutIniKeys(const std::string& content, std::string_view section, const std::vector<std::string>& keys)
{
    const std::set<std::string_view, NoCaseLess> gone(keys.begin(), keys.end());
    section = TrimBlanks(section);
    std::string kept;
    kept.reserve(content.size());
    std::size_t copied = 0;   // content up to here is in `kept`, or left out
    bool inSection = false;
    ForEachIniLine(content, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section) {
            if (inSection)
                return false;   // left the first matching section
            inSection = EqualNoCase(p.name, section);
        } else if (p.kind == IniLineKind::Key && inSection && gone.count(p.name)) {
            kept.append(content, copied, line.begin - copied);
            copied = line.end;
        }
        return true;
    });
    kept.append(content, copied, std::string::npos);
    return kept;
}

} // namespace kavalo
