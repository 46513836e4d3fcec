#pragma once

#include <QByteArray>
#include <optional>

// Ed25519 signatures of update items, checked with OpenSSL.
namespace UpdateSignature {

// A public key given as standard Base64 of its 32 raw bytes; absent when it is not one.
std::optional<QByteArray> publicKeyFromBase64(const QByteArray &base64);
// Strict standard Base64 (padding allowed); absent on any stray character.
std::optional<QByteArray> decodeBase64(const QByteArray &base64);
// Whether `signature` (64 bytes) is the signature of `message` by the key's owner.
bool verify(const QByteArray &rawPublicKey, const QByteArray &message, const QByteArray &signature);

} // namespace UpdateSignature
