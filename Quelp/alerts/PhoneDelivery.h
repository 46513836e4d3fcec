#pragma once

#include "WimbleCore/phone/PhoneAlert.h"

#include <QString>
#include <functional>
#include <optional>

// The phone hand-off as the alert pipeline sees it: dispatch, the usage notices and the test
// alert call it; the phone-connections service implements it. Every call is made on the main
// thread and returns at once; the work runs asynchronously and reports through the callbacks
// (also on the main thread).
class PhoneDelivery {
public:
    virtual ~PhoneDelivery() = default;

    // Sends `alert` to every paired phone, or `plainTwin` (when given) to a phone whose own
    // preferences ask for the plain voice. With `test` false a phone's own preferences and quiet
    // hours may skip it. `done` (optional) receives the numbers of phones reached and failed.
    virtual void send(const PhoneAlert &alert, const std::optional<PhoneAlert> &plainTwin,
                      bool test, std::function<void(int sent, int failed)> done = {}) = 0;

    // Sends the phone test alert; `lastTestResult` holds its outcome text when `done` runs, and
    // `reached` says whether every paired phone got it.
    virtual void sendTest(std::function<void(bool reached)> done) = 0;

    // Whether at least one phone is paired through the relay.
    virtual bool hasPairedPhones() const = 0;

    // The last phone test's outcome text; absent before the first test.
    virtual std::optional<QString> lastTestResult() const = 0;
};
