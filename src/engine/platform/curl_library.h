#pragma once
// libcurl, loaded when the network first needs it rather than with the program: with the
// libraries it brings (its own TLS and SSH, name lookup, compression, Kerberos, LDAP) it is 27 of
// the program's shared libraries, which every launch would map and bind before its first line
// runs. A threaded `CurlService` loads it on its network thread, beside the rest of start-up; a
// caller that needs it sooner waits for that load. Kept once loaded.

#include <curl/curl.h>

namespace Zestory {

struct CurlLibrary {
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
    decltype(&curl_multi_wait) MultiWait = nullptr;
    decltype(&curl_multi_timeout) MultiTimeout = nullptr;
    decltype(&curl_multi_wakeup) MultiWakeup = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_mime_init) MimeInit = nullptr;
    decltype(&curl_mime_free) MimeFree = nullptr;
    decltype(&curl_mime_addpart) MimeAddpart = nullptr;
    decltype(&curl_mime_name) MimeName = nullptr;
    decltype(&curl_mime_filename) MimeFilename = nullptr;
    decltype(&curl_mime_type) MimeType = nullptr;
    decltype(&curl_mime_encoder) MimeEncoder = nullptr;
    decltype(&curl_mime_data) MimeData = nullptr;
    decltype(&curl_mime_filedata) MimeFiledata = nullptr;
};

// The library's functions, the library loaded and started (`curl_global_init`) at the first
// call, once for the process. Throws std::runtime_error, at that call and every later one, when
// it cannot be loaded, lacks one of them or does not start.
const CurlLibrary& Curl();

}  // namespace Zestory
