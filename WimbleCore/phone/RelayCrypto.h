#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The cryptography the Mac and the phone app share for talking through the relay. Both ends hold
// a pairing's 32-byte secret; from it and the pairing id each derives an encryption key (payloads
// are sealed end to end with it) and a signing key (every request is signed with it; the relay
// is given only this one). Every binary value on the wire is base64url without padding.
namespace RelayCrypto {

// HKDF info labels of the two keys. Protocol constants: the phone app uses the same bytes.
inline constexpr char encInfo[] = "quelp-enc-v1";   // 12 bytes
inline constexpr char authInfo[] = "quelp-auth-v1"; // 13 bytes

inline constexpr int keyLength = 32;
inline constexpr int nonceLength = 12;
inline constexpr int tagLength = 16;

// A pairing's two derived keys; derived again for every request, never stored.
struct Keys {
    QByteArray encryption;
    QByteArray signing;

    // The signing key as the relay is given it: base64url, 43 characters.
    QString signingKeyB64() const;
    bool operator==(const Keys &) const = default;
};

Keys keys(const QByteArray &secret, const QString &pairingID);

// Seals with AES-256-GCM under a fresh random nonce: base64url of nonce, ciphertext and tag.
std::optional<QString> seal(const QByteArray &data, const QByteArray &key);
// Opens a sealed text (also padded or in the standard alphabet); nothing on any failure.
std::optional<QByteArray> open(const QString &text, const QByteArray &key);

// HMAC-SHA256 over the fields joined by line feeds, as base64url (43 characters).
QString sign(const QStringList &fields, const QByteArray &key);

QString b64url(const QByteArray &data);
// Strict: nothing when the text is not base64 (after the URL-safe letters and padding are undone).
std::optional<QByteArray> fromB64url(const QString &text);

// Bytes from the secure random source. A source that fails ends the process: nothing made from
// predictable bytes may ever leave it.
QByteArray randomBytes(int count);
quint64 randomUInt64();

// The primitives, on OpenSSL 3.
QByteArray hkdfSha256(const QByteArray &ikm, const QByteArray &salt, const QByteArray &info,
                      int length);
// Ciphertext followed by the 16-byte tag; nothing when the key or nonce has the wrong size.
std::optional<QByteArray> gcmSeal(const QByteArray &key, const QByteArray &nonce,
                                  const QByteArray &plaintext, const QByteArray &aad = {});
// Authenticates and decrypts ciphertext followed by its tag; nothing when the tag does not match.
std::optional<QByteArray> gcmOpen(const QByteArray &key, const QByteArray &nonce,
                                  const QByteArray &sealed, const QByteArray &aad = {});
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
// Constant-time comparison of two MACs or signatures.
bool equalMACs(const QByteArray &a, const QByteArray &b);

} // namespace RelayCrypto
