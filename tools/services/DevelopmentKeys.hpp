// The keys the local services accept, made fresh at each start so that none is built in: the
// app reads them from the app-side configuration.
#pragma once

#include <map>
#include <string>

namespace tools {

/// Random text of `length` characters from `alphabet`.
std::string randomText(std::size_t length, std::string_view alphabet);

/// "answerAppId" (six upper-case letters or digits, a dash, ten more, as the answer service's
/// ids are), "recognitionAppId", "recognitionAppKey", "translationApiKey", "videoSearchApiKey",
/// "analyticsWicketKey", "backendStaffSecret".
std::map<std::string, std::string> makeDevelopmentKeys();

/// Whether a request's key is the expected one, compared in time independent of where they
/// differ.
bool matchesKey(const std::string& given, const std::string& expected);

} // namespace tools
