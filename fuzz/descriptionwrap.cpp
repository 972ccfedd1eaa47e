// Wrapping a description into balloon lines: no character is lost but the
// spaces the lines break at, a line runs past the line length only up to
// its first space from there, and no line splits a character. The first
// byte of the input is the line length (as a signed byte), the rest is the
// description in UTF-8.

#include "support/check.h"
#include "ui/descriptionwrap.h"

#include <QString>
#include <QStringList>

using namespace kavalo;

namespace {

bool HasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int lineLength = static_cast<signed char>(data[0]);
    const QString description =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QStringList lines = WrapDescription(description, lineLength);

    if (lineLength <= 0) {
        FUZZ_CHECK(lines == QStringList{description});
        return 0;
    }
    // The lines one after another are the description less some spaces,
    // at most one for each break.
    const QString joined = lines.join(QString());
    qsizetype at = 0;
    qsizetype dropped = 0;
    for (const QChar c : description) {
        if (at < joined.size() && joined[at] == c)
            ++at;
        else if (c == u' ')
            ++dropped;
        else
            fuzz::Fail("a character other than a space is lost", __FILE__, __LINE__);
    }
    FUZZ_CHECK(at == joined.size());
    FUZZ_CHECK(dropped <= lines.size() - 1);

    for (const QString& line : lines) {
        // A pair of surrogates is one character, longer than a length of 1.
        const bool onePair = line.size() == 2 && line[0].isHighSurrogate() && line[1].isLowSurrogate();
        if (line.size() > lineLength && !onePair)
            FUZZ_CHECK(line.indexOf(u' ', lineLength - 1) == -1);
        FUZZ_CHECK(!HasLoneSurrogate(line));
    }
    return 0;
}
