/*
 * Derives a pairing's keys, seals and opens payloads, signs field lists and supplies random bytes.
 * Sealing runs from a fresh nonce through gcmSeal to base64url text, and opening takes the same
 * steps backwards; signing joins the fields and passes them through HMAC. Each OpenSSL function is
 * reached through the table that LibCrypto::get() returns, and a null table makes the operation
 * fail with an empty or absent result. Random bytes come from the kernel and do not depend on that
 * table.
 */
#include "WimbleCore/phone/RelayCrypto.h"

#include "WimbleCore/base/Log.h"
#include "WimbleCore/phone/LibCrypto.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/random.h>

namespace RelayCrypto {
namespace {

// An object of the library exists only once the library is loaded, so its free function is there.
template <typename T, void (*LibCrypto::*Free)(T *)> struct Deleter {
    // unique_ptr calls this only for a non-null pointer, so the table is not asked for when
    // creation failed.
    void operator()(T *p) const { (LibCrypto::get()->*Free)(p); }
};
using KdfPtr = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, &LibCrypto::EVP_KDF_free>>;
using KdfCtxPtr = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, &LibCrypto::EVP_KDF_CTX_free>>;
using MacPtr = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, &LibCrypto::EVP_MAC_free>>;
using MacCtxPtr = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, &LibCrypto::EVP_MAC_CTX_free>>;
using CipherCtxPtr =
    std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, &LibCrypto::EVP_CIPHER_CTX_free>>;

// The non-const data() detaches a shared array first, so OpenSSL writes into this array's own
// buffer and not into a copy's.
unsigned char *bytes(QByteArray &data) {
    return reinterpret_cast<unsigned char *>(data.data());
}
const unsigned char *bytes(const QByteArray &data) {
    return reinterpret_cast<const unsigned char *>(data.constData());
}
int length(const QByteArray &data) {
    return static_cast<int>(data.size());
}

// Callers get no error to handle: the process ends before unfilled bytes could be used as a key or
// nonce.
[[noreturn]] void randomSourceFailed() {
    Log::line(QStringLiteral("Quelp: the secure random source failed; stopping"));
    std::abort();
}

// The kernel's source (getrandom(2), which waits until it is seeded): as sound as the library's,
// and it needs no library loaded, so a first start's topic costs no load of libcrypto.
void fillRandom(void *buffer, size_t count) {
    auto *at = static_cast<unsigned char *>(buffer);
    while (count > 0) {
        // The kernel may deliver fewer bytes than asked for, and a signal may interrupt the wait.
        // If 1000 are wanted and 600 arrive, the next round asks for the other 400 behind them.
        const ssize_t got = ::getrandom(at, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            randomSourceFailed();
        at += got;
        count -= static_cast<size_t>(got);
    }
}

// The parameter holds a pointer into data, not a copy, so the array must outlive the call that
// uses the parameter.
OSSL_PARAM octets(const LibCrypto &c, const char *name, const QByteArray &data) {
    // OpenSSL only reads these buffers; the cast drops a const its interface does not carry.
    return c.OSSL_PARAM_construct_octet_string(name, const_cast<char *>(data.constData()),
                                               static_cast<size_t>(data.size()));
}

bool gcmSetup(const LibCrypto &c, EVP_CIPHER_CTX *ctx, bool encrypt, const QByteArray &key,
              const QByteArray &nonce) {
    // OpenSSL gets bare pointers to the key and nonce without their sizes, so a short array would
    // be read past its end.
    if (key.size() != keyLength || nonce.size() != nonceLength)
        return false;
    const int enc = encrypt ? 1 : 0;
    // The order matters: the cipher must be chosen before its nonce length can be set, and the
    // length must be set before the nonce is loaded. The last call passes a null cipher to keep
    // the one already chosen.
    return c.EVP_CipherInit_ex(ctx, c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) == 1 &&
           c.EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1 &&
           c.EVP_CipherInit_ex(ctx, nullptr, nullptr, bytes(key), bytes(nonce), enc) == 1;
}

// A null output pointer tells OpenSSL that these bytes are authenticated but not encrypted. This
// has to come after gcmSetup and before any text is processed.
bool gcmAad(const LibCrypto &c, EVP_CIPHER_CTX *ctx, const QByteArray &aad) {
    int outLen = 0;
    return aad.isEmpty() || c.EVP_CipherUpdate(ctx, nullptr, &outLen, bytes(aad), length(aad)) == 1;
}

} // namespace

QString Keys::signingKeyB64() const {
    return b64url(signing);
}

// The pairing id is the salt, so one secret under two ids gives unrelated keys, and the two labels
// keep the encryption and signing keys apart. If derivation fails the keys are empty, and gcmSetup
// then refuses the encryption key.
Keys keys(const QByteArray &secret, const QString &pairingID) {
    const QByteArray salt = pairingID.toUtf8();
    return {hkdfSha256(secret, salt, QByteArray(encInfo), keyLength),
            hkdfSha256(secret, salt, QByteArray(authInfo), keyLength)};
}

QByteArray hkdfSha256(const QByteArray &ikm, const QByteArray &salt, const QByteArray &info,
                      int outLength) {
    const LibCrypto *c = LibCrypto::get();
    if (!c)
        return {};
    KdfPtr kdf(c->EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    // A failed fetch leaves the context null as well, so the one test below covers both.
    KdfCtxPtr ctx(kdf ? c->EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!ctx)
        return {};
    // The parameter takes a non-const char pointer, hence a local array. The size 0 passed with it
    // makes OpenSSL measure the string itself.
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {c->OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                           octets(*c, OSSL_KDF_PARAM_KEY, ikm),
                           octets(*c, OSSL_KDF_PARAM_SALT, salt),
                           octets(*c, OSSL_KDF_PARAM_INFO, info), c->OSSL_PARAM_construct_end()};
    QByteArray out(outLength, '\0');
    if (c->EVP_KDF_derive(ctx.get(), bytes(out), static_cast<size_t>(outLength), params) != 1)
        return {};
    return out;
}

std::optional<QByteArray> gcmSeal(const QByteArray &key, const QByteArray &nonce,
                                  const QByteArray &plaintext, const QByteArray &aad) {
    const LibCrypto *c = LibCrypto::get();
    if (!c)
        return std::nullopt;
    CipherCtxPtr ctx(c->EVP_CIPHER_CTX_new());
    if (!ctx || !gcmSetup(*c, ctx.get(), true, key, nonce) || !gcmAad(*c, ctx.get(), aad))
        return std::nullopt;
    // GCM ciphertext is as long as its plaintext, so 5 bytes give 21: the ciphertext, then the
    // 16-byte tag. Empty plaintext gives the tag alone.
    QByteArray out(plaintext.size() + tagLength, '\0');
    int written = 0, finalLen = 0;
    if (!plaintext.isEmpty() && c->EVP_EncryptUpdate(ctx.get(), bytes(out), &written,
                                                     bytes(plaintext), length(plaintext)) != 1)
        return std::nullopt;
    if (c->EVP_EncryptFinal_ex(ctx.get(), bytes(out) + written, &finalLen) != 1)
        return std::nullopt;
    // The tag exists only once the final step has run, so it is fetched last and written right
    // behind the ciphertext.
    if (c->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLength,
                               bytes(out) + plaintext.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> gcmOpen(const QByteArray &key, const QByteArray &nonce,
                                  const QByteArray &sealed, const QByteArray &aad) {
    // Anything shorter than a tag cannot be a sealed text, and the split below would get a
    // negative length.
    if (sealed.size() < tagLength)
        return std::nullopt;
    const LibCrypto *c = LibCrypto::get();
    if (!c)
        return std::nullopt;
    CipherCtxPtr ctx(c->EVP_CIPHER_CTX_new());
    if (!ctx || !gcmSetup(*c, ctx.get(), false, key, nonce) || !gcmAad(*c, ctx.get(), aad))
        return std::nullopt;
    const QByteArray cipher = sealed.left(sealed.size() - tagLength);
    QByteArray tag = sealed.right(tagLength);
    QByteArray out(cipher.size(), '\0');
    int written = 0, finalLen = 0;
    if (!cipher.isEmpty() &&
        c->EVP_DecryptUpdate(ctx.get(), bytes(out), &written, bytes(cipher), length(cipher)) != 1)
        return std::nullopt;
    // The final step compares the tag, so it must be set before that. Until then the decrypted
    // bytes in out are unverified and must not be returned.
    if (c->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLength, bytes(tag)) != 1)
        return std::nullopt;
    if (c->EVP_DecryptFinal_ex(ctx.get(), bytes(out) + written, &finalLen) != 1)
        return std::nullopt; // the tag did not match: wrong key or altered text
    return out;
}

std::optional<QString> seal(const QByteArray &data, const QByteArray &key) {
    // A nonce must not repeat under the same key, or GCM loses both secrecy and authenticity, so
    // each call draws a new one. For 5 bytes of data the box is 12 + 5 + 16 = 33 bytes, or 44
    // characters of text.
    const QByteArray nonce = randomBytes(nonceLength);
    const std::optional<QByteArray> box = gcmSeal(key, nonce, data);
    if (!box)
        return std::nullopt;
    return b64url(nonce + *box);
}

std::optional<QByteArray> open(const QString &text, const QByteArray &key) {
    const std::optional<QByteArray> box = fromB64url(text);
    // The least that can be opened is 28 bytes, a nonce and the tag of an empty text.
    if (!box || box->size() < nonceLength + tagLength)
        return std::nullopt;
    return gcmOpen(key, box->left(nonceLength), box->mid(nonceLength));
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message) {
    const LibCrypto *c = LibCrypto::get();
    if (!c)
        return {};
    MacPtr mac(c->EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    MacCtxPtr ctx(mac ? c->EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!ctx)
        return {};
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {c->OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           c->OSSL_PARAM_construct_end()};
    // An empty key is legal for HMAC; hand OpenSSL a valid pointer all the same.
    static const unsigned char none = 0;
    const unsigned char *keyBytes = key.isEmpty() ? &none : bytes(key);
    QByteArray out(32, '\0');
    size_t outLen = 0;
    // Init, update and final must run in this order. A failure in one of them gives an empty
    // array, never a partly filled one.
    if (c->EVP_MAC_init(ctx.get(), keyBytes, static_cast<size_t>(key.size()), params) != 1 ||
        c->EVP_MAC_update(ctx.get(), bytes(message), static_cast<size_t>(message.size())) != 1 ||
        c->EVP_MAC_final(ctx.get(), bytes(out), &outLen, static_cast<size_t>(out.size())) != 1)
        return {};
    return out;
}

// The separator goes between the fields only, so "a" and "b" are signed as "a\nb" with nothing
// after the b. Both ends must agree on the order of the fields, since another order gives another
// signature.
QString sign(const QStringList &fields, const QByteArray &key) {
    return b64url(hmacSha256(key, fields.join(QLatin1Char('\n')).toUtf8()));
}

// Without the library no MAC is made, so none can be taken as equal either.
bool equalMACs(const QByteArray &a, const QByteArray &b) {
    const LibCrypto *c = LibCrypto::get();
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both.
    return c && a.size() == b.size() &&
           c->CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

QString b64url(const QByteArray &data) {
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> fromB64url(const QString &text) {
    QByteArray ascii;
    ascii.reserve(text.size() + 3);
    for (QChar c : text) {
        // Letters beyond ASCII are refused here, since narrowing them to a char could turn them
        // into valid base64 letters.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        const char ch = static_cast<char>(c.unicode());
        ascii.append(ch == '-' ? '+' : ch == '_' ? '/' : ch);
    }
    // The decoder wants whole groups of four: "QUI" becomes "QUI=", and padded text stays as it
    // is. A length one over a multiple of four gets three signs, which the decoder rejects.
    while (ascii.size() % 4 != 0)
        ascii.append('=');
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

QByteArray randomBytes(int count) {
    if (count <= 0)
        return {};
    QByteArray out(count, '\0');
    fillRandom(out.data(), static_cast<size_t>(count));
    return out;
}

// All eight bytes are filled directly, so every value is equally likely and byte order does not
// matter.
quint64 randomUInt64() {
    quint64 value = 0;
    fillRandom(&value, sizeof value);
    return value;
}

} // namespace RelayCrypto
