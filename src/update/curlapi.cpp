#include "update/curlapi.h"

#include <atomic>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifndef KAVALO_CURL_LIBRARY
#error "KAVALO_CURL_LIBRARY names the libcurl to load (set by src/update/CMakeLists.txt)"
#endif

namespace kavalo {
namespace {

struct Loading {
    CurlApi api{};
    bool ok = false;
    std::string error;
};

std::atomic<bool> loaded{false};

#ifdef _WIN32
using Library = HMODULE;
Library Open(std::string& error)
{
    Library library = ::LoadLibraryA(KAVALO_CURL_LIBRARY);
    if (!library)
        error = std::string(KAVALO_CURL_LIBRARY) + " ei laadi (" + std::to_string(::GetLastError()) + ")";
    return library;
}
void* Symbol(Library library, const char* name) { return reinterpret_cast<void*>(::GetProcAddress(library, name)); }
#else
using Library = void*;
Library Open(std::string& error)
{
    // Local: its symbols must not stand in for those of other libraries.
    Library library = ::dlopen(KAVALO_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        error = why ? why : KAVALO_CURL_LIBRARY " ei laadi";
    }
    return library;
}
void* Symbol(Library library, const char* name) { return ::dlsym(library, name); }
#endif

Loading Load()
{
    Loading loading;
    const Library library = Open(loading.error);
    if (!library)
        return loading;
    CurlApi& api = loading.api;
    bool complete = true;
    // The table's types are those of curl.h, so a pointer of the wrong type
    // does not compile; the name is the only thing looked up.
    const auto bind = [&](auto& function, const char* name) {
        void* symbol = Symbol(library, name);
        if (!symbol) {
            if (complete)
                loading.error = std::string(KAVALO_CURL_LIBRARY) + " ilma funktsioonita " + name;
            complete = false;
            return;
        }
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
    bind(api.global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_poll, "curl_multi_poll");
    bind(api.multi_wakeup, "curl_multi_wakeup");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_strerror, "curl_multi_strerror");
    if (!complete)
        return loading;   // stays loaded: unloading a half-used TLS stack is riskier than the memory
    // Once, before any handle exists: the only call of curl's that is not
    // safe beside others, and every use of the table waits for it here.
    if (const CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loading.error = std::string("curl_global_init: ") + api.easy_strerror(code);
        return loading;
    }
    loading.ok = true;
    return loading;
}

} // namespace

const CurlApi* LoadedCurl(std::string& error)
{
    // Kept for the process: libcurl's TLS libraries do not all unload cleanly.
    static const Loading loading = [] {
        Loading result = Load();
        loaded = true;
        return result;
    }();
    if (!loading.ok) {
        error = loading.error;
        return nullptr;
    }
    return &loading.api;
}

bool CurlLoaded() { return loaded; }

} // namespace kavalo
