#pragma once

#include <QString>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

// OpenSSL's libcrypto, loaded the first time the phone relay or the update check needs it rather
// than with the program (it costs more to load than most of the start-up). Only the functions
// the program calls, each typed as OpenSSL declares it.
struct LibCrypto {
    decltype(&::CRYPTO_memcmp) CRYPTO_memcmp = nullptr;
    decltype(&::OSSL_PARAM_construct_octet_string) OSSL_PARAM_construct_octet_string = nullptr;
    decltype(&::OSSL_PARAM_construct_utf8_string) OSSL_PARAM_construct_utf8_string = nullptr;
    decltype(&::OSSL_PARAM_construct_end) OSSL_PARAM_construct_end = nullptr;
    decltype(&::EVP_KDF_fetch) EVP_KDF_fetch = nullptr;
    decltype(&::EVP_KDF_free) EVP_KDF_free = nullptr;
    decltype(&::EVP_KDF_CTX_new) EVP_KDF_CTX_new = nullptr;
    decltype(&::EVP_KDF_CTX_free) EVP_KDF_CTX_free = nullptr;
    decltype(&::EVP_KDF_derive) EVP_KDF_derive = nullptr;
    decltype(&::EVP_MAC_fetch) EVP_MAC_fetch = nullptr;
    decltype(&::EVP_MAC_free) EVP_MAC_free = nullptr;
    decltype(&::EVP_MAC_CTX_new) EVP_MAC_CTX_new = nullptr;
    decltype(&::EVP_MAC_CTX_free) EVP_MAC_CTX_free = nullptr;
    decltype(&::EVP_MAC_init) EVP_MAC_init = nullptr;
    decltype(&::EVP_MAC_update) EVP_MAC_update = nullptr;
    decltype(&::EVP_MAC_final) EVP_MAC_final = nullptr;
    decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl = nullptr;
    decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex = nullptr;
    decltype(&::EVP_CipherUpdate) EVP_CipherUpdate = nullptr;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate = nullptr;
    decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex = nullptr;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex = nullptr;
    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit = nullptr;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify = nullptr;

    // The program's libcrypto (libcrypto.so.3), loaded on the first call from any thread; null
    // when it cannot be loaded, which the log says once, with the reason.
    static const LibCrypto *get();
    // The functions of the library of this name and version; null with the reason in `error`
    // when it cannot be loaded or lacks one of them. The library stays loaded.
    static std::unique_ptr<LibCrypto> load(const QString &name, int version, QString *error);
};
