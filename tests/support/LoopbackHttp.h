#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <optional>

// A small HTTP/1.1 server of the tests on 127.0.0.1: one request per connection, answered by a
// handler (or held without an answer until released).
class LoopbackHttp : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString method;
        QString path;
        QHash<QString, QString> headers; // lower-case names
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
    };
    // Nothing: hold the connection open without answering (the client gives up or aborts).
    using Handler = std::function<std::optional<Response>(const Request &)>;

    explicit LoopbackHttp(Handler handler, QObject *parent = nullptr);
    quint16 port() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port()); }
    // Connections whose client went away before an answer.
    int abandoned() const { return abandoned_; }

private:
    void readFrom(class QTcpSocket *socket);

    QTcpServer server_;
    Handler handler_;
    int abandoned_ = 0;
};
