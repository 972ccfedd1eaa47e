#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kavalo {

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// Bytes from a file as text for a widget: valid UTF-8 that holds non-ASCII
// bytes is UTF-8 (a byte order mark at its start included), anything else is
// Windows-1257, the Estonian ANSI code page.
QString DecodeText(std::string_view bytes);

// Typed text as bytes for a file: Windows-1257 when every character fits and
// those bytes read back as the same text, otherwise UTF-8. So for every text,
// DecodeText(EncodeText(text)) is the text.
std::string EncodeText(const QString& text);

// Windows-1257 only; characters it lacks become '?'. For the day texts the
// schedule server side writes.
std::string EncodeWindows1257(const QString& text);

} // namespace kavalo
