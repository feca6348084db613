/*
 * Fills a table of function pointers from the shared library on the first call of `Curl`, and
 * hands every later caller the same table. `Load` opens the library, looks up each name and starts
 * libcurl only when none is missing. A failure at any of these steps leaves as an exception, so no
 * half-filled table is seen.
 */
#include "engine/platform/curl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/platform/code_pages.h"

namespace Zestory {
namespace {

CurlLibrary Load() {
    std::string why;
    void* library = OpenLibrary("libcurl.so.4", why);
    if (!library) throw std::runtime_error("libcurl cannot be loaded: " + why);
    CurlLibrary curl;
    const char* missing = nullptr;
    // Casts to the type of the field it is given, so the compiler cannot notice a name paired with
    // the wrong field. Only the first missing name is kept: lacking both curl_multi_poll and
    // curl_mime_init, the error names curl_multi_poll. A field added to the table without a line
    // here stays null unreported.
    const auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function && !missing) missing = name;
    };
    bind(curl.EasyInit, "curl_easy_init");
    bind(curl.EasyCleanup, "curl_easy_cleanup");
    bind(curl.EasySetopt, "curl_easy_setopt");
    bind(curl.EasyGetinfo, "curl_easy_getinfo");
    bind(curl.EasyStrerror, "curl_easy_strerror");
    bind(curl.SlistAppend, "curl_slist_append");
    bind(curl.SlistFreeAll, "curl_slist_free_all");
    bind(curl.MultiInit, "curl_multi_init");
    bind(curl.MultiCleanup, "curl_multi_cleanup");
    bind(curl.MultiAddHandle, "curl_multi_add_handle");
    bind(curl.MultiRemoveHandle, "curl_multi_remove_handle");
    bind(curl.MultiPerform, "curl_multi_perform");
    bind(curl.MultiPoll, "curl_multi_poll");
    bind(curl.MultiWait, "curl_multi_wait");
    bind(curl.MultiTimeout, "curl_multi_timeout");
    bind(curl.MultiWakeup, "curl_multi_wakeup");
    bind(curl.MultiInfoRead, "curl_multi_info_read");
    bind(curl.MimeInit, "curl_mime_init");
    bind(curl.MimeFree, "curl_mime_free");
    bind(curl.MimeAddpart, "curl_mime_addpart");
    bind(curl.MimeName, "curl_mime_name");
    bind(curl.MimeFilename, "curl_mime_filename");
    bind(curl.MimeType, "curl_mime_type");
    bind(curl.MimeEncoder, "curl_mime_encoder");
    bind(curl.MimeData, "curl_mime_data");
    bind(curl.MimeFiledata, "curl_mime_filedata");
    decltype(&curl_global_init) start = nullptr;
    bind(start, "curl_global_init");
    // Checked before `start` is called, as that pointer may itself be the null one.
    if (missing) {
        // Not one function of a library that lacks one is called.
        dlclose(library);
        throw std::runtime_error(std::string("libcurl has no ") + missing);
    }
    if (start(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl failed to start");
    return curl;
}

}  // namespace

const CurlLibrary& Curl() {
    // A load that threw is tried again by the next call.
    static const CurlLibrary curl = Load();
    return curl;
}

}  // namespace Zestory
