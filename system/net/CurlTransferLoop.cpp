#include "system/net/CurlTransferLoop.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/net/ReplyHeaderLine.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <string_view>

namespace sys::net::detail {
namespace {

using Clock = Transfer::Clock;

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer.lastActivity = Clock::now();
    if (!transfer.codingKnown) {
        transfer.codingKnown = true;
        transfer.decoder = ContentDecoder::forCoding(
            transfer.response.headers.value("Content-Encoding").value_or(""));
    }
    if (transfer.decoder) {
        switch (transfer.decoder->feed(std::string_view(data, bytes), transfer.response.body,
                                       transfer.maximumBytes)) {
        case ContentDecoder::Outcome::ok:
            return bytes;
        case ContentDecoder::Outcome::tooLarge:
            transfer.bodyTooLarge = true;
            return 0; // makes libcurl abort the transfer with a write error
        case ContentDecoder::Outcome::undecodable:
            transfer.undecodable = true;
            return 0;
        }
    }
    if (transfer.response.body.size() + bytes > transfer.maximumBytes) {
        transfer.bodyTooLarge = true;
        return 0;
    }
    transfer.response.body.insert(transfer.response.body.end(), data, data + bytes);
    return bytes;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(
        text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The length a Content-Length value gives: one decimal number, or a list of the same number
// repeated (as a proxy may join repeated fields); nothing for anything else ("0x10", "+5",
// "5, 10", a length too long to count).
std::optional<std::uint64_t> lengthOf(std::string_view value) {
    std::optional<std::uint64_t> length;
    while (true) {
        const std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) {
            item.remove_prefix(1);
        }
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
            item.remove_suffix(1);
        }
        if (item.empty()) {
            return std::nullopt;
        }
        std::uint64_t number = 0;
        for (const char c : item) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (c < '0' || c > '9' || number > (UINT64_MAX - digit) / 10) {
                return std::nullopt;
            }
            number = number * 10 + digit;
        }
        if (length && *length != number) {
            return std::nullopt;
        }
        length = number;
        if (comma == std::string_view::npos) {
            return length;
        }
        value.remove_prefix(comma + 1);
    }
}

// Takes in one Content-Length field of the reply; false when the reply's framing is invalid
// (a value that is no length, or fields that disagree), which fails the transfer.
bool takeLength(Transfer& transfer, std::string_view value) {
    const auto length = lengthOf(value);
    if (!length || (transfer.announcedLength && *transfer.announcedLength != *length)) {
        transfer.badFraming = "the reply's Content-Length is not one decimal length";
        return false;
    }
    transfer.announcedLength = length;
    return true;
}

// True when a reply announces a body longer than the transfer's limit. A reply to HEAD, an
// interim reply and one without a body announce no body.
bool announcesTooMuch(const Transfer& transfer) {
    if (transfer.method == "HEAD" || transfer.replyStatus < 200 || transfer.replyStatus == 204 ||
        transfer.replyStatus == 304) {
        return false;
    }
    return transfer.announcedLength && *transfer.announcedLength > transfer.maximumBytes;
}

// The fields libcurl frames the body by, which it reads from their first line alone.
bool isFramingField(std::string_view name) {
    return equalsIgnoringCase(name, "content-length") ||
           equalsIgnoringCase(name, "transfer-encoding");
}

