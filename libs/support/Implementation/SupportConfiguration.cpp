/*
 * Supplies the stock English texts of the fallback alert, where "%@" marks the place of the
 * address.
 */
#include "libs/support/Implementation/SupportConfiguration.hpp"

namespace customersupport {

SupportConfiguration::Alert SupportConfiguration::Alert::standard() {
    return Alert("Can't Open The Mail Client",
                 "If you need help, don't hesitate to contact us at the following e-mail "
                 "address:\n%@",
                 "Ok", "Copy E-Mail");
}

} // namespace customersupport
