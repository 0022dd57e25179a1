/*
 * Accepts connections on a loopback port chosen by the system. For each socket it gathers incoming
 * bytes until the header block ends, then counts the requested path and replies with the answer
 * registered through serve, or with a 404. Each reply announces its full body length and closes
 * the connection after writing.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace kalvena::test {

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system choose a free port; url reads the chosen one back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

QString LocalHttpServer::url(const QByteArray& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2")
        .arg(server_.serverPort())
        .arg(QString::fromLatin1(path));
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Owned by the server, so sockets still open when it is destroyed go with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request may arrive over several readyRead signals, so the bytes gathered so far
            // are kept in a socket property.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (!request.contains("\r\n\r\n"))
                return;
            // The request line reads as method, path and version separated by spaces; value
            // returns an empty path if the line has fewer parts.
            const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
            const QByteArray path = firstLine.value(1);
            // Counted before the answer is chosen, so unknown paths and silent NeverAnswer paths
            // are counted too.
            ++requests_[path];
            const auto it = answers_.constFind(path);
            Answer answer =
                it != answers_.constEnd() ? *it : Answer{404, "text/plain", "not found"};
            if (answer.fault == Fault::NeverAnswer)
                return;
            // Content-Length is always the full body size, so with CutHalfway a 10-byte body
            // announces 10 bytes and sends 5.
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n" +
                              "Content-Type: " + answer.contentType + "\r\n" +
                              "Content-Length: " + QByteArray::number(answer.body.size()) +
                              "\r\nConnection: close\r\n\r\n";
            const QByteArray body = answer.fault == Fault::CutHalfway
                                        ? answer.body.left(answer.body.size() / 2)
                                        : answer.body;
            socket->write(head + body);
            socket->flush();
            socket->disconnectFromHost();
        });
    }
}

} // namespace kalvena::test
