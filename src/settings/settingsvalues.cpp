/*
 * Translates between the settings and day files on one side and the plain values the dialog works
 * on, in both directions. Both channel lists are built by ReadCodes, which pairs each code with
 * its name; showing, hiding, moving and renaming then change those columns in memory only.
 * SettingsDialogWrites turns the shown codes and the appearance values into an ordered list of
 * writes without touching a file, while StoreChannelName writes its one key at once. Throughout, a
 * column's names and codes must stay the same length, as an index into one is used for the other.
 */
#include "settings/settingsvalues.h"

#include "data/channelnames.h"
#include "data/codepage.h"
#include "data/dayfile.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

// By value: 1 top left, 2 bottom left, 3 top right, 4 bottom right.
const std::array<QString, 4>& CornerTexts()
{
    // The index is the stored value less one, so reordering these texts would change what saved
    // settings mean.
    static const std::array<QString, 4> texts{u"Üleval vasakul"_s, u"All vasakul"_s, u"Üleval paremal"_s,
                                              u"All paremal"_s};
    return texts;
}

// The number a key names when it is written as the program writes list
// keys: decimal digits without a leading zero.
std::optional<int> ListPosition(std::string_view key)
{
    // Refusing a leading zero keeps the count key "0" from passing as a position, and "07" from
    // passing as 7.
    if (key.empty() || key.front() == '0')
        return std::nullopt;
    int position = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), position);
    // The whole key must be consumed: "12a" stops at the "a" and is refused, and a number too
    // large for an int comes back as an error.
    if (error != std::errc() || end != key.data() + key.size())
        return std::nullopt;
    return position;
}

} // namespace

QStringList BalloonCornerChoices()
{
    const auto& texts = CornerTexts();
    // Offers values 1, 3, 2, 4, both top corners first. A row in this list is therefore not the
    // stored value; the way back goes through the text and BalloonCornerValue.
    return {texts[0], texts[2], texts[1], texts[3]};
}

QString BalloonCornerText(int value) { return value >= 1 && value <= 4 ? CornerTexts()[value - 1] : QString(); }

std::optional<int> BalloonCornerValue(const QString& text)
{
    const auto& texts = CornerTexts();
    const auto found = std::find(texts.begin(), texts.end(), text);
    if (found == texts.end())
        return std::nullopt;
    // "Üleval paremal" is found at index 2 and gives 3.
    return static_cast<int>(found - texts.begin()) + 1;
}

AppearanceValues ReadAppearance(const IniFile& settings)
{
    const auto ticked = [&](std::string_view key) { return settings.ReadInteger(SettingsSection, key, 0) == 1; };
    const auto length = [&](std::string_view key) {
        return QString::number(settings.ReadInteger(SettingsSection, key, 100));
    };
    const auto corner = [&](std::string_view key) {
        return BalloonCornerText(settings.ReadInteger(SettingsSection, key, 1));
    };
    // Filled by position, so the order must follow the fields of AppearanceValues. The compiler
    // would not notice two swapped ticks, lengths or corners, as their types are the same.
    return {ticked(AlwaysOnTopKey),
            ticked(StartInTrayKey),
            ticked(UpdatePromptKey),
            length(MainBalloonLineLengthKey),
            length(DayBalloonLineLengthKey),
            corner(MainBalloonCornerKey),
            corner(DayBalloonCornerKey)};
}

std::optional<QString> StoreChannelName(const std::string& code, const QString& name)
{
    // The size counts UTF-16 units, before the name is encoded. A text returned here means nothing
    // was written.
    if (name.size() > ChannelNameLimit)
        return u"Kanali nimi on liiga pikk: %1 märki, lubatud kuni %2"_s.arg(name.size()).arg(ChannelNameLimit);
    IniFile(SettingsFile()).WriteString(ChannelNamesSection, code, EncodeText(name));
    return std::nullopt;
}

