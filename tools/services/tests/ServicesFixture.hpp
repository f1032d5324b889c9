// One running velmora-services program for every test of a test suite, URL session settings that
// trust its CA, and an HTTPS client for raw requests.
#pragma once

#include "system/net/UrlSessionConfiguration.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "tools/services/testing/RunningServices.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>

namespace tools::testing {

class ServicesFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        services_ = std::make_unique<RunningServices>(VELMORA_SERVICES_PROGRAM);
    }
    static void TearDownTestSuite() { services_.reset(); }

    static const ServicesConfiguration& configuration() { return services_->configuration(); }
    static std::filesystem::path dataFolder() { return services_->dataFolder(); }

    /// `base` trusting the services' CA, as the app's sessions trust it in a local build.
    static sys::net::UrlSessionConfiguration
    trustingServices(sys::net::UrlSessionConfiguration base = {}) {
        base.trustedCertificateAuthoritiesFile = configuration().caFile.string();
        return base;
    }

    /// A client of the services' listener that trusts their CA.
    static std::unique_ptr<httplib::SSLClient> client() {
        auto https = std::make_unique<httplib::SSLClient>("127.0.0.1", services_->port());
        https->set_ca_cert_path(configuration().caFile.c_str());
        https->enable_server_certificate_verification(true);
        https->set_read_timeout(30);
        return https;
    }

    /// The path part of a service's base URL.
    static std::string pathOf(const std::string& name) {
        return pathOfURL(configuration().baseURL(name));
    }
    /// What follows the origin of an "https://host:port/…" address.
    static std::string pathOfURL(const std::string& url) {
        const auto path = url.find('/', std::string("https://").size());
        return path == std::string::npos ? std::string() : url.substr(path);
    }

private:
    static inline std::unique_ptr<RunningServices> services_;
};

/// For suites whose app clients make their own URL sessions and take none: every session of the
/// process trusts the services' CA through SSL_CERT_FILE while the suite runs.
class ServicesTrustedProcessWideFixture : public ServicesFixture {
protected:
    static void SetUpTestSuite() {
        ServicesFixture::SetUpTestSuite();
        trust_ = std::make_unique<sys::testing::ScopedEnvironmentVariable>(
            "SSL_CERT_FILE", configuration().caFile.c_str());
    }
    static void TearDownTestSuite() {
        trust_.reset();
        ServicesFixture::TearDownTestSuite();
    }

private:
    static inline std::unique_ptr<sys::testing::ScopedEnvironmentVariable> trust_;
};

} // namespace tools::testing
