// lumo: the program. Command line:
//   --installation DIR        work on the installation in DIR instead of the documents folder
//   --init-installation DIR   lay out a complete installation in DIR and exit
//   --demo-club DIR [--members N] [--seed S]
//                             lay out an installation in DIR with an invented club and exit
#include "app/print_modules.h"
#include "app/windows.h"
#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/installation.h"
#include "demo/demo_club.h"
#include "frame/ui/background.h"
#include "frame/ui/keyboard.h"
#include "frame/ui/menu_registry.h"
#include "frame/ui/single_instance.h"
#include "frame/ui/tf_main.h"
#include "frame/ui/tf_meldung.h"
#include "frame/ui/translations.h"
#include "frame/ui/widget_dialogs.h"
#include "frame/protocol.h"
#include "maintenance/restore_journal.h"
#include "printing/ui/report_preview.h"
#include "yearend/wechsel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A new installation gets the empty data folder, the shipped layouts and the pictures.
void layOut(const fs::path& dir)
{
    lumo::ds::initInstallation(dir);
    lumo::frame::ui::installPictures(dir);
}

// The command line help in the program's language (Qt's own would be English).
QString germanHelp(const QList<QCommandLineOption>& options)
{
    QString out = QStringLiteral("Aufruf: lumo [Optionen]\nLUMO 5.0 – Verwaltung eines Kleingartenvereins\n\nOptionen:\n");
    for (const auto& o : options) {
        QStringList names;
        for (const QString& n : o.names()) names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty()) left += QStringLiteral(" <") + o.valueName() + QLatin1Char('>');
        out += left.leftJustified(30) + QLatin1Char(' ') + o.description() + QLatin1Char('\n');
    }
    return out;
}

// Qt's messages about a wrong command line, in German.
QString germanError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) return QStringLiteral("Unbekannte Option: ") + unknown.join(QStringLiteral(", "));
    return QStringLiteral("Fehlerhafte Befehlszeile: ") + parser.errorText();
}

}  // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    QCommandLineOption installationOpt(QStringLiteral("installation"), QStringLiteral("Installationsverzeichnis"),
                                       QStringLiteral("DIR"));
    QCommandLineOption initOpt(QStringLiteral("init-installation"),
                               QStringLiteral("Installation anlegen und beenden"), QStringLiteral("DIR"));
    QCommandLineOption demoOpt(QStringLiteral("demo-club"), QStringLiteral("Installation mit einem Demo-Verein anlegen und beenden"),
                               QStringLiteral("DIR"));
    QCommandLineOption membersOpt(QStringLiteral("members"), QStringLiteral("Zahl der Mitglieder des Demo-Vereins (150)"),
                                  QStringLiteral("N"), QStringLiteral("150"));
    QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Startwert des Zufalls: gleicher Wert, gleicher Verein (1)"),
                               QStringLiteral("S"), QStringLiteral("1"));
    parser.addOption(installationOpt);
    parser.addOption(initOpt);
    parser.addOption(demoOpt);
    parser.addOption(membersOpt);
    parser.addOption(seedOpt);
    QCommandLineOption helpOpt({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe an."));
    parser.addOption(helpOpt);

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(germanError(parser)), "Hilfe: lumo --help");
        return 1;
    }
    if (parser.isSet(helpOpt)) {
        std::printf("%s", germanHelp({installationOpt, initOpt, demoOpt, membersOpt, seedOpt, helpOpt}).toLocal8Bit().constData());
        return 0;
    }

    // Laying out an installation is an installer's job: it needs no screen.
    if (parser.isSet(initOpt)) {
        QCoreApplication core(argc, argv);
        try {
            fs::path dir = parser.value(initOpt).toStdString();
            layOut(dir);
            std::printf("Installation angelegt: %s\n", fs::absolute(dir).string().c_str());
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }

    if (parser.isSet(demoOpt)) {
        QCoreApplication core(argc, argv);
        bool membersOk = false, seedOk = false;
        lumo::demo::DemoOptions options;
        options.members = parser.value(membersOpt).toInt(&membersOk);
        options.seed = parser.value(seedOpt).toULongLong(&seedOk);
        if (!membersOk || !seedOk || options.members < 1) {
            std::fprintf(stderr, "--members und --seed erwarten ganze Zahlen (Mitglieder mindestens 1).\n");
            return 2;
        }
        try {
            fs::path dir = parser.value(demoOpt).toStdString();
            layOut(dir);
            lumo::demo::buildDemoClub(dir, options, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
            std::printf("Demo-Verein angelegt: %s\nStarten mit: lumo --installation %s\n", fs::absolute(dir).string().c_str(),
                        fs::absolute(dir).string().c_str());
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LUMO 5.0"));
    lumo::frame::ui::installGermanTranslations(app);
    lumo::frame::ui::installKeyboardRules(app);
    parser.process(app);

    fs::path dir = parser.isSet(installationOpt) ? fs::path(parser.value(installationOpt).toStdString())
                                                 : lumo::ds::defaultInstallationFolder();
    dir = fs::absolute(dir).lexically_normal();

    // No second program may write the same data, whatever its environment.
    lumo::frame::ui::SingleInstance instance(dir);
    if (!instance.claim()) {
        if (instance.raisedOther()) return 0;
        const QString text = instance.refusedText();
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        QMessageBox::warning(nullptr, QApplication::applicationName(), text);
        return 1;
    }

    // A restore that was interrupted is finished before anything opens the data folder; when
    // the data folder cannot be made usable the program does not start on it.
    {
        lumo::frame::ui::WidgetDialogs dialogs;
        lumo::frame::ui::TFMeldung progress;
        using Outcome = lumo::maintenance::StartRecovery::Outcome;
        if (lumo::maintenance::recoverInterruptedRestore(dir, dialogs, progress).outcome == Outcome::Failed) return 1;
    }
    try {
        if (!fs::exists(dir / lumo::ds::kDefaultDataFolderName / lumo::ds::kDatabaseFileName)) layOut(dir);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              QStringLiteral("Die Installation kann nicht angelegt werden:\n") + QString::fromUtf8(e.what()));
        return 1;
    }
    // The installation is the working folder of every relative name the program uses.
    QDir::setCurrent(QString::fromStdString(dir.string()));

    // Every run shows its protocol through the report engine.
    const QString installation = QString::fromStdString(dir.string());
    auto reportFailure = [](const lumo::print::ReportResult& r) {
        if (!r.ok && !r.cancelled)
            QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), r.message);
    };
    lumo::frame::setProtocolOutput({
        [=](lumo::ds::Database& db) {
            lumo::frame::ui::TFMeldung::hideForMessage();
            reportFailure(lumo::print::ui::previewProtocol(installation, db, QApplication::activeWindow()));
        },
        [=](lumo::ds::Database& db) { reportFailure(lumo::print::ui::printProtocol(installation, db, QApplication::activeWindow())); },
    });

    // The shared print modules; each opens its tables on the connection of the window using it.
    lumo::app::PrintModules printModules(installation);

    // Subsystems register the windows of their menu entries there as they are built.
    lumo::frame::ui::MenuRegistry registry;
    lumo::app::registerAllWindows(registry, printModules);

    lumo::frame::ui::MainOptions options;
    options.installation = dir;
    options.hooks.jahreswechselKalender = lumo::yearend::calendarYearChange;
    lumo::frame::ui::TFMain window(std::move(options), std::move(registry));
    QObject::connect(&instance, &lumo::frame::ui::SingleInstance::activationRequested, &window,
                     &lumo::frame::ui::TFMain::bringToFront);
    window.show();
    return app.exec();
}
