/*
 * Fixes the exact bytes JsonWriter produces, compact and pretty, and checks that Qt's own parser
 * reads them back to the same object. Key order, spacing and escapes are all compared literally,
 * so any change of format fails here.
 */
#include "WimbleCore/base/JsonWriter.h"

#include "tests/support/TestEnv.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Holds the awkward values: an empty object, a control character, and 9007199254740993, which is
// 2^53 + 1 and would become ...992 if it passed through a double.
QJsonObject sample() {
    return QJsonObject{{"zeta", 1},
                       {"alpha", QJsonArray{true, QJsonValue::Null, 2.5}},
                       {"path", "a/b \"q\"\n\u0001"},
                       {"big", qint64(9007199254740993LL)},
                       {"empty", QJsonObject{}}};
}

} // namespace

TEST(JsonWriter, CompactSortsKeysAndKeepsIntegersExact) {
    EXPECT_EQ(JsonWriter::compact(sample()),
              QByteArray(R"({"alpha":[true,null,2.5],"big":9007199254740993,"empty":{},)"
                         R"("path":"a/b \"q\"\n\u0001","zeta":1})"));
}

TEST(JsonWriter, PrettyFormsAndEscapedSlashes) {
    JsonWriter::Style style;
    style.pretty = true;
    style.spaceBeforeColon = true;
    style.escapeSlashes = true;
    const QByteArray text =
        JsonWriter::write(QJsonObject{{"a", QJsonArray{1, "x/y"}}, {"b", QJsonArray{}}}, style);
    // An empty array stays "[]" on one line even in the pretty form, while a filled one puts each
    // element on its own line.
    EXPECT_EQ(text, QByteArray("{\n  \"a\" : [\n    1,\n    \"x\\/y\"\n  ],\n  \"b\" : []\n}"));
}

TEST(JsonWriter, RoundTripsThroughQtParser) {
    JsonWriter::Style style;
    style.pretty = true;
    const QByteArray text = JsonWriter::write(sample(), style);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    EXPECT_EQ(doc.object(), sample());
}
