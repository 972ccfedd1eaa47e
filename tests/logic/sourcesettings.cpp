// The "Allikas" page without its widgets: what it reads, what a store
// writes or why it refuses, and the lines a trial leaves on the page.
#include "data/inifile.h"
#include "data/paths.h"
#include "settings/sourcesettings.h"
#include "support/onairfiles.h"
#include "update/scheduleaddress.h"
#include "update/xmltvsource.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::TestProgramFolder;

// Tests the logic behind the choice between the program's own server and an XMLTV source. Ini text
// becomes SourceValues through ReadSourceValues(), and SourceWrites() turns such values into a
// list of writes or a RefusedSource that names the field at fault. Some tests run one half, others
// carry the writes through an IniBatch and read the file again. SourceToTry(), TrialResultText()
// and SameSource() are checked apart from any file. The tables in the _data functions hold the
// cases, and the partner function runs once per row.
Q_DECLARE_METATYPE(kavalo::SourceValues)
Q_DECLARE_METATYPE(kavalo::SourceField)

namespace {

// Rows that expect the build's own server ask for its address here instead of spelling it out, so
// they follow whatever address the build carries.
QString BuildAddress() { return QString::fromStdString(std::string(ScheduleBaseAddress())); }

// The last two flags say whether the key stands in the file, even with an empty value. They
// default to false, the state of a page whose keys were never stored.
SourceValues Values(bool xmltv, const QString& server, const QString& address, bool serverStored = false,
                    bool xmltvStored = false)
{
    return {xmltv, server, address, serverStored, xmltvStored};
}

// The writes as "key=value" lines, all of them in [seaded].
QStringList Lines(const std::vector<SettingWrite>& writes)
{
    QStringList lines;
    for (const SettingWrite& write : writes) {
        // A helper that returns a list cannot use QCOMPARE, which returns nothing on failure. The
        // extra line makes the list differ from what the caller expects, and the test fails there.
        if (write.section != "seaded")
            lines << u"wrong section"_s;
        lines << QString::fromStdString(write.key + '=' + write.value);
    }
    return lines;
}

} // namespace

// There is no init() here: tests that touch a file make their own TestProgramFolder as a local,
// and the others need none.
class SourceSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheChoiceAndTheAddresses_data();
    void readsTheChoiceAndTheAddresses();
    void storesTheServerChoice_data();
    void storesTheServerChoice();
    void storesTheXmltvChoice_data();
    void storesTheXmltvChoice();
    void refusesWhatTheProgramWouldRefuse_data();
    void refusesWhatTheProgramWouldRefuse();
    void theLongestAddressesReadBackWhole_data();
    void theLongestAddressesReadBackWhole();
    void storingWhatWasReadChangesNoValue_data();
    void storingWhatWasReadChangesNoValue();
    void triesOnlyAnAddressTheProgramTakes_data();
    void triesOnlyAnAddressTheProgramTakes();
    void triesWhatTheProgramWouldFetch_data();
    void triesWhatTheProgramWouldFetch();
    void tellsAChangedSource_data();
    void tellsAChangedSource();
    void tellsTheTrialsOutcome_data();
    void tellsTheTrialsOutcome();
    void aBuildWithoutAServerOffersXmltv_data();
    void aBuildWithoutAServerOffersXmltv();
};

