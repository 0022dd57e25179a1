#pragma once
// A small HTTP server on loopback, run by the test's own event loop, that stands in for
// web servers the program talks to. Each path gets a canned answer, or a fault.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>

namespace kalvena::test {

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        CutHalfway,  // announces the whole length, sends half, closes
        NeverAnswer, // accepts and stays silent
    };
    struct Answer {
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        QByteArray body;
        Fault fault = Fault::None;
    };

    LocalHttpServer();
    void serve(const QByteArray& path, const Answer& answer) { answers_[path] = answer; }
    QString url(const QByteArray& path) const;
    int requestCount(const QByteArray& path) const { return requests_.value(path); }

private:
    void onConnection();

    QTcpServer server_;
    QHash<QByteArray, Answer> answers_;
    QHash<QByteArray, int> requests_;
};

} // namespace kalvena::test
