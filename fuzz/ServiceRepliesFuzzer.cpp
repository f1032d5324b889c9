// Replies of the app's services → their typed values: the analytics service's refusal and its
// answer to an accepted upload, the backend's server error, the ad network's response and the
// search-ads token (the first byte picks the reader). A value that reads and writes itself must
// read back.
#include "fuzz/ReadsBack.hpp"
#include "libs/ad_network/AdNetwork.hpp"
#include "libs/analytics/Sources/Core/APIManager/ServerError.hpp"
#include "libs/analytics/Sources/Core/APIManager/UploadReply.hpp"
#include "libs/backend/Implementation/Networking/ServerError.hpp"
#include "libs/tracking/Implementation/ASAAttribution/ASAAttribution.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto [reader, input] = fuzzing::pickReader(bytes, size, 5);
    switch (reader) {
    case 0:
        for (const int status : {400, 422, 500}) {
            (void)vesko::ServerError::from(status, sys::Data(input.begin(), input.end()));
        }
        break;
    case 1:
        (void)fuzzing::checkReadsBack<kestrin::ServerError>(input);
        break;
    case 2:
        (void)fuzzing::checkReadsBack<adnetwork::AdNetworkResponse>(input);
        break;
    case 3:
        (void)fuzzing::checkReadsBack<torvusertracking::ASAAttribution::Token>(input);
        break;
    default:
        (void)fuzzing::checkReadsBack<vesko::UploadReply>(input);
        break;
    }
    return 0;
}
