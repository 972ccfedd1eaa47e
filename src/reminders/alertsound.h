#pragma once

// The alert's sound: an event of the desktop's sound theme, played through
// libcanberra. The library is loaded by name at the first sound, not with
// the program, and without it nothing is played and nothing is said.

#include <initializer_list>
#include <string>

namespace kavalo {

class ThemeSound {
public:
    // `library`: the file name dlopen is given at the first play.
    explicit ThemeSound(std::string library);
    ~ThemeSound();
    ThemeSound(const ThemeSound&) = delete;
    ThemeSound& operator=(const ThemeSound&) = delete;

    // Plays the first of the events that the theme has and the sound system
    // takes; gives its name, or empty when none could be played.
    std::string PlayFirstOf(std::initializer_list<const char*> events);

    // Whether the library has been loaded and has what is needed.
    bool Loaded() const;

private:
    struct Library;
    bool Load();

    std::string file_;
    bool tried_ = false;
    Library* library_ = nullptr;
};

// The events a reminder's alert plays, the first the theme has.
inline constexpr const char* AlarmSoundEvent = "alarm-clock-elapsed";
inline constexpr const char* FallbackSoundEvent = "bell";

// Plays the alert's sound through the program's libcanberra; quiet when it
// cannot. Returns as soon as the sound has started.
void PlayAlertSound();

// Whether the program's libcanberra has been loaded into this process yet.
bool CanberraLoaded();

} // namespace kavalo
