/*
 * Turns the settings file's reminder keys into a ReminderOptions value, with defaults for missing
 * ones.
 */
#include "reminders/reminderoptions.h"

#include "data/inifile.h"
#include "data/inikeys.h"

#include <algorithm>

namespace kavalo {

ReminderOptions ReadReminderOptions(const IniFile& settings)
{
    ReminderOptions options;
    // 90 becomes 60 and -5 becomes 0.
    options.leadMinutes =
        std::clamp(settings.ReadInteger(SettingsSection, ReminderLeadKey, 0), 0, MaxReminderLeadMinutes);
    options.notification = settings.ReadInteger(SettingsSection, ReminderNotificationKey, 1) != 0;
    // Stricter than the notification test: a stored 2 leaves sound off.
    options.sound = settings.ReadInteger(SettingsSection, ReminderSoundKey, 0) == 1;
    return options;
}

} // namespace kavalo
