#include "platform/ActivationChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace kalvena {

const QByteArray ActivationServer::kRequest = QByteArrayLiteral("kalvena-activate\n");
const QByteArray ActivationServer::kReply = QByteArrayLiteral("ok\n");

ActivationServer::ActivationServer(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &ActivationServer::onNewConnection);
}

ActivationServer::~ActivationServer() {
    server_->close();
}

bool ActivationServer::listen() {
    QLocalServer::removeServer(path_);
    return server_->listen(path_);
}

QString ActivationServer::errorText() const {
    return server_->errorString();
}

void ActivationServer::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kRequest.size())
                return;
            if (socket->read(kRequest.size()) == kRequest) {
                emit activationRequested();
                socket->write(kReply);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool requestActivation(const QString& socketPath, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(ActivationServer::kRequest);
            if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
            QByteArray reply;
            while (reply.size() < ActivationServer::kReply.size() &&
                   socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                reply += socket.readAll();
            return reply.startsWith(ActivationServer::kReply);
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace kalvena
