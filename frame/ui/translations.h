#pragma once
// Qt's own German texts (standard buttons "Ja", "Nein", "OK", "Abbrechen", file dialogs) and
// German number and date formats.

class QCoreApplication;

namespace lumo::frame::ui {

// True when Qt's German translation was found and installed.
bool installGermanTranslations(QCoreApplication& app);

}  // namespace lumo::frame::ui
