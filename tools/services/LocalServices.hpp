// All local services in one process: the HTTPS listener with every service mounted on it, the
// answer worker, and the analytics and diagnostics services on listeners of their own. The
// listener's "/status" (base URL "status") answers what the analytics and diagnostics services
// received and the time the services took for their requests, as `received()` words it, for a
// run to report. Made
// from a data folder, which holds the certificates and keys (made at the first start) and the
// seed files of the services (copied there from the seed folder at the first start, so that
// they can be edited).
#pragma once

#include "tools/ad_service/AdService.hpp"
#include "tools/analytics_service/AnalyticsService.hpp"
#include "tools/diagnostics_service/DiagnosticsService.hpp"
#include "tools/services/AnswerService.hpp"
#include "tools/services/AnswerWorker.hpp"
#include "tools/services/AppServerService.hpp"
#include "tools/services/BackendService.hpp"
#include "tools/services/BackendState.hpp"
#include "tools/services/EncyclopediaService.hpp"
#include "tools/services/PhraseDictionary.hpp"
#include "tools/services/ProblemReader.hpp"
#include "tools/services/RecognitionService.hpp"
#include "tools/services/ServicesConfiguration.hpp"
#include "tools/services/ServicesServer.hpp"
#include "tools/services/TranslationService.hpp"
#include "tools/services/VideoSearchService.hpp"
#include "tools/services/WebAppService.hpp"

#include <filesystem>
#include <memory>

namespace tools {

class LocalServices {
public:
    struct Options {
        std::filesystem::path dataFolder;
        int port = 0;
        std::filesystem::path answerWorkerScript;
        /// Where the services' seed files are taken from when the data folder has none.
        std::filesystem::path seedFolder;
        std::chrono::milliseconds answerTimeLimit{5000};
    };

    explicit LocalServices(const Options& options);

    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    const ServicesConfiguration& configuration() const { return configuration_; }
    AnswerWorker& answerWorker() { return *answerWorker_; }
    /// {"analytics": AnalyticsService::received(), "diagnostics": DiagnosticsService::received(),
    ///  "serving": ServicesServer::serving()}
    nlohmann::json received() const;

    static constexpr const char* statusPath = "/status";

private:
    ServiceMount mountStatus(httplib::Server& server);

    ServicesConfiguration configuration_;
    std::unique_ptr<AnswerWorker> answerWorker_;
    std::unique_ptr<AnswerService> answers_;
    std::unique_ptr<BackendState> backendState_;
    std::unique_ptr<BackendService> backend_;
    std::unique_ptr<ProblemReader> problemReader_;
    std::unique_ptr<RecognitionService> recognition_;
    std::unique_ptr<PhraseDictionary> phrases_;
    std::unique_ptr<TranslationService> translation_;
    std::unique_ptr<EncyclopediaService> encyclopedia_;
    std::unique_ptr<VideoSearchService> videoSearch_;
    std::unique_ptr<AppServerService> appServer_;
    std::unique_ptr<WebAppService> webApp_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<DiagnosticsService> diagnostics_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<ServicesServer> server_; ///< last, so that it stops before the services go
};

/// Debian's interpreter, where python3-sympy is installed.
inline constexpr const char* answerWorkerInterpreter = "/usr/bin/python3";

} // namespace tools