void SourceSettingsTest::readsTheChoiceAndTheAddresses_data()
{
    QTest::addColumn<QByteArray>("seaded");
    QTest::addColumn<SourceValues>("shown");

    const QByteArray build = BuildAddress().toLatin1();
    QTest::newRow("no keys") << QByteArray() << Values(false, {}, {});
    QTest::newRow("an XMLTV address") << QByteArray("xmltvaddress=https://epg.example/tv.xml.gz")
                                      << Values(true, {}, u"https://epg.example/tv.xml.gz"_s, false, true);
    // The key is present but blank, so the server stays chosen while the stored flag is set. A
    // store relies on that flag to tell a blank key from a missing one.
    QTest::newRow("a blank XMLTV address")
        << QByteArray("xmltvaddress=") << Values(false, {}, {}, false, true);
    QTest::newRow("an XMLTV file in UTF-8") << QByteArray("xmltvaddress=/home/j\xc3\xbcri/kava.xml")
                                           << Values(true, {}, u"/home/jüri/kava.xml"_s, false, true);
    // The ü is the single byte FC here and the pair C3 BC in the row above. Both files must show
    // the same path.
    QTest::newRow("an XMLTV file in the code page") << QByteArray("xmltvaddress=/home/j\xfcri/kava.xml")
                                                   << Values(true, {}, u"/home/jüri/kava.xml"_s, false, true);
    QTest::newRow("another server") << QByteArray("serveraddress=http://kava.example/p/")
                                    << Values(false, u"http://kava.example/p/"_s, {}, true);
    // The build's own address is shown as an empty field, just like the empty key in the next row.
    // The stored flag is what remains of it.
    QTest::newRow("the build's own server") << "serveraddress=" + build << Values(false, {}, {}, true);
    QTest::newRow("an empty server key") << QByteArray("serveraddress=") << Values(false, {}, {}, true);
    // Reading does not judge: an address that a store would refuse is still shown as it stands in
    // the file.
    QTest::newRow("a server the download refuses")
        << QByteArray("serveraddress=kava") << Values(false, u"kava"_s, {}, true);
    // With both keys filled XMLTV is the choice, and the server address is still read into its
    // field.
    QTest::newRow("both") << QByteArray("serveraddress=http://kava.example/\r\nxmltvaddress=/srv/tv.xml")
                          << Values(true, u"http://kava.example/"_s, u"/srv/tv.xml"_s, true, true);
}

void SourceSettingsTest::readsTheChoiceAndTheAddresses()
{
    QFETCH(QByteArray, seaded);
    QFETCH(SourceValues, shown);
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    // QByteArray::toStdString() copies bytes without converting them, so the FC of the code page
    // row reaches the file unchanged.
    folder.WriteSettings("[seaded]\r\n" + seaded.toStdString() + "\r\n");
    QCOMPARE(ReadSourceValues(IniFile(SettingsFile())), shown);
}

void SourceSettingsTest::storesTheServerChoice_data()
{
    QTest::addColumn<SourceValues>("values");
    QTest::addColumn<QStringList>("writes");

    const QString build = BuildAddress();
    // With no key stored and nothing typed there is nothing to write, and the file does not gain a
    // key.
    QTest::newRow("nothing stored, nothing typed") << Values(false, {}, {}) << QStringList();
    QTest::newRow("a server typed") << Values(false, u"http://kava.example/p/"_s, {})
                                    << QStringList{u"serveraddress=http://kava.example/p/"_s};
    QTest::newRow("blanks round it") << Values(false, u"  https://kava.example/ "_s, {})
                                     << QStringList{u"serveraddress=https://kava.example/"_s};
    // The same empty field as in the first row, but with the key in the file. The build's address
    // is written in place of the old one; without a write the old server would stay in use.
    QTest::newRow("emptied: the build's own") << Values(false, {}, {}, true)
                                              << QStringList{u"serveraddress="_s + build};
    QTest::newRow("blanks only: the build's own") << Values(false, u"   "_s, {}, true)
                                                  << QStringList{u"serveraddress="_s + build};
    // A blank xmltvaddress is what makes the next read choose the server. No serveraddress is
    // written, because its field is empty and its key was not stored.
    QTest::newRow("back from XMLTV") << Values(false, {}, u"/srv/tv.xml"_s, false, true)
                                     << QStringList{u"xmltvaddress="_s};
    // The XMLTV address is blanked, not checked, so an unusable ftp address cannot keep the user
    // from going back to the server.
    QTest::newRow("back from XMLTV, whatever its field holds")
        << Values(false, u"http://kava.example/"_s, u"ftp://vana"_s, true, true)
        << QStringList{u"serveraddress=http://kava.example/"_s, u"xmltvaddress="_s};
}

