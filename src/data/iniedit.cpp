#include "data/iniedit.h"

#include "data/inilines.h"

#include <optional>

namespace kavalo {

std::string WithIniValue(std::string content, std::string_view section, std::string_view key,
                         std::string_view value)
{
    // Names are matched trimmed, as they are read.
    section = TrimBlanks(section);
    key = TrimBlanks(key);

    // A line end inside a value would start new lines in the file.
    std::string oneLine(value);
    for (char& c : oneLine)
        if (c == '\r' || c == '\n')
            c = ' ';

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

} // namespace kavalo
