#include "WimbleCore/server/HTTPRequest.h"
#include "WimbleCore/server/HTTPReply.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

std::optional<HTTPRequest> parse(const QByteArray &bytes) {
    return HTTPRequest::parse(bytes);
}

} // namespace

TEST(HTTPRequest, ParsesMethodPathHeadersAndBody) {
    const auto request = parse("POST /claude-code/stop?x=1&y HTTP/1.1\r\n"
                               "Host: 127.0.0.1:51789\r\n"
                               "  X-Claude-PID :\t 4242 \t\r\n"
                               "no colon here\r\n"
                               "Content-Length: 5\r\n\r\nhello and more");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->path, "/claude-code/stop");
    EXPECT_EQ(request->headers.value("x-claude-pid"), "4242");
    EXPECT_EQ(request->headers.value("host"), "127.0.0.1:51789");
    EXPECT_EQ(request->headers.size(), 3);
    EXPECT_EQ(request->body, "hello"); // bytes after the body are ignored
}

TEST(HTTPRequest, IncompleteOrUnusableHeadsGiveNothing) {
    const QByteArray cases[] = {
        "GET /ping HTTP/1.1\r\nHost: x\r\n",                // head not finished
        "GET /ping HTTP/1.1\r\n\n",                         // LF only
        "GET\r\n\r\n",                                      // one-word request line
        "   \r\n\r\n",                                      // no words at all
        "GET\t/ping\r\n\r\n",                               // only spaces split the request line
        "GET /p\xff HTTP/1.1\r\n\r\n",                      // invalid UTF-8
        "GET /p\xe2\x82 HTTP/1.1\r\n\r\n",                  // truncated UTF-8 sequence
        "POST /x HTTP/1.1\r\nContent-Length: 4\r\n\r\nabc", // body still arriving
        "POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n",   // negative length: unusable
        "POST /x HTTP/1.1\r\nContent-Length: -9223372036854775807\r\n\r\nabc",
    };
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(parse(bytes)) << bytes.toStdString();
}

TEST(HTTPRequest, ContentLengthRule) {
    struct Case {
        const char *value;
        qint64 length;
    };
    const Case cases[] = {{"5", 5},
                          {"+5", 5},
                          {"-5", -5},
                          {"abc", 0},
                          {"", 0},
                          {"5x", 0},
                          {"+", 0},
                          {"0x10", 0},
                          {" 5", 0},
                          {"1 2", 0},
                          {"99999999999999999999", 0},
                          {"9223372036854775807", INT64_MAX}};
    for (const Case &c : cases)
        EXPECT_EQ(HTTPRequest::contentLength(QString::fromLatin1(c.value)), c.length) << c.value;

    const auto plus = parse("POST /x HTTP/1.1\r\ncontent-length: +5\r\n\r\n12345");
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->body, "12345");
    const auto word = parse("POST /x HTTP/1.1\r\nContent-Length: abc\r\n\r\n12345");
    ASSERT_TRUE(word);
    EXPECT_TRUE(word->body.isEmpty());
    const auto missing = parse("POST /x HTTP/1.1\r\n\r\nignored");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->body.isEmpty());
}

TEST(HTTPRequest, LaterHeaderWinsAndNamesIgnoreCase) {
    const auto request = parse("GET /ping HTTP/1.1\r\nCONTENT-LENGTH: 1\r\nContent-length: 2\r\n"
                               "ORIGIN: chrome-extension://abc\r\nX-Empty:\r\n\r\nxy");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, "xy");
    EXPECT_EQ(request->headers.value("origin"), "chrome-extension://abc");
    EXPECT_TRUE(request->headers.contains("x-empty"));
    EXPECT_EQ(request->headers.value("x-empty"), "");
}

TEST(HTTPRequest, RequestLineWords) {
    struct Case {
        const char *line;
        const char *method;
        const char *path;
    };
    const Case cases[] = {
        {"get /ping HTTP/1.1", "get", "/ping"},                       // method as sent
        {"GET   /ping", "GET", "/ping"},                              // repeated spaces, no version
        {"GET /ping?x=1", "GET", "/ping"},      {"GET ?", "GET", ""}, // nothing before or after "?"
        {"GET \?\?/a?b", "GET", "/a"},                                // empty pieces are dropped
        {"GET /a b c d", "GET", "/a"},                                // further words ignored
    };
    for (const Case &c : cases) {
        const auto request = parse(QByteArray(c.line) + "\r\n\r\n");
        ASSERT_TRUE(request) << c.line;
        EXPECT_EQ(request->method, QString::fromLatin1(c.method)) << c.line;
        EXPECT_EQ(request->path, QString::fromLatin1(c.path)) << c.line;
    }
}

TEST(HTTPReply, IsExactBytes) {
    EXPECT_EQ(HTTPReply::bytes(200, R"({"app":"Quelp","ok":true})"),
              QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                         "Content-Length: 25\r\nConnection: close\r\n\r\n"
                         R"({"app":"Quelp","ok":true})"));
    EXPECT_TRUE(HTTPReply::bytes(404, "{}").startsWith("HTTP/1.1 404 Error\r\n"));
    EXPECT_TRUE(
        HTTPReply::bytes(500, "{}").endsWith("Content-Length: 2\r\nConnection: close\r\n\r\n{}"));
    // The length counts UTF-8 bytes, not characters.
    EXPECT_TRUE(HTTPReply::bytes(200, QString::fromUtf8("\"é\"").toUtf8())
                    .contains("Content-Length: 4\r\n"));
}
