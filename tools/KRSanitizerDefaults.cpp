// The sanitizer build's defaults for the tools that draw with Mesa
// (krfpicture, krfreport). LeakSanitizer, as the kit's clang 14 ships it,
// reads the dynamic thread-local blocks of glibc 2.36 through its
// __tls_get_addr interceptor and, in some runs, takes a block of one of
// Mesa's libraries for a range that begins near address 0: the leak check
// at the end of the run then fails on its own fault ("Tracer caught signal
// 11"), which run depends on nothing but where the heap put things. Without
// the interceptor the check scans the threads' static blocks and the heap as
// before. An ASAN_OPTIONS of the environment still overrides it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KR_TOOL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KR_TOOL_ADDRESS_SANITIZER 1
#endif

#ifdef KR_TOOL_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
