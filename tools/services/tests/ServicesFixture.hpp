// One running velmora-services program for every test of a test suite, with its CA trusted by
// the URL sessions the tests make, and an HTTPS client for raw requests.
#pragma once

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
        trust_ = std::make_unique<sys::testing::ScopedEnvironmentVariable>(
            "SSL_CERT_FILE", services_->configuration().caFile.c_str());
    }
    static void TearDownTestSuite() {
        trust_.reset();
        services_.reset();
    }

    static const ServicesConfiguration& configuration() { return services_->configuration(); }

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
    static inline std::unique_ptr<sys::testing::ScopedEnvironmentVariable> trust_;
};

} // namespace tools::testing
