#pragma once

// The texts of a listing as a day text carries them: one line, no field
// separator, and an entry no longer than one read of the INI layer returns.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace kavalo::feed {

// A "|" would split the entry, so it becomes this (Windows-1257 has it).
inline constexpr char16_t FieldSeparatorStandIn = u'\u00A6';   // ¦

// The most bytes of an entry (the value of "k=") that a read returns.
inline constexpr qsizetype MaxEntryBytes = 2047;

// Line breaks, tabs, control characters and runs of blanks become one
// space, the ends are trimmed, and "|" becomes FieldSeparatorStandIn.
QString CleanText(QStringView text);

// CleanText of a text that comes in pieces (an element's text around an
// entity or a comment), kept in Windows-1257 while every character fits:
// one pass, straight from the XML reader's buffer.
class TextCleaner {
public:
    void Clear();
    void Feed(QStringView piece);

    bool Single() const { return single_; }
    const std::string& Bytes() const { return bytes_; }   // when Single()
    QString Text() const;
    bool Empty() const { return !any_; }
    // Bytes of the text kept: Windows-1257 while Single(), else UTF-8 (at
    // most; three for each UTF-16 unit).
    qsizetype SizeAtMost() const;
    // Cuts the text to at most maxBytes of either encoding, at a character's
    // end, with "…" for what is left out; nothing when it fits.
    void Limit(qsizetype maxBytes);

private:
    void Put(char16_t c);

    std::string bytes_;
    QString wide_;   // once a character does not fit
    bool single_ = true;
    bool blank_ = false;
    bool any_ = false;
};

// How many bytes a text takes in the day text's encoding.
enum class ByteWidth {
    Single,   // Windows-1257: one byte a character
    Utf8,
};
qsizetype ByteLength(QStringView text, ByteWidth width);

// The text when it fits in `maxBytes`, else its start up to a word end
// followed by "..." within `maxBytes` (at a character's end when one word
// alone is longer than half of it). Never splits a character.
QString CutToBytes(const QString& text, qsizetype maxBytes, ByteWidth width);

// "hh:nn|title|description", the title and the description cut so that the
// whole takes at most MaxEntryBytes.
QString EntryText(QStringView time, const QString& title, const QString& description, ByteWidth width);

// A description with the sub-title and the episode in front, joined as
// sentences: "Kadunud ratas. Hooaeg 2, osa 5. Tartu maja elanikud ...".
QString JoinSentences(std::initializer_list<QStringView> pieces);

// XMLTV's episode number in words. "xmltv_ns" counts from zero and may give
// totals ("1 . 4/12 . 0/2" is season 2, episode 5 of 12, part 1 of 2);
// "onscreen" and other systems are shown as written. Empty when there is
// nothing readable.
QString EpisodeText(QStringView system, QStringView number);

// Windows-1257 for the day texts, fast enough for a listing of hundreds of
// megabytes, with the program's own code page (src/data/codepage.h) as its
// table. False when a character does not fit; `out` then holds a part.
bool AppendSingleBytes(QStringView text, std::string& out);
// Windows-1257 bytes as UTF-8, and as text.
void AppendUtf8OfSingleBytes(std::string_view bytes, std::string& out);
qsizetype Utf8LengthOfSingleBytes(std::string_view bytes);
QString TextOfSingleBytes(std::string_view bytes);

} // namespace kavalo::feed