void SourceSettingsTest::storesTheServerChoice()
{
    QFETCH(SourceValues, values);
    QFETCH(QStringList, writes);
    const auto stored = SourceWrites(values);
    // Must come before std::get, which throws when the variant holds the refusal instead.
    QVERIFY(std::holds_alternative<std::vector<SettingWrite>>(stored));
    QCOMPARE(Lines(std::get<std::vector<SettingWrite>>(stored)), writes);
}

void SourceSettingsTest::storesTheXmltvChoice_data()
{
    QTest::addColumn<SourceValues>("values");
    QTest::addColumn<QByteArrayList>("writes");   // file bytes

    QTest::newRow("a web address") << Values(true, {}, u"https://epg.example/tv.xml.gz"_s)
                                   << QByteArrayList{"xmltvaddress=https://epg.example/tv.xml.gz"};
    // Tabs count as blanks: the space before and the tab after are both trimmed.
    QTest::newRow("blanks round it") << Values(true, {}, u" http://epg.example/tv.xml\t"_s)
                                     << QByteArrayList{"xmltvaddress=http://epg.example/tv.xml"};
    QTest::newRow("a file") << Values(true, {}, u"/var/lib/xmltv/tv.xml"_s, false, true)
                            << QByteArrayList{"xmltvaddress=/var/lib/xmltv/tv.xml"};
    QTest::newRow("a file: URL") << Values(true, {}, u"file:///var/lib/xmltv/tv.xml"_s)
                                 << QByteArrayList{"xmltvaddress=file:///var/lib/xmltv/tv.xml"};
    // Each of the two letters fits the code page and becomes one byte, ü as FC and Õ as D5. The
    // escapes in the expected text end where they should because r and h are not hex digits.
    QTest::newRow("a file of Estonian name, in the code page")
        << Values(true, {}, u"/home/jüri/Õhtu.xml"_s) << QByteArrayList{"xmltvaddress=/home/j\xfcri/\xd5htu.xml"};
    // Cyrillic letters have no place in the code page, so the path is written in UTF-8, two bytes
    // for each of the three letters.
    QTest::newRow("a file beyond the code page, in UTF-8")
        << Values(true, {}, u"/home/Яна/tv.xml"_s) << QByteArrayList{"xmltvaddress=/home/\xd0\xaf\xd0\xbd\xd0\xb0/tv.xml"};
    // Choosing XMLTV does not drop the server address: both keys are written, the server first,
    // and the comparison holds to that order.
    QTest::newRow("the server field kept with it")
        << Values(true, u"http://kava.example/"_s, u"/srv/tv.xml"_s, true, true)
        << QByteArrayList{"serveraddress=http://kava.example/", "xmltvaddress=/srv/tv.xml"};
    // The stored flag alone brings the server line: the field is empty, so the build's address
    // takes the place of the old value.
    QTest::newRow("the emptied server field too")
        << Values(true, {}, u"/srv/tv.xml"_s, true)
        << QByteArrayList{"serveraddress=" + BuildAddress().toLatin1(), "xmltvaddress=/srv/tv.xml"};
}

void SourceSettingsTest::storesTheXmltvChoice()
{
    QFETCH(SourceValues, values);
    QFETCH(QByteArrayList, writes);
    const auto stored = SourceWrites(values);
    // The failure text asks which alternative is held before it takes the message, because
    // std::get on the other one throws.
    QVERIFY2(std::holds_alternative<std::vector<SettingWrite>>(stored),
             std::holds_alternative<RefusedSource>(stored) ? qPrintable(std::get<RefusedSource>(stored).message) : "");
    // Compared as bytes and not through Lines(), which decodes as UTF-8 and would garble a lone FC
    // or D5.
    QByteArrayList bytes;
    for (const SettingWrite& write : std::get<std::vector<SettingWrite>>(stored)) {
        QCOMPARE(write.section, std::string_view("seaded"));
        bytes << QByteArray::fromStdString(write.key + '=' + write.value);
    }
    QCOMPARE(bytes, writes);
}

