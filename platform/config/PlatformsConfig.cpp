/*
 * Turns the platform JSON document into a PlatformsConfig and back, and answers which part applies
 * in an environment. Decoding walks down to each branch's "configs" object with lookups that
 * tolerate missing levels, decodes the service sections and the app part, and hangs the
 * development branch under the main object as a second PlatformsConfig. Both branches go through
 * the same helpers, but a broken main section ends the decoding while a broken development one is
 * only dropped. The environment reads then fall back from the nested object to the main one, part
 * by part.
 */
#include "platform/config/PlatformsConfig.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/runtime/Fatal.hpp"

#include <iostream>

namespace tilvane {
namespace {

// Runs for every PlatformsConfig constructed, so one decoding opens the suite twice: for the main
// object and for its development one. The dereference at the end relies on sys::fatal not
// returning.
sys::UserDefaults openStorage() {
    auto suite = sys::UserDefaults::suite(PlatformsConfig::storageSuiteName);
    if (!suite) {
        sys::fatal("");
    }
    return *suite;
}

// The member when `node` is an object holding it as an object; nothing otherwise.
const sys::JSONNode* level(const sys::JSONNode* node, const char* key) {
    // Accepting null lets lookups be nested: in level(level(platforms, "dev"), "configs") a
    // missing "dev" passes through as null instead of needing a check at each step.
    if (node == nullptr || !node->is_object()) {
        return nullptr;
    }
    const auto found = node->find(key);
    // The pointer refers into the parsed tree, so it is valid only while the root node lives;
    // decode keeps the root as a local until it is done.
    return found != node->end() && found->is_object() ? &*found : nullptr;
}

template <class Section>
std::shared_ptr<Section> section(const sys::JSONNode* configs, const char* member,
                                 const char* configName) {
    if (configs == nullptr) {
        return nullptr;
    }
    // The lookup needs an object, which holds because the callers pass only what level returned.
    const auto found = configs->find(member);
    // An explicit null counts as absent, which matches what encodeSection writes for a missing
    // section. A value of another wrong type, such as a number, still reaches decodeSection and is
    // handled there as a failure.
    if (found == configs->end() || found->is_null()) {
        return nullptr;
    }
    return decodeSection<Section>(sys::Decoder(*found), configName);
}

// The free-form object under "keys"; absent when it is not an object.
std::optional<FreeFormObject> appPart(const sys::JSONNode* configs) {
    const sys::JSONNode* keys = level(configs, "keys");
    if (keys == nullptr) {
        return std::nullopt;
    }
    // Members that cannot be read are dropped one by one, so unlike a service section a bad value
    // here does not cost the whole part.
    return decodeFreeFormObject(sys::Decoder(*keys), UnreadableValue::drop);
}

// Holds one branch's decoded sections between decoding and construction; a null pointer means
// absent or left out. The constructor takes auth before consent, the reverse of the order here, so
// pass the members by name.
struct Sections {
    std::shared_ptr<FacebookConfig> facebook;
    std::shared_ptr<FirebaseConfig> firebase;
    std::shared_ptr<ADSConfig> ads;
    std::shared_ptr<ConsentConfig> consent;
    std::shared_ptr<AuthConfig> auth;
};

// Decodes the five sections in their order; `failures` (when given) collects the errors of
// sections that are then left out, else the first error is thrown.
Sections sections(const sys::JSONNode* configs, std::vector<ConfigError>* failures) {
    Sections result;
    // The section type is taken from the slot's pointer type, so a new section needs only a new
    // member and one more call below.
    const auto attempt = [&](auto& slot, const char* member, const char* configName) {
        using Section = typename std::decay_t<decltype(slot)>::element_type;
        try {
            slot = section<Section>(configs, member, configName);
        } catch (const ConfigError& error) {
            // Only ConfigError is handled here; other exceptions leave in both modes. When the
            // error is collected, the assignment never took place, so the slot stays null.
            if (failures == nullptr) {
                throw;
            }
            failures->push_back(error);
        }
    };
    // The order decides which error a caller sees when several main sections are broken: with both
    // "firebase" and "ads_v2" bad, the firebase error is thrown and the ads section is never
    // tried.
    attempt(result.facebook, "facebook", "FacebookConfig");
    attempt(result.firebase, "firebase", "FirebaseConfig");
    attempt(result.ads, "ads_v2", "ADSConfig");
    attempt(result.consent, "consent", "ConsentConfig");
    attempt(result.auth, "auth", "AuthConfig");
    return result;
}

// Writes whatever the callable writes, as a nested value.
template <class Body>
struct Writer {
    // The bodies used below capture by reference, so they must run before the enclosing encode
    // call returns.
    Body body;
    void encode(sys::Encoder& encoder) const { body(encoder); }
};
template <class Body>
Writer(Body) -> Writer<Body>;

template <class Section>
void encodeSection(sys::Encoder& encoder, const char* member,
                   const std::shared_ptr<Section>& section) {
    // The member is written even when the section is absent. The int only gives the empty optional
    // a type; no number is written.
    if (section) {
        encoder.encode(member, *section);
    } else {
        encoder.encode(member, std::optional<int>{});
    }
}

// A null config is allowed and writes all the members as null, which keeps the document's shape
// when there is no development configuration.
void encodeSections(sys::Encoder& encoder, const PlatformsConfig* config) {
    encodeSection(encoder, "facebook", config ? config->facebookConfig : nullptr);
    encodeSection(encoder, "firebase", config ? config->firebaseConfig : nullptr);
    encodeSection(encoder, "ads_v2", config ? config->adsConfig : nullptr);
    encodeSection(encoder, "auth", config ? config->authConfig : nullptr);
    encodeSection(encoder, "consent", config ? config->consentConfig : nullptr);
}

// An enum with a fixed int type can hold any int, so a cast from a stored 2 compiles and would
// otherwise be treated like appstore in pick. Here it stops the program with a message ending in
// 2.
void requireKnown(PlatformsEnvironment environment) {
    if (environment != PlatformsEnvironment::dev && environment != PlatformsEnvironment::appstore) {
        sys::fatal("Unexpected PlatformsEnvironment value " +
                   std::to_string(static_cast<int>(environment)));
    }
}

} // namespace

// Leaves devConfig, key and devConfigErrors empty. An object built directly therefore answers dev
// reads with its main parts until devConfig is set, as decode does.
PlatformsConfig::PlatformsConfig(std::shared_ptr<FacebookConfig> facebookConfig,
                                 std::shared_ptr<FirebaseConfig> firebaseConfig,
                                 std::shared_ptr<ADSConfig> adsConfig,
                                 std::shared_ptr<AuthConfig> authConfig,
                                 std::shared_ptr<ConsentConfig> consentConfig,
                                 std::optional<FreeFormObject> appConfig)
    : facebookConfig(std::move(facebookConfig))
    , firebaseConfig(std::move(firebaseConfig))
    , adsConfig(std::move(adsConfig))
    , authConfig(std::move(authConfig))
    , consentConfig(std::move(consentConfig))
    , appConfig(std::move(appConfig))
    , storage_(openStorage()) {}

std::shared_ptr<PlatformsConfig> PlatformsConfig::decode(std::string_view jsonText) {
    const sys::JSONNode root = sys::JSONDecoder::parse(jsonText);
    // For a root such as [] the requirement is bound to fail, which raises the decoder's own type
    // mismatch instead of an error made up here.
    if (!root.is_object()) {
        sys::Decoder(root).requireKeyedContainer();
    }
    const sys::JSONNode* platforms = level(&root, "platforms");
    const sys::JSONNode* app = level(&root, "app");

    // The null failure list makes the first broken main section throw, before the development
    // branch is looked at.
    Sections main = sections(level(level(platforms, "appstore"), "configs"), nullptr);
    std::vector<ConfigError> devFailures;
    Sections dev = sections(level(level(platforms, "dev"), "configs"), &devFailures);
    for (const ConfigError& failure : devFailures) {
        std::cerr << "Platforms: development section left out. " << failure.what() << '\n';
    }

    auto config = std::make_shared<PlatformsConfig>(
        main.facebook, main.firebase, main.ads, main.auth, main.consent,
        appPart(level(level(app, "appstore"), "configs")));
    // Set even when the document has no development branch; all its parts are then absent. This
    // object gets no devConfig of its own, so the nesting is one level deep.
    config->devConfig = std::make_shared<PlatformsConfig>(
        dev.facebook, dev.firebase, dev.ads, dev.auth, dev.consent,
        appPart(level(level(app, "dev"), "configs")));
    // Moved only after the loop above has reported the failures, since the move gives up the list.
    config->devConfigErrors = std::move(devFailures);
    return config;
}

void PlatformsConfig::encode(sys::Encoder& encoder) const {
    // May be null for an object that was not decoded; encodeSections accepts that.
    const PlatformsConfig* dev = devConfig.get();
    encoder.encode("platforms", Writer{[&](sys::Encoder& platforms) {
                       platforms.encode("appstore", Writer{[&](sys::Encoder& branch) {
                                            branch.encode("configs", Writer{[&](sys::Encoder& c) {
                                                              encodeSections(c, this);
                                                          }});
                                        }});
                       platforms.encode("dev", Writer{[&](sys::Encoder& branch) {
                                            branch.encode("configs", Writer{[&](sys::Encoder& c) {
                                                              encodeSections(c, dev);
                                                          }});
                                        }});
                   }});
    encoder.encode("app", Writer{[&](sys::Encoder& app) {
                       app.encode("appstore", Writer{[&](sys::Encoder& branch) {
                                      branch.encode(
                                          "configs", Writer{[&](sys::Encoder& c) {
                                              if (appConfig) {
                                                  c.encode("keys", Writer{[&](sys::Encoder& k) {
                                                               encodeFreeFormObject(k, *appConfig);
                                                           }});
                                              } else {
                                                  // Gives "configs" an empty object as its value. On
                                                  // reading back, level finds no "keys" in it and the
                                                  // app part is absent again.
                                                  c.encode(std::map<std::string, int>{});
                                              }
                                          }});
                                  }});
                   }});
}

// Works for the section pointers and the optional app part alike, since both test false when
// absent. With a development ads section but no auth section, dev gets the development ads and the
// main auth. The result can still be empty when the main part is absent too.
template <class Part>
Part PlatformsConfig::pick(PlatformsEnvironment environment, Part PlatformsConfig::* part) const {
    requireKnown(environment);
    if (environment == PlatformsEnvironment::dev && devConfig && (*devConfig).*part) {
        return (*devConfig).*part;
    }
    return this->*part;
}

std::shared_ptr<FacebookConfig> PlatformsConfig::facebookConfigFor(PlatformsEnvironment e) const {
    return pick(e, &PlatformsConfig::facebookConfig);
}
std::shared_ptr<FirebaseConfig> PlatformsConfig::firebaseConfigFor(PlatformsEnvironment e) const {
    return pick(e, &PlatformsConfig::firebaseConfig);
}
std::shared_ptr<ADSConfig> PlatformsConfig::adsConfigFor(PlatformsEnvironment e) const {
    return pick(e, &PlatformsConfig::adsConfig);
}
std::shared_ptr<AuthConfig> PlatformsConfig::authConfigFor(PlatformsEnvironment e) const {
    return pick(e, &PlatformsConfig::authConfig);
}
std::shared_ptr<ConsentConfig> PlatformsConfig::consentConfigFor(PlatformsEnvironment e) const {
    return pick(e, &PlatformsConfig::consentConfig);
}
// Returns a copy of the free-form object, while the section reads above share the section itself.
// A present but empty development object counts as present and hides the main one.
std::optional<FreeFormObject> PlatformsConfig::appConfigFor(PlatformsEnvironment e) const {
    return pick(e, &PlatformsConfig::appConfig);
}

} // namespace tilvane
