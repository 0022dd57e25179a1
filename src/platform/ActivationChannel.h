#pragma once
// How a refused start asks the running copy to come forward: a local socket, private to
// the user, on which the running copy accepts one short request.

#include <QObject>
#include <QString>

class QLocalServer;

namespace kalvena {

class ActivationServer : public QObject {
    Q_OBJECT
public:
    explicit ActivationServer(QString socketPath, QObject* parent = nullptr);
    ~ActivationServer() override;
    bool listen();
    QString errorText() const;

    static const QByteArray kRequest; // what a client sends
    static const QByteArray kReply;   // what the server answers once it has acted

signals:
    // Emitted on the server's thread for each well-formed request.
    void activationRequested();

private:
    void onNewConnection();

    QString path_;
    QLocalServer* server_;
};

// Blocks until the copy behind `socketPath` has taken the request, or `timeoutMs` has
// passed (a copy admitted a moment ago may not listen yet, so connecting is retried).
bool requestActivation(const QString& socketPath, int timeoutMs = 3000);

} // namespace kalvena
