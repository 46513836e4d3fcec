#pragma once

// Whether any phone is paired: what the alert rules need of the phone connections to tell that
// a phone can be reached at all. The phone connections implement it; the composition root
// hands it to Prefs.
class PairedPhones {
public:
    virtual ~PairedPhones() = default;
    virtual bool hasPairedPhone() const = 0;
};
