/*
 * Turns Base64 text into raw bytes and checks Ed25519 signatures through an OpenSSL library looked
 * up at run time. The decoders report bad text as an absent value. The check answers false alike
 * for a wrong length, an absent library, a failed OpenSSL call and a bad signature, so callers
 * can't tell these apart.
 */
#include "Quelp/platform/updates/UpdateSignature.h"

#include "WimbleCore/phone/LibCrypto.h"

#include <memory>

namespace UpdateSignature {

namespace {
constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;

// Made only once the library is loaded, so its free functions are there.
struct KeyFree {
    void operator()(EVP_PKEY *key) const { LibCrypto::get()->EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX *ctx) const { LibCrypto::get()->EVP_MD_CTX_free(ctx); }
};
} // namespace

std::optional<QByteArray> decodeBase64(const QByteArray &base64) {
    // Surrounding whitespace, such as a final newline, comes off first, because strict decoding
    // would reject it.
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.trimmed(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QByteArray> publicKeyFromBase64(const QByteArray &base64) {
    const std::optional<QByteArray> raw = decodeBase64(base64);
    if (!raw || raw->size() != keyBytes)
        return std::nullopt;
    return raw;
}

bool verify(const QByteArray &rawPublicKey, const QByteArray &message,
            const QByteArray &signature) {
    if (rawPublicKey.size() != keyBytes || signature.size() != signatureBytes)
        return false;
    // Without the library nothing verifies, and nothing is offered.
    const LibCrypto *c = LibCrypto::get();
    if (!c)
        return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(c->EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char *>(rawPublicKey.constData()),
        size_t(rawPublicKey.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(c->EVP_MD_CTX_new());
    if (!key || !ctx)
        return false;
    // Ed25519 takes no separate digest, so the digest type stays null and the whole message goes
    // through one EVP_DigestVerify call.
    if (c->EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a valid signature; other results, negative errors included, must not count as
    // success.
    return c->EVP_DigestVerify(ctx.get(),
                               reinterpret_cast<const unsigned char *>(signature.constData()),
                               size_t(signature.size()),
                               reinterpret_cast<const unsigned char *>(message.constData()),
                               size_t(message.size())) == 1;
}

} // namespace UpdateSignature
