// lumo: the program. Command line:
//   --installation DIR        work on the installation in DIR instead of the documents folder
//   --init-installation DIR   lay out a complete installation in DIR and exit
#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/installation.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LUMO 5.0"));

    QCommandLineParser parser;
    QCommandLineOption installationOpt(QStringLiteral("installation"), QStringLiteral("Installationsverzeichnis"),
                                       QStringLiteral("DIR"));
    QCommandLineOption initOpt(QStringLiteral("init-installation"),
                               QStringLiteral("Installation anlegen und beenden"), QStringLiteral("DIR"));
    parser.addOption(installationOpt);
    parser.addOption(initOpt);
    parser.addHelpOption();
    parser.process(app);

    try {
        if (parser.isSet(initOpt)) {
            std::filesystem::path dir = parser.value(initOpt).toStdString();
            lumo::ds::initInstallation(dir);
            std::printf("Installation angelegt: %s\n", std::filesystem::absolute(dir).string().c_str());
            return 0;
        }
        std::filesystem::path dir = parser.isSet(installationOpt) ? std::filesystem::path(parser.value(installationOpt).toStdString())
                                                                  : lumo::ds::defaultInstallationFolder();
        if (!std::filesystem::exists(dir / lumo::ds::kDefaultDataFolderName / lumo::ds::kDatabaseFileName))
            lumo::ds::initInstallation(dir);
        auto db = lumo::ds::Database::open(dir / lumo::ds::kDefaultDataFolderName);
        std::printf("Datenordner: %s (%s)\n", db->dataFolder().string().c_str(),
                    lumo::ds::Update_OK(*db) ? "aktuell" : "nicht aktuell");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
