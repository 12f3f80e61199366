// The calls the network worker makes into libcurl, handed on to the library, which is loaded
// at the first of them (LazyLibrary.h): only a run that fetches something maps libcurl and its
// TLS, compression and name libraries. When it is missing each call fails as curl's own do
// for a handle it cannot use.
#define CURL_DISABLE_TYPECHECK  // the option setters below take their value as curl does
#include <curl/curl.h>

#include <chrono>
#include <cstdarg>
#include <thread>

#include "engine/platform/LazyLibrary.h"

// The setters' last named parameter is curl's option enum, as its header declares them; the
// library's own definitions start their argument lists from it just the same.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

engine::LazyLibrary curl("libcurl.so.4");

// The value after an option, passed on to `set` as the type its number says it has (curl's
// options are numbered in blocks of 10,000 by the type of their value); `unavailable` without
// the library.
template <class Result, class Handle, class Option>
Result passOption(Result (*set)(Handle*, Option, ...), Result unavailable, Handle* handle,
                  Option option, va_list values) {
    if (!set) return unavailable;
    const long kind = static_cast<long>(option) / 10000 * 10000;
    if (kind == CURLOPTTYPE_LONG) return set(handle, option, va_arg(values, long));
    if (kind == CURLOPTTYPE_FUNCTIONPOINT) return set(handle, option, va_arg(values, void (*)()));
    if (kind == CURLOPTTYPE_OFF_T) return set(handle, option, va_arg(values, curl_off_t));
    return set(handle, option, va_arg(values, void*));  // objects, strings and blobs
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    auto real = ENGINE_LAZY_REAL(curl, curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    auto real = ENGINE_LAZY_REAL(curl, curl_easy_init);
    return real ? real() : nullptr;
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list values;
    va_start(values, option);
    CURLcode rc = passOption(ENGINE_LAZY_REAL(curl, curl_easy_setopt), CURLE_FAILED_INIT, handle,
                             option, values);
    va_end(values);
    return rc;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    auto real = ENGINE_LAZY_REAL(curl, curl_easy_getinfo);
    if (!real) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    CURLcode rc = real(handle, info, va_arg(values, void*));  // always where to put the answer
    va_end(values);
    return rc;
}

const char* curl_easy_strerror(CURLcode code) {
    auto real = ENGINE_LAZY_REAL(curl, curl_easy_strerror);
    return real ? real(code) : "libcurl is not available";
}

void curl_easy_cleanup(CURL* handle) {
    if (auto real = ENGINE_LAZY_REAL(curl, curl_easy_cleanup)) real(handle);
}

CURLM* curl_multi_init(void) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_setopt(CURLM* handle, CURLMoption option, ...) {
    va_list values;
    va_start(values, option);
    CURLMcode rc = passOption(ENGINE_LAZY_REAL(curl, curl_multi_setopt), CURLM_BAD_HANDLE, handle,
                              option, values);
    va_end(values);
    return rc;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_add_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_remove_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_perform);
    if (real) return real(multi, running);
    if (running) *running = 0;
    return CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_info_read);
    if (real) return real(multi, left);
    if (left) *left = 0;
    return nullptr;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count,
                          int timeoutMs, int* ready) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_poll);
    if (real) return real(multi, extra, count, timeoutMs, ready);
    // Nothing can come: the wait is the whole time-out, so a polling loop does not spin.
    if (ready) *ready = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_wakeup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    auto real = ENGINE_LAZY_REAL(curl, curl_multi_cleanup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}

}  // extern "C"
