#pragma once

// How a reminder reaches the person: how many minutes ahead it fires, and
// whether its alert also goes to the desktop's notifications and plays a
// sound. The keys live in [seaded] of the settings file.

#include <string_view>

namespace kavalo {

class IniFile;

// Minutes before the programme's start that its reminder fires, 0 to 60.
inline constexpr std::string_view ReminderLeadKey = "meeldetuletus";
// 0: no desktop notification beside the alert window; anything else: one.
inline constexpr std::string_view ReminderNotificationKey = "teavitus";
// 1: the alert plays the sound theme's alarm; anything else: silence.
inline constexpr std::string_view ReminderSoundKey = "heli";

inline constexpr int MaxReminderLeadMinutes = 60;

struct ReminderOptions {
    int leadMinutes = 0;
    bool notification = true;
    bool sound = false;

    bool operator==(const ReminderOptions&) const = default;
};

// A lead time that is no number reads as 0; one outside 0 to 60 as the
// nearer end.
ReminderOptions ReadReminderOptions(const IniFile& settings);

} // namespace kavalo
