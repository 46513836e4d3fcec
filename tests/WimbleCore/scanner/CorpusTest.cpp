// One table test over corpus.json: pasted texts with the findings each must give, and texts that
// look close but must give none. Each expected finding names its kind and the exact text it
// covers; the places are looked up in order, so repeated texts are found one after the other.
#include "WimbleCore/scanner/SensitiveScanner.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

struct CorpusCase {
    QString name;
    QString text;
    QStringList words;
    QJsonArray expected;
};

QList<CorpusCase> loadCorpus() {
    QFile file(TestEnv::sourceDir() + QStringLiteral("/tests/WimbleCore/scanner/corpus.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<CorpusCase> cases;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).object()["cases"].toArray();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        QStringList words;
        for (const QJsonValue &word : object["words"].toArray())
            words.append(word.toString());
        cases.append({object["name"].toString(), object["text"].toString(), words,
                      object["findings"].toArray()});
    }
    return cases;
}

QString describe(const QString &text, const QList<Finding> &findings) {
    QString out;
    for (const Finding &f : findings)
        out += QStringLiteral("  %1 \"%2\"\n")
                   .arg(FindingKinds::rawValue(f.kind),
                        text.mid(static_cast<qsizetype>(f.range.location),
                                 static_cast<qsizetype>(f.range.length)));
    return out.isEmpty() ? QStringLiteral("  (none)\n") : out;
}

} // namespace

TEST(ScannerCorpus, EveryTextGivesExactlyItsFindings) {
    const QList<CorpusCase> cases = loadCorpus();
    ASSERT_GT(cases.size(), 40) << "corpus.json missing or unreadable";
    int withFindings = 0;
    for (const CorpusCase &c : cases) {
        QList<Finding> expected;
        qsizetype cursor = 0;
        for (const QJsonValue &entry : c.expected) {
            const auto kind = FindingKinds::fromRawValue(entry[0].toString());
            const QString covered = entry[1].toString();
            const qsizetype at = c.text.indexOf(covered, cursor);
            ASSERT_TRUE(kind && at >= 0) << "bad corpus entry in " << c.name.toStdString();
            expected.append(
                {*kind, {static_cast<quint64>(at), static_cast<quint64>(covered.size())}});
            cursor = at + covered.size();
        }
        withFindings += expected.isEmpty() ? 0 : 1;
        const ScanResult result = SensitiveScanner::scan(c.text, c.words);
        EXPECT_EQ(result.findings, expected)
            << c.name.toStdString() << "\nexpected:\n"
            << describe(c.text, expected).toStdString() << "found:\n"
            << describe(c.text, result.findings).toStdString();
        EXPECT_FALSE(result.incomplete) << c.name.toStdString();
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_GT(withFindings, 20);
    EXPECT_LT(withFindings, cases.size()); // the near-misses are there too
}
