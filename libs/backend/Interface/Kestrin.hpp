// The backend client as every library sees it: a record of five operations that the live
// factory fills with the real network client and the mock with one fixed answer. Copies share
// whatever state the operations capture.
#pragma once

#include "libs/backend/Interface/HTTPRequest.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/backend/Interface/SetupResponse.hpp"
#include "libs/backend/Interface/SetupResponseStream.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/Task.hpp"

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kestrin {

template <class AppSettings>
struct Kestrin {
    using SetupResponse = kestrin::SetupResponse<AppSettings>;

    // Sends one backend call; the value is of the request's response type, type-erased.
    std::function<sys::Task<std::any>(HTTPRequest)> _request;
    std::function<sys::Task<SetupResponse>()> _setup;
    std::function<std::optional<SetupResponse>()> cachedSetupResponse;
    // Every setup response the client obtains from now on.
    std::function<SetupResponseStream<SetupResponse>()> setupResponseStream;
    std::function<void(const SetupResponse&)> forceYieldSetupResponseOnStream;

    // The one way other libraries call an endpoint. A value of another type than T is a
    // programming error and stops the program.
    template <class T>
    sys::Task<T> request(std::string path, HTTPRequest::Method method,
                         std::map<std::string, std::string> queryParameters = {},
                         tamblin::JSONValue::Object bodyParameters = {},
                         std::map<std::string, std::string> additionalHeaders = {}) const {
        auto send = _request;
        HTTPRequest request{std::move(path),
                            method,
                            std::move(queryParameters),
                            std::move(bodyParameters),
                            std::move(additionalHeaders),
                            HTTPRequest::ResponseType::of<T>()};
        std::any value = co_await send(std::move(request));
        if (T* typed = std::any_cast<T>(&value)) {
            co_return std::move(*typed);
        }
        sys::fatal("The response received from Kestrin is not of type " +
                       sys::unqualifiedTypeName<T>(),
                   "Kestrin/Kestrin");
    }

    sys::Task<SetupResponse> setup() const {
        auto run = _setup;
        co_return co_await run();
    }

    // A client that never touches the network: every operation answers one placeholder
    // response, the stream yields it on every pull and never ends. A request for another
    // response type than the setup response fails with invalidResponseType.
    static Kestrin mock(const AppSettings& appSettings,
                        std::map<std::string, std::int64_t> experiments = {}) {
        tamblin::JSONValue json;
        try {
            json = tamblin::JSONValue::encoding(appSettings);
        } catch (...) {
            json = tamblin::JSONValue::null();
        }
        return mock(appSettings, json, std::move(experiments));
    }

    static Kestrin mock(const AppSettings& appSettings,
                        const tamblin::JSONValue& appSettingsJSONValue,
                        std::map<std::string, std::int64_t> experiments) {
        const SetupResponse response = SetupResponse::mock(appSettings, appSettingsJSONValue, false,
                                                           false, std::move(experiments));
        return Kestrin{
            [response](HTTPRequest request) { return answer(std::move(request), response); },
            [response] { return ready(response); },
            [response] { return std::optional<SetupResponse>(response); },
            [response] { return SetupResponseStream<SetupResponse>::repeating(response); },
            [](const SetupResponse&) {},
        };
    }

private:
    // Operations stored in the record are not coroutines themselves: they hand their captures
    // by value to a coroutine, whose frame then owns them.
    template <class T>
    static sys::Task<T> ready(T value) {
        co_return value;
    }

    // The mock's one response for the setup-response type; any other response type is
    // invalidResponseType, so a caller that asks for something else meets an error it can
    // handle rather than a stop.
    static sys::Task<std::any> answer(HTTPRequest request, SetupResponse response) {
        if (!request.responseType.template is<SetupResponse>()) {
            throw KestrinError(
                KestrinError::InvalidResponseType{std::make_exception_ptr(std::invalid_argument(
                    "The mock backend client only answers the setup response, not " +
                    request.responseType.name))});
        }
        co_return std::any(std::move(response));
    }
};

} // namespace kestrin
