// The schedule server's side: writes day texts for a static web server.
//   kavalo-feed demo DIR                    demo day texts for yesterday, today, tomorrow
//   kavalo-feed settings FILE               a settings file choosing some demo channels
//   kavalo-feed xmltv [options] INPUT DIR   day texts from an XMLTV listing
#include "demoday.h"
#include "xmltv/xmltvfeed.h"

#include "data/atomicfile.h"

#include <QCoreApplication>
#include <QDate>
#include <QTimeZone>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// Goes to standard error after a refused command line and to standard output below Help, so a
// changed command or option has to be changed here, in Help and in the parsing.
const char* const Usage =
    "usage: kavalo-feed demo DIR        write demo day texts yyyy-mm-dd.txt for\n"
    "                                   yesterday, today and tomorrow into DIR\n"
    "       kavalo-feed settings FILE   write a settings file choosing demo channels\n"
    "       kavalo-feed xmltv [--channels FILE] [--lang LIST] [--time-zone ZONE] INPUT DIR\n"
    "                                   write day texts from an XMLTV listing\n"
    "       kavalo-feed --help          explain all of it\n";

// Printed with fputs, so a percent sign in it is plain text. The bytes \xc2\xa6 are the broken bar
// in UTF-8; a hex escape takes in every hex digit that follows, so a digit or a letter a to f put
// right behind it would break the character.
const char* const Help =
    "kavalo-feed writes the day texts that Kavalo fetches from its schedule server:\n"
    "one file yyyy-mm-dd.txt per broadcast day, for any static web server to serve.\n"
    "\n"
    "kavalo-feed demo DIR\n"
    "    Demo day texts of about ten Estonian channels for yesterday, today and\n"
    "    tomorrow.\n"
    "\n"
    "kavalo-feed settings FILE\n"
    "    A Kavalo settings file (data.ini) that shows some of the demo channels\n"
    "    and fetches without asking.\n"
    "\n"
    "kavalo-feed xmltv [options] INPUT DIR\n"
    "    Reads one XMLTV document, INPUT, a file or - for standard input, plain\n"
    "    or gzip-compressed (known by its first bytes), and writes into DIR one\n"
    "    day text for every broadcast day it covers, each file replaced whole.\n"
    "    The whole document is read before anything is written: malformed XML\n"
    "    gives its line and column, exit status 1, and leaves DIR as it was.\n"
    "\n"
    "    A broadcast day runs from 05:00 to 05:00 local time, as Kavalo's on-air\n"
    "    rows count it. A programme still running at 05:00 opens the next day's\n"
    "    text at 05:00; where nothing runs there is an entry \"Saateid ei ole\";\n"
    "    of overlapping programmes the one that started later is on air, and\n"
    "    the other goes on after it if it is still running. Every programme of\n"
    "    a day is kept, however many a channel has.\n"
    "\n"
    "    Times: XMLTV's YYYYMMDDhhmmss and its shorter forms, with a zone such\n"
    "    as +0200 or none (then UTC), are turned into local time of ZONE.\n"
    "    Texts: the title and description in the preferred language, the\n"
    "    sub-title and episode number in front of the description, line breaks\n"
    "    and runs of blanks made one space, \"|\" written as \"\xc2\xa6\", an entry cut\n"
    "    at a word end with \"...\" to the 2047 bytes Kavalo reads. A day text is\n"
    "    Windows-1257 where every character fits, else UTF-8.\n"
    "    Programmes without a channel, with a start that does not read or with\n"
    "    a stop before the start are skipped and counted on standard error.\n"
    "\n"
    "    --channels FILE   the channels to write and their order in the day\n"
    "                      texts: one line XMLTV-id=code a channel; blank lines\n"
    "                      and lines starting with # are ignored. A code is\n"
    "                      printable ASCII without [ ] = | ; \" ' and no blank at\n"
    "                      its ends. Without it: every channel of the document in\n"
    "                      its order, each under its display name where that\n"
    "                      is such a code and no other channel's (\"ETV 2\"),\n"
    "                      else under a code made from its id (lower case,\n"
    "                      a-z 0-9 . - only), as Kavalo's XMLTV source does.\n"
    "    --lang LIST       preferred languages of titles and descriptions, most\n"
    "                      wanted first, separated by commas (default et,en);\n"
    "                      where none is given, the first in the document.\n"
    "    --time-zone ZONE  the time zone of the day texts, an IANA name such as\n"
    "                      Europe/Tallinn (the default).\n"
    "\n"
    "Exit status: 0 written, 1 the input or a write failed, 2 wrong arguments.\n";

