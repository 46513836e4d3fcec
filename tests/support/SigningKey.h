/*
 * Generates a fresh Ed25519 key and builds signed update feeds from it. entry() serialises an
 * item, signs those bytes and wraps both as Base64, and feed() puts the entries into one document.
 * The static steps need no key, so a test can also pair an item with a signature of its choice.
 */
#pragma once

// An Ed25519 key pair made for the test with OpenSSL, and feeds signed with it.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

class SigningKey {
public:
    SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {
        if (!key_)
            throw std::runtime_error("no Ed25519 key");
    }
    QByteArray rawPublic() const {
        QByteArray raw(32, '\0');
        // OpenSSL reads the buffer's size from `length` and writes the used size back; a raw
        // Ed25519 public key is 32 bytes, or 44 characters in Base64.
        size_t length = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char *>(raw.data()),
                                    &length);
        return raw;
    }
    QByteArray publicBase64() const { return rawPublic().toBase64(); }
    QByteArray sign(const QByteArray &message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        // The digest stays null because Ed25519 does its own hashing. It also signs only in one
        // shot, hence EVP_DigestSign without update calls.
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       message.size());
        return signature;
    }

    // One feed entry for an item, signed with this key.
    QJsonObject entry(const QString &version, const QString &displayVersion) const {
        // Serialised once, so the signature covers exactly the bytes that the entry carries.
        const QByteArray item = itemBytes(version, displayVersion);
        return entryFor(item, sign(item));
    }
    static QByteArray itemBytes(const QString &version, const QString &displayVersion) {
        return QJsonDocument(QJsonObject{
                                 {"version", version},
                                 {"displayVersion", displayVersion},
                                 {"url", "https://updates.example/Quelp-" + version + ".tar.gz"},
                                 {"sha256", QString(64, QLatin1Char('a'))},
                                 {"length", 1234},
                             })
            .toJson(QJsonDocument::Compact);
    }
    static QJsonObject entryFor(const QByteArray &item, const QByteArray &signature) {
        // As Base64 the item keeps its exact bytes whatever the layout of the JSON around it,
        // which the signature does not cover.
        return {{"item", QString::fromLatin1(item.toBase64())},
                {"signature", QString::fromLatin1(signature.toBase64())}};
    }
    static QByteArray feed(const QJsonArray &entries) {
        return QJsonDocument(QJsonObject{{"items", entries}}).toJson();
    }

private:
    // The deleter is a function pointer, so the constructor has to pass EVP_PKEY_free along with
    // the key.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};
