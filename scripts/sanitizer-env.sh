# Sourced by the sanitizer runs: every report fails, nothing of ours is suppressed.
# halt_on_error and abort_on_error make the first report end the process with SIGABRT, so a
# report can never pass for an expected exit status.
# alloc_dealloc_mismatch is off: the engine frees the pictures its image codec allocated with
# malloc through delete[] (Ogre::Image::freeMemory, Ogre::MemoryDataStream::close) on every
# texture load and screenshot, and this runtime cannot suppress that check by name. Our own
# code is held to matching allocation and release at compile time instead
# (-Werror=mismatched-new-delete in the sanitizer tree).
# The toolkit's accessibility bridge leaks its bus connection and names at start-up, and the
# leak's stack cannot be unwound through the toolkit's libraries to be suppressed by name:
# these runs have no accessibility bus, so the bridge stays off.
export NO_AT_BRIDGE=1
# intercept_tls_get_addr is off: this runtime misreads the dynamic TLS records of this C
# library, and the leak check at exit then crashes on a garbage entry now and then
# ("Tracer caught signal 11"). Without the interception dynamic TLS blocks are not scanned,
# which can only add leak reports, never hide one.
supp="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/sanitizers" && pwd)"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:disable_coredump=1:alloc_dealloc_mismatch=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:suppressions=${supp}/ubsan.supp"
export LSAN_OPTIONS="suppressions=${supp}/lsan.supp:print_suppressions=0"
