#pragma once

// Text folded for finding: letters without their marks and in lower case,
// so "onne" finds "Õnne" and "poltsamaa" "Põltsamaa"; words kept apart by
// single blanks. Folded straight from a file's bytes: Windows-1257 through
// a table, UTF-8 in one pass, as DecodeText tells them apart.

#include <QString>
#include <string>
#include <string_view>

namespace kavalo {

// Appends the folded text of the bytes, a blank before it where `out` does
// not end in one. Latin letters lose their marks ("š" "s", "ß" "ss", "ø"
// "o"); other letters and digits stay, in lower case; everything else
// parts words.
void AppendFolded(std::string_view bytes, std::string& out);

std::string FoldBytes(std::string_view bytes);
std::string FoldText(const QString& text);

} // namespace kavalo
