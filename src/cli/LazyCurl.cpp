// libcurl for quorvane-cli, loaded on first use instead of at start.
//
// Only `loadtest` talks HTTP, yet linking libcurl made every command load it
// and the two dozen libraries it needs (TLS, Kerberos, LDAP, SSH, IDN …):
// about half of the start-up of `generate`. This file defines the libcurl
// functions the core calls; each forwards to the real library, which is
// opened (with all its functions) the first time any of them is called. The
// executable links with --as-needed, so libcurl is no longer among its
// start-up libraries; the desktop program and the tests link it as before.
//
// When the library cannot be opened, the failure is written to stderr once
// and every call fails the way libcurl reports a failed initialisation, so
// the load test ends with an error instead of crashing.

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";
constexpr const char* kNotLoaded = "libcurl.so.4 could not be loaded";

struct CurlFunctions {
    bool loaded = false;
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    void (*free)(void*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*url_cleanup)(CURLU*) = nullptr;
    CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
    CURLU* (*url_dup)(CURLU*) = nullptr;
    const char* (*url_strerror)(CURLUcode) = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

CurlFunctions Open()
{
    CurlFunctions f;
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "quorvane-cli: %s: %s\n", kNotLoaded, dlerror());
        return f;
    }
    // Kept open until the process ends: handles may live until then.
    f.loaded = Resolve(library, "curl_global_init", f.global_init) && Resolve(library, "curl_easy_init", f.easy_init)
        && Resolve(library, "curl_easy_setopt", f.easy_setopt) && Resolve(library, "curl_easy_perform", f.easy_perform)
        && Resolve(library, "curl_easy_cleanup", f.easy_cleanup)
        && Resolve(library, "curl_easy_getinfo", f.easy_getinfo) && Resolve(library, "curl_easy_reset", f.easy_reset)
        && Resolve(library, "curl_easy_strerror", f.easy_strerror) && Resolve(library, "curl_free", f.free)
        && Resolve(library, "curl_slist_append", f.slist_append)
        && Resolve(library, "curl_slist_free_all", f.slist_free_all) && Resolve(library, "curl_url", f.url)
        && Resolve(library, "curl_url_cleanup", f.url_cleanup) && Resolve(library, "curl_url_get", f.url_get)
        && Resolve(library, "curl_url_set", f.url_set) && Resolve(library, "curl_url_dup", f.url_dup)
        && Resolve(library, "curl_url_strerror", f.url_strerror);
    if (!f.loaded) {
        std::fprintf(stderr, "quorvane-cli: %s: %s\n", kNotLoaded, dlerror());
        f = CurlFunctions{};
    }
    return f;
}

// Opened once, on the first call from any thread (a function-local static
// is initialised exactly once even when load-test workers race to it).
const CurlFunctions& Curl()
{
    static const CurlFunctions functions = Open();
    return functions;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.easy_init() : nullptr;
}

// The argument's type follows from the option's number range, as libcurl
// itself reads it: long, object pointer, function pointer, curl_off_t, blob.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    const CurlFunctions& c = Curl();
    if (!c.loaded)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long value = va_arg(args, long);
        result = c.easy_setopt(handle, option, value);
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        void* value = va_arg(args, void*);
        result = c.easy_setopt(handle, option, value);
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        const AnyFunction value = va_arg(args, AnyFunction);
        result = c.easy_setopt(handle, option, value);
    } else if (option < CURLOPTTYPE_BLOB) {
        const curl_off_t value = va_arg(args, curl_off_t);
        result = c.easy_setopt(handle, option, value);
    } else {
        void* value = va_arg(args, void*);
        result = c.easy_setopt(handle, option, value);
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* handle)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.easy_perform(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle)
{
    const CurlFunctions& c = Curl();
    if (c.loaded)
        c.easy_cleanup(handle);
}

// Every piece of information is returned through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    const CurlFunctions& c = Curl();
    if (!c.loaded)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* to = va_arg(args, void*);
    va_end(args);
    return c.easy_getinfo(handle, info, to);
}

void curl_easy_reset(CURL* handle)
{
    const CurlFunctions& c = Curl();
    if (c.loaded)
        c.easy_reset(handle);
}

const char* curl_easy_strerror(CURLcode code)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.easy_strerror(code) : kNotLoaded;
}

void curl_free(void* p)
{
    const CurlFunctions& c = Curl();
    if (c.loaded)
        c.free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    const CurlFunctions& c = Curl();
    if (c.loaded)
        c.slist_free_all(list);
}

CURLU* curl_url()
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.url() : nullptr;
}

void curl_url_cleanup(CURLU* handle)
{
    const CurlFunctions& c = Curl();
    if (c.loaded)
        c.url_cleanup(handle);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.url_get(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.url_set(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

CURLU* curl_url_dup(CURLU* handle)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.url_dup(handle) : nullptr;
}

const char* curl_url_strerror(CURLUcode code)
{
    const CurlFunctions& c = Curl();
    return c.loaded ? c.url_strerror(code) : kNotLoaded;
}

} // extern "C"
