// The web app's versioning file → the build the app would pick and its folder name; a file that
// reads must write out and read back. The same text is also read as the signature key's text.
#include "fuzz/ReadsBack.hpp"
#include "libs/webapp/Implementation/Download/SignaturePublicKey.hpp"
#include "libs/webapp/Implementation/Download/VersioningFile.hpp"
#include "libs/webapp/Implementation/Download/WebAppFolderName.hpp"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto text = fuzzing::text(bytes, size);
    (void)wirelet::decodeSignaturePublicKey(text);
    const auto file = fuzzing::checkReadsBack<wirelet::VersioningFile>(text);
    if (!file) {
        return 0;
    }
    for (const std::int64_t appBuild :
         {std::numeric_limits<std::int64_t>::min(), std::int64_t{0}, std::int64_t{120},
          std::numeric_limits<std::int64_t>::max()}) {
        const auto build = file->selectWebAppBuild(appBuild);
        if (const auto folder = wirelet::webAppFolderName(build.webAppUrl)) {
            if (!wirelet::isCleanWebAppFolderName(*folder)) {
                fuzzing::fail("a build's folder name is not one the download may use");
            }
        }
    }
    return 0;
}
