#include "system/foundation/Base64.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/WebAppService.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace tools {
namespace {

/// Whether `signature` (Base64) is the Ed25519 signature of `bytes` by `publicKey` (Base64 of
/// the DER SubjectPublicKeyInfo), as the app checks it.
bool verifies(const std::string& publicKey, const std::string& signature,
              const std::string& bytes) {
    const auto der = sys::dataFromBase64(publicKey);
    const auto signed_ = sys::dataFromBase64(signature);
    if (!der || !signed_ || der->size() != 44) {
        return false;
    }
    const unsigned char* cursor = der->data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    return key && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), signed_->data(), signed_->size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()) == 1;
}

class WebAppServiceTest : public testing::ServicesFixture {};

TEST_F(WebAppServiceTest, TheVersioningFileNamesASignedBundle) {
    const auto reply = client()->Get(pathOf("webAppVersioningFile"));
    ASSERT_TRUE(reply);
    const auto file = nlohmann::json::parse(reply->body);
    EXPECT_EQ(file["latest"]["build_native"], "latest");
    EXPECT_EQ(file["freezes"], nlohmann::json::array());
    const auto bundle = client()->Get(pathOfURL(file["latest"]["build_url"]));
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->body.starts_with("PK"));
    const auto& key = configuration().key("webAppSignaturePublicKey");
    EXPECT_EQ(key.size(), 60u);
    EXPECT_TRUE(verifies(key, file["latest"]["signature"], bundle->body));
    EXPECT_FALSE(verifies(key, file["latest"]["signature"], bundle->body + " "));
}

TEST(WebAppServiceFolderTest, FreezesNameBundlesOfTheFolder) {
    sys::testing::TemporaryFolder folder;
    const WebAppService first(folder.path()); // writes the placeholder bundle
    std::filesystem::copy_file(folder.path() / "placeholder-1.zip", folder.path() / "web-2.zip");
    std::ofstream(folder.path() / "freezes.json")
        << R"([{"build_native": 210, "bundle": "placeholder-1.zip"}])";
    const WebAppService service(folder.path());
    const auto file = service.versioningFile("https://host");
    EXPECT_EQ(file["latest"]["build_url"], "https://host/webapp/bundles/web-2.zip");
    ASSERT_EQ(file["freezes"].size(), 1u);
    EXPECT_EQ(file["freezes"][0]["build_native"], 210);
    EXPECT_EQ(file["freezes"][0]["build_url"], "https://host/webapp/bundles/placeholder-1.zip");

    for (const char* broken :
         {R"({"build_native": 1})", R"([{"build_native": 1, "bundle": "x.zip"}])",
          R"([{"build_native": "1", "bundle": "web-2.zip"}])"}) {
        std::ofstream(folder.path() / "freezes.json", std::ios::trunc) << broken;
        EXPECT_THROW(WebAppService{folder.path()}, std::runtime_error) << broken;
    }
}

} // namespace
} // namespace tools
