/*
 * Keeps the fixed texts of each finding kind in one table, from which all the lookups here read.
 * Going from a kind to its texts is a direct index, while going from a raw value back to a kind is
 * a search through the rows.
 */
#include "WimbleCore/scanner/FindingKind.h"

#include <array>

namespace {

struct KindTexts {
    FindingKind kind;
    const char *raw;
    const char *label;
    const char *replacement;
};

// The rows must stand in the enum's declaration order, because texts() uses the enum value as the
// index: ssn is 0 and credit_card is 1. A row out of place would give a kind another kind's label
// and replacement. A new kind needs a row at the matching position and a larger array size.
constexpr std::array<KindTexts, 11> kTable{{
    {FindingKind::ssn, "ssn", "Social Security number", "[SSN removed]"},
    {FindingKind::creditCard, "credit_card", "Credit or debit card number",
     "[card number removed]"},
    {FindingKind::bankAccount, "bank_account", "Bank account or routing number",
     "[account number removed]"},
    {FindingKind::password, "password", "Password", "[password removed]"},
    {FindingKind::address, "address", "Home address", "[address removed]"},
    {FindingKind::medicalRecord, "medical_record", "Medical record number",
     "[medical record number removed]"},
    {FindingKind::insuranceID, "insurance_id", "Health insurance member ID", "[member ID removed]"},
    {FindingKind::secret, "secret", "Secret key or access code", "[secret removed]"},
    {FindingKind::emailList, "email_list", "A long list of email addresses", "[email removed]"},
    {FindingKind::phoneList, "phone_list", "A long list of phone numbers", "[phone removed]"},
    {FindingKind::customWord, "custom_word", "A word you asked me to watch for", "[removed]"},
}};

const KindTexts &texts(FindingKind kind) {
    return kTable[static_cast<size_t>(kind)];
}

} // namespace

namespace FindingKinds {

const QList<FindingKind> &allCases() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<FindingKind> kinds = [] {
        QList<FindingKind> list;
        for (const KindTexts &entry : kTable)
            list.append(entry.kind);
        return list;
    }();
    return kinds;
}

QString rawValue(FindingKind kind) {
    return QString::fromLatin1(texts(kind).raw);
}

std::optional<FindingKind> fromRawValue(const QString &raw) {
    for (const KindTexts &entry : kTable) {
        // The comparison is case-sensitive, so "SSN" finds nothing.
        if (raw == QLatin1String(entry.raw))
            return entry.kind;
    }
    return std::nullopt;
}

QString label(FindingKind kind) {
    return QString::fromUtf8(texts(kind).label);
}

QString replacement(FindingKind kind) {
    return QString::fromUtf8(texts(kind).replacement);
}

} // namespace FindingKinds
