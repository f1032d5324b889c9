#include "libs/legal/Implementation/LegalRequests.hpp"

namespace torvlegal {

const char* displayTitle(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::termsOfService:
        return "Terms of Service";
    case DocumentKind::privacyNotice:
        return "Privacy notice";
    case DocumentKind::all:
        break;
    }
    return "ToS and PN";
}

} // namespace torvlegal
