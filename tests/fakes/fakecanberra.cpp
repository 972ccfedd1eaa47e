// A stand-in for libcanberra that the sound tests load by its file name: it
// plays nothing, keeps the events asked for, and has only the events it is
// told the theme has.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Context {};
std::string theme;    // the events it has, each followed by ","
std::string asked;    // the events asked for, each followed by ","
std::string application;
int contexts = 0;

// The value of `key` among the pairs of texts up to the null pointer.
std::string Value(va_list pairs, const char* key)
{
    std::string found;
    while (const char* name = va_arg(pairs, const char*)) {
        const char* value = va_arg(pairs, const char*);
        if (value && std::strcmp(name, key) == 0)
            found = value;
    }
    return found;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void fake_canberra_reset(const char* events)
{
    theme = events;
    asked.clear();
    application.clear();
}
__attribute__((visibility("default"))) const char* fake_canberra_asked() { return asked.c_str(); }
__attribute__((visibility("default"))) const char* fake_canberra_application() { return application.c_str(); }
__attribute__((visibility("default"))) int fake_canberra_contexts() { return contexts; }

__attribute__((visibility("default"))) int ca_context_create(Context** context)
{
    *context = new Context;
    ++contexts;
    return 0;
}
__attribute__((visibility("default"))) int ca_context_destroy(Context* context)
{
    delete context;
    --contexts;
    return 0;
}
__attribute__((visibility("default"))) int ca_context_change_props(Context* context, ...)
{
    va_list pairs;
    va_start(pairs, context);
    application = Value(pairs, "application.name");
    va_end(pairs);
    return 0;
}
__attribute__((visibility("default"))) int ca_context_play(Context* context, std::uint32_t id, ...)
{
    va_list pairs;
    va_start(pairs, id);
    const std::string event = Value(pairs, "event.id");
    va_end(pairs);
    if (!context)
        return -2;
    asked += event + ",";
    // Not in the theme: libcanberra's "not found".
    return theme.find(event + ",") == std::string::npos ? -9 : 0;
}
}
