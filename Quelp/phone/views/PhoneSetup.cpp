/*
 * The first fact that decides wins: with no store page but a signing team, the paired phone alone
 * settles the answer.
 */
#include "Quelp/phone/views/PhoneSetup.h"

namespace PhoneSetup {

bool offered(const std::optional<QString> &appStoreURL, const std::optional<QString> &teamID,
             bool hasPairedPhone) {
    if (appStoreURL)
        return true;
    if (!teamID)
        return true;
    return hasPairedPhone;
}

} // namespace PhoneSetup