void SourceSettingsTest::refusesWhatTheProgramWouldRefuse_data()
{
    QTest::addColumn<SourceValues>("values");
    QTest::addColumn<SourceField>("field");
    QTest::addColumn<QString>("named");   // what the box says of the field

    const SourceField server = SourceField::ServerAddress;
    const SourceField xmltv = SourceField::XmltvAddress;
    QTest::newRow("server without its final /") << Values(false, u"http://kava.example"_s, {}) << server
                                                << u"Serveri aadress"_s;
    QTest::newRow("server over ftp") << Values(false, u"ftp://kava.example/"_s, {}) << server << u"Serveri aadress"_s;
    QTest::newRow("server with a blank inside") << Values(false, u"http://kava example/"_s, {}) << server
                                                << u"Serveri aadress"_s;
    QTest::newRow("server with a letter past ASCII") << Values(false, u"http://kävä.example/"_s, {}) << server
                                                     << u"Serveri aadress"_s;
    // The server field is checked even while XMLTV is chosen, since it would be stored too. The
    // message then names the choice under which the field is found.
    QTest::newRow("server field of the choice not taken") << Values(true, u"kava"_s, u"/srv/tv.xml"_s) << server
                                                          << u"„Kavalo kavaserver“"_s;
    QTest::newRow("XMLTV without an address") << Values(true, {}, {}) << xmltv << u"XMLTV allika aadress"_s;
    QTest::newRow("XMLTV with blanks only") << Values(true, {}, u"  "_s) << xmltv << u"XMLTV allika aadress"_s;
    QTest::newRow("XMLTV over ftp") << Values(true, {}, u"ftp://epg.example/tv.xml"_s) << xmltv
                                    << u"XMLTV allika aadress"_s;
    QTest::newRow("XMLTV relative file") << Values(true, {}, u"kava.xml"_s) << xmltv << u"XMLTV allika aadress"_s;
    // Longer than a read gives back: another address once read.
    const QString many(30000, u'a');
    // The prefix, 30000 letters and the final slash form an otherwise acceptable address, so
    // length is the one reason left to refuse it.
    QTest::newRow("server too long to read back")
        << Values(false, u"http://kava.example/"_s + many + u'/', {}) << server << u"Serveri aadress on liiga pikk"_s;
    QTest::newRow("XMLTV file too long to read back")
        << Values(true, {}, u"/srv/"_s + many) << xmltv << u"XMLTV allika aadress on liiga pikk"_s;
    // "/srv/" and 2038 letters make 2043, one more than the 2042 the message names. With the five
    // characters of "file:" the limit comes to 2047.
    QTest::newRow("XMLTV file with no room for its state's \"file:\"")
        << Values(true, {}, u"/srv/"_s + QString(2038, u'a')) << xmltv << u"lubatud kuni 2042"_s;
    // The limit counts bytes: 1025 characters would pass, but 1020 letters of two bytes and the
    // five of "/srv/" make 2045, above 2042.
    QTest::newRow("XMLTV address in letters of two bytes")
        << Values(true, {}, u"/srv/"_s + QString(1020, u'я')) << xmltv << u"liiga pikk"_s;
}

void SourceSettingsTest::refusesWhatTheProgramWouldRefuse()
{
    QFETCH(SourceValues, values);
    QFETCH(SourceField, field);
    QFETCH(QString, named);
    const auto stored = SourceWrites(values);
    QVERIFY(std::holds_alternative<RefusedSource>(stored));
    const RefusedSource& refused = std::get<RefusedSource>(stored);
    QCOMPARE(refused.field, field);
    // Looks for a part of the message, so the rest of its wording can change without breaking the
    // test.
    QVERIFY2(refused.message.contains(named), qPrintable(refused.message));
}

