/*
 * Fills a table of function pointers from OpenSSL's libcrypto at run time, so that callers reach
 * the library through the table. `load` builds a complete table or none, and `get` runs it once
 * for the whole process and keeps the result. Callers of `get` must handle null, which means that
 * encryption is unavailable.
 */
#include "WimbleCore/phone/LibCrypto.h"

#include "WimbleCore/base/LibrarySymbol.h"
#include "WimbleCore/base/Log.h"

#include <QLibrary>
#include <mutex>

std::unique_ptr<LibCrypto> LibCrypto::load(const QString &name, int version, QString *error) {
    // Destroying a QLibrary does not unload the library, so the resolved pointers stay valid after
    // this local object is gone.
    QLibrary library(name, version);
    if (!library.load()) {
        if (error)
            *error = library.errorString();
        return nullptr;
    }
    auto c = std::make_unique<LibCrypto>();
    // The chain stops at the first symbol that fails, so no later lookup can overwrite the reason
    // in `error`. A function added to the struct needs a line here too, or its pointer stays null
    // in a table that counts as complete.
    const bool all =
        resolveSymbol(library, c->CRYPTO_memcmp, "CRYPTO_memcmp", error) &&
        resolveSymbol(library, c->OSSL_PARAM_construct_octet_string,
                      "OSSL_PARAM_construct_octet_string", error) &&
        resolveSymbol(library, c->OSSL_PARAM_construct_utf8_string,
                      "OSSL_PARAM_construct_utf8_string", error) &&
        resolveSymbol(library, c->OSSL_PARAM_construct_end, "OSSL_PARAM_construct_end", error) &&
        resolveSymbol(library, c->EVP_KDF_fetch, "EVP_KDF_fetch", error) &&
        resolveSymbol(library, c->EVP_KDF_free, "EVP_KDF_free", error) &&
        resolveSymbol(library, c->EVP_KDF_CTX_new, "EVP_KDF_CTX_new", error) &&
        resolveSymbol(library, c->EVP_KDF_CTX_free, "EVP_KDF_CTX_free", error) &&
        resolveSymbol(library, c->EVP_KDF_derive, "EVP_KDF_derive", error) &&
        resolveSymbol(library, c->EVP_MAC_fetch, "EVP_MAC_fetch", error) &&
        resolveSymbol(library, c->EVP_MAC_free, "EVP_MAC_free", error) &&
        resolveSymbol(library, c->EVP_MAC_CTX_new, "EVP_MAC_CTX_new", error) &&
        resolveSymbol(library, c->EVP_MAC_CTX_free, "EVP_MAC_CTX_free", error) &&
        resolveSymbol(library, c->EVP_MAC_init, "EVP_MAC_init", error) &&
        resolveSymbol(library, c->EVP_MAC_update, "EVP_MAC_update", error) &&
        resolveSymbol(library, c->EVP_MAC_final, "EVP_MAC_final", error) &&
        resolveSymbol(library, c->EVP_aes_256_gcm, "EVP_aes_256_gcm", error) &&
        resolveSymbol(library, c->EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new", error) &&
        resolveSymbol(library, c->EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free", error) &&
        resolveSymbol(library, c->EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl", error) &&
        resolveSymbol(library, c->EVP_CipherInit_ex, "EVP_CipherInit_ex", error) &&
        resolveSymbol(library, c->EVP_CipherUpdate, "EVP_CipherUpdate", error) &&
        resolveSymbol(library, c->EVP_EncryptUpdate, "EVP_EncryptUpdate", error) &&
        resolveSymbol(library, c->EVP_EncryptFinal_ex, "EVP_EncryptFinal_ex", error) &&
        resolveSymbol(library, c->EVP_DecryptUpdate, "EVP_DecryptUpdate", error) &&
        resolveSymbol(library, c->EVP_DecryptFinal_ex, "EVP_DecryptFinal_ex", error) &&
        resolveSymbol(library, c->EVP_PKEY_new_raw_public_key, "EVP_PKEY_new_raw_public_key",
                      error) &&
        resolveSymbol(library, c->EVP_PKEY_free, "EVP_PKEY_free", error) &&
        resolveSymbol(library, c->EVP_MD_CTX_new, "EVP_MD_CTX_new", error) &&
        resolveSymbol(library, c->EVP_MD_CTX_free, "EVP_MD_CTX_free", error) &&
        resolveSymbol(library, c->EVP_DigestVerifyInit, "EVP_DigestVerifyInit", error) &&
        resolveSymbol(library, c->EVP_DigestVerify, "EVP_DigestVerify", error);
    // The partly filled table is freed here, so a caller holding a table need not test each
    // pointer.
    if (!all)
        return nullptr;
    return c;
}

const LibCrypto *LibCrypto::get() {
    static std::once_flag once;
    static std::unique_ptr<LibCrypto> loaded;
    // Threads that arrive during the first load wait for it to end. A failed load also uses up the
    // flag, so it is neither retried nor logged again until the program restarts.
    std::call_once(once, [] {
        QString error;
        loaded = load(QStringLiteral("crypto"), 3, &error);
        if (!loaded)
            Log::line(QStringLiteral("Quelp: no encryption for the phone or the updates: ") +
                      error);
    });
    // The static pointer keeps ownership; callers borrow the table and must not delete it.
    return loaded.get();
}
