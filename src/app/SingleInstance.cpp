#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace dv {

namespace {

const char kRaise[] = "raise\n";

/// A write lock on the whole file, held by the open file (an OFD lock: a second open in the
/// same process conflicts with it too, and closing or dying releases it).
struct flock wholeFile()
{
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0;
    lk.l_len = 0;
    lk.l_pid = 0;
    return lk;
}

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
    if (m_lockFd >= 0)
        ::close(m_lockFd);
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
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;   // the folder cannot hold a lock: nothing decides, let the start go on
    struct flock lk = wholeFile();
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
    ::close(fd);
    if (!held)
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
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct flock lk = wholeFile();
    if (::fcntl(fd, F_OFD_SETLK, &lk) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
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
