// Channel codes: valid names of the INI files, stable, distinct.
#include "xmltv/channelcodes.h"

#include "data/atomicfile.h"
#include "data/inifile.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace kavalo;
using namespace kavalo::feed;
using namespace Qt::StringLiterals;

// Qt Test calls each slot once for every row its _data slot adds. MakeChannelCodes is judged by
// ChannelCodeFault, and judgesGivenCodes pins that judge down with fixed rows, so a judge that let
// everything pass would fail there.
class ChannelCodesTest : public QObject {
    Q_OBJECT

private slots:
    void makesCodesFromAwkwardIds_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("codes");   // "*" : made with the id's hash
        // Capitals become small letters and a dot inside stays: "ETV.ee" gives "etv.ee".
        QTest::newRow("plain") << QStringList{u"ETV.ee"_s, u"kanal2.ee"_s} << QStringList{u"etv.ee"_s, u"kanal2.ee"_s};
        QTest::newRow("blanks") << QStringList{u"  Kanal 2  "_s} << QStringList{u"kanal-2"_s};
        // A character that cannot stay becomes a hyphen between letters and vanishes at the ends:
        // in "[tv3=ee]" the = turns into "-" and the brackets leave nothing.
        QTest::newRow("=, [ and ]") << QStringList{u"[tv3=ee]"_s} << QStringList{u"tv3-ee"_s};
        QTest::newRow("letters with accents") << QStringList{u"Õhtu TV Šokk"_s} << QStringList{u"ohtu-tv-sokk"_s};
        QTest::newRow("dots at the ends") << QStringList{u".etv."_s} << QStringList{u"etv"_s};
        QTest::newRow("a ; a | and a line end") << QStringList{u";pbk|ru\n"_s} << QStringList{u"pbk-ru"_s};
        // None of the Cyrillic letters has an ASCII form here, so the id's hash is what tells such
        // a channel from the next one.
        QTest::newRow("nothing left") << QStringList{u"Первый"_s} << QStringList{u"*"_s};
        // Both of the pair get a hash, not just the later one. If the first kept the plain "etv",
        // the codes would depend on the order of the ids and the reversed check below would fail.
        // "tv6" clashes with nothing and stays plain.
        QTest::newRow("two alike") << QStringList{u"ETV"_s, u"etv"_s, u"tv6"_s} << QStringList{u"*"_s, u"*"_s, u"tv6"_s};
        QTest::newRow("two alike when cleaned") << QStringList{u"kanal 11"_s, u"kanal-11"_s}
                                                << QStringList{u"*"_s, u"*"_s};
        QTest::newRow("the day file's own section") << QStringList{u"INFO"_s} << QStringList{u"*"_s};
        // "100" is also what ChannelCodeOfRow answers for a row without a channel, so a channel
        // with that code could not be told from none.
        QTest::newRow("what readers take for no code") << QStringList{u"100"_s, u"0"_s, u"Puudub"_s}
                                                       << QStringList{u"*"_s, u"*"_s, u"*"_s};
    }

    void makesCodesFromAwkwardIds()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, codes);
        // One code for each id, at the same index. The size is checked first because the loop
        // indexes the codes by the ids' positions.
        const std::vector<QString> made = MakeChannelCodes(ids);
        QCOMPARE(made.size(), std::size_t(ids.size()));
        // Holds the codes in lower case, since two codes that differ only in case count as the
        // same code.
        QSet<QString> seen;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QString& code = made[std::size_t(i)];
            QVERIFY2(!ChannelCodeFault(code), qPrintable(code));
            QVERIFY2(!seen.contains(code.toLower()), qPrintable(code));
            seen.insert(code.toLower());
            // The hash itself is not spelled out in the rows; a hyphen and four hex digits at the
            // end are enough to show that it was used.
            if (codes[i] == u"*")
                QVERIFY2(QRegularExpression(u"-[0-9a-f]{4}$"_s).match(code).hasMatch(), qPrintable(code));
            else
                QCOMPARE(code, codes[i]);
            // The same id gives the same code in every document that has it
            // beside the same others, in any order.
            QStringList reversed = ids;
            // Reversing moves the id at i to size - 1 - i: of three ids, the first is then found
            // at index 2.
            std::reverse(reversed.begin(), reversed.end());
            QCOMPARE(MakeChannelCodes(reversed)[std::size_t(ids.size() - 1 - i)], code);
        }
    }

    void makesCodesFromDisplayNames_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("codes");   // "*" : made with the id's hash
        // A usable name is taken as it stands, with its capitals and inner blanks, where an id
        // would be lowered and hyphenated: "ETV 2" stays "ETV 2".
        QTest::newRow("names that are codes")
            << QStringList{u"etv.err.ee"_s, u"etv2.err.ee"_s, u"life.ee"_s} << QStringList{u"ETV"_s, u"ETV 2"_s, u"Life TV"_s}
            << QStringList{u"ETV"_s, u"ETV 2"_s, u"Life TV"_s};
        // A name outside ASCII is not stripped of its accents as an id would be. "Õhtu TV" is
        // passed over and the channel falls back to the code of its id, as it does with an empty
        // name.
        QTest::newRow("no name, a name with Estonian letters")
            << QStringList{u"tv3.ee"_s, u"ohtu.ee"_s} << QStringList{u""_s, u"Õhtu TV"_s}
            << QStringList{u"tv3.ee"_s, u"ohtu.ee"_s};
        // Neither channel keeps a name that two share, so both fall back to their ids; "Duo" is
        // not affected.
        QTest::newRow("two names alike but for case")
            << QStringList{u"a.ee"_s, u"b.ee"_s, u"c.ee"_s} << QStringList{u"Kanal 2"_s, u"KANAL 2"_s, u"Duo"_s}
            << QStringList{u"a.ee"_s, u"b.ee"_s, u"Duo"_s};
        QTest::newRow("names the files keep for themselves or cannot hold")
            << QStringList{u"i.ee"_s, u"p.ee"_s, u"s.ee"_s} << QStringList{u"Info"_s, u"puudub"_s, u"[TV]"_s}
            << QStringList{u"i.ee"_s, u"p.ee"_s, u"s.ee"_s};
        // The first channel has no name and its id would give "duo", which the second channel's
        // name already claims. The name wins, and the id's code gets a hash to stay distinct.
        QTest::newRow("an id's code that is another channel's name")
            << QStringList{u"duo"_s, u"x.ee"_s} << QStringList{u""_s, u"duo"_s} << QStringList{u"*"_s, u"duo"_s};
    }

    void makesCodesFromDisplayNames()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, names);
        QFETCH(QStringList, codes);
        // The same rules as for ids alone, with a second list that runs parallel to the first:
        // names[i] belongs to ids[i].
        const std::vector<QString> made = MakeChannelCodes(ids, names);
        QCOMPARE(made.size(), std::size_t(ids.size()));
        QSet<QString> seen;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QString& code = made[std::size_t(i)];
            QVERIFY2(!ChannelCodeFault(code), qPrintable(code));
            QVERIFY2(!seen.contains(code.toLower()), qPrintable(code));
            seen.insert(code.toLower());
            if (codes[i] == u"*")
                QVERIFY2(QRegularExpression(u"-[0-9a-f]{4}$"_s).match(code).hasMatch(), qPrintable(code));
            else
                QCOMPARE(code, codes[i]);
        }
        // The next fetch of the same document gives the same codes.
        QCOMPARE(MakeChannelCodes(ids, names), made);
    }

    void codesWorkInTheIniFiles()
    {
        // Every made code as a section and a key, read back by the program's INI layer.
        const QStringList ids = {u"ETV.ee"_s, u"[tv3=ee]"_s, u";pbk|ru"_s, u"Первый"_s, u"etv"_s, u"INFO"_s};
        const std::vector<QString> codes = MakeChannelCodes(ids);
        // The day file's own section comes first and says 0=0, while the channels' sections say
        // 0=1, so the last check can tell them apart.
        std::string text = "[info]\r\n0=0\r\n";
        for (const QString& code : codes)
            text += "[" + code.toStdString() + "]\r\n0=1\r\n1=06:00|" + code.toStdString() + "|\r\n";
        // Here the codes are keys instead of section names, so a code with = in it would end its
        // key too early.
        text += "[kanalinimed]\r\n";
        for (const QString& code : codes)
            text += code.toStdString() + "=Name of " + code.toStdString() + "\r\n";
        QTemporaryDir dir;
        const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "day.ini";
        ReplaceFileAtomically(file, text);
        const IniFile ini(file);
        for (const QString& code : codes) {
            QCOMPARE(ini.ReadString(code.toStdString(), "1", ""), "06:00|" + code.toStdString() + "|");
            QCOMPARE(ini.ReadString("kanalinimed", code.toStdString(), ""), "Name of " + code.toStdString());
        }
        // The id "INFO" is among the channels, so this also shows that its section did not take
        // the place of the file's own.
        QCOMPARE(ini.ReadString("info", "0", "x"), std::string("0"));
    }

    void judgesGivenCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fine");
        QTest::newRow("etv") << u"etv"_s << true;
        QTest::newRow("a blank inside") << u"Kanal 2"_s << true;
        QTest::newRow("empty") << QString() << false;
        // ReadChannelsFile strips the blanks around a code, so one that ends in a blank would not
        // come back as given.
        QTest::newRow("a blank at the end") << u"etv "_s << false;
        QTest::newRow("[") << u"a[b"_s << false;
        QTest::newRow("]") << u"a]b"_s << false;
        QTest::newRow("=") << u"a=b"_s << false;
        QTest::newRow("|") << u"a|b"_s << false;
        QTest::newRow("; first") << u";etv"_s << false;
        QTest::newRow("quotes") << u"\"etv\""_s << false;
        QTest::newRow("a line end") << u"a\nb"_s << false;
        QTest::newRow("not ASCII") << u"õhtu"_s << false;
        // Refused in any case of letters: the row has "Info", the section is "info".
        QTest::newRow("info") << u"Info"_s << false;
        QTest::newRow("100") << u"100"_s << false;
    }

    void judgesGivenCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, fine);
        // A fault converts to true, so ! turns "no fault" into fine. The wording of a fault is
        // checked by the "a bad code" row of readsAChannelsFile.
        QCOMPARE(!ChannelCodeFault(code), fine);
    }

    void readsAChannelsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("pairs");   // id=code, or the error's text
        // Comments and empty lines are skipped and blanks around id and code are dropped, but the
        // id keeps its capitals.
        QTest::newRow("the order given") << "# meie kanalid\r\ntv3.ee=tv3\r\n\r\n  ETV.ee = etv \r\n"_ba
                                         << QStringList{u"tv3.ee=tv3"_s, u"ETV.ee=etv"_s};
        // The line is split at its last =, which is unambiguous because a code cannot hold one:
        // "a=b.ee=ab" is the id "a=b.ee" and the code "ab".
        QTest::newRow("an id with =") << "a=b.ee=ab\n"_ba << QStringList{u"a=b.ee=ab"_s};
        QTest::newRow("an id in UTF-8") << "Õhtu.ee=ohtu\n"_ba << QStringList{u"Õhtu.ee=ohtu"_s};
        QTest::newRow("no =") << "etv\n"_ba << QStringList{u"ch.txt: line 1: expected XMLTV-id=code"_s};
        QTest::newRow("a bad code") << "\n\netv.ee=e|tv\n"_ba
                                    << QStringList{u"ch.txt: line 3: \"e|tv\" cannot be a channel code: it holds '|'"_s};
        QTest::newRow("a code twice") << "a=etv\nb=ETV\n"_ba
                                      << QStringList{u"ch.txt: line 2: the code \"ETV\" is given twice (codes are the "
                                                     "same in upper and lower case)"_s};
        QTest::newRow("an id twice") << "a=x\na=y\n"_ba << QStringList{u"ch.txt: line 2: \"a\" is given twice"_s};
        QTest::newRow("empty") << ""_ba << QStringList{};
    }

    void readsAChannelsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, pairs);
        QStringList got;
        // The whole file is read before the loop body first runs, so an error leaves its text
        // alone in the list. That is why "a code twice" expects no pair for its good first line.
        try {
            for (const ChosenChannel& channel : ReadChannelsFile(file.toStdString(), u"ch.txt"_s))
                got << channel.id + u'=' + channel.code;
        } catch (const ChannelsFileError& error) {
            got << QString::fromStdString(error.what());
        }
        QCOMPARE(got, pairs);
    }
};

QTEST_GUILESS_MAIN(ChannelCodesTest)
#include "channelcodes.moc"
