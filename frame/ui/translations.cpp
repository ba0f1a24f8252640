/*
 * Sets German as the default locale, then loads Qt's own qtbase German catalogue from Qt's
 * translation folder and installs it on the application.
 */
#include "frame/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumo::frame::ui {

bool installGermanTranslations(QCoreApplication& app)
{
    // Set before loading, so number and date formats are German even when the catalogue is
    // missing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* qtbase = new QTranslator(&app);
    if (!qtbase->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtbase;
        return false;
    }
    return QCoreApplication::installTranslator(qtbase);
}

}  // namespace lumo::frame::ui
