// Options every sanitized test and fuzz target starts with, also when run
// by hand rather than by CTest.
//
// intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 and LLVM 14
// records each block of dynamic thread-local storage (the storage of a
// library loaded at run time, such as the database engine's plugins) from
// its interceptor of __tls_get_addr. For a block that happens to start 16
// bytes past a page boundary it takes the two words before it for the
// header glibc 2.18 wrote there, and records a range made of whatever
// those words hold. The leak check at exit then scans that range and its
// tracer dies ("Tracer caught signal 11"): where a block lands depends on
// everything the process allocated before, so a machine whose font cache
// is empty fails every time and one whose cache is warm passes. Without
// the interceptor the leak check still reaches those blocks, through the
// thread's own table of them, which it scans with the static TLS.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
