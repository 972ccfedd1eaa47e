#pragma once

// The names of the sections and keys of the program's INI files. They are
// Estonian words, as the files have always had them; section and key names
// are matched without regard to case.

#include <string_view>

namespace kavalo {

// ---- sections ----------------------------------------------------------------

inline constexpr std::string_view SettingsSection = "seaded";            // settings file: window and balloon options
inline constexpr std::string_view ChosenChannelsSection = "kanalactive"; // settings file: channel code of main-window row i under key i
inline constexpr std::string_view ChannelNamesSection = "kanalinimed";   // settings file: display name under each channel code
inline constexpr std::string_view DayInfoSection = "info";               // day file: its channel codes and its presence mark
inline constexpr std::string_view ReminderSection = "timers";            // reminder file: one reminder under each numbered key

// ---- keys of numbered lists and of [info] --------------------------------------

inline constexpr std::string_view CountKey = "0";          // a list's item count; the items are under "1" to the count
inline constexpr std::string_view PresenceKey = "olemas";  // [info]: presence mark ("present"), nonzero in a complete day file

// The value of a numbered key whose slot is no longer in use.
inline constexpr std::string_view UnusedSlotValue = "0";

// ---- keys of [seaded] ----------------------------------------------------------

inline constexpr std::string_view MainWidthKey = "laius";                    // main window's width, pixels
inline constexpr std::string_view MainLeftKey = "lastleft";                  // main window's left edge on the screen
inline constexpr std::string_view MainTopKey = "lasttop";                    // main window's top edge on the screen
inline constexpr std::string_view AlwaysOnTopKey = "aontop";                 // 1: main window stays on top of others
inline constexpr std::string_view StartInTrayKey = "startmin";               // 1: main window goes to the tray when settings apply
inline constexpr std::string_view UpdatePromptKey = "updateprompt";          // 1: ask before fetching a missing day file
inline constexpr std::string_view MainBalloonLineLengthKey = "b1reapikkus";  // main window's details balloon: wrap length, characters
inline constexpr std::string_view DayBalloonLineLengthKey = "b2reapikkus";   // day schedule's details balloon: wrap length, characters
inline constexpr std::string_view MainBalloonCornerKey = "b1tyyp";           // main window's details balloon: arrow corner, 1 to 4
inline constexpr std::string_view DayBalloonCornerKey = "b2tyyp";            // day schedule's details balloon: arrow corner, 1 to 4
inline constexpr std::string_view DayWidthKey = "f2laius";                   // day schedule window's width, pixels
inline constexpr std::string_view DayLeftKey = "f2lastleft";                 // day schedule window's left edge on the screen
inline constexpr std::string_view DayTopKey = "f2lasttop";                   // day schedule window's top edge on the screen
inline constexpr std::string_view FadeWhenInactiveKey = "ontopalpha";        // 1: main window turns translucent while inactive
inline constexpr std::string_view InactiveOpacityKey = "alpha";              // main window's opacity while translucent, 0 to 255

} // namespace kavalo
