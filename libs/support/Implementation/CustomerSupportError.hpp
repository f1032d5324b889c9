// The one error type of the support implementation, with the descriptions the support client
// reports.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace customersupport {

class CustomerSupportError : public std::runtime_error {
public:
    enum class Case {
        failedToEncodeEmail,
        unsupportedEncryptionAlgorithm,
        encryptionFailed,
        failedToOpenPrivacyForm,
        failedToOpenEmail,
        setupResponseIsNil,
    };

    // The three texts before encoding.
    static CustomerSupportError failedToEncodeEmail(std::string address, std::string subject,
                                                    std::string body);
    static CustomerSupportError unsupportedEncryptionAlgorithm(std::string algorithm);
    static CustomerSupportError encryptionFailed(std::exception_ptr underlying);
    static CustomerSupportError failedToOpenPrivacyForm();
    static CustomerSupportError failedToOpenEmail();
    static CustomerSupportError setupResponseIsNil();

    Case kind() const { return kind_; }
    const std::string& address() const { return address_; }
    const std::string& subject() const { return subject_; }
    const std::string& body() const { return body_; }
    const std::string& algorithm() const { return algorithm_; }
    const std::exception_ptr& underlying() const { return underlying_; }
    std::string errorDescription() const { return what(); }

private:
    CustomerSupportError(Case kind, const char* description);

    Case kind_;
    std::string address_;
    std::string subject_;
    std::string body_;
    std::string algorithm_;
    std::exception_ptr underlying_;
};

// The textual description of any error: the support error's description followed by its
// underlying error's, or the message of another exception.
std::string describeSupportError(const std::exception_ptr& error);

} // namespace customersupport
