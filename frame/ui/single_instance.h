#pragma once
// One running program per installation. The first process holds a lock file and listens on a
// local socket; a second start finds the lock taken, asks the first to bring its main window to
// the front and ends. A lock left by a crashed process is stale and taken over.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

class QLocalServer;

namespace lumo::frame::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key: names the lock and the socket; use keyFor(installation).
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString keyFor(const std::filesystem::path& installation);

    // True: this process is the first and now listens. False: another one runs and has been
    // asked to come to the front.
    bool claim();
    const QString& key() const { return m_key; }

signals:
    void activationRequested();

private:
    bool notifyRunning();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace lumo::frame::ui
