/*
 * Loads an app bundle from a folder into memory and answers lookups on it. Bundle::at picks the
 * language folder, reads its text tables, then reads Info.json, and hands the results to the
 * constructor. Text and info lookups afterwards use the stored maps, while urlForResource asks the
 * file system at each call. Missing files lead to absent values, but unreadable or misshapen JSON
 * becomes BundleError while loading, so a lookup does not have to deal with it.
 */
#include "system/bundle/Bundle.hpp"

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/RegularFile.hpp"

#include <cstdlib>
#include <optional>
#include <string>

namespace sys {
namespace {

// A variable set to the empty string counts as unset, so main falls back to its default instead of
// using an empty path.
std::optional<std::filesystem::path> pathSetting(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

// The document of a JSON file, read by the project's JSON reader (which bounds nesting and
// refuses text the platform's reader refuses).
// A text table or the Info values are far smaller than this.
constexpr std::size_t maximumJsonFileBytes = 16 * 1024 * 1024;

// The JSON of `file`, or nothing when there is no such file.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = readRegularFile(file, maximumJsonFileBytes, Links::follow);
    } catch (const FileError& error) {
        throw BundleError(error.what());
    }
    if (!text) {
        return std::nullopt;
    }
    try {
        return JSONDecoder::parse(*text);
    } catch (const DecodingError& error) {
        throw BundleError(file.string() + " is not valid JSON: " + error.what());
    }
}

// The table's name is the file name without its extension: "Localizable.json" fills the table
// "Localizable". If the folder cannot be opened, the error code form of the iterator yields no
// entries, and the result has no tables.
Bundle::StringTables readStringTables(const std::filesystem::path& folder) {
    Bundle::StringTables tables;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // A file gone between listing and reading becomes JSON null, which fails the object check
        // below and throws.
        const nlohmann::json document = readJsonFile(entry.path()).value_or(nullptr);
        auto& table = tables[entry.path().stem().string()];
        if (!document.is_object()) {
            throw BundleError("Text table " + entry.path().string() + " is not a JSON object");
        }
        for (const auto& [key, text] : document.items()) {
            if (!text.is_string()) {
                throw BundleError("Text \"" + key + "\" of " + entry.path().string() +
                                  " is not text");
            }
            table.emplace(key, text.get<std::string>());
        }
    }
    return tables;
}

} // namespace

const Bundle& Bundle::main() {
    // The static is built once, in a thread-safe way, so later changes to the environment or the
    // locale have no effect. If building throws, the next call tries again.
    static const Bundle bundle = at(
        pathSetting("VELMORA_BUNDLE_DIR").value_or(VELMORA_RESOURCES_DIR),
        pathSetting("VELMORA_APP_STORE_RECEIPT"), Locale::current().languageCode().value_or("en"));
    return bundle;
}

Bundle Bundle::at(const std::filesystem::path& folder,
                  std::optional<std::filesystem::path> appStoreReceiptURL,
                  const std::string& language) {
    std::filesystem::path tables = folder / (language + ".lproj");
    // The fallback swaps the whole folder, not single texts: with a "de.lproj" present, a key
    // missing there does not get its English text, and localizedString returns the key.
    if (!std::filesystem::is_directory(tables)) {
        tables = folder / "en.lproj";
    }
    StringTables stringTables = readStringTables(tables);

    const std::filesystem::path file = folder / "Info.json";
    const std::optional<nlohmann::json> read = readJsonFile(file);
    if (!read) {
        // Without Info.json the dictionary is absent, which callers can tell from an Info.json
        // holding an empty object.
        return Bundle(std::nullopt, std::move(appStoreReceiptURL), std::move(stringTables), folder);
    }
    const nlohmann::json& document = *read;
    if (!document.is_object()) {
        throw BundleError("Info values " + file.string() + " are not a JSON object");
    }
    // Each top-level member is kept as a JSON value of any type; infoString checks the type when
    // asked.
    return Bundle(document.get<InfoDictionary>(), std::move(appStoreReceiptURL),
                  std::move(stringTables), folder);
}

Bundle::Bundle(std::optional<InfoDictionary> infoDictionary,
               std::optional<std::filesystem::path> appStoreReceiptURL, StringTables stringTables,
               std::filesystem::path bundlePath)
    : infoDictionary_(std::move(infoDictionary))
    , appStoreReceiptURL_(std::move(appStoreReceiptURL))
    , stringTables_(std::move(stringTables))
    , bundlePath_(std::move(bundlePath)) {}

std::optional<std::filesystem::path> Bundle::urlForResource(const std::string& name,
                                                            const std::string& extension) const {
    std::filesystem::path file = bundlePath_ / (name + "." + extension);
    // A folder of that name does not count as a resource, because the check asks for a regular
    // file.
    if (!std::filesystem::is_regular_file(file)) {
        return std::nullopt;
    }
    return file;
}

// An unknown table and an unknown key both give the key back, so a caller gets something to show
// and no exception.
std::string Bundle::localizedString(const std::string& key, const std::string& table) const {
    const auto foundTable = stringTables_.find(table);
    if (foundTable == stringTables_.end()) {
        return key;
    }
    const auto found = foundTable->second.find(key);
    return found == foundTable->second.end() ? key : found->second;
}

std::optional<std::string> Bundle::infoString(const std::string& key) const {
    if (!infoDictionary_) {
        return std::nullopt;
    }
    const auto found = infoDictionary_->find(key);
    // A value of another type is treated like a missing one: a version stored as the number 7
    // gives nothing, not "7".
    if (found == infoDictionary_->end() || !found->second.is_string()) {
        return std::nullopt;
    }
    return found->second.get<std::string>();
}

} // namespace sys
