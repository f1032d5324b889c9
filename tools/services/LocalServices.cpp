/*
 * Builds the whole set of local services in one constructor and publishes where to reach them. The
 * data folder and its certificates come first, then the keys, then each service with its seed file
 * and keys, and last the HTTPS server on which most of them are mounted. Once that server listens,
 * its origin is combined with the mount paths into the base URLs of the configuration. The
 * configuration is shared state: services read their keys from it while it is still being filled,
 * so the order of the steps matters. Afterwards the status route gathers its numbers afresh for
 * each request.
 */
#include "tools/services/LocalServices.hpp"

#include "system/nettesting/TestCertificateAuthority.hpp"
#include "tools/services/DevelopmentKeys.hpp"
#include "tools/services/SupportMailKey.hpp"

#include <ctime>
#include <fstream>

namespace tools {
namespace {

constexpr const char* diagnosticsSetupReply =
    R"({"send_next_batch_interval": 5, "rules": [{"name": "standard", "value": true}]})";

/// Whether the PEM certificate in `file` is still valid an hour from now.
bool validForAnHour(const std::filesystem::path& file) {
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in) {
        return false;
    }
    // PEM_read_X509 gives null for a file without a readable certificate. The file is closed
    // before that is tested, so both outcomes release it.
    X509* certificate = PEM_read_X509(in, nullptr, nullptr, nullptr);
    std::fclose(in);
    if (!certificate) {
        return false;
    }
    std::time_t inAnHour = std::time(nullptr) + 3600;
    // X509_cmp_time gives 1 only when the expiry lies after the given time, and 0 on an error, so
    // an unreadable date counts as expired. The expiry belongs to the certificate, which is
    // therefore freed only after the comparison.
    const bool valid = X509_cmp_time(X509_get0_notAfter(certificate), &inAnHour) > 0;
    X509_free(certificate);
    return valid;
}

/// The CA and server certificate of the data folder, made there when any is missing or is
/// about to expire (they are valid for a day).
void ensureCertificates(const std::filesystem::path& folder) {
    // The key has no expiry of its own and is only looked for; a missing or unreadable certificate
    // fails validForAnHour and so leads to renewal too.
    const bool usable = std::filesystem::exists(folder / "server-key.pem") &&
                        validForAnHour(folder / "ca.pem") && validForAnHour(folder / "server.pem");
    if (!usable) {
        // The object is made only for what its constructor writes into the folder, and goes at the
        // end of the block.
        sys::net::testing::TestCertificateAuthority authority(folder);
    }
}

/// The JSON of the data folder's seed file `name`, copied from the seed folder when missing.
nlohmann::json seedFile(const LocalServices::Options& options, const std::string& name) {
    const auto file = options.dataFolder / name;
    // A copy already in the data folder is left alone, so edits made there survive later starts.
    // copy_file throws when the seed folder lacks the file.
    if (!std::filesystem::exists(file)) {
        std::filesystem::copy_file(options.seedFolder / name, file);
    }
    std::ifstream in(file);
    // With exceptions turned off, the parser marks bad input as discarded, which an empty file
    // also gives; the error thrown below can then name the file.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        throw std::runtime_error("The seed file " + file.string() + " is not JSON");
    }
    return json;
}

} // namespace

nlohmann::json LocalServices::received() const {
    return {{"analytics", analytics_->received()},
            {"diagnostics", diagnostics_->received()},
            {"serving", server_->serving()}};
}

ServiceMount LocalServices::mountStatus(httplib::Server& server) {
    // The handler keeps this, which holds because the class cannot be copied and server_ is
    // destroyed before the other members.
    server.Get(statusPath, [this](const httplib::Request&, httplib::Response& response) {
        replyJSON(response, 200, received());
    });
    return {"status", statusPath, statusPath,
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, {{"error", message}});
            }};
}