// Loading a page and storing it as it stands: every value written is the
// one the file held, or one that reads the same.
// The longest addresses taken read back as they were typed.
void SourceSettingsTest::theLongestAddressesReadBackWhole_data()
{
    QTest::addColumn<SourceValues>("values");
    // The prefix has 20 characters, so with 2026 letters and the slash this is 2047. The XMLTV
    // path below has 5 and 2037, exactly its 2042.
    QTest::newRow("server") << Values(false, u"http://kava.example/"_s + QString(2026, u'a') + u'/', {});
    QTest::newRow("XMLTV file") << Values(true, {}, u"/srv/"_s + QString(2037, u'a'));
}
void SourceSettingsTest::theLongestAddressesReadBackWhole()
{
    QFETCH(SourceValues, values);
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    const auto stored = SourceWrites(values);
    QVERIFY(std::holds_alternative<std::vector<SettingWrite>>(stored));
    IniBatch batch{IniFile(SettingsFile())};
    for (const SettingWrite& write : std::get<std::vector<SettingWrite>>(stored))
        batch.WriteString(write.section, write.key, write.value);
    // The writes are gathered in the batch and have to be committed before the file is opened
    // again for the read.
    batch.Commit();
    const SourceValues read = ReadSourceValues(IniFile(SettingsFile()));
    // A value cut short on reading would still be a plausible address, so the whole text is
    // compared, not merely its start.
    QCOMPARE(read.serverAddress, values.serverAddress);
    QCOMPARE(read.xmltvAddress, values.xmltvAddress);
}

void SourceSettingsTest::storingWhatWasReadChangesNoValue_data()
{
    QTest::addColumn<QByteArray>("seaded");

    QTest::newRow("no keys") << QByteArray();
    // The address is read as an empty field with its stored flag set, and the store turns that
    // back into the build's address. An empty serveraddress key would not pass this test: it takes
    // the same path and comes back filled.
    QTest::newRow("the build's own server") << "serveraddress=" + BuildAddress().toLatin1();
    QTest::newRow("another server") << QByteArray("serveraddress=http://kava.example/p/");
    // The flag for the stored XMLTV key brings the blank key back as it was, and the server stays
    // chosen.
    QTest::newRow("the server chosen by an empty key") << QByteArray("xmltvaddress=");
}

void SourceSettingsTest::storingWhatWasReadChangesNoValue()
{
    QFETCH(QByteArray, seaded);
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    // Kept to compare the whole file afterwards, including line ends and, in the row without keys,
    // the blank line after the section.
    const std::string content = "[seaded]\r\n" + seaded.toStdString() + "\r\n";
    folder.WriteSettings(content);
    const auto stored = SourceWrites(ReadSourceValues(IniFile(SettingsFile())));
    QVERIFY(std::holds_alternative<std::vector<SettingWrite>>(stored));
    IniBatch batch{IniFile(SettingsFile())};
    for (const SettingWrite& write : std::get<std::vector<SettingWrite>>(stored))
        batch.WriteString(write.section, write.key, write.value);
    batch.Commit();
    QCOMPARE(folder.Settings(), content);
}

void SourceSettingsTest::triesOnlyAnAddressTheProgramTakes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("line");   // the page's line; empty when there is a source to try

    QTest::newRow("empty") << QString() << u"Kirjuta XMLTV allika aadress või vali fail"_s;
    QTest::newRow("blanks") << u" \t"_s << u"Kirjuta XMLTV allika aadress või vali fail"_s;
    // The trailing blank in this text matters: the test takes it as the sign that a reason must
    // follow.
    QTest::newRow("ftp") << u"ftp://epg.example/tv.xml"_s << u"Proovimine ebaõnnestus: "_s;
    QTest::newRow("a relative file") << u"kava.xml"_s << u"Proovimine ebaõnnestus: "_s;
}

