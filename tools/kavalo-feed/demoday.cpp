/*
 * Makes up a demo schedule from fixed tables, along with settings that go with it. DemoDayText
 * takes the channels from Channels() and lets ChannelLines lay each one's rows end to end from
 * morning to past midnight. The date alone decides the films and episode numbers, so days differ
 * from each other while the same date gives the same text again. WriteDemoDays stores the texts of
 * three days as files, and DemoSettingsText names the same channels, so the codes in both have to
 * agree. The tables are built on first use and do not change afterwards.
 */
#include "demoday.h"

#include "data/atomicfile.h"
#include "data/codepage.h"
#include "data/inikeys.h"

#include <QStringList>
#include <array>

namespace kavalo::feed {
namespace {

// H(6, 30) is 390. Hours above 23 are meant to be used: H(24, 30) is 1470 and so still compares as
// later than the evening, which a plain 30 would not.
constexpr int H(int hour, int minute) { return hour * 60 + minute; }

// The view carries its own length, so the name needs no closing zero.
QString Latin(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

QString SectionLine(std::string_view name) { return u'[' + Latin(name) + u']'; }

// The value goes in as it stands, so it must not hold a line break: the text is read line by line.
QString KeyLine(std::string_view key, const QString& value) { return Latin(key) + u'=' + value; }
// Cannot be mistaken for a start, since H() gives 0 or more for any time of day. After a row at
// H(10, 0) that lasts 50 minutes, a row with Follows starts at 650, which is 10:50.
constexpr int Follows = -1;

// One programme of a channel's day. `at` fixes its start (minutes from the
// midnight that begins the broadcast day, so 00:30 after it is H(24, 30));
// otherwise it follows the one before. In the title "#" is the episode
// number, and the title "*film*" takes the film of the day.
struct Show {
    // The earliest start rather than a firm one: when the programme before runs longer,
    // ChannelLines moves this one to its end.
    int at;
    // Not read for a "*film*" row, which takes the length of the film itself; the 0 or 120 in
    // those rows has no effect.
    int minutes;
    const char16_t* title;
    // May be null, as in the "*film*" rows. ChannelLines puts an empty text in its place before it
    // makes a string.
    const char16_t* description;
    // The number to count from; the day's own offset is added to it. With 0 the title is left
    // alone, so a title with "#" needs a number above 0 here.
    int episode = 0;
};

// Stands in for a "*film*" row with all three of its fields. As the lengths differ, the rows that
// follow the film shift from day to day.
struct Film {
    int minutes;
    const char16_t* title;
    const char16_t* description;
};

// The code names the channel's section in a day text and is the key of its name in the settings,
// so no two channels may share one. The name itself appears only in the settings.
struct Channel {
    const char* code;
    const char16_t* name;
    // In the order of broadcast, since each start rests on the end of the row before. The first
    // row needs a fixed start: with Follows it would begin at 00:00.
    std::vector<Show> day;
};

// ---- descriptions used by more than one channel ------------------------

const char16_t* const Uudised = u"Päevauudised Eestist ja maailmast, sport ja ilm.";
const char16_t* const Ilm = u"Ilmateade ja homne ilm maakondade kaupa.";
const char16_t* const Muusika = u"";

// The compiler joins these literals into one, so each piece but the last has to end with its own
// space. No line breaks may go in either, because a programme takes one line of the day text.
const char16_t* const Terevisioon =
    u"Hommikune otsesaade, mis äratab vaatajad uudiste, ilmateate ja liiklusülevaatega. Stuudios on "
    u"külalised, kes räägivad päeva tähtsamatest teemadest, kultuurisündmustest ja tervisest. Iga poole "
    u"tunni järel uudised ja ilm, vahepeal muusika, hommikvõimlemine ning lühikesed lood üle Eesti – "
    u"Võrumaalt Hiiumaani. Saatejuhid ootavad vaatajate küsimusi telefoni ja e-posti teel.";

const char16_t* const OnneKolmteist =
    u"Eesti pikima ajalooga teleseriaal Tartu Õnne tänava 13. maja elanikest ja nende naabritest. "
    u"Seekord ootab Vaino külalisi maalt, kuid ettevalmistused ei lähe sugugi plaanipäraselt: saun on "
    u"külm, kurgid on hapuks läinud ja Ülle teatab, et tal on hoopis teised plaanid. Samal ajal püüab "
    u"Kusta lahendada kadunud jalgratta müsteeriumi, mis viib ta ootamatult vana sõbra jälgedele.";

const char16_t* const Pealtnagija =
    u"Uuriv ajakirjandussaade, mis võtab vaatluse alla Eesti elu valupunktid. Tänases saates: miks jäävad "
    u"maapiirkondade bussid tühjaks ja kes maksab kinni poolikud ehitusprojektid. Reporterid käisid "
    u"kohapeal, rääkisid elanike ja ametnikega ning uurisid dokumente, mida avalikkus pole varem näinud. "
    u"Saate lõpus vastab stuudios küsimustele vastutav minister.";

const char16_t* const Rabad =
    u"Dokumentaalsari viib vaataja Eesti soodesse ja rabadesse, kus elu käib omasoodu ka siis, kui inimene "
    u"seda ei näe. Kaamera jälgib terve aasta sookurgede pesitsemist, rabakonnade kevadist pulmamängu ning "
    u"põhja poolt saabuvaid talviseid külalisi. Loodusteadlased selgitavad, miks on rabad kliima jaoks nii "
    u"tähtsad ja kuidas nende kuivendamine mõjutab kogu ümbruskonna veerežiimi. Eesti 2023.";

// Serves both rows of Kanal 2, the repeat at 12:45 and the new episode at 19:30, so a change here
// shows in both.
const char16_t* const Kattemaksukontor =
    u"Eesti krimisari. Advokaadibüroo, mis võtab ette juhtumeid, millega politsei hakkama ei saa. Seekord "
    u"palub abi noor ema, kelle kodu on müüdud tema teadmata. Jalmar ja Lisette avastavad peagi, et samal "
    u"skeemil on kannatanud veel mitu peret ning niidid viivad kõrgele.";

const char16_t* const Jalgpall =
    u"Eesti koondis kohtub põhjanaabritega traditsioonilises sõprusmängus. Peatreener on andnud võimaluse "
    u"mitmele noorele mängijale, kes on hooaja jooksul klubides silma paistnud, ning väravasse naaseb "
    u"pärast vigastust kogenud esinumber. Enne mängu stuudios eksperdid, poolajal ülevaade teistest "
    u"kohtumistest ja pärast lõpuvilet treenerite kommentaarid.";

const char16_t* const Superstaar =
    u"Suur laulukonkurss, kus lavale astuvad lauljad üle Eesti. Tänases otsesaates esitab iga finalist kaks "
    u"laulu: ühe omal valikul ja ühe, mille valis žürii. Žürii annab hinnangu kohe pärast esinemist, kuid "
    u"saatest lahkuja otsustavad telefonihääletusel ikkagi vaatajad. Külalisesinejana astub üles mullune "
    u"võitja uue lauluga.";

const char16_t* const Nouka =
    u"Vene rahvamuinasjutu ainetel valminud joonisfilm vaprast tüdrukust, kes läheb läbi kolme kuningriigi "
    u"oma venda otsima. Teel aitavad teda kõnelev hunt, tark vares ja vana kaev.";

// Used for all four news rows of PBK, from morning to night.
const char16_t* const Vremja =
    u"Pervõi Baltiiski Kanali uudistesaade Venemaa ja Baltimaade sündmustest. Eraldi lõigud Eesti, Läti ja "
    u"Leedu uudistega, sport ja ilm.";

// The order matters in two ways. ChannelLines steps through the films by date and channel, so
// moving one changes which film falls on which day. And the 22:00 row of ETV2 takes its
// description straight from Films[6], with the film's title written out in the row, so that entry
// has to stay in seventh place.
const std::array<Film, 8> Films = {{
    {125, u"Mõrv Orient Ekspressil",
     u"Kuulus Belgia detektiiv Hercule Poirot sõidab talvel Istanbulist Calais'sse luksuslikus Orient "
     u"Ekspressis. Öösel jääb rong lumehange kinni ja hommikul leitakse ühest kupeest surnuna jõukas "
     u"ameeriklane, keda on pussitatud kaksteist korda. Kõigil kaasreisijatel näib olevat kindel alibi, kuid "
     u"Poirot märkab pisiasju, mis ei klapi. Põnevusfilm Agatha Christie kuulsa romaani järgi. "
     u"USA/Suurbritannia 2017."},
    {95, u"Kevade",
     u"Eesti mängufilm Oskar Lutsu romaani järgi. Paunvere koolipoiste Arno Tali, Joosep Tootsi ja "
     u"Georg Kiiriga juhtub üht-teist nii koolis kui ka kirikuõpetaja õunaaias. Eesti 1969."},
    {85, u"Viimne reliikvia",
     u"Seiklusfilm 16. sajandi Liivimaast: noor Gabriel ja aadlipreili Agnes põgenevad Pirita kloostri "
     u"munkade eest, kes himustavad püha Brigitta säilmeid. Laulud Tõnis Mägi ja Gunnar Graps. Eesti 1969."},
    {110, u"Nimed marmortahvlil",
     u"Ajalooline draama Vabadussõjast. 1918. aasta sügisel astub hulk Tallinna gümnasiste vabatahtlikult "
     u"sõjaväkke ja läheb rindele. Poisid, kes veel eile istusid koolipingis, peavad nüüd otsustama, mis on "
     u"neile tähtsam kui oma elu. Film Albert Kivika romaani järgi. Eesti 2002."},
    {90, u"Siin me oleme!", u"Komöödia Sulev Keeduse järgi: linnainimesed suvitavad Kihnu saarel. Eesti 1978."},
    {100, u"Klass",
     u"Draama koolivägivallast. Klassikaaslased kiusavad Joosepit päevast päeva ja ainus, kes tema eest "
     u"välja astub, on Kaspar. Film, mis ei jäta kedagi külmaks. Eesti 2007. Alla 14-aastastele ei soovitata."},
    {105, u"Tõde ja õigus",
     u"Eepiline draama A. H. Tammsaare romaani järgi. Noor Andres ostab Vargamäe talu ja asub koos naise "
     u"Krõõdaga maad harima, kuid naaber Pearu ei jäta teda rahule. Eesti 2019."},
    {95, u"Põrgupõhja uus Vanapagan",
     u"Vanapagan tuleb maa peale, et tõestada: ka tema võib saada õndsaks. Ta hakkab Põrgupõhja talus "
     u"ausalt tööd tegema, kuid inimesed on kavalamad kui kurat ise. Eesti 1964."},
}};

// ---- the channels ----------------------------------------------------------

const std::vector<Channel>& Channels()
{
    // The order of the channels sets their numbers in the day text, the order of the sections and
    // the turn of the films. Eight channels have a "*film*" row and they stand first, at 0 to 7;
    // as there are eight films, no two channels show the same one on a day. A ninth such channel
    // would repeat one. Within a channel the fixed starts have to grow, as an earlier one would
    // only be pushed to the end of the row before.
    static const std::vector<Channel> channels = {
        {"etv", u"ETV",
         {
             {H(6, 30), 150, u"Terevisioon", Terevisioon},
             {Follows, 25, u"Lottemaa lood (#)", u"Animasari Lotte ja tema sõprade seiklustest Leiutajateküla lähedal.", 12},
             {Follows, 30, u"Prillitoos", u"Muusikasaade, kus tuntud lauljad esitavad vanu ja uusi lemmiklugusid."},
             {H(10, 0), 50, u"Eesti lood: Kihnu naised ja meri", u"Dokumentaalfilm Kihnu saare naistest, kes hoiavad elus saare kombeid ja keelt, sel ajal kui mehed on merel."},
             {Follows, 10, u"Aktuaalne kaamera", Uudised},
             {Follows, 45, u"Ringvaade (kordus)", u""},
             {H(12, 0), 30, u"Osoon", u"Loodussaade. Kas hundid on tagasi Lääne-Virumaa metsades?"},
             {Follows, 45, u"Pealtnägija (kordus)", Pealtnagija},
             {Follows, 55, u"Lastetund: Pipi Pikksukk ja tema sõbrad Villa Villekullas", u"Rootsi lastesari Astrid Lindgreni raamatute järgi."},
             {Follows, 60, u"Eesti loodus: rabade salajane elu ja talvised külalised", Rabad},
             {H(15, 30), 30, u"Välisilm", u"Välispoliitika saade. Mis toimub Euroopa Liidu idapiiril?"},
             {Follows, 60, u"Kahekõne (kordus)", u""},
             {H(17, 0), 60, u"Kuldne trio", u"Mälumäng kolmele võistkonnale."},
             {H(18, 0), 15, u"Aktuaalne kaamera", Uudised},
             {Follows, 45, u"Ringvaade", u"Päevakajaline saade inimestest ja sündmustest üle Eesti."},
             {H(19, 0), 30, u"Õnne 13 (#)", OnneKolmteist, 1480},
             {Follows, 30, u"Pealtnägija", Pealtnagija},
             {H(21, 0), 35, u"Aktuaalne kaamera. Ilm", Uudised},
             {Follows, 5, u"Ilm", Ilm},
             {H(21, 45), 0, u"*film*", nullptr},
             {Follows, 15, u"Aktuaalne kaamera. Ööuudised", Uudised},
             {Follows, 50, u"Kahekõne", u"Vestlussaade, kus saatejuht küsitleb päeva olulisemat poliitikut."},
             {Follows, 30, u"Öömuusika", Muusika},
         }},
        {"etv2", u"ETV2",
         {
             {H(7, 0), 120, u"Lastekanal: Buratino, Nipernaadi ja teised hommikused multifilmid", u"Eesti ja maailma multifilmid väiksematele vaatajatele."},
             {Follows, 90, u"Nõukogude muinasjutt: Vasilissa Kaunis", Nouka},
             {H(10, 30), 30, u"Keelesaade: eesti keel algajatele (#)", u"Õpime koos: tervitused, numbrid ja igapäevased väljendid.", 3},
             {Follows, 60, u"Klassikatähed", u"Noorte muusikute konkurss. Täna mängivad viiuldajad."},
             {H(12, 30), 90, u"ERSO kontsert Estonia kontserdisaalist", u"Kavas Arvo Pärdi, Eduard Tubina ja Jean Sibeliuse teosed."},
             {Follows, 60, u"Raamatukoi", u"Uued raamatud ja nende autorid."},
             {H(15, 0), 120, u"*film*", nullptr},
             {H(17, 0), 60, u"Laulupeo lood", u"Arhiivisaade läbi aegade laulupidudest."},
             {H(18, 0), 30, u"Kultuuriuudised", u""},
             {Follows, 60, u"Teatrisõber", u"Ülevaade hooaja esietendustest ja intervjuud näitlejatega."},
             {H(19, 30), 50, u"Ajalootund: Hansalinnad Läänemere ääres", u"Kuidas kaupmehed ehitasid Tallinna, Tartu ja Pärnu jõukuse."},
             {H(20, 30), 90, u"Dokumentaalfilm: Ahjualune", u"Lugu vanast rehemajast ja selle elanikest läbi kolme põlve."},
             {H(22, 0), 120, u"Kinoklubi: Tõde ja õigus", Films[6].description},
             {Follows, 60, u"Jazz Kaarel Irdiga", u"Salvestus Tallinna džässifestivalilt."},
             {Follows, 40, u"Öömuusika", Muusika},
         }},
        {"kanal2", u"Kanal 2",
         {
             {H(6, 0), 60, u"Hommikused uudised", Uudised},
             {Follows, 30, u"Muumitrollid (#)", u"Jaapani-Soome animasari Tove Janssoni raamatute järgi.", 45},
             {Follows, 30, u"Pokémon", u""},
             {H(8, 0), 120, u"Hommik Kanal 2-ga", u"Hommikuprogramm uudiste, ilma ja külalistega."},
             {H(10, 0), 60, u"Kodutunne", u"Sisustussaade: tänane maja on Nõmmel."},
             {Follows, 60, u"Rooma impeerium: viimased aastad", u""},
             {H(12, 0), 45, u"Pilvede all (#)", u"Kodumaine seriaal ühe Tallinna kortermaja elanikest.", 230},
             {Follows, 75, u"Kättemaksukontor (kordus)", Kattemaksukontor},
             {H(14, 0), 60, u"Naabriplika (#)", u"Noorte komöödiasari.", 88},
             {Follows, 60, u"Õhtu! Parimad palad", u""},
             {H(16, 0), 60, u"Sõbrad (#)", u"USA komöödiasari kuuest sõbrast New Yorgis.", 101},
             {Follows, 60, u"Simpsonid (#)", u"Ameerika animasari.", 300},
             {H(18, 0), 30, u"Reporter", u"Päeva olulisemad uudised ja lood inimestest, kes neid sündmusi kujundavad."},
             {Follows, 60, u"Õhtu!", u"Meelelahutuslik otsesaade."},
             {H(19, 30), 60, u"Kättemaksukontor (#)", Kattemaksukontor, 15},
             {H(20, 30), 90, u"Eesti otsib superstaari", Superstaar},
             {H(22, 0), 0, u"*film*", nullptr},
             {Follows, 60, u"Tuulepealne maa", u"Eesti ajalooline sari."},
             {Follows, 30, u"Reporter (kordus)", u""},
         }},
        {"tv3", u"TV3",
         {
             {H(6, 0), 90, u"Nukitsamees ja teised lastefilmid", u""},
             {H(7, 30), 150, u"Hommik TV3-s", u"Uudised, ilm ja liiklus."},
             {H(10, 0), 60, u"Kaks kanget Mehhikos: hambad, tangod ja tekiilaga täidetud eksootilised seiklused", u"Eesti reisisaade, kus kaks sõpra rändavad mööda Mehhikot ja proovivad kõike, mis ette juhtub."},
             {Follows, 60, u"Õnneratas", u"Telemäng."},
             {H(12, 0), 60, u"Armastus ja intriigid (#)", u"Türgi draamasari.", 412},
             {Follows, 60, u"Kodu keset linna (#)", u"Kodumaine seriaal.", 600},
             {H(14, 0), 120, u"*film*", nullptr},
             {H(16, 0), 60, u"Köögikunst", u"Kokasaade: kala neljal moel."},
             {Follows, 60, u"Kelgukoerad", u"Sari ühest Lapimaa farmist ja selle koertest."},
             {H(18, 0), 60, u"Päev TV3-s", u""},
             {H(19, 0), 30, u"Seitsmesed uudised", Uudised},
             {Follows, 30, u"Kodu keset linna (#)", u"Kodumaine seriaal.", 601},
             {H(20, 0), 60, u"Jalgpall. Eesti – Soome, sõprusmäng otseülekandes A. Le Coq Arenalt", Jalgpall},
             {Follows, 60, u"Sporditund", u"Mängu kokkuvõte ja teised spordiuudised."},
             {H(22, 0), 60, u"Kriminaalne Tallinn", u"Dokumentaalsari kuritegudest pealinnas."},
             {Follows, 90, u"Õudne lugu: öö vanas mõisas", u"Põnevusfilm. Alla 16-aastastele ei soovitata."},
             {Follows, 30, u"Hilisõhtused uudised", Uudised},
         }},
        {"tv6", u"TV6",
         {
             {H(7, 0), 60, u"Muusikavideod", Muusika},
             {Follows, 60, u"Autojutt", u""},
             {H(9, 0), 120, u"Jäähoki: Eesti meistrivõistluste finaal (kordus)", u""},
             {H(11, 0), 60, u"Tõsielu: suurim kaotaja", u""},
             {Follows, 120, u"*film*", nullptr},
             {H(14, 30), 60, u"Kalastajate saade", u"Talvine kalapüük Peipsil: kuidas leida ahvenaid?"},
             {Follows, 90, u"Poksiõhtu (kordus)", u""},
             {H(17, 0), 60, u"Kaklejate kahekõne", u""},
             {Follows, 60, u"Autojutt", u"Proovisõidus uus elektriauto."},
             {H(19, 0), 60, u"Top Gear", u"Briti autosaade."},
             {Follows, 60, u"Ellujääjad", u""},
             {H(21, 0), 120, u"Kiired ja vihased", u"Märulifilm. USA 2001."},
             {Follows, 60, u"Ameerika poksiõhtu: raskekaalu tiitlimatš otseülekandes Las Vegasest", u"Otseülekanne."},
             {Follows, 60, u"Muusikavideod", Muusika},
         }},
        {"kanal11", u"Kanal 11",
         {
             {H(8, 0), 60, u"Naistekas: hommikune jutuajamine", u""},
             {Follows, 60, u"Armastuse hind (#)", u"Mehhiko telenovela.", 77},
             {H(10, 0), 60, u"Kodusaade", u""},
             {Follows, 60, u"Armastuse hind (#)", u"Mehhiko telenovela.", 78},
             {H(12, 0), 120, u"*film*", nullptr},
             {H(14, 0), 120, u"Kokasõda", u""},
             {H(16, 0), 60, u"Prouade klubi", u""},
             {Follows, 60, u"Perekond Tammekänd", u"Kodumaine komöödiasari."},
             {H(18, 0), 60, u"Moesaade", u"Sügistrendid Tallinna moenädalalt."},
             {Follows, 60, u"Ilusalong", u""},
             {H(20, 0), 60, u"Minu pulm", u""},
             {Follows, 90, u"Armukolmnurk: romantiline draama", u"USA 2010."},
             {H(22, 30), 60, u"Armastuse hind (#)", u"Mehhiko telenovela.", 79},
             {Follows, 60, u"Ööjutud", u""},
             {Follows, 30, u"Telepood", u""},
         }},
        {"kanal12", u"Kanal 12",
         {
             {H(7, 0), 60, u"Telepood", u""},
             {Follows, 120, u"Jutusaade: Ekspertide laud", u""},
             {H(10, 0), 120, u"Tõsielu: Suur Vend", u""},
             {H(12, 0), 60, u"Meeste asjad", u""},
             {Follows, 60, u"Jahimees", u"Jahisaade. Põdrajaht Valgamaal."},
             {H(14, 0), 120, u"*film*", nullptr},
             {H(16, 0), 60, u"Muusikavideod", Muusika},
             {Follows, 60, u"Ellujäämiskool", u""},
             {H(18, 0), 60, u"Telepood", u""},
             {Follows, 60, u"Maailma ohtlikumad teed", u"Dokumentaalsari."},
             {H(20, 0), 60, u"Mõrvad Midsomeris: Surm rohelises aias", u"Briti krimisari."},
             {Follows, 60, u"Muusikavideod", Muusika},
             {H(22, 0), 120, u"Hilisõhtu kino: põnevik", u""},
             {Follows, 60, u"Öömuusika", Muusika},
             {Follows, 60, u"Telepood", u""},
         }},
        {"pbk", u"PBK",
         {
             {H(6, 0), 180, u"Dobroje utro", u"Hommikuprogramm vene keeles."},
             {H(9, 0), 15, u"Novosti", Vremja},
             {Follows, 45, u"Žit zdorovo!", u"Tervisesaade."},
             {Follows, 60, u"Modnõi prigovor", u""},
             {H(11, 0), 60, u"Pole tšudes", u"Telemäng."},
             {Follows, 120, u"*film*", nullptr},
             {H(14, 0), 60, u"Pust govorjat", u""},
             {Follows, 60, u"Kontrolnaja zakupka", u""},
             {H(16, 0), 60, u"Seriaal: Tihhi Don (#)", u"Vene draamasari Mihhail Šolohhovi romaani järgi.", 5},
             {Follows, 60, u"Davai poženimsja!", u""},
             {H(18, 0), 30, u"Novosti", Vremja},
             {Follows, 90, u"Zvjozdnõi dom", u""},
             {H(20, 0), 45, u"Vremja", Vremja},
             {Follows, 75, u"Seriaal: Mastera i Margarita (#)", u"Vene sari Mihhail Bulgakovi romaani järgi.", 2},
             {H(22, 0), 60, u"Večernõi Urgant", u""},
             {Follows, 60, u"Nočnõje novosti", Vremja},
             {Follows, 60, u"Hudožestvennõi film", u""},
         }},
        {"ttv", u"Tallinna TV",
         {
             {H(7, 0), 60, u"Tallinn täna", u"Uudised pealinnast."},
             {Follows, 60, u"Linnaelu", u""},
             {H(9, 0), 60, u"Tallinna volikogu istung (otseülekanne)", u""},
             {H(12, 0), 60, u"Tallinn täna", u"Uudised pealinnast."},
             {Follows, 60, u"Kesklinna jutud", u""},
             {H(14, 0), 60, u"Vanalinna lood", u"Vana Tallinna majad ja nende ajalugu."},
             {H(16, 0), 60, u"Tallinn täna", u"Uudised pealinnast."},
             {Follows, 60, u"Linnaaed", u""},
             {H(18, 0), 60, u"Tallinn täna", u"Uudised pealinnast."},
             {Follows, 60, u"Kultuurikalender", u"Mis toimub Tallinna teatrites, muuseumides ja kontserdisaalides."},
             {H(20, 0), 60, u"Pealinna ajalugu: Lasnamäe ehitamine ja inimesed, kes seal esimestena elasid", u""},
             {Follows, 60, u"Tallinn täna", u"Uudised pealinnast."},
             {H(22, 0), 120, u"Kordused", u""},
             {Follows, 60, u"Linnapildid", u""},
         }},
        {"tv7", u"Taevas TV7",
         {
             {H(6, 0), 60, u"Hommikupalvus", u""},
             {Follows, 60, u"Lastesaade: Piiblilood", u""},
             {H(9, 0), 60, u"Elu sõna", u""},
             {Follows, 120, u"Kirikumuusika", u"Orelimuusika Tallinna Niguliste kirikust."},
             {H(12, 0), 60, u"Jumalateenistus", u""},
             {Follows, 60, u"Perekond ja usk", u""},
             {H(15, 0), 60, u"Dokumentaalfilm: Palveränd Santiago de Compostelasse", u""},
             {Follows, 60, u"Elu sõna", u""},
             {H(18, 0), 60, u"Õhtupalvus", u""},
             {Follows, 60, u"Vestlusring", u""},
             {H(20, 0), 60, u"Gospelkontsert", u""},
             {Follows, 60, u"Inimese lugu", u""},
             {H(22, 0), 60, u"Öine palvus", u""},
             {Follows, 60, u"Kirikumuusika", u""},
             {Follows, 60, u"Öine vaikus", u""},
         }},
    };
    return channels;
}

QString Clock(int minutes)
{
    // Takes minutes past 24:00 as well: 1470 / 60 is 24, which wraps to 0, and 1470 % 60 is 30, so
    // the text is 00:30.
    const int hour = (minutes / 60) % 24;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Lines of one channel's day: the start times grow from the morning past
// midnight, and whatever comes last ends the day.
QStringList ChannelLines(const Channel& channel, int channelIndex, QDate date)
{
    // A plain day count, one higher each day across months and years, which makes it fit for
    // stepping through films and episodes. The date has to be valid: a negative count would give a
    // negative index into the films.
    const qint64 day = date.toJulianDay();
    QStringList entries;
    int start = 0;
    int end = 0;
    for (const Show& show : channel.day) {
        // A fixed start gives way to a programme that runs over. If ETV2 has the film of 125
        // minutes at 15:00, it ends at 17:05, and the row set for 17:00 starts then. The rows for
        // 18:00 and 19:30 become 18:05 and 19:35. That last one ends at 20:25, so the row at 20:30
        // is on time again.
        start = show.at == Follows ? end : std::max(show.at, end);
        QString title = QString::fromUtf16(show.title);
        QString description = QString::fromUtf16(show.description ? show.description : u"");
        int minutes = show.minutes;
        if (title == u"*film*") {
            // Each channel moves on by one film a day and is back at the first after eight. On a
            // day where day % 8 is 3, ETV (index 0) shows film 3, ETV2 (index 1) film 4, and PBK
            // (index 7) film 2, since 10 % 8 is 2.
            const Film& film = Films[static_cast<std::size_t>((day + channelIndex) % qint64(Films.size()))];
            title = QString::fromUtf16(film.title);
            description = QString::fromUtf16(film.description);
            minutes = film.minutes;
        }
        // The number grows by one a day and falls back after 365 days. When day % 365 is 100, the
        // base 1480 becomes 1580. The bases 600 and 601 on TV3 lie one apart on purpose of the
        // table: the afternoon row shows the number that the evening row had the day before.
        if (show.episode > 0)
            title.replace(u'#', QString::number(show.episode + day % 365));
        // Left unwrapped past 24:00, so that the comparison with the next fixed start still works
        // after midnight; only Clock wraps it.
        end = start + minutes;
        // Only the start is written, so a pause gets no line of its own: ETV's third programme
        // ends at 09:55 and the next entry is at 10:00. The bar divides the fields, so titles in
        // the tables must not contain one.
        entries << Clock(start) + u'|' + title + u'|' + description;
    }
    // The last programme ends past midnight, and so does the day.
    entries << Clock(end) + QStringLiteral("|Saadete lõpp|");

    QStringList lines;
    // Taken after the closing entry was added, so the count includes it. ETV's 23 rows give 24
    // entries.
    lines << SectionLine(channel.code) << KeyLine(CountKey, QString::number(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        lines << QString::number(i + 1) + u'=' + entries[i];
    return lines;
}

} // namespace

const std::vector<DemoChannel>& DemoChannels()
{
    // Filled on the first call from the same table as the day texts, in the same order, so codes
    // and names cannot drift apart from them. The list lives until the program ends, and callers
    // may hold on to the reference.
    static const std::vector<DemoChannel> channels = [] {
        std::vector<DemoChannel> list;
        for (const Channel& channel : Channels())
            list.push_back({channel.code, QString::fromUtf16(channel.name)});
        return list;
    }();
    return channels;
}

std::string DemoDayText(QDate date)
{
    // The head lists the channel count and then the codes under the numbers from 1 on; a section
    // for each channel follows in the same order.
    const std::vector<Channel>& channels = Channels();
    QStringList lines;
    lines << SectionLine(DayInfoSection) << KeyLine(CountKey, QString::number(channels.size()));
    for (std::size_t i = 0; i < channels.size(); ++i)
        lines << QString::number(i + 1) + u'=' + QString::fromLatin1(channels[i].code);
    // Belongs to the head section, so it has to come before the first channel's lines open a
    // section of their own.
    lines << KeyLine(PresenceKey, QStringLiteral("1"));
    for (std::size_t i = 0; i < channels.size(); ++i)
        lines << ChannelLines(channels[i], static_cast<int>(i), date);
    // A single-byte code page, so texts added to the tables have to keep to letters it has, as it
    // has Õ, š, č and é. The join puts breaks only between lines; the last line gets its own.
    return EncodeWindows1257(lines.join(u'\n') + u'\n');
}

void WriteDemoDays(const std::filesystem::path& folder, QDate today)
{
    // Makes missing parent folders too and accepts a folder that is already there; it throws when
    // it cannot make one.
    std::filesystem::create_directories(folder);
    // Yesterday is needed because its programmes run on past midnight: at 00:30 today, what is on
    // air stands in yesterday's file. Tomorrow's file is there for looking ahead and for when the
    // date changes.
    for (int offset : {-1, 0, 1}) {
        const QDate date = today.addDays(offset);
        // A file is named by its date, as yyyy-MM-dd.txt, so a second run on the same day replaces
        // the three files. Files of other dates are left in the folder.
        ReplaceFileAtomically(folder / (date.toString(u"yyyy-MM-dd").toStdString() + ".txt"), DemoDayText(date));
    }
}

std::string DemoSettingsText()
{
    const std::vector<DemoChannel>& channels = DemoChannels();
    // Every code here has to be one of the table's, or the settings would choose a channel that
    // has no section in the day texts. The order is the list's own and differs from the table's:
    // kanal2 comes second here and third there.
    const std::vector<std::string> chosen = {"etv", "kanal2", "tv3", "etv2", "pbk", "tv6"};
    QStringList lines;
    lines << SectionLine(SettingsSection) << KeyLine(UpdatePromptKey, QStringLiteral("0"))
          << SectionLine(ChosenChannelsSection) << KeyLine(CountKey, QString::number(chosen.size()));
    for (std::size_t i = 0; i < chosen.size(); ++i)
        lines << QString::number(i + 1) + u'=' + QString::fromStdString(chosen[i]);
    // Goes on numbering where the chosen channels stop: with six chosen it fills 7 to 53, which is
    // 47 lines. The count written above stays 6, as it covers only the chosen ones.
    for (std::size_t i = chosen.size() + 1; i <= 53; ++i)
        lines << QString::number(i) + u'=' + Latin(UnusedSlotValue);
    lines << SectionLine(ChannelNamesSection);
    // Names all ten channels, not just the six chosen, so the others have a name as well.
    for (const DemoChannel& channel : channels)
        lines << QString::fromStdString(channel.code) + u'=' + channel.name;
    // Lines end with CR LF here, unlike the day texts, which use LF alone.
    return EncodeWindows1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace kavalo::feed
