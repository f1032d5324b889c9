#include "system/net/UrlSession.hpp"
#include "system/nettesting/CompletedDataTask.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/nettesting/TestCertificateAuthority.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using sys::net::DataTaskResult;
using sys::net::HttpResponse;
using sys::net::UrlError;
using sys::net::UrlRequest;
using sys::net::UrlSession;
using sys::net::testing::CompletedDataTask;
using sys::net::testing::describe;
using sys::net::testing::LoopbackServer;
using sys::net::testing::TestCertificateAuthority;
using sys::testing::ScopedEnvironmentVariable;

DataTaskResult send(UrlSession& session, UrlRequest request) {
    return CompletedDataTask::run(session, std::move(request)).result;
}

int statusOf(const DataTaskResult& result) {
    const auto* response = std::get_if<HttpResponse>(&result);
    return response ? response->statusCode : 0;
}

void answer(const httplib::Request&, httplib::Response& response) {
    response.set_content("secret reply", "text/plain");
}

class UrlSessionTlsTest : public ::testing::Test {
protected:
    sys::testing::TemporaryFolder folder{"velmora-tls"};
    TestCertificateAuthority authority{folder.path()};
    LoopbackServer plain{{{"GET", "/echo", answer}}};
    LoopbackServer secure{{{"GET", "/echo", answer},
                           {"GET", "/to-plain",
                            [this](const httplib::Request&, httplib::Response& response) {
                                response.set_redirect(plain.url("/echo").absoluteString());
                            }},
                           {"GET", "/to-secure",
                            [](const httplib::Request&, httplib::Response& response) {
                                response.set_redirect("/echo");
                            }}},
                          LoopbackServer::Tls{authority.serverCertificateFile().string(),
                                              authority.serverKeyFile().string()}};
    UrlSession session;
};

TEST_F(UrlSessionTlsTest, CertificatesOfSslCertFileAreTrustedBesideTheSystems) {
    {
        const ScopedEnvironmentVariable unset("SSL_CERT_FILE", nullptr);
        const auto untrusted = send(session, UrlRequest(secure.url("/echo")));
        ASSERT_TRUE(std::holds_alternative<UrlError>(untrusted)) << describe(untrusted);
        EXPECT_EQ(std::get<UrlError>(untrusted).code(), UrlError::Code::secureConnectionFailed);
    }
    const ScopedEnvironmentVariable trust("SSL_CERT_FILE", authority.certificateFile().c_str());
    const auto trusted = send(session, UrlRequest(secure.url("/echo")));
    EXPECT_EQ(statusOf(trusted), 200) << describe(trusted);
    const ScopedEnvironmentVariable missing("SSL_CERT_FILE", "/nonexistent/ca.pem");
    EXPECT_TRUE(std::holds_alternative<UrlError>(send(session, UrlRequest(secure.url("/echo")))));
}

TEST_F(UrlSessionTlsTest, TheConfigurationsCertificateAuthoritiesAreTrustedBesideTheSystems) {
    const ScopedEnvironmentVariable unset("SSL_CERT_FILE", nullptr);
    sys::net::UrlSessionConfiguration configuration;
    configuration.trustedCertificateAuthoritiesFile = authority.certificateFile().string();
    UrlSession trusting(configuration);
    const auto trusted = send(trusting, UrlRequest(secure.url("/echo")));
    EXPECT_EQ(statusOf(trusted), 200) << describe(trusted);

    configuration.trustedCertificateAuthoritiesFile = (folder.path() / "missing.pem").string();
    UrlSession missing(configuration);
    const auto untrusted = send(missing, UrlRequest(secure.url("/echo")));
    ASSERT_TRUE(std::holds_alternative<UrlError>(untrusted)) << describe(untrusted);
    EXPECT_EQ(std::get<UrlError>(untrusted).code(), UrlError::Code::secureConnectionFailed);
}

// A named pipe given as the file of trusted authorities, by the configuration or by
// SSL_CERT_FILE, is refused with a clear error before libcurl sees it: the shared transfer thread
// never waits on it, so the transfers after it go on.
TEST_F(UrlSessionTlsTest, ANamedPipeAsTheTrustedAuthoritiesFileFailsAtOnce) {
    const auto pipe = folder.path() / "authorities.pem";
    sys::testing::makePipe(pipe);
    // Ends in time or releases the pipe (so that a waiting transfer thread goes on) and fails.
    const auto sendBounded = [&](UrlSession& using_, const sys::URL& url) {
        sys::TestMainLoop loop;
        std::optional<DataTaskResult> result;
        using_.dataTask(UrlRequest(url), loop, [&](DataTaskResult ended) { result = ended; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        loop.runUntil([&] { return result || std::chrono::steady_clock::now() > deadline; });
        if (!result) {
            sys::testing::releasePipe(pipe);
            loop.runUntil([&] { return result.has_value(); });
            ADD_FAILURE() << "the transfer waited on the named pipe";
        }
        return *result;
    };
    sys::net::UrlSessionConfiguration configuration;
    configuration.trustedCertificateAuthoritiesFile = pipe.string();
    UrlSession configured(configuration);
    const ScopedEnvironmentVariable unset("SSL_CERT_FILE", nullptr);
    for (const bool byEnvironment : {false, true}) {
        SCOPED_TRACE(byEnvironment ? "SSL_CERT_FILE" : "configuration");
        std::optional<ScopedEnvironmentVariable> variable;
        if (byEnvironment) {
            variable.emplace("SSL_CERT_FILE", pipe.c_str());
        }
        UrlSession& tried = byEnvironment ? session : configured;
        const auto refused = sendBounded(tried, secure.url("/echo"));
        ASSERT_TRUE(std::holds_alternative<UrlError>(refused)) << describe(refused);
        EXPECT_EQ(std::get<UrlError>(refused).code(), UrlError::Code::secureConnectionFailed);
        EXPECT_NE(describe(refused).find("Not a regular file"), std::string::npos)
            << describe(refused);
        const auto inClear = sendBounded(tried, plain.url("/echo"));
        EXPECT_EQ(statusOf(inClear), 200) << describe(inClear);
    }
}

TEST_F(UrlSessionTlsTest, ARequestStartedOnHttpsFollowsOnlyHttpsRedirects) {
    const ScopedEnvironmentVariable trust("SSL_CERT_FILE", authority.certificateFile().c_str());
    UrlRequest request(secure.url("/to-plain"));
    request.headers.set("X-Identity", "device-1");
    const auto refused = send(session, request);
    EXPECT_TRUE(std::holds_alternative<UrlError>(refused)) << describe(refused);
    EXPECT_TRUE(plain.requests().empty());

    const auto followed = send(session, UrlRequest(secure.url("/to-secure")));
    EXPECT_EQ(statusOf(followed), 200) << describe(followed);
    EXPECT_EQ(std::get<HttpResponse>(followed).url, secure.url("/echo"));
}

} // namespace
