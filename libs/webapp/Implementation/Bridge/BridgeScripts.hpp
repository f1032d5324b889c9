// The two scripts that carry calls and answers into the page: a native call of a web function,
// and the answer to a web call. Names and callback ids go in as single-quoted JavaScript string
// literals with every character that could end or break the literal escaped, so a plain name or
// a UUID reads as it is and no text from either side can run as script.
#pragma once

#include <string>
#include <string_view>

namespace wirelet {

// The text between single quotes that a JavaScript string literal needs to read back as `text`.
std::string javaScriptStringLiteral(std::string_view text);

// "executeWebFunction('<name>', <input JSON>, '<callback id>');"
std::string nativeCallScript(std::string_view functionName, std::string_view inputJSON,
                             std::string_view callbackId);
// "handleNativeResponse('<callback id>', <output JSON>);"
std::string nativeResponseScript(std::string_view webCallbackId, std::string_view outputJSON);

} // namespace wirelet