// Returns the exit status for wrong arguments, so a caller can report and leave in one statement.
// With null for the reason, only the usage text is printed. The reason is read only during the
// call, which lets callers pass the short-lived pointer from qPrintable.
int UsageError(const char* why)
{
    if (why)
        std::fprintf(stderr, "kavalo-feed: %s\n", why);
    std::fputs(Usage, stderr);
    return 2;
}

// Checks the whole command line before WriteXmltvDays is called, so wrong arguments end with 2 and
// no day text is touched.
int RunXmltv(const QStringList& args)
{
    kavalo::feed::XmltvFeedOptions options;
    QStringList positional;
    bool optionsEnd = false;
    // Starts at 2, behind the program name and the word xmltv.
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" counts as positional because it names standard input. "-x" is refused as an
        // option, unless "--" came before it: then it is a path like any other.
        if (optionsEnd || !arg.startsWith(u"--")) {
            if (!optionsEnd && arg.startsWith(u'-') && arg != u"-")
                return UsageError(qPrintable(QStringLiteral("unknown option ") + arg));
            positional << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnd = true;
            continue;
        }
        // Both spellings are read: "--lang=et,en" has its sign at 6, giving the name "--lang" and
        // the value "et,en"; without a sign the whole argument is the name. Only the first sign
        // splits, so a value may hold more of them.
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = arg.first(equals < 0 ? arg.size() : equals);
        QString value;
        // Checked before a value is looked for, so a mistyped last option is called unknown, not
        // short of a value.
        if (name != u"--channels" && name != u"--lang" && name != u"--time-zone")
            return UsageError(qPrintable(QStringLiteral("unknown option ") + name));
        // The increment steps over the value, which the loop would otherwise read again as an
        // argument of its own. It is taken as it stands, even when it begins with dashes.
        if (equals >= 0)
            value = arg.mid(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return UsageError(qPrintable(name + QStringLiteral(" needs a value")));

        if (name == u"--channels") {
            options.channelsFile = value;
        } else if (name == u"--lang") {
            // The list given replaces the default languages, and a later --lang replaces an
            // earlier one. Empty pieces are dropped: "et,,en" gives et and en, while "," gives
            // none and is refused below.
            options.languages.clear();
            for (const QString& language : value.split(u',', Qt::SkipEmptyParts))
                options.languages << language.trimmed();
            if (options.languages.isEmpty())
                return UsageError("--lang needs at least one language");
        } else {
            // Tried out here so that an unknown zone ends as a usage error before the input is
            // read.
            options.zone = value.toUtf8();
            if (!QTimeZone(options.zone).isValid())
                return UsageError(qPrintable(QStringLiteral("unknown time zone ") + value));
        }
    }
    // Positionals are gathered apart from the options, so options may stand before, between or
    // after INPUT and DIR.
    if (positional.size() != 2)
        return UsageError("xmltv needs INPUT and DIR");
    options.input = positional[0];
    options.folder = positional[1].toStdString();
    return kavalo::feed::WriteXmltvDays(options, stderr).status;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before arguments() is asked for.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Looked for before any command is parsed, so "xmltv --help" explains and ends with 0;
    // RunXmltv would refuse it as an unknown option.
    if (args.contains(u"--help") || args.contains(u"-h")) {
        std::fputs(Help, stdout);
        std::fputs("\n", stdout);
        std::fputs(Usage, stdout);
        return 0;
    }
    // value(1) gives an empty string when there is no command, so no size check is needed. This
    // comes before the count of three below, which options would exceed.
    if (args.value(1) == u"xmltv")
        return RunXmltv(args);

    // A wrong count leaves the command empty, which matches neither name: "kavalo-feed demo"
    // without DIR has two arguments and falls through to the usage error at the end.
    const QString command = args.size() == 3 ? args[1] : QString();
    // A folder that cannot be made or a demo day that cannot be written raises, and becomes a
    // message and status 1, apart from the 2 of wrong arguments.
    try {
        const std::filesystem::path target(args.value(2).toStdString());
        if (command == u"demo") {
            // The calendar date, though a broadcast day lasts until 05:00: at 02:00 the day on air
            // is still yesterday's, which is written too.
            kavalo::feed::WriteDemoDays(target, QDate::currentDate());
            return 0;
        }
        if (command == u"settings") {
            // A bare name such as data.ini has no parent, so there is no folder to make.
            if (target.has_parent_path())
                std::filesystem::create_directories(target.parent_path());
            kavalo::ReplaceFileAtomically(target, kavalo::feed::DemoSettingsText());
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kavalo-feed: %s\n", error.what());
        return 1;
    }
    return UsageError(nullptr);
}
