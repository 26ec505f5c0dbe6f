#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace dv {

namespace {

const char kRaise[] = "raise\n";

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent)
{
    m_folder = folder;
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_folder.isEmpty())
        m_folder = QDir::tempPath();
    QDir().mkpath(m_folder);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::lockPath() const
{
    return m_folder + QStringLiteral("/dorvesta.lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + QStringLiteral("/dorvesta.socket");
}

bool SingleInstance::forwardToRunning()
{
    // When the folder cannot hold a lock nothing decides: the start goes on.
    if (!platform::InstanceLock(lockPath().toStdString()).heldElsewhere())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (socket.waitForConnected(2000)) {
        socket.write(kRaise);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    return true;
}

bool SingleInstance::claim()
{
    if (m_claimed)
        return true;
    auto lock = std::make_unique<platform::InstanceLock>(lockPath().toStdString());
    if (!lock->claim())
        return false;
    m_lock = std::move(lock);
    m_claimed = true;
    // The lock is ours: a socket file left by a dead instance can go.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return true;   // still the one instance; only the bringing forward is lost
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise"))
                    emit raiseRequested();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace dv
