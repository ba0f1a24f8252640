#include "frame/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSaveFile>
#include <QThread>

namespace fs = std::filesystem;

namespace lumo::frame::ui {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");

QString qpath(const fs::path& p)
{
    return QString::fromStdString(p.string());
}
}  // namespace

SingleInstance::SingleInstance(fs::path installation, QObject* parent)
    : QObject(parent), m_installation(std::move(installation)), m_key(keyFor(m_installation))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        // Only the holder of the lock removes the name it wrote.
        QFile::remove(qpath(serverNameFile(m_installation)));
    }
}

QString SingleInstance::keyFor(const fs::path& installation)
{
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::absolute(installation), ec);
    if (ec) abs = fs::absolute(installation);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(abs.string()), QCryptographicHash::Sha1).toHex().left(16);
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return QStringLiteral("lumo50-") + user + QLatin1Char('-') + QString::fromLatin1(hash);
}

fs::path SingleInstance::lockFile(const fs::path& installation)
{
    return installation / "LUMO.lock";
}

fs::path SingleInstance::serverNameFile(const fs::path& installation)
{
    return installation / "LUMO.lock.fenster";
}

QString SingleInstance::refusedText() const
{
    if (m_lockUnwritable)
        return QString::fromUtf8(kLockUnwritableText).arg(qpath(lockFile(m_installation)));
    return QString::fromUtf8(kOtherInstanceText).arg(qpath(m_installation));
}

bool SingleInstance::claim()
{
    std::error_code ec;
    fs::create_directories(m_installation, ec);
    m_lock = std::make_unique<QLockFile>(qpath(lockFile(m_installation)));
    m_lock->setStaleLockTime(0);  // only a dead owner makes the lock stale
    if (!m_lock->tryLock(0)) {
        // Without the lock no start may go on, also when the lock file cannot be made at all.
        m_lockUnwritable = m_lock->error() != QLockFile::LockFailedError;
        m_lock.reset();
        if (!m_lockUnwritable) m_raised = notifyRunning();
        return false;
    }
    listen();
    return true;
}

void SingleInstance::listen()
{
    // A socket file left by a crashed process would refuse listen().
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) return;  // still the only instance; it cannot be raised
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains(kActivate.trimmed())) emit activationRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    // The socket's place depends on this process's temporary folder; a second start with
    // another one finds it through this file.
    QSaveFile name(qpath(serverNameFile(m_installation)));
    if (name.open(QIODevice::WriteOnly)) {
        name.write(m_server->fullServerName().toUtf8());
        name.commit();
    }
}

bool SingleInstance::notify(const QString& server)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(500)) return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(500);
    return sent;
}

bool SingleInstance::notifyRunning()
{
    // The first process may still be setting up its socket: try for a few seconds.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QFile file(qpath(serverNameFile(m_installation)));
        const QString written = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        if (!written.isEmpty() && notify(written)) return true;
        if (notify(m_key)) return true;
        QThread::msleep(100);
    }
    return false;
}

}  // namespace lumo::frame::ui