void SourceSettingsTest::triesOnlyAnAddressTheProgramTakes()
{
    QFETCH(QString, field);
    QFETCH(QString, line);
    // Gives either a source to fetch or the line to show on the page; in this table it must be the
    // line.
    const auto tried = SourceToTry(field);
    QVERIFY(std::holds_alternative<QString>(tried));
    const QString& shown = std::get<QString>(tried);
    QVERIFY2(shown.startsWith(line), qPrintable(shown));
    // A refusal says why, after the colon.
    if (line.endsWith(u' '))
        QVERIFY2(shown.size() > line.size(), qPrintable(shown));
}

void SourceSettingsTest::triesWhatTheProgramWouldFetch_data()
{
    QTest::addColumn<QString>("field");
    // Carried as an int, so the enum needs no metatype declaration of its own; the test casts the
    // result the same way.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");

    QTest::newRow("web") << u" https://epg.example/tv.xml "_s << int(XmltvSource::Kind::Web)
                         << u"https://epg.example/tv.xml"_s;
    QTest::newRow("a file") << u"/var/lib/xmltv/tv.xml"_s << int(XmltvSource::Kind::File)
                            << u"/var/lib/xmltv/tv.xml"_s;
    // The address comes back as a local path: the scheme is gone and %20 has become a blank. A
    // plain path, as in the row above, comes back unchanged.
    QTest::newRow("a file: URL") << u"file:///var/lib/xmltv/tv%20kava.xml"_s << int(XmltvSource::Kind::File)
                                 << u"/var/lib/xmltv/tv kava.xml"_s;
}

void SourceSettingsTest::triesWhatTheProgramWouldFetch()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QString, address);
    const auto tried = SourceToTry(field);
    QVERIFY2(std::holds_alternative<XmltvSource>(tried),
             std::holds_alternative<QString>(tried) ? qPrintable(std::get<QString>(tried)) : "");
    QCOMPARE(int(std::get<XmltvSource>(tried).kind), kind);
    QCOMPARE(std::get<XmltvSource>(tried).address, address);
}

void SourceSettingsTest::tellsAChangedSource_data()
{
    QTest::addColumn<SourceValues>("before");
    QTest::addColumn<SourceValues>("after");
    QTest::addColumn<bool>("same");

    // This and the next value hold the same two addresses and differ in the choice alone, so the
    // rows that switch between them test nothing else.
    const SourceValues server = Values(false, u"http://kava.example/"_s, u"/srv/tv.xml"_s);
    const SourceValues file = Values(true, u"http://kava.example/"_s, u"/srv/tv.xml"_s);
    QTest::newRow("nothing changed") << server << server << true;
    QTest::newRow("to XMLTV") << server << file << false;
    QTest::newRow("back to the server") << file << server << false;
    QTest::newRow("another server") << server << Values(false, u"http://muu.example/"_s, {}) << false;
    // An address counts only while its own choice is taken. The server field changes here under
    // XMLTV, and the source is still the same; a row below shows the reverse.
    QTest::newRow("the server's field while XMLTV is taken")
        << file << Values(true, u"http://muu.example/"_s, u"/srv/tv.xml"_s) << true;
    QTest::newRow("another document") << file << Values(true, {}, u"/srv/muu.xml"_s) << false;
    QTest::newRow("the XMLTV field while the server is taken")
        << server << Values(false, u"http://kava.example/"_s, u"/srv/muu.xml"_s) << true;
    // Addresses are compared without the blanks round them, as they would be stored.
    QTest::newRow("blanks only") << file << Values(true, u"http://kava.example/"_s, u" /srv/tv.xml "_s) << true;
}

void SourceSettingsTest::tellsAChangedSource()
{
    QFETCH(SourceValues, before);
    QFETCH(SourceValues, after);
    QFETCH(bool, same);
    QCOMPARE(SameSource(before, after), same);
}

