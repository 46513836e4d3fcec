// Known answers for the primitives (RFC 5869, the published AES-GCM test vectors, RFC 4231, RFC
// 4648), golden vectors for the composed derivation and signature from the openssl command-line
// tool, and the text rules of sealed boxes; all through libcrypto as the program loads it (this
// test does not link it).
#include "WimbleCore/phone/RelayCrypto.h"
#include "WimbleCore/phone/LibCrypto.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Characters that are not hex digits are skipped by fromHex, so a mistyped vector shows up as a
// mismatch and not as an error.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(text);
}
QByteArray repeated(char byte, int count) {
    return QByteArray(count, byte);
}
// Both ends are included: 0x00 to 0x0c gives 13 bytes. The counter is an int so that a range up to
// 0xff comes to an end.
QByteArray counting(int from, int to) {
    QByteArray out;
    for (int i = from; i <= to; ++i)
        out.append(static_cast<char>(i));
    return out;
}

TEST(RelayCryptoKnownAnswers, HkdfRfc5869) {
    struct Case {
        QByteArray ikm, salt, info;
        int length;
        const char *okm;
    };
    // The second case asks for 82 bytes, more than two SHA-256 outputs, so the expansion needs
    // three rounds of 32, 32 and 18 bytes. The third leaves salt and info empty, which the
    // standard allows: a missing salt counts as 32 zero bytes.
    const Case cases[] = {
        {repeated(0x0b, 22), counting(0x00, 0x0c), counting(0xf0, 0xf9), 42,
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {counting(0x00, 0x4f), counting(0x60, 0xaf), counting(0xb0, 0xff), 82,
         "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65"
         "e590e09da32756"
         "00c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
        {repeated(0x0b, 22),
         {},
         {},
         42,
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelayCrypto::hkdfSha256(c.ikm, c.salt, c.info, c.length).toHex(),
                  QByteArray(c.okm));
}

TEST(RelayCryptoKnownAnswers, AesGcm256PublishedVectors) {
    const QByteArray key15 =
        hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray p15 =
        hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e"
            "2449a6b525b16aedf5aa0de657ba637b391aafd255");
    const QByteArray c15 =
        hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b"
            "1056828838c5f61e6393ba7a0abcc9f662898015ad");
    struct Case {
        QByteArray key, iv, plain, aad, cipher, tag;
    };
    // They grow from no text at all, where the result is only the tag, to one block, four blocks,
    // and 60 bytes with additional data. The last block of those 60 is partial. Its cipher text is
    // still the start of c15, since key and nonce are the same, but the tag differs.
    const Case cases[] = {
        // Test cases 13 to 16.
        {repeated(0, 32), repeated(0, 12), {}, {}, {}, hex("530f8afbc74536b9a963b4f1c4cb738b")},
        {repeated(0, 32),
         repeated(0, 12),
         repeated(0, 16),
         {},
         hex("cea7403d4d606b6e074ec5d3baf39d18"),
         hex("d0d1c8a799996bf0265b98b5d48ab919")},
        {key15,
         hex("cafebabefacedbaddecaf888"),
         p15,
         {},
         c15,
         hex("b094dac5d93471bdec1a502270e3cc6c")},
        {key15, hex("cafebabefacedbaddecaf888"), p15.left(60),
         hex("feedfacedeadbeeffeedfacedeadbeefabaddad2"), c15.left(60),
         hex("76fc6ece0f4e1768cddf8853bb2d551b")},
    };
    for (const Case &c : cases) {
        const std::optional<QByteArray> sealed = RelayCrypto::gcmSeal(c.key, c.iv, c.plain, c.aad);
        ASSERT_TRUE(sealed);
        // The sealed form is the cipher text followed directly by the 16-byte tag. The nonce is
        // not part of it, so the caller has to keep it.
        EXPECT_EQ(sealed->toHex(), (c.cipher + c.tag).toHex());
        EXPECT_EQ(RelayCrypto::gcmOpen(c.key, c.iv, *sealed, c.aad), c.plain);
        QByteArray altered = *sealed;
        // One flipped bit is enough for a refusal. In the first case there is no cipher text, so
        // the bit belongs to the tag; in the others it belongs to the cipher text.
        altered[0] = static_cast<char>(altered[0] ^ 1);
        EXPECT_FALSE(RelayCrypto::gcmOpen(c.key, c.iv, altered, c.aad));
    }
    // Sixteen bytes would be a valid AES key, but only the 32-byte size is taken.
    EXPECT_FALSE(RelayCrypto::gcmSeal(repeated(0, 16), repeated(0, 12), "x"))
        << "AES-128 key refused";
}

TEST(RelayCryptoKnownAnswers, HmacSha256Rfc4231) {
    // Longer than the 64-byte block of SHA-256, so HMAC has to hash the key before using it.
    const QByteArray bigKey = repeated(static_cast<char>(0xaa), 131);
    struct Case {
        QByteArray key, data;
        const char *mac;
    };
    const Case cases[] = {
        {repeated(0x0b, 20), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeated(static_cast<char>(0xaa), 20), repeated(static_cast<char>(0xdd), 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {counting(0x01, 0x19), repeated(static_cast<char>(0xcd), 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {bigKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {bigKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The "
         "key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelayCrypto::hmacSha256(c.key, c.data).toHex(), QByteArray(c.mac));
}

TEST(RelayCryptoKnownAnswers, Base64Rfc4648InTheUrlAlphabet) {
    // The lengths cover every remainder of a division by three, where padding would differ. The
    // last entry reaches the two characters that set this alphabet apart: fb ff splits into 62, 63
    // and 60, written as -, _ and 8.
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {hex("fbff"), "-_8"},
    };
    for (const auto &[bytes, text] : cases) {
        EXPECT_EQ(RelayCrypto::b64url(bytes), text);
        EXPECT_EQ(RelayCrypto::fromB64url(text), bytes);
    }
    EXPECT_EQ(RelayCrypto::b64url(repeated(static_cast<char>(0xff), 16)).size(), 22);
    // 256 bits need 43 characters of 6 bits. The key is random, so the alphabet check sees a new
    // sample on each run.
    const QString key = RelayCrypto::b64url(RelayCrypto::randomBytes(32));
    EXPECT_EQ(key.size(), 43);
    EXPECT_FALSE(key.contains('=') || key.contains('+') || key.contains('/'));
    // Padded text and the standard alphabet are read too; anything else is refused.
    EXPECT_EQ(RelayCrypto::fromB64url("Zm8="), QByteArray("fo"));
    EXPECT_EQ(RelayCrypto::fromB64url("+/8"), hex("fbff"));
    // Five characters leave a remainder of one, which is too few bits for a byte. The others hold
    // a blank, a line break, a sign outside the alphabet and a letter outside ASCII. Qt's decoder
    // skips such characters by default, so the refusal has to be asked for.
    for (const QString bad : {"Zm9vY", "Zm 8", "Zm8\n", "Zm*8", "Zé8A"})
        EXPECT_FALSE(RelayCrypto::fromB64url(bad)) << bad.toStdString();
}

// Our own vectors for the pairing key derivation and the request signature, computed by the
// openssl command-line tool, so that the phone app has something fixed to check against.
QString openssl(const QStringList &args, const QByteArray &input = {}) {
    // Needs the openssl tool on the machine; a run that fails is reported with its error text.
    const TestEnv::ProcessResult result = TestEnv::run(QStringLiteral("openssl"), args, input);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The tool prints upper-case hex, with colons between the bytes for kdf, and this brings it to
    // the form that toHex gives.
    return QString::fromLatin1(result.out).trimmed().remove(':').toLower();
}

TEST(RelayCryptoGolden, KeysAndSignatureMatchTheOpensslTool) {
    const QByteArray secret = counting(0x20, 0x3f);
    const QString pairingID = QStringLiteral("AAECAwQFBgcICQoLDA0ODw");
    const RelayCrypto::Keys keys = RelayCrypto::keys(secret, pairingID);
    // The salt is the pairing id as text, its 22 characters, not the 16 bytes it stands for. A
    // phone app that decodes the id first would get other keys.
    auto hkdf = [&](const char *info) {
        return openssl({"kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt",
                        "hexkey:" + QString::fromLatin1(secret.toHex()), "-kdfopt",
                        "salt:" + pairingID, "-kdfopt",
                        QStringLiteral("info:") + QLatin1String(info), "HKDF"});
    };
    // The two keys share secret and salt and differ only by their info label.
    EXPECT_EQ(QString::fromLatin1(keys.encryption.toHex()), hkdf(RelayCrypto::encInfo));
    EXPECT_EQ(QString::fromLatin1(keys.signing.toHex()), hkdf(RelayCrypto::authInfo));
    // The tool is given the same constants, so the comparisons above cannot notice a changed
    // label. The lengths catch one that grows or shrinks.
    EXPECT_EQ(qstrlen(RelayCrypto::encInfo), 12u);
    EXPECT_EQ(qstrlen(RelayCrypto::authInfo), 13u);

    // The signed message is the fields joined by line breaks, with none at the end, and reaches
    // the tool on its standard input.
    const QStringList fields = {"status", pairingID, "1767225600"};
    const QString mac = openssl({"mac", "-digest", "SHA256", "-macopt",
                                 "hexkey:" + QString::fromLatin1(keys.signing.toHex()), "HMAC"},
                                fields.join('\n').toUtf8());
    // The signature is base64url text, so it is decoded before being compared with the hex of the
    // tool.
    EXPECT_EQ(RelayCrypto::fromB64url(RelayCrypto::sign(fields, keys.signing))->toHex(),
              mac.toLatin1());
    EXPECT_EQ(keys.signingKeyB64(), RelayCrypto::b64url(keys.signing));
    EXPECT_EQ(keys.signingKeyB64().size(), 43);
}

TEST(RelayCrypto, KeysDependOnSecretAndPairingId) {
    const QByteArray secret = RelayCrypto::randomBytes(32);
    const RelayCrypto::Keys a = RelayCrypto::keys(secret, "AAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(a, RelayCrypto::keys(secret, "AAAAAAAAAAAAAAAAAAAAAA"));
    // The ids differ only in the last character, in bits that are left over once 16 bytes are
    // filled. The keys still change, because the text of the id is the salt.
    const RelayCrypto::Keys b = RelayCrypto::keys(secret, "AAAAAAAAAAAAAAAAAAAAAB");
    EXPECT_NE(a.encryption, b.encryption);
    EXPECT_NE(a.signing, b.signing);
    // One key must never serve for both purposes.
    EXPECT_NE(a.encryption, a.signing);
}

TEST(RelayCrypto, SealedBoxesOpenOnlyWhole) {
    const QByteArray key = RelayCrypto::randomBytes(32);
    const QString first = *RelayCrypto::seal("hello", key);
    const QString second = *RelayCrypto::seal("hello", key);
    EXPECT_NE(first, second) << "fresh nonce each time";
    EXPECT_EQ(RelayCrypto::open(first, key), QByteArray("hello"));
    EXPECT_EQ(RelayCrypto::open(second, key), QByteArray("hello"));
    // A box adds 28 bytes to the text: a 12-byte nonce and a 16-byte tag.
    EXPECT_EQ(RelayCrypto::fromB64url(first)->size(), 5 + 28);

    const QString empty = *RelayCrypto::seal({}, key);
    // An empty text still gives a full box of 28 bytes, or 38 characters. Opening it yields an
    // empty value, which is not the same as the missing value of a failure.
    EXPECT_EQ(empty.size(), 38);
    EXPECT_EQ(RelayCrypto::open(empty, key), QByteArray());

    // The padded standard-alphabet form of the same box opens as well.
    QString standard = QString::fromLatin1(RelayCrypto::fromB64url(first)->toBase64());
    EXPECT_EQ(RelayCrypto::open(standard, key), QByteArray("hello"));

    QString altered = first;
    // Character 10 always changes and stays within the alphabet, so the text still decodes and the
    // refusal has to come from the tag.
    altered[10] = altered[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(RelayCrypto::open(altered, key));
    EXPECT_FALSE(RelayCrypto::open(first, RelayCrypto::randomBytes(32)));
    // One byte less than nonce and tag need, so there is nothing to decrypt.
    EXPECT_FALSE(RelayCrypto::open(RelayCrypto::b64url(RelayCrypto::randomBytes(27)), key))
        << "short box";
    // The box of 33 bytes is 44 characters long, and one more makes 45.
    EXPECT_FALSE(RelayCrypto::open(first + "A", key)) << "length leaving a remainder of 1";
    EXPECT_FALSE(RelayCrypto::seal("x", QByteArray(31, 'k')));
}

TEST(RelayCrypto, SignatureCoversOrderAndEveryField) {
    const QByteArray key = RelayCrypto::randomBytes(32);
    // Without fields the signature is that of an empty message, not a failure.
    EXPECT_EQ(RelayCrypto::sign({}, key), RelayCrypto::b64url(RelayCrypto::hmacSha256(key, {})));
    EXPECT_NE(RelayCrypto::sign({"a", "b"}, key), RelayCrypto::sign({"b", "a"}, key));
    EXPECT_NE(RelayCrypto::sign({"a\nb"}, key), RelayCrypto::sign({"a", "c"}, key));
    EXPECT_EQ(RelayCrypto::sign({"a", "b"}, key).size(), 43);
    const QByteArray mac = RelayCrypto::hmacSha256(key, "m");
    EXPECT_TRUE(RelayCrypto::equalMACs(mac, RelayCrypto::hmacSha256(key, "m")));
    EXPECT_FALSE(RelayCrypto::equalMACs(mac, RelayCrypto::hmacSha256(key, "n")));
    // A shorter value is refused even though all of its bytes match.
    EXPECT_FALSE(RelayCrypto::equalMACs(mac, mac.left(31)));
}

bool libCryptoMapped() {
    // Linux lists the files mapped into the process here. If the list cannot be opened, the answer
    // is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcrypto");
}

TEST(RelayCrypto, RandomBytes) {
    EXPECT_TRUE(RelayCrypto::randomBytes(0).isEmpty());
    EXPECT_EQ(RelayCrypto::randomBytes(16).size(), 16);
    // Two equal draws of 32 bytes have a chance of one in 2 to the power of 256, so an equal pair
    // means a broken source.
    EXPECT_NE(RelayCrypto::randomBytes(32), RelayCrypto::randomBytes(32));
    EXPECT_NE(RelayCrypto::randomUInt64(), RelayCrypto::randomUInt64());
}

// A first start draws its topic before the tray icon is up: drawing must not load libcrypto.
// In a fresh process of its own, since other cases here load the library.
TEST(RelayCrypto, RandomNumbersDoNotLoadLibCrypto) {
    // This style starts the test program again for the statement below. A plain fork would inherit
    // the library that earlier cases have already mapped, and the check would fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child can only answer through its exit code: 1 if the library got mapped, 0 if not. The
    // large draw is there besides the single number so that both ways of drawing are covered.
    EXPECT_EXIT(
        {
            (void)RelayCrypto::randomUInt64();
            (void)RelayCrypto::randomBytes(4096);
            std::exit(libCryptoMapped() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A library that is not there, or not libcrypto, is refused with its reason.
TEST(LibCrypto, AMissingOrForeignLibraryIsRefusedSayingWhy) {
    // Shows first that the real library loads here, so the refusals below are about the names
    // given.
    ASSERT_NE(LibCrypto::get(), nullptr);
    QString error;
    EXPECT_EQ(LibCrypto::load(QStringLiteral("quelp-no-such-crypto"), 3, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("quelp-no-such-crypto"))) << error.toStdString();
    // Emptied so that the next check cannot pass on text left by the first refusal.
    error.clear();
    // This library can be opened but lacks a function that libcrypto has, so the refusal comes
    // from the symbol check and not from the loading.
    EXPECT_EQ(LibCrypto::load(QStringLiteral("z"), 1, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("has no CRYPTO_memcmp"))) << error.toStdString();
}

} // namespace
