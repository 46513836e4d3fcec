#pragma once

#include <QList>
#include <QString>
#include <optional>

// The kinds of private data Paste Guard finds. The declaration order is the order of
// FindingKinds::allCases() and of a scan's summary.
enum class FindingKind {
    ssn,
    creditCard,
    bankAccount,
    password,
    address,
    medicalRecord,
    insuranceID,
    secret,
    emailList,
    phoneList,
    customWord,
};

namespace FindingKinds {

const QList<FindingKind> &allCases();

// The raw value that names the kind in JSON ("credit_card", ...).
QString rawValue(FindingKind kind);
// The kind whose raw value is exactly `raw`, else nothing.
std::optional<FindingKind> fromRawValue(const QString &raw);

// The name shown in the warning.
QString label(FindingKind kind);
// What the redacted text holds in place of each finding of the kind.
QString replacement(FindingKind kind);

} // namespace FindingKinds
