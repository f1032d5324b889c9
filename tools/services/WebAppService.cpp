#include "tools/services/WebAppService.hpp"

#include "system/foundation/Base64.hpp"

#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sstream>
#include <stdexcept>
#include <zip.h>

namespace tools {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

constexpr const char* placeholderPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmora</title></head>"
    "<body><p>The local services' placeholder web app.</p></body></html>\n";

void writePlaceholderBundle(const std::filesystem::path& file) {
    zipFile archive = zipOpen(file.c_str(), APPEND_STATUS_CREATE);
    if (!archive) {
        throw std::runtime_error("Cannot write " + file.string());
    }
    const bool written =
        zipOpenNewFileInZip(archive, "index.html", nullptr, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK &&
        zipWriteInFileInZip(
            archive, placeholderPage,
            static_cast<unsigned>(std::char_traits<char>::length(placeholderPage))) == ZIP_OK &&
        zipCloseFileInZip(archive) == ZIP_OK;
    if (zipClose(archive, nullptr) != ZIP_OK || !written) {
        throw std::runtime_error("Cannot write " + file.string());
    }
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string sign(EVP_PKEY* key, const std::string& bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1) {
        throw std::runtime_error("Cannot sign a web app bundle");
    }
    return sys::base64EncodedString(sys::Data(signature, signature + length));
}

std::string publicKeyOf(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    if (length <= 0) {
        throw std::runtime_error("Cannot write the web app signing key");
    }
    const sys::Data bytes(der, der + length);
    OPENSSL_free(der);
    return sys::base64EncodedString(bytes);
}

} // namespace

WebAppService::WebAppService(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto hasBundle = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".zip") {
                return true;
            }
        }
        return false;
    };
    if (!hasBundle()) {
        writePlaceholderBundle(folder / "placeholder-1.zip");
    }
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    if (!key) {
        throw std::runtime_error("Cannot make the web app signing key");
    }
    publicKey_ = publicKeyOf(key.get());
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".zip") {
            auto bytes = fileBytes(entry.path());
            auto signature = sign(key.get(), bytes);
            bundles_[entry.path().filename().string()] = {std::move(bytes), std::move(signature)};
        }
    }
    if (std::filesystem::exists(folder / "freezes.json")) {
        std::ifstream in(folder / "freezes.json");
        freezes_ = nlohmann::json::parse(in, nullptr, false);
        if (!freezes_.is_array()) {
            throw std::runtime_error("freezes.json is not a JSON list");
        }
        for (const auto& freeze : freezes_) {
            if (!freeze.is_object() ||
                !freeze.value("build_native", nlohmann::json()).is_number_integer() ||
                !bundles_.contains(freeze.value("bundle", ""))) {
                throw std::runtime_error("A freeze needs a whole-number \"build_native\" and a "
                                         "\"bundle\" of the web app folder");
            }
        }
    }
}

nlohmann::json WebAppService::versioningFile(const std::string& origin) const {
    const auto urlOf = [&](const std::string& name) { return origin + "/webapp/bundles/" + name; };
    const auto& [latestName, latest] = *bundles_.rbegin();
    nlohmann::json freezes = nlohmann::json::array();
    for (const auto& freeze : freezes_) {
        const std::string name = freeze["bundle"];
        freezes.push_back({{"build_native", freeze["build_native"]},
                           {"build_url", urlOf(name)},
                           {"signature", bundles_.at(name).signature}});
    }
    return {{"latest",
             {{"build_native", "latest"},
              {"build_url", urlOf(latestName)},
              {"signature", latest.signature}}},
            {"freezes", freezes}};
}

ServiceMount WebAppService::mount(httplib::Server& server) {
    server.Get("/webapp/versioning.json", [this](const httplib::Request& request,
                                                 httplib::Response& response) {
        replyJSON(response, 200, versioningFile("https://" + request.get_header_value("Host")));
    });
    server.Get("/webapp/bundles/([^/]+\\.zip)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const auto found = bundles_.find(request.matches[1]);
                   if (found == bundles_.end()) {
                       replyJSON(response, 404, nlohmann::json{{"error", "No such bundle"}});
                       return;
                   }
                   response.set_content(found->second.bytes, "application/zip");
               });
    return {"webAppVersioningFile", "/webapp", "/webapp/versioning.json",
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, nlohmann::json{{"error", message}});
            }};
}

} // namespace tools
