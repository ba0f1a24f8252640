#pragma once
// TFAbJahresVorschau ("Jahresrechnung: Vorschau"): the person list and the figures of the
// selected person's annual invoice in tab pages; the page shown stays when the person changes.
// Logic: billing/invoice_preview.h.

#include "billing/invoice_preview.h"
#include "billing/ui/person_list_panel.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <optional>

class QTabWidget;

namespace lumo::billing::ui {

class TFAbJahresVorschau : public QDialog {
    Q_OBJECT
public:
    TFAbJahresVorschau(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, QWidget* parent = nullptr);
    ~TFAbJahresVorschau() override;
    bool prepare();
    AbJahresVorschauLogic& logic() { return m_logic; }
    QTabWidget* pages() const { return m_pages; }
    // Shows that person as a click on its row does.
    void choose(std::int64_t pnr);

private:
    void redraw();

    AbJahresVorschauLogic m_logic;
    frame::ui::FormBinder m_binder;
    std::optional<PersonListPanel> m_list;
    QTabWidget* m_pages = nullptr;
};

}  // namespace lumo::billing::ui
