// Verifying and unpacking a downloaded web-app build: the host's code (the key read from its
// Base64 text, the Ed25519 check, the archive's safety rules, the unpack beside the build folder
// with its marker and rename) against the same work written directly on OpenSSL and minizip
// (verify, write the archive, unpack every entry), for a 10 MiB archive of 500 files.
#include "libs/webapp/Implementation/Download/SignaturePublicKey.hpp"
#include "libs/webapp/Implementation/Download/WebAppUnpacker.hpp"
#include "system/archive/ZipWriter.hpp"
#include "system/foundation/Base64.hpp"
#include "system/security/Ed25519PrivateKey.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <random>
#include <stdexcept>
#include <unzip.h>

namespace {

// Both benchmarks draw on one signed archive, built in memory at the first call of `bundle()` and
// then shared read-only. Each iteration checks the signature first and unpacks only if it holds,
// into a temporary folder of the benchmark's own. The unpacked tree is deleted with the clock
// paused, so every iteration starts without one and the deletion is not counted. Throughput is
// reported in bytes of the archive, which makes the two rates comparable.
constexpr int fileCount = 500;
// Integer division rounds down: 10,485,760 / 500 gives 20,971 bytes, so the 499 random files hold
// slightly less than 10 MiB together.
constexpr std::size_t fileSize = 10 * 1024 * 1024 / fileCount;

// The public key is held in two forms: Base64 text of its SubjectPublicKeyInfo, which the host's
// code has to decode, and the raw bytes that OpenSSL takes directly.
struct Bundle {
    sys::Data archive;
    sys::Data signature;
    std::string publicKeyText;
    sys::Data rawKey;
};

// 500 files of bytes that do not compress, in 20 folders, with "index.html" at the root.
const Bundle& bundle() {
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static keeps the archive from being built again. Both callers fetch it before
    // their loops, so building it is never timed.
    static const Bundle made = [] {
        const sys::testing::TemporaryFolder folder;
        const auto file = folder.path() / "bundle.zip";
        // The fixed seed gives the same file contents in every run.
        std::mt19937 random(2026);
        {
            // The inner block ends the writer's life before the archive is read back below.
            sys::archive::ZipWriter writer(file);
            writer.addFile("index.html", sys::dataFromString("<p>bundle</p>"));
            for (int index = 1; index < fileCount; ++index) {
                sys::Data bytes(fileSize);
                for (auto& byte : bytes) {
                    byte = static_cast<std::uint8_t>(random());
                }
                // Index 41 becomes "folder1/file41.js". Folder 0 gets 24 files and the other 19
                // get 25 each, 499 in all.
                writer.addFile("folder" + std::to_string(index % 20) + "/file" +
                                   std::to_string(index) + ".js",
                               bytes);
            }
            writer.finish();
        }
        std::FILE* in = std::fopen(file.c_str(), "rb");
        sys::Data archive(std::filesystem::file_size(file));
        if (std::fread(archive.data(), 1, archive.size(), in) != archive.size()) {
            throw std::runtime_error("cannot read the bundle");
        }
        std::fclose(in);
        const sys::security::Ed25519PrivateKey key;
        return Bundle{archive, key.signature(archive),
                      sys::base64EncodedString(key.publicKey().subjectPublicKeyInfo()),
                      key.publicKey().rawRepresentation()};
    }();
    return made;
}

void hostVerifiesAndUnpacks(benchmark::State& state) {
    const auto& made = bundle();
    const sys::testing::TemporaryFolder folder;
    // Encoded once outside the loop: only the decoding belongs to the timed work.
    const std::string signatureText = sys::base64EncodedString(made.signature);
    for (auto _ : state) {
        const auto signature = sys::dataFromBase64(signatureText);
        const auto key = sys::security::Ed25519PublicKey::fromRawRepresentation(
            *wirelet::decodeSignaturePublicKey(made.publicKeyText));
        // The empty case is tested first, so the signature is dereferenced only when its text
        // could be decoded.
        if (!signature || !key.isValidSignature(*signature, made.archive)) {
            state.SkipWithError("not verified");
            // `SkipWithError` only marks the run as failed; leaving the loop takes the `break`.
            break;
        }
        wirelet::unzipWebApp(made.archive, folder.path() / "wirelet" / "build",
                             "https://host/build.zip");
        state.PauseTiming();
        // Removes the parent of "build", and with it whatever the unpacking put beside that
        // folder.
        std::filesystem::remove_all(folder.path() / "wirelet");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(made.archive.size()));
}
BENCHMARK(hostVerifiesAndUnpacks)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same work with nothing but OpenSSL, minizip and the standard library.
void directOpenSslAndMinizip(benchmark::State& state) {
    const auto& made = bundle();
    const sys::testing::TemporaryFolder folder;
    // Larger than any entry of the bundle, and allocated once for all iterations.
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, made.rawKey.data(),
                                                    made.rawKey.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 takes no separate digest, hence the null one, and checks the whole message in a
        // single call.
        const bool verified =
            EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
            EVP_DigestVerify(context, made.signature.data(), made.signature.size(),
                             made.archive.data(), made.archive.size()) == 1;
        // Freed before the result is looked at, so the failing path releases them too.
        EVP_MD_CTX_free(context);
        EVP_PKEY_free(key);
        if (!verified) {
            state.SkipWithError("not verified");
            break;
        }
        const auto archivePath = folder.path() / "archive.zip";
        std::FILE* out = std::fopen(archivePath.c_str(), "wb");
        std::fwrite(made.archive.data(), 1, made.archive.size(), out);
        // Closing flushes the buffered bytes, which must be in the file before minizip opens it by
        // path.
        std::fclose(out);
        const auto destination = folder.path() / "build";
        unzFile archive = unzOpen64(archivePath.c_str());
        for (int status = unzGoToFirstFile(archive); status == UNZ_OK;
             status = unzGoToNextFile(archive)) {
            char name[512];
            unz_file_info64 info;
            unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            const auto path = destination / name;
            // Needed for every entry, since files come without their folders made; for
            // "index.html" this makes the destination itself.
            std::filesystem::create_directories(path.parent_path());
            unzOpenCurrentFile(archive);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            // A read answers the bytes it delivered, 0 at the entry's end and a negative number on
            // an error, so either of the last two ends the loop.
            for (int read; (read = unzReadCurrentFile(archive, buffer.data(),
                                                      static_cast<unsigned>(buffer.size()))) > 0;) {
                std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), file);
            }
            std::fclose(file);
            unzCloseCurrentFile(archive);
        }
        unzClose(archive);
        // Removing the written archive is timed, unlike removing the unpacked tree.
        std::filesystem::remove(archivePath);
        state.PauseTiming();
        std::filesystem::remove_all(destination);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(made.archive.size()));
}
BENCHMARK(directOpenSslAndMinizip)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
