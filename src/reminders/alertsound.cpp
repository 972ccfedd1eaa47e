/*
 * Plays a sound-theme event through libcanberra, bound at run time. PlayAlertSound hands two event
 * names to one process-wide ThemeSound, whose PlayFirstOf calls Load before playing. Load makes a
 * single attempt to open the file, find four functions and create a context; its outcome, kept in
 * tried_ and library_, serves later calls. Failures come back as an empty name or false, and
 * PlayAlertSound drops them.
 */
#include "reminders/alertsound.h"

#include <cstdint>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifndef KAVALO_CANBERRA_LIBRARY
#error "KAVALO_CANBERRA_LIBRARY names the libcanberra to load (set by src/reminders/CMakeLists.txt)"
#endif

namespace kavalo {
namespace {

// libcanberra's few calls, as its documentation gives them: a context, its
// properties, and a play whose properties follow as pairs of texts, ended by
// a null pointer. 0 is success, every error is below it.
struct Context;
using CreateFunction = int (*)(Context**);
using DestroyFunction = int (*)(Context*);
using ChangePropsFunction = int (*)(Context*, ...);
using PlayFunction = int (*)(Context*, std::uint32_t, ...);

} // namespace

// Exists only once Load has fully succeeded, so a non-null library_ means that its pointers can be
// used unchecked.
struct ThemeSound::Library {
    void* handle = nullptr;
    DestroyFunction destroy = nullptr;
    PlayFunction play = nullptr;
    Context* context = nullptr;
};

namespace {

void* OpenLibrary(const std::string& file)
{
#ifdef _WIN32
    return reinterpret_cast<void*>(::LoadLibraryA(file.c_str()));
#else
    // Local: its symbols must not stand in for those of other libraries.
    return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void* Symbol(void* library, const char* name)
{
#ifdef _WIN32
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return ::dlsym(library, name);
#endif
}

// A missing symbol stays null through the cast, which Load relies on to test for it.
template <typename Function>
Function Bound(void* library, const char* name)
{
    return reinterpret_cast<Function>(Symbol(library, name));
}

} // namespace

ThemeSound::ThemeSound(std::string library) : file_(std::move(library)) {}

ThemeSound::~ThemeSound()
{
    // The context must be destroyed before the struct that holds both it and the destroy function
    // is deleted.
    if (library_ && library_->context)
        library_->destroy(library_->context);
    // The library stays mapped: its sound threads may still be ending.
    delete library_;
}

bool ThemeSound::Loaded() const { return library_ != nullptr; }

bool ThemeSound::Load()
{
    if (tried_)
        return library_ != nullptr;
    // Set before the attempt, so a failed load is final for this object and later sounds don't
    // search for the library again.
    tried_ = true;
    void* handle = OpenLibrary(file_);
    if (!handle)
        return false;
    const auto create = Bound<CreateFunction>(handle, "ca_context_create");
    const auto changeProps = Bound<ChangePropsFunction>(handle, "ca_context_change_props");
    const auto destroy = Bound<DestroyFunction>(handle, "ca_context_destroy");
    const auto play = Bound<PlayFunction>(handle, "ca_context_play");
    Context* context = nullptr;
    // The order matters: create runs only after all four pointers have proved non-null.
    if (!create || !changeProps || !destroy || !play || create(&context) != 0 || !context)
        return false;
    changeProps(context, "application.name", "Kavalo", "application.id", "ee.kavalo.Kavalo",
                "application.icon_name", "ee.kavalo.Kavalo", static_cast<const char*>(nullptr));
    library_ = new Library{handle, destroy, play, context};
    return true;
}

std::string ThemeSound::PlayFirstOf(std::initializer_list<const char*> events)
{
    if (!Load())
        return {};
    // If "alarm-clock-elapsed" returns an error, "bell" is tried; the first 0 ends the loop. An
    // empty list gives an empty name.
    for (const char* event : events)
        if (library_->play(library_->context, 0, "event.id", event, "event.description", "Meeldetuletus",
                           static_cast<const char*>(nullptr)) == 0)
            return event;
    return {};
}

namespace {

ThemeSound& ProgramSound()
{
    static ThemeSound sound(KAVALO_CANBERRA_LIBRARY);
    return sound;
}

// Lets CanberraLoaded answer false without constructing the static ThemeSound.
bool programSoundUsed = false;

} // namespace

void PlayAlertSound()
{
    programSoundUsed = true;
    ProgramSound().PlayFirstOf({AlarmSoundEvent, FallbackSoundEvent});
}

bool CanberraLoaded() { return programSoundUsed && ProgramSound().Loaded(); }

} // namespace kavalo