LocalServices::LocalServices(const Options& options) {
    std::filesystem::create_directories(options.dataFolder);
    ensureCertificates(options.dataFolder);
    // Made absolute so that the path still holds for a reader with another working directory.
    configuration_.caFile = std::filesystem::absolute(options.dataFolder / "ca.pem");
    // This replaces the whole key table, so it comes before the first key() call and before the
    // web app's key is added.
    configuration_.keys = makeDevelopmentKeys();

    // The worker is made before the answer service that is handed a reference to it, as are the
    // backend state, problem reader and phrases before theirs. The members are declared in that
    // order too, so each service is destroyed before what it was given.
    answerWorker_ = std::make_unique<AnswerWorker>(
        answerWorkerInterpreter, options.answerWorkerScript.string(), options.answerTimeLimit);
    answerWorker_->warmUp();
    answers_ = std::make_unique<AnswerService>(configuration_.key("answerAppId"), *answerWorker_);
    backendState_ = std::make_unique<BackendState>(seedFile(options, "backend.json"),
                                                   supportMailPublicKey(options.dataFolder));
    backend_ =
        std::make_unique<BackendService>(*backendState_, configuration_.key("backendStaffSecret"));
    problemReader_ = std::make_unique<ProblemReader>();
    recognition_ = std::make_unique<RecognitionService>(configuration_.key("recognitionAppId"),
                                                        configuration_.key("recognitionAppKey"),
                                                        *problemReader_);
    phrases_ = std::make_unique<PhraseDictionary>(seedFile(options, "translation.json"));
    translation_ =
        std::make_unique<TranslationService>(configuration_.key("translationApiKey"), *phrases_);
    encyclopedia_ = std::make_unique<EncyclopediaService>(seedFile(options, "encyclopedia.json"));
    videoSearch_ = std::make_unique<VideoSearchService>(seedFile(options, "videos.json"),
                                                        configuration_.key("videoSearchApiKey"));
    appServer_ = std::make_unique<AppServerService>(seedFile(options, "appserver.json"));
    webApp_ = std::make_unique<WebAppService>(options.dataFolder / "webapp",
                                              options.seedFolder / "webapp");
    // This key comes from the web app service itself, so it can be entered only once that service
    // exists.
    configuration_.keys["webAppSignaturePublicKey"] = webApp_->publicKey();
    analytics_ = std::make_unique<AnalyticsService>(configuration_.key("analyticsWicketKey"));
    diagnostics_ = std::make_unique<DiagnosticsService>(diagnosticsSetupReply);
    ads_ = std::make_unique<AdService>(
        AdService::parseConfiguration(AdService::defaultConfiguration(),
                                      AdService::defaultCreativesFolder()),
        AdService::defaultCreativesFolder());

    server_ = std::make_unique<ServicesServer>(options.dataFolder / "server.pem",
                                               options.dataFolder / "server-key.pem");
    // Every mount is added before listen(), so no request can arrive ahead of its route; the
    // status route also needs analytics_ and diagnostics_, made above.
    server_->add(answers_->mount(server_->routes()));
    server_->add(recognition_->mount(server_->routes()));
    server_->add(backend_->mount(server_->routes()));
    server_->add(translation_->mount(server_->routes()));
    server_->add(encyclopedia_->mount(server_->routes()));
    server_->add(videoSearch_->mount(server_->routes()));
    server_->add(appServer_->mount(server_->routes()));
    server_->add(webApp_->mount(server_->routes()));
    server_->add(mountStatus(server_->routes()));
    server_->listen(options.port);

    // The origin is asked for only after listen(): with port 0, the default, the port is by socket
    // convention the system's choice.
    for (const auto& mount : server_->mounts()) {
        configuration_.baseURLs[mount.name] = server_->origin() + mount.endpointPath;
    }
    backendState_->fillEmptyDefaultSetting("wirelet_versioning_file_url",
                                           server_->origin() + WebAppService::versioningFilePath);
    configuration_.baseURLs["articleSource"] =
        server_->origin() + std::string(AppServerService::articleSourcePath);
    // These three are not mounted on server_, so the loop above does not cover them and each gives
    // its own address.
    configuration_.baseURLs["analytics"] = analytics_->baseURL();
    configuration_.baseURLs["diagnostics"] = diagnostics_->baseURL();
    configuration_.baseURLs["ads"] = ads_->baseURL();
}

} // namespace tools