// Takes in a folded line, which continues the value of the field above it with a space for the
// fold; false when the reply is refused: a folded framing field, read by libcurl without its
// continuation, leaves the body's end unknown, and a fold with no field above it continues
// nothing.
bool continueField(Transfer& transfer, std::string_view continuation) {
    if (transfer.lastFieldName.empty()) {
        transfer.badFraming = "the reply's header begins with a folded line";
        return false;
    }
    if (isFramingField(transfer.lastFieldName)) {
        transfer.badFraming = "the reply's framing field is folded over lines";
        return false;
    }
    transfer.response.headers.continueValue(transfer.lastFieldName, continuation);
    return true;
}

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer.lastActivity = Clock::now();
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        transfer.response.headers = {}; // a new reply begins (after a redirect or a 100)
        transfer.replyStatus = statusOfLine(line);
        transfer.headerFields = 0;
        transfer.headerBytes = bytes;
        transfer.lastFieldName.clear();
        transfer.announcedLength.reset();
        transfer.decoder.reset();
        transfer.codingKnown = false;
        return bytes;
    }
    transfer.headerBytes += bytes;
    if (transfer.headerBytes > kMaximumReplyHeaderBytes) {
        transfer.headersTooLarge = true;
        return 0;
    }
    if (line == "\r\n" || line == "\n") {
        return bytes;
    }
    if (const auto continuation = continuationOf(line)) {
        return continueField(transfer, *continuation) ? bytes : 0;
    }
    const auto field = headerFieldOf(line);
    if (!field) {
        return bytes; // a malformed line: skipped
    }
    const auto [name, value] = *field;
    if (equalsIgnoringCase(name, "content-length")) {
        if (!takeLength(transfer, value)) {
            return 0;
        }
        if (announcesTooMuch(transfer)) {
            transfer.bodyTooLarge = true;
            return 0; // fails at once rather than after reading up to the limit
        }
    }
    if (++transfer.headerFields > kMaximumReplyHeaderFields) {
        transfer.headersTooLarge = true;
        return 0;
    }
    transfer.response.headers.add(name, value);
    transfer.lastFieldName = name;
    return bytes;
}

// Adds the certificates of the transfer's extra trust to those libcurl trusts (the system's),
// for a connection about to be set up. libcurl never opens the files itself.
CURLcode addExtraTrust(CURL*, void* context, void* user) {
    const auto& transfer = *static_cast<const Transfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    for (const std::string& pem : transfer.extraTrust) {
        BIO* text = store ? BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())) : nullptr;
        STACK_OF(X509_INFO)* entries =
            text ? PEM_X509_INFO_read_bio(text, nullptr, nullptr, nullptr) : nullptr;
        for (int i = 0; entries && i < sk_X509_INFO_num(entries); ++i) {
            if (X509* certificate = sk_X509_INFO_value(entries, i)->x509) {
                X509_STORE_add_cert(store, certificate); // a repeated one is already trusted
            }
        }
        sk_X509_INFO_pop_free(entries, X509_INFO_free);
        BIO_free(text);
        ERR_clear_error(); // a text without certificates adds nothing
    }
    return CURLE_OK;
}

// Reads the transfer's extra trust files, refusing what is not a regular file of a fitting size
// (a named pipe would stall the transfer thread); the reason a file cannot be used, or nothing.
std::optional<std::string> readExtraTrust(Transfer& transfer) {
    for (const std::string& file : transfer.extraTrustFiles) {
        try {
            auto pem = readRegularFile(file, kMaximumTrustFileBytes, Links::follow);
            if (!pem) {
                return "the trusted certificate authorities file does not exist: " + file;
            }
            transfer.extraTrust.push_back(std::move(*pem));
        } catch (const FileError& refused) {
            return std::string("the trusted certificate authorities file cannot be used: ") +
                   refused.what();
        }
    }
    return std::nullopt;
}

// The system's authorities are looked up in their hashed folder, one file for the issuer a
// connection needs, rather than read whole from the bundle for every connection (tens of
// milliseconds each, as the servers here take one request per connection). Where libcurl knows
// no such folder the bundle stays.
void lookUpSystemAuthoritiesInTheirFolder(CURL* easy) {
    char* folder = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder) == CURLE_OK && folder && *folder) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    }
}

bool startsSecure(const Transfer& transfer) {
    const auto scheme = transfer.request.url.scheme();
    return scheme && equalsIgnoringCase(*scheme, "https");
}

int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (downloaded != transfer.lastDownloaded || uploaded != transfer.lastUploaded) {
        transfer.lastDownloaded = downloaded;
        transfer.lastUploaded = uploaded;
        transfer.lastActivity = Clock::now();
    }
    return 0;
}

