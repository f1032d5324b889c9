// Linked into every test program: a request for any host but the loopback's goes to a proxy on a
// port nobody serves, where it fails at once, and the host is never looked up. libcurl (the URL
// sessions) and the web engine both take their proxy from these variables. The app's defaults
// name outside services; a test that leaves one in place gets a connection error, never a reply
// from the internet, and nothing a test does reaches past this machine.
#include <cstdlib>
#include <initializer_list>

namespace {

const bool proxied = [] {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
        ::setenv(name, "http://127.0.0.1:9", 1);
    }
    ::setenv("no_proxy", "localhost,.localhost,127.0.0.1,::1", 1);
    ::unsetenv("NO_PROXY");
    return true;
}();

} // namespace
