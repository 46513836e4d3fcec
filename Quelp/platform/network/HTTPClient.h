#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>

// One HTTP(S) request of the program's own (the phone relay, ntfy, the update feed). TLS is
// always verified.
struct HTTPClientRequest {
    enum class Method { get, post };

    Method method = Method::get;
    QUrl url;
    QByteArray contentType; // sent when not empty
    QByteArray body;        // posted
    int timeoutMs = 0;      // a transfer stalled this long is aborted; 0: no limit
    // Redirects are followed only to addresses no less safe; off, a redirect is the answer.
    bool followRedirects = true;
    bool alwaysNetwork = false; // never answered from a cache
};

// What came back.
struct HTTPClientReply {
    int status = 0; // the HTTP status; 0 when none came
    // No HTTP answer at all: refused, timed out, TLS refused, aborted, no network module.
    bool transportFailed = false;
    // Any failure, an HTTP error status included; `errorText` says which.
    bool failed = false;
    QString errorText;
    QByteArray body;
};

// The program's HTTP(S) client. Main thread only.
class HTTPClient {
public:
    using Done = std::function<void(const HTTPClientReply &reply)>;

    virtual ~HTTPClient() = default;

    // Sends a request; `done` is called once, later, on this thread. The call's id is never 0.
    virtual quint64 send(const HTTPClientRequest &request, Done done) = 0;
    // Aborts a call still running, which answers as a transport failure at once; a call that
    // has answered already is left alone.
    virtual void abort(quint64 call) = 0;
};
