#pragma once
// One running program per installation, whatever the environment of each start.
//
// The first process holds a lock file in the installation folder for its whole life, so a
// second start is refused even when it runs with another temporary folder, under another
// name of the same folder, or from another session of the same user. The first also
// listens on a local socket and writes the socket's full name beside the lock; a second
// start asks it through that name to bring its main window to the front and ends. When the
// running one cannot be reached, the second start tells the user (kOtherInstanceText) and
// ends. A lock left by a crashed process is stale and taken over.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

class QLocalServer;

namespace lumo::frame::ui {

// Shown by a second start that cannot bring the running program to the front.
inline constexpr const char* kOtherInstanceText =
    "Ein anderes LUMO-Programm arbeitet bereits mit dieser Installation:\n%1\n\n"
    "Bitte verwenden Sie das laufende Programm. Dieser Start wird beendet.";

// Shown when the lock file cannot be made (no write permission in the installation folder).
inline constexpr const char* kLockUnwritableText =
    "Die Sperrdatei %1 kann nicht angelegt werden.\n\n"
    "LUMO braucht Schreibrechte im Installationsordner. Dieser Start wird beendet.";

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(std::filesystem::path installation, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The local socket's name (stable per user and installation folder).
    static QString keyFor(const std::filesystem::path& installation);
    // The lock file and the file that names the running program's socket.
    static std::filesystem::path lockFile(const std::filesystem::path& installation);
    static std::filesystem::path serverNameFile(const std::filesystem::path& installation);

    // True: this process is the first and holds the installation. False: another one holds it;
    // raisedOther() tells whether it was asked to come to the front. The installation folder is
    // created when missing (the lock lies in it).
    bool claim();
    bool raisedOther() const { return m_raised; }
    const QString& key() const { return m_key; }
    // The message of a refused start that could not raise the running program.
    QString refusedText() const;

signals:
    void activationRequested();

private:
    bool notifyRunning();
    bool notify(const QString& server);
    void listen();

    std::filesystem::path m_installation;
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_raised = false;
    bool m_lockUnwritable = false;
};

}  // namespace lumo::frame::ui