// Whether the transfer loads `url`'s scheme: http and https, and only https once it started on
// https.
bool loadsSchemeOf(const Transfer& transfer, const char* url) {
    const auto parsed = url ? URL::fromString(url) : std::nullopt;
    const auto scheme = parsed ? parsed->scheme() : std::nullopt;
    return scheme && (equalsIgnoringCase(*scheme, "https") ||
                      (equalsIgnoringCase(*scheme, "http") && !startsSecure(transfer)));
}

// Whether no interface but the loopback is up, so that no host elsewhere can be reached.
bool onlyLoopbackUp(const Transfer& transfer) {
    return transfer.interfacesUp &&
           NetworkPath::overInterfaces(transfer.interfacesUp()).status == PathStatus::unsatisfied;
}

// A connection that failed because no network routes to the host, and a host name that could
// not be looked up while no interface but the loopback is up, are the platform's "not connected
// to the internet": the machine is offline for that host. libcurl names a reply it cannot read
// in other words too: a status line of another protocol ("ICY 200", "HTTP/1.1 2000") as an
// unsupported protocol, which only a redirect to a scheme the transfer does not load truly is,
// and a folded line with no field above it or a chunk size it cannot read as a bad argument,
// since every option was set before the transfer began.
UrlError::Code codeOf(CURLcode result, const Transfer& transfer) {
    CURL* easy = transfer.easy;
    if (result == CURLE_UNSUPPORTED_PROTOCOL) {
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        return loadsSchemeOf(transfer, effective) ? UrlError::Code::badServerResponse
                                                  : UrlError::Code::unsupportedURL;
    }
    if (result == CURLE_COULDNT_CONNECT) {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        if (osError == ENETUNREACH) {
            return UrlError::Code::notConnectedToInternet;
        }
    }
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return UrlError::Code::timedOut;
    case CURLE_COULDNT_CONNECT:
        return UrlError::Code::cannotConnectToHost;
    case CURLE_COULDNT_RESOLVE_HOST:
        return onlyLoopbackUp(transfer) ? UrlError::Code::notConnectedToInternet
                                        : UrlError::Code::cannotFindHost;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return UrlError::Code::cannotFindHost;
    case CURLE_URL_MALFORMAT:
        return UrlError::Code::badURL;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return UrlError::Code::secureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return UrlError::Code::networkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return UrlError::Code::badServerResponse;
    case CURLE_BAD_CONTENT_ENCODING:
        return UrlError::Code::cannotDecodeContentData;
    case CURLE_TOO_MANY_REDIRECTS:
        return UrlError::Code::httpTooManyRedirects;
    default:
        return UrlError::Code::unknown;
    }
}

curl_slist* headerListOf(const Transfer& transfer) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : transfer.request.headers.fields()) {
        // "Name;" is libcurl's way to send a header whose value is empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    if (transfer.request.httpBody && !transfer.request.headers.contains("Content-Type")) {
        list = curl_slist_append(list, "Content-Type:"); // no form type of libcurl's own
    }
    if (!transfer.request.headers.contains("Accept-Encoding")) {
        // the codings the loop decodes itself (see ContentDecoder)
        list = curl_slist_append(list, "Accept-Encoding: gzip, deflate");
    }
    list = curl_slist_append(list, "Expect:");
    return list;
}

/// Sets up the easy handle of `transfer`; false when libcurl refuses.
bool prepare(Transfer& transfer) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        return false;
    }
    transfer.easy = easy;
    transfer.headerList = headerListOf(transfer);
    const std::string& method = transfer.method;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.absoluteString().c_str()) ==
              CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A request that starts on https never continues in clear: its headers and body would go
    // out unprotected.
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                                startsSecure(transfer) ? "https" : "http,https") == CURLE_OK;
    lookUpSystemAuthoritiesInTheirFolder(easy);
    if (!transfer.extraTrust.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, addExtraTrust);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer);
    }
    // Bodies are decoded here rather than by libcurl, which takes a coded body cut off before
    // its end as complete.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);

    const bool sendsBody = method != "GET" && method != "HEAD";
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (sendsBody && transfer.request.httpBody) {
        const Data& body = *transfer.request.httpBody;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, reinterpret_cast<const char*>(body.data()));
    } else if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, "");
    }
    return ok;
}

