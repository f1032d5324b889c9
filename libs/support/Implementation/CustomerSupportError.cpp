/*
 * Builds the support errors and turns a caught exception into text. Each factory fixes the case
 * and its description and fills only the fields that belong to that case; the others stay empty or
 * null. The description function follows the underlying errors down the chain.
 */
#include "libs/support/Implementation/CustomerSupportError.hpp"

namespace customersupport {

CustomerSupportError::CustomerSupportError(Case kind, const char* description)
    : std::runtime_error(description)
    , kind_(kind) {}

// The texts are kept in fields and stay out of what(), so describing the error does not reveal
// them.
CustomerSupportError CustomerSupportError::failedToEncodeEmail(std::string address,
                                                               std::string subject,
                                                               std::string body) {
    CustomerSupportError error(Case::failedToEncodeEmail,
                               "Failed to apply percent encoding to email");
    error.address_ = std::move(address);
    error.subject_ = std::move(subject);
    error.body_ = std::move(body);
    return error;
}

CustomerSupportError CustomerSupportError::unsupportedEncryptionAlgorithm(std::string algorithm) {
    CustomerSupportError error(Case::unsupportedEncryptionAlgorithm,
                               "The encryption algorithm received from Kestrin is not supported");
    error.algorithm_ = std::move(algorithm);
    return error;
}

CustomerSupportError CustomerSupportError::encryptionFailed(std::exception_ptr underlying) {
    CustomerSupportError error(Case::encryptionFailed, "The encryption has failed");
    error.underlying_ = std::move(underlying);
    return error;
}

CustomerSupportError CustomerSupportError::failedToOpenPrivacyForm() {
    return {Case::failedToOpenPrivacyForm, "Failed to open the privacy requests form"};
}

CustomerSupportError CustomerSupportError::failedToOpenEmail() {
    return {Case::failedToOpenEmail, "Failed to open an email client"};
}

CustomerSupportError CustomerSupportError::setupResponseIsNil() {
    return {Case::setupResponseIsNil, "The cached setup response is nil"};
}

// Rethrowing is how the type behind the pointer is found, so the pointer must not be null. An
// encryptionFailed error around a runtime_error("bad key") gives "The encryption has failed: bad
// key".
std::string describeSupportError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CustomerSupportError& supportError) {
        if (supportError.kind() == CustomerSupportError::Case::unsupportedEncryptionAlgorithm) {
            return supportError.errorDescription() + " (" + supportError.algorithm() + ")";
        }
        // A null underlying error would break the rethrow in the recursive call, so it ends the
        // chain here.
        if (supportError.underlying()) {
            return supportError.errorDescription() + ": " +
                   describeSupportError(supportError.underlying());
        }
        return supportError.errorDescription();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        // Anything can be thrown in C++, also values that are not a std::exception and carry no
        // message.
        return "Unknown error";
    }
}

} // namespace customersupport
