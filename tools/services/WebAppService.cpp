/*
 * Prepares everything at construction and then answers from memory. The order there matters: the
 * demo bundles are packed first so that the folder scan finds them, the scan signs each bundle,
 * and the versions are checked last against the bundles found. That check is what lets
 * versioningFile() look up signatures without handling a missing name.
 */
#include "tools/services/WebAppService.hpp"

#include "system/archive/ZipWriter.hpp"
#include "system/foundation/Base64.hpp"
#include "system/security/Ed25519PrivateKey.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tools {
namespace {

// The names must match the two files the constructor packs, or a first start would fail its own
// check. The explicit array keeps "freezes" a list even with a single entry.
const nlohmann::json defaultVersions = {
    {"latest", "demo-latest.zip"},
    {"freezes", nlohmann::json::array({{{"build_native", 0}, {"bundle", "demo-freeze-1.zip"}}})}};

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, const sys::Data& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Small writes can sit in the stream's buffer, so the flush comes before the check to bring a
    // failed write to light here.
    if (!out.flush()) {
        throw std::runtime_error("Cannot write " + file.string());
    }
}

/// The demo's source packed with a "js/build.js" that names the build.
void packDemo(const std::filesystem::path& source, const std::filesystem::path& file,
              const std::string& build) {
    const std::string script = "window.demoBuild = " + nlohmann::json(build).dump() + ";\n";
    writeFile(file,
              sys::archive::zipFolder(source, {{"js/build.js", sys::dataFromString(script)}}));
}

nlohmann::json readVersions(const std::filesystem::path& file) {
    // The defaults are written only when the file is missing, so edits survive a restart. Text
    // that is not JSON gives a discarded value instead of an exception, which the constructor then
    // refuses as not being an object.
    if (!std::filesystem::exists(file)) {
        std::ofstream(file) << defaultVersions.dump(2) << '\n';
    }
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace

WebAppService::WebAppService(const std::filesystem::path& folder,
                             const std::filesystem::path& demoSource) {
    std::filesystem::create_directories(folder);
    packDemo(demoSource, folder / "demo-latest.zip", "latest");
    packDemo(demoSource, folder / "demo-freeze-1.zip", "freeze 1");

    // The key lives only as long as the constructor, so all signing happens here, and the public
    // key kept belongs to exactly these signatures.
    const sys::security::Ed25519PrivateKey key;
    publicKey_ = sys::base64EncodedString(key.publicKey().subjectPublicKeyInfo());
    // Looks at the folder itself, not its subfolders. A zip file added after the start is neither
    // signed nor served until the next one.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".zip") {
            auto bytes = fileBytes(entry.path());
            // The signature is taken before the bytes are moved into the map, and over the same
            // bytes the route later sends.
            auto signature = sys::base64EncodedString(key.signature(sys::dataFromString(bytes)));
            bundles_[entry.path().filename().string()] = {std::move(bytes), std::move(signature)};
        }
    }

    versions_ = readVersions(folder / "versions.json");
    const auto isBundle = [&](const nlohmann::json& name) {
        return name.is_string() && bundles_.contains(name.get<std::string>());
    };
    // value() throws on anything but an object, so is_object() has to come first. An empty
    // "freezes" list is valid.
    bool valid = versions_.is_object() && isBundle(versions_.value("latest", nlohmann::json())) &&
                 versions_.value("freezes", nlohmann::json()).is_array();
    // When the file has already failed, an empty list stands in, so "freezes" is not read from a
    // value that may not be an object.
    for (const auto& freeze : valid ? versions_["freezes"] : nlohmann::json::array()) {
        valid = valid && freeze.is_object() &&
                freeze.value("build_native", nlohmann::json()).is_number_integer() &&
                isBundle(freeze.value("bundle", nlohmann::json()));
    }
    if (!valid) {
        throw std::runtime_error(
            "versions.json must name a \"latest\" bundle of the web app folder and \"freezes\", a "
            "list of {\"build_native\": <whole number>, \"bundle\": <bundle of the folder>}");
    }
}

nlohmann::json WebAppService::versioningFile(const std::string& origin) const {
    // The build number is taken as JSON because it is the text "latest" for one entry and a whole
    // number for the freezes.
    const auto build = [&](const nlohmann::json& buildNative, const std::string& name) {
        return nlohmann::json{{"build_native", buildNative},
                              {"build_url", origin + "/webapp/bundles/" + name},
                              {"signature", bundles_.at(name).signature}};
    };
    nlohmann::json freezes = nlohmann::json::array();
    for (const auto& freeze : versions_["freezes"]) {
        freezes.push_back(build(freeze["build_native"], freeze["bundle"]));
    }
    return {{"latest", build("latest", versions_["latest"])}, {"freezes", freezes}};
}

ServiceMount WebAppService::mount(httplib::Server& server) {
    server.Get(
        versioningFilePath, [this](const httplib::Request& request, httplib::Response& response) {
            replyJSON(response, 200, versioningFile("https://" + request.get_header_value("Host")));
        });
    server.Get("/webapp/bundles/([^/]+\\.zip)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // The name is looked up among the bundles in memory and never used as a path on
                   // disk.
                   const auto found = bundles_.find(request.matches[1]);
                   if (found == bundles_.end()) {
                       replyJSON(response, 404, nlohmann::json{{"error", "No such bundle"}});
                       return;
                   }
                   response.set_content(found->second.bytes, "application/zip");
               });
    return {"webAppVersioningFile", "/webapp", versioningFilePath,
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, nlohmann::json{{"error", message}});
            }};
}

} // namespace tools
