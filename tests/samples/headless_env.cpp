// Message boxes must never wait for a click in a test run, also when the
// suite is started by hand under Wine: the headless switch is set before
// any test runs.
#include <cstdlib>

namespace {
const bool headless = [] {
#ifdef _WIN32
    return _putenv("VORNIX_HEADLESS=1") == 0;
#else
    return setenv("VORNIX_HEADLESS", "1", 1) == 0;
#endif
}();
} // namespace