void SourceSettingsTest::tellsTheTrialsOutcome_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");

    QTest::newRow("many") << true << 12 << 8 << QString() << u"Allikas sobib: 12 kanalit, 8 päeva"_s;
    QTest::newRow("one of each") << true << 1 << 1 << QString() << u"Allikas sobib: 1 kanal, 1 päev"_s;
    // The singular is for exactly 1: both 11 and 21 end in that digit and still take the plural.
    QTest::newRow("eleven and twenty-one") << true << 11 << 21 << QString()
                                           << u"Allikas sobib: 11 kanalit, 21 päeva"_s;
    QTest::newRow("a failure") << false << 0 << 0 << u"Allikas ei sisalda tänase päeva kava"_s
                               << u"Proovimine ebaõnnestus: Allikas ei sisalda tänase päeva kava"_s;
    // Counts left in a failed result must not show; the line carries the reason alone.
    QTest::newRow("a failure with its counts") << false << 3 << 2 << u"ühendus katkes"_s
                                               << u"Proovimine ebaõnnestus: ühendus katkes"_s;
    // Without a reason the colon goes too, so the line does not end in the middle.
    QTest::newRow("a failure without a reason") << false << 0 << 0 << QString() << u"Proovimine ebaõnnestus"_s;
}

void SourceSettingsTest::tellsTheTrialsOutcome()
{
    QFETCH(bool, ok);
    QFETCH(int, channels);
    QFETCH(int, days);
    QFETCH(QString, failure);
    QFETCH(QString, line);
    XmltvTrialResult result;
    result.ok = ok;
    result.channels = channels;
    result.days = days;
    result.failure = failure;
    QCOMPARE(TrialResultText(result), line);
}

// In a build without a server nothing chosen reads as "XMLTV" with an empty
// field, and storing two empty fields writes nothing and refuses nothing.
void SourceSettingsTest::aBuildWithoutAServerOffersXmltv_data()
{
    QTest::addColumn<QByteArray>("seaded");
    QTest::addColumn<bool>("xmltv");            // read as chosen
    QTest::addColumn<QStringList>("writes");    // of a store of what was read

    QTest::newRow("nothing") << QByteArray() << true << QStringList();
    // In a build with a server, a stored but empty server field is replaced by the build's
    // address. Here there is no such address, so the blank keys lead to no write at all.
    QTest::newRow("blank keys") << QByteArray("serveraddress=\r\nxmltvaddress=") << true << QStringList();
    // A stored server is enough to make the server the choice, even though the build has none of
    // its own.
    QTest::newRow("a server") << QByteArray("serveraddress=https://s.example/k/") << false
                              << QStringList{u"serveraddress=https://s.example/k/"_s};
    QTest::newRow("a file") << QByteArray("xmltvaddress=/srv/tv.xml") << true << QStringList{u"xmltvaddress=/srv/tv.xml"_s};
}

void SourceSettingsTest::aBuildWithoutAServerOffersXmltv()
{
    QFETCH(QByteArray, seaded);
    QFETCH(bool, xmltv);
    QFETCH(QStringList, writes);
    TestProgramFolder folder;
    // Done before this row writes its settings, so that what earlier reads in this process may
    // have kept does not answer for the new file.
    IniFile::ForgetCachedFilesForTests();
    folder.WriteSettings("[seaded]\r\n" + seaded.toStdString() + "\r\n");
    // Needs its name: an unnamed object would end at the semicolon. It has to last through the
    // read and through SourceWrites(), since the result of both depends on whether there is a
    // server.
    const ScopedScheduleBaseAddressForTests noServer("");
    const SourceValues read = ReadSourceValues(IniFile(SettingsFile()));
    QCOMPARE(read.xmltv, xmltv);
    const auto stored = SourceWrites(read);
    QVERIFY(std::holds_alternative<std::vector<SettingWrite>>(stored));
    // What was read is stored without an edit, so the expected lines also show that such a store
    // adds no key the file lacked.
    QCOMPARE(Lines(std::get<std::vector<SettingWrite>>(stored)), writes);
}

QTEST_GUILESS_MAIN(SourceSettingsTest)
#include "sourcesettings.moc"
