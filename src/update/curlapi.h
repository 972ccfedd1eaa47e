#pragma once

// libcurl is loaded when the first transfer starts, not with the program:
// it brings TLS and a dozen libraries of its kin that a tray program would
// otherwise carry all day for a download or two. curl.h gives the types and
// constants only; every call goes through this table.

#include <curl/curl.h>

#include <string>

namespace kavalo {

struct CurlApi {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    const char* (*multi_strerror)(CURLMcode code);
};

// The library, loaded and set up at the first call (from any thread); the
// same table after that, for the rest of the process. Nothing when it cannot
// be loaded or lacks a function; `error` then says why.
const CurlApi* LoadedCurl(std::string& error);

// Whether libcurl has been loaded into this process yet.
bool CurlLoaded();

} // namespace kavalo