void release(Transfer& transfer) {
    if (transfer.easy) {
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    if (transfer.headerList) {
        curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
    }
}

std::once_flag curlInitialised;

} // namespace

const std::shared_ptr<CurlTransferLoop>& CurlTransferLoop::shared() {
    // Never destroyed: transfers may still be under way while the process ends.
    static const auto* const loop =
        new std::shared_ptr<CurlTransferLoop>(std::make_shared<CurlTransferLoop>());
    return *loop;
}

CurlTransferLoop::CurlTransferLoop() {
    std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

CurlTransferLoop::~CurlTransferLoop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void CurlTransferLoop::start(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

void CurlTransferLoop::wake() {
    curl_multi_wakeup(multi_);
}

void CurlTransferLoop::cancelAll(const void* owner) {
    std::unique_lock lock(mutex_);
    cancelledOwners_.push_back(owner);
    const std::uint64_t ticket = ++cancelsAsked_;
    curl_multi_wakeup(multi_);
    if (std::this_thread::get_id() == thread_.get_id()) {
        return;
    }
    sys::ScopedBlockingCall blocking; // a pool thread may wait here
    cancelsDone_.wait(lock, [&] { return cancelsServed_ >= ticket || stopping_; });
}

void CurlTransferLoop::serveCancelAll() {
    std::vector<const void*> owners;
    std::vector<std::shared_ptr<Transfer>> arrived;
    std::uint64_t asked = 0;
    {
        std::lock_guard lock(mutex_);
        owners.swap(cancelledOwners_);
        arrived.swap(incoming_); // started before the cancel was asked for
        asked = cancelsAsked_;
    }
    for (const auto& transfer : arrived) {
        admit(transfer);
    }
    if (!owners.empty()) {
        std::vector<Transfer*> ended;
        for (const auto& [easy, transfer] : active_) {
            if (std::find(owners.begin(), owners.end(), transfer->owner) != owners.end()) {
                ended.push_back(transfer.get());
            }
        }
        for (Transfer* transfer : ended) {
            finish(*transfer,
                   UrlError(UrlError::Code::cancelled, transfer->request.url.redactedString()));
        }
    }
    std::lock_guard lock(mutex_);
    if (cancelsServed_ < asked) {
        cancelsServed_ = asked;
        cancelsDone_.notify_all();
    }
}

void CurlTransferLoop::run() {
    while (true) {
        std::vector<std::shared_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                arrived.swap(incoming_);
                break;
            }
            arrived.swap(incoming_);
        }
        for (const auto& transfer : arrived) {
            admit(transfer);
        }
        serveCancelAll();
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectFinished();
        enforceCancellationAndTimeouts();
        curl_multi_poll(multi_, nullptr, 0, millisecondsToNextDeadline(), nullptr);
    }
    std::vector<std::shared_ptr<Transfer>> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(incoming_);
    }
    for (auto& [easy, transfer] : active_) {
        left.push_back(transfer);
    }
    for (const auto& transfer : left) {
        finish(*transfer,
               UrlError(UrlError::Code::cancelled, transfer->request.url.redactedString()));
    }
    cancelsDone_.notify_all();
}

void CurlTransferLoop::admit(const std::shared_ptr<Transfer>& transfer) {
    transfer->started = Clock::now();
    transfer->lastActivity = transfer->started;
    // A transfer in clear goes on without the extra trust it has no use for.
    if (const auto refused = readExtraTrust(*transfer); refused && startsSecure(*transfer)) {
        finish(*transfer, UrlError(UrlError::Code::secureConnectionFailed,
                                   transfer->request.url.redactedString(), *refused));
        return;
    }
    if (!prepare(*transfer)) {
        finish(*transfer, UrlError(UrlError::Code::unknown, transfer->request.url.redactedString(),
                                   "the transfer could not be set up"));
        return;
    }
    curl_multi_add_handle(multi_, transfer->easy);
    active_.emplace(transfer->easy, transfer);
}

