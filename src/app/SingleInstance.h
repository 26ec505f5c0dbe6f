// One running program per user: a second start brings the first one forward and ends.
#pragma once

#include "platform/InstanceLock.h"

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace dv {

/// A lock named by a file in the user's runtime folder decides whether an instance is running:
/// the system drops it when its process dies, and another start can test it without taking it (so two starts at the same moment cannot turn each other away);
/// a local socket beside it only carries the request "bring yourself forward". An instance takes the lock when its start-up is complete
/// (its window carries the program's title), so a start during another's start-up is not
/// refused.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    /// folder: where the lock and the socket live; empty for the user's runtime folder.
    explicit SingleInstance(const QString &folder = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    /// True when a started instance holds the lock; the request to come forward is then sent.
    bool forwardToRunning();
    /// Takes the lock and listens for requests; false when another instance got it first.
    bool claim();
    bool isClaimed() const { return m_claimed; }

    QString lockPath() const;
    QString socketPath() const;

signals:
    /// Another start asked this instance to come forward.
    void raiseRequested();

private:
    QString m_folder;
    std::unique_ptr<platform::InstanceLock> m_lock;   ///< held while the lock is ours
    QLocalServer *m_server = nullptr;
    bool m_claimed = false;
};

} // namespace dv