namespace {

// As the INI layer matches names: ASCII letters without regard to case.
bool SameCode(std::string_view a, std::string_view b)
{
    // Only A to Z are folded, whatever the locale; bytes outside ASCII must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal is given no end for b and would otherwise
    // read past a shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool Listed(const std::vector<std::string>& codes, std::string_view code)
{
    return std::any_of(codes.begin(), codes.end(), [code](const std::string& listed) { return SameCode(listed, code); });
}

// Kept serves the shown list, where one channel may fill several rows; Dropped serves the lists
// that offer each channel once.
enum class Repeats { Kept, Dropped };

// Keys 1 to count of the section, the codes that name no channel left out.
ChannelColumn ReadCodes(const IniFile& from, std::string_view section, int count, const IniFile& settings,
                        Repeats repeats)
{
    ChannelColumn column;
    const IniFile sourceNames(XmltvFile());   // one check of the file for the whole column
    for (int k = 1; k <= count; ++k) {
        // A missing key reads as a code that is skipped below, so a gap does not end the list.
        // With keys 1 and 3 and a count of 3, key 3 becomes row 1: a row number is not the key
        // less one.
        std::string code = from.ReadString(section, std::to_string(k), MissingChannelCode);
        if (!NamesAChannel(code) || (repeats == Repeats::Dropped && Listed(column.codes, code)))
            continue;
        // The name is looked up before the code is moved away on the next line.
        column.names.push_back(DecodeText(ChannelNameBytes(settings, sourceNames, code)));
        column.codes.push_back(std::move(code));
    }
    return column;
}

int AllChannelCount(const IniFile& day)
{
    // Starting from 0 makes a section without numbered keys give an empty list, as keys that are
    // no position also count as 0.
    int lastKey = 0;
    for (const auto& [key, value] : day.ReadSectionValues(DayInfoSection))
        lastKey = std::max(lastKey, ListPosition(key).value_or(0));
    // A count of 5000000 with 60 as the last key gives 60, while a count of 40 gives 40 and leaves
    // the later keys unread. A negative count passes through, and the loop in ReadCodes then does
    // not run.
    return std::min(day.ReadInteger(DayInfoSection, CountKey, 0), lastKey);
}

int ShownChannelCount(const IniFile& settings)
{
    // A count of 80 becomes 53 and -3 becomes 0; the default applies only when there is no usable
    // count.
    return std::clamp(settings.ReadInteger(ChosenChannelsSection, CountKey, DefaultShownChannelCount), 0,
                      ShownChannelSlots);
}

} // namespace

ChannelColumn ReadAllChannels(const IniFile& day, const IniFile& settings)
{
    return ReadCodes(day, DayInfoSection, AllChannelCount(day), settings, Repeats::Dropped);
}

ChannelColumn ReadShownChannels(const IniFile& settings)
{
    return ReadCodes(settings, ChosenChannelsSection, ShownChannelCount(settings), settings, Repeats::Kept);
}

std::vector<std::string> ReminderChannelCodes(const IniFile& day, const IniFile& settings)
{
    // The day file's codes go in first and fix the order. Unlike the shown list, a missing count
    // here means all 53 slots are looked at, not 23.
    std::vector<std::string> codes = ReadAllChannels(day, settings).codes;
    // A count of millions in "kanalactive" is read no further than the rows.
    const int chosen = std::clamp(settings.ReadInteger(ChosenChannelsSection, CountKey, ShownChannelSlots), 0,
                                  ShownChannelSlots);
    // With A and B in the day file and b and C chosen, the result is A, B, C. The loop keeps the
    // temporary column alive through its member, so its codes can be moved out.
    for (std::string& code : ReadCodes(settings, ChosenChannelsSection, chosen, settings, Repeats::Dropped).codes)
        if (!Listed(codes, code))
            codes.push_back(std::move(code));
    return codes;
}

bool CanShowAnotherChannel(const ChannelColumn& shown) { return shown.Count() < ShownChannelSlots; }

bool ShowChannel(ChannelColumn& shown, const ChannelColumn& all, int row)
{
    // Checked before anything is appended, so a refusal leaves the column as it was. A channel
    // already shown is not refused and gets a second row.
    if (row < 0 || row >= all.Count() || !CanShowAnotherChannel(shown))
        return false;
    const auto at = static_cast<std::size_t>(row);
    shown.names.push_back(all.names[at]);
    shown.codes.push_back(all.codes[at]);
    return true;
}

bool HideChannel(ChannelColumn& shown, int row)
{
    if (row < 0 || row >= shown.Count())
        return false;
    // Both vectors lose the same index; erasing from one alone would give every later code its
    // neighbour's name.
    shown.names.erase(shown.names.begin() + row);
    shown.codes.erase(shown.codes.begin() + row);
    return true;
}

std::optional<int> MoveChannel(ChannelColumn& shown, int row, int by)
{
    const int to = row + by;
    // Row 0 moved by -1 would land on -1 and is refused, as is the last row moved by +1. There is
    // no wrapping round.
    if (row < 0 || row >= shown.Count() || to < 0 || to >= shown.Count())
        return std::nullopt;
    std::swap(shown.names[static_cast<std::size_t>(row)], shown.names[static_cast<std::size_t>(to)]);
    std::swap(shown.codes[static_cast<std::size_t>(row)], shown.codes[static_cast<std::size_t>(to)]);
    return to;
}

void RenameChannel(ChannelColumn& all, ChannelColumn& shown, const std::string& code, const QString& name)
{
    // The inner loop runs to the end after a match, because the shown list may hold the same code
    // more than once.
    for (ChannelColumn* column : {&all, &shown})
        for (std::size_t k = 0; k < column->codes.size(); ++k)
            if (column->codes[k] == code)
                column->names[k] = name;
}

std::vector<SettingWrite> SettingsDialogWrites(const std::vector<std::string>& shownCodes,
                                               const AppearanceValues& values)
{
    std::vector<SettingWrite> writes;
    // Codes past the 53rd are left out, and the count written next is the cut one, so count and
    // slots agree.
    const int shown = std::min(static_cast<int>(shownCodes.size()), ShownChannelSlots);
    // SettingWrite keeps the section as a view, so the text behind it must outlive the returned
    // list; key and value are strings of their own.
    writes.push_back({ChosenChannelsSection, std::string(CountKey), std::to_string(shown)});
    // Every slot is written, not just the used ones, so a shortened list leaves no old codes
    // behind. With two channels shown, keys 1 and 2 get codes and 3 to 53 the free-slot value.
    for (int k = 1; k <= ShownChannelSlots; ++k)
        writes.push_back({ChosenChannelsSection, std::to_string(k),
                          k <= shown ? shownCodes[static_cast<std::size_t>(k - 1)] : std::string(UnusedSlotValue)});

    const auto tick = [&](std::string_view key, bool ticked) {
        writes.push_back({SettingsSection, std::string(key), ticked ? "1" : "0"});
    };
    tick(AlwaysOnTopKey, values.alwaysOnTop);
    tick(StartInTrayKey, values.startInTray);
    tick(UpdatePromptKey, values.updatePrompt);
    // The lengths are not checked for being numbers here; ReadAppearance turns a text that is none
    // into 100 at the next read.
    writes.push_back({SettingsSection, std::string(MainBalloonLineLengthKey), EncodeText(values.mainLineLength)});
    writes.push_back({SettingsSection, std::string(DayBalloonLineLengthKey), EncodeText(values.dayLineLength)});
    const auto corner = [&](std::string_view key, const QString& text) {
        // A text that is none of the four produces no write, so the stored value stays. A stored 7
        // is read as an empty text and survives a store unchanged.
        if (const auto value = BalloonCornerValue(text))
            writes.push_back({SettingsSection, std::string(key), std::to_string(*value)});
    };
    corner(MainBalloonCornerKey, values.mainCorner);
    corner(DayBalloonCornerKey, values.dayCorner);
    return writes;
}

} // namespace kavalo