void CurlTransferLoop::collectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const auto it = active_.find(message->easy_handle);
        if (it == active_.end()) {
            continue;
        }
        Transfer& transfer = *it->second;
        const CURLcode result = message->data.result;
        if (transfer.bodyTooLarge) {
            finish(transfer, UrlError(UrlError::Code::dataLengthExceedsMaximum,
                                      transfer.request.url.redactedString()));
        } else if (transfer.badFraming) {
            finish(transfer, UrlError(UrlError::Code::badServerResponse,
                                      transfer.request.url.redactedString(), transfer.badFraming));
        } else if (transfer.headersTooLarge ||
                   (result == CURLE_OUT_OF_MEMORY && !transfer.codingKnown)) {
            // libcurl refuses a single header line past its own limit, the status line too, as
            // out of memory; before the body's first bytes that is the only memory it asks for.
            finish(transfer, UrlError(UrlError::Code::badServerResponse,
                                      transfer.request.url.redactedString(),
                                      "the reply's header is too large"));
        } else if (transfer.undecodable ||
                   (result == CURLE_OK && transfer.decoder && !transfer.decoder->isComplete())) {
            finish(transfer, UrlError(UrlError::Code::cannotDecodeContentData,
                                      transfer.request.url.redactedString()));
        } else if (result != CURLE_OK) {
            finish(transfer,
                   UrlError(codeOf(result, transfer), transfer.request.url.redactedString(),
                            curl_easy_strerror(result)));
        } else {
            long status = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            char* effective = nullptr;
            curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
            HttpResponse response = std::move(transfer.response);
            response.statusCode = static_cast<int>(status);
            // A redirect may name a user and password: the reply's URL never carries them.
            response.url = (effective ? URL::fromString(effective) : std::nullopt)
                               .value_or(transfer.request.url)
                               .withoutUserInfo();
            finish(transfer, std::move(response));
        }
    }
}

void CurlTransferLoop::enforceCancellationAndTimeouts() {
    const auto now = Clock::now();
    std::vector<std::pair<Transfer*, UrlError::Code>> ended;
    for (const auto& [easy, transfer] : active_) {
        if (transfer->cancelRequested.load()) {
            ended.emplace_back(transfer.get(), UrlError::Code::cancelled);
        } else if (now - transfer->lastActivity >= transfer->idleLimit ||
                   now - transfer->started >= transfer->totalLimit) {
            ended.emplace_back(transfer.get(), UrlError::Code::timedOut);
        }
    }
    for (auto [transfer, code] : ended) {
        finish(*transfer, UrlError(code, transfer->request.url.redactedString()));
    }
}

int CurlTransferLoop::millisecondsToNextDeadline() const {
    constexpr int kIdleWait = 1000;
    auto next = Clock::time_point::max();
    for (const auto& [easy, transfer] : active_) {
        next = std::min({next, transfer->lastActivity + transfer->idleLimit,
                         transfer->started + transfer->totalLimit});
    }
    if (next == Clock::time_point::max()) {
        return kIdleWait;
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1;
    return static_cast<int>(std::clamp<long long>(wait, 1, kIdleWait));
}

void CurlTransferLoop::finish(Transfer& transfer, DataTaskResult result) {
    std::shared_ptr<Transfer> keep; // the transfer outlives its removal from active_
    if (transfer.easy) {
        curl_multi_remove_handle(multi_, transfer.easy);
        const auto it = active_.find(transfer.easy);
        if (it != active_.end()) {
            keep = std::move(it->second);
            active_.erase(it);
        }
    }
    release(transfer);
    transfer.executor->post(
        [completion = std::move(transfer.completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
}

} // namespace sys::net::detail
