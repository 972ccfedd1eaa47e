#pragma once

// What the settings dialog reads and writes, apart from its widgets: the
// "Välimus" keys as box states, the channel lists of "Kanalid" and the writes
// of a store, so all of it can be tested without a screen.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace kavalo {

class IniFile;

// The main window has this many rows; "kanalactive" never lists more.
inline constexpr int ShownChannelSlots = 53;
// A shown list without "0" in "kanalactive" opens with this many entries.
inline constexpr int DefaultShownChannelCount = 23;
// The code of a numbered key that is missing.
inline constexpr std::string_view MissingChannelCode = "Puudub";

// ---- "Välimus" ----

// The position boxes' list, in the order offered (not the order of the values).
QStringList BalloonCornerChoices();
// The text of a position value 1 to 4; empty for any other.
QString BalloonCornerText(int value);
// The value of one of the four texts, compared exactly; nothing for another text.
std::optional<int> BalloonCornerValue(const QString& text);

// The "Välimus" page as its boxes hold it.
struct AppearanceValues {
    bool alwaysOnTop = false;    // CheckBox1, "aontop"
    bool startInTray = false;    // CheckBox2, "startmin"
    bool updatePrompt = false;   // CheckBox3, "updateprompt"
    QString mainLineLength;      // Edit2, "b1reapikkus", as typed
    QString dayLineLength;       // Edit3, "b2reapikkus", as typed
    QString mainCorner;          // ComboBox1's text, "b1tyyp"
    QString dayCorner;           // ComboBox2's text, "b2tyyp"

    bool operator==(const AppearanceValues&) const = default;
};

// Only 1 ticks a box; a line length reads as a number (100 when missing or
// not one); a corner 1 to 4 (1 when missing) gives its text, any other none.
AppearanceValues ReadAppearance(const IniFile& settings);

// ---- "Kanalid" ----

// A list of channels: the names shown and, at the same places, their codes.
struct ChannelColumn {
    std::vector<QString> names;
    std::vector<std::string> codes;

    int Count() const { return static_cast<int>(codes.size()); }
    bool operator==(const ChannelColumn&) const = default;
};

// Stores the name a person gave the channel of `code` in the settings
// file's [kanalinimed]; refused, with the reason, when it is longer than
// 200 characters. Raises IniWriteError.
std::optional<QString> StoreChannelName(const std::string& code, const QString& name);

// The channels of a day file's "info" in file order, keys 1 to "0", each
// once; a missing key, and a code that names no channel ("Puudub"), is left
// out. A count beyond the last key there is not read past it, so a
// hand-written count of millions lists only what the file has.
ChannelColumn ReadAllChannels(const IniFile& day, const IniFile& settings);

// The channels of "kanalactive", keys 1 to "0" (23 when missing), without
// the missing keys and the codes that name no channel ("Puudub", "100",
// the free slots' "0"); no more than the main window's 53 rows.
ChannelColumn ReadShownChannels(const IniFile& settings);

// The codes the reminder page's "Kanal" box offers: the day file's channels
// in its order, then the chosen ones it lacks, each once (codes match
// without regard to case), only codes that name a channel.
std::vector<std::string> ReminderChannelCodes(const IniFile& day, const IniFile& settings);

// Whether one more channel may be shown.
bool CanShowAnotherChannel(const ChannelColumn& shown);
// Appends channel `row` (0-based) of `all`; false when there is no such row
// or the shown list is full.
bool ShowChannel(ChannelColumn& shown, const ChannelColumn& all, int row);
// Removes entry `row`; false when there is none.
bool HideChannel(ChannelColumn& shown, int row);
// Swaps entry `row` with its neighbour `by` (-1 up, +1 down), names and
// codes together. Gives the entry's new row, or nothing when it cannot move.
std::optional<int> MoveChannel(ChannelColumn& shown, int row, int by);
// Gives every entry of `code`, in both lists, the name.
void RenameChannel(ChannelColumn& all, ChannelColumn& shown, const std::string& code, const QString& name);

// ---- the store ----

struct SettingWrite {
    std::string_view section;
    std::string key;
    std::string value;

    bool operator==(const SettingWrite&) const = default;
};

// The writes of a store, in their order: "kanalactive" "0" and the codes
// (at most 53), "0" in each free slot up to 53, the three check boxes, the
// two line lengths as typed and the two corners whose text is one of the four.
std::vector<SettingWrite> SettingsDialogWrites(const std::vector<std::string>& shownCodes,
                                               const AppearanceValues& values);

} // namespace kavalo
