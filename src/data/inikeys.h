#pragma once

// The names of the sections and keys of the program's INI files. They are
// Estonian words, as the files have always had them; names are matched
// without regard to case.

#include <string_view>

namespace kavalo {

// ---- sections ------------------------------------------------------------------

// Settings file: the window and balloon options ("seaded", settings).
inline constexpr std::string_view SettingsSection = "seaded";
// Settings file: the channels shown, the code of main-window row i under key i ("active channels").
inline constexpr std::string_view ChosenChannelsSection = "kanalactive";
// Settings file: a channel's display name under its code ("channel names").
inline constexpr std::string_view ChannelNamesSection = "kanalinimed";
// Day file: the codes of the channels it holds, and its presence mark.
inline constexpr std::string_view DayInfoSection = "info";
// Reminder file: one reminder under each numbered key.
inline constexpr std::string_view ReminderSection = "timers";

// ---- keys of numbered lists and of [info] --------------------------------------

// A list's item count; the items are under "1" to the count.
inline constexpr std::string_view CountKey = "0";
// Day file, [info]: the presence mark ("olemas", present), nonzero in a complete file.
inline constexpr std::string_view PresenceKey = "olemas";
// The value written under a numbered key whose slot is no longer in use.
inline constexpr std::string_view UnusedSlotValue = "0";

// ---- keys of [seaded] ----------------------------------------------------------

// Main window's width in pixels ("laius", width).
inline constexpr std::string_view MainWidthKey = "laius";
// Main window's left edge on the screen, pixels.
inline constexpr std::string_view MainLeftKey = "lastleft";
// Main window's top edge on the screen, pixels.
inline constexpr std::string_view MainTopKey = "lasttop";
// 1: the main window stays on top of other windows; 0: it does not.
inline constexpr std::string_view AlwaysOnTopKey = "aontop";
// 1: the main window goes to the tray whenever the window settings are applied.
inline constexpr std::string_view StartInTrayKey = "startmin";
// 1: ask before fetching a day file that is not present.
inline constexpr std::string_view UpdatePromptKey = "updateprompt";
// Line length, in characters, of the main window's details balloon ("reapikkus", line length).
inline constexpr std::string_view MainBalloonLineLengthKey = "b1reapikkus";
// Line length, in characters, of the day schedule window's details balloon.
inline constexpr std::string_view DayBalloonLineLengthKey = "b2reapikkus";
// Corner of the arrow of the main window's details balloon, 1 to 4 ("tyyp", type).
inline constexpr std::string_view MainBalloonCornerKey = "b1tyyp";
// Corner of the arrow of the day schedule window's details balloon, 1 to 4.
inline constexpr std::string_view DayBalloonCornerKey = "b2tyyp";
// Day schedule window's width in pixels.
inline constexpr std::string_view DayWidthKey = "f2laius";
// Day schedule window's left edge on the screen, pixels.
inline constexpr std::string_view DayLeftKey = "f2lastleft";
// Day schedule window's top edge on the screen, pixels.
inline constexpr std::string_view DayTopKey = "f2lasttop";
// 1: the main window turns translucent while the program is not the active application.
inline constexpr std::string_view FadeWhenInactiveKey = "ontopalpha";
// The main window's opacity while translucent, 0 to 255 (255 opaque).
inline constexpr std::string_view InactiveOpacityKey = "alpha";
// The schedule server's web folder, http(s)://…/ ending in /; missing: the build's own.
inline constexpr std::string_view ServerAddressKey = "serveraddress";
// An XMLTV document to take the days from in place of the server: http(s)://…, an absolute path or a file: URL; empty or missing: the server.
inline constexpr std::string_view XmltvAddressKey = "xmltvaddress";
// 1: the settings dialog was opened by itself on "Allikas" at a start without a source, and closed ("allikat pakutud", source offered).
inline constexpr std::string_view SourceOfferedKey = "allikapakutud";

} // namespace kavalo
