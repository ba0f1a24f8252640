/*
 * Builds the colony master-data window TFStammKolonie and its edit dialog ColonyEditWindow.
 * TFStammKolonie is a plain QDialog with its own binder: a grid of colonies beside read-only
 * figures and buttons. It draws StammKolonieLogic's state itself and enables Gärten and Übersicht
 * only when their callbacks are set. Bearbeiten, or activating a grid row, asks the logic for a
 * ColonyEdit, runs ColonyEditWindow over it modally, then drops the edit and reloads logic, grid
 * and form. prepare() must succeed before the window is used.
 */
#include "masterdata/ui/tf_stamm_kolonie.h"

#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;

namespace {

// The figures of a colony as labels of a form, named as the logic's state names them.
void addFigures(QFormLayout* form, QWidget* parent, bool withNameAndTarget)
{
    // Obmann always comes first. Name and target area are added only for the main window, because
    // the edit dialog shows them as edit fields. The computed figures follow in both, giving 7
    // rows in the main window and 5 in the dialog.
    std::vector<std::pair<const char*, const char*>> rows = {{"Obmann:", "LabelObmann"}};
    if (withNameAndTarget) {
        rows.push_back({"Bezeichnung:", "LabelText"});
        rows.push_back({"Sollfläche (m²):", "LabelQMSoll"});
    }
    rows.insert(rows.end(), {{"Istfläche (m²):", "LabelQMSumme"},
                             {"Differenz (m²):", "LabelDifferenz"},
                             {"Anzahl Gärten:", "LabelGaerten"},
                             {"Berechnet am:", "LabelBerDatum"}});
    for (const auto& [caption, name] : rows) {
        auto* value = new QLabel(parent);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Captions are decoded as UTF-8 because they hold m² and umlauts.
        form->addRow(QString::fromUtf8(caption), value);
    }
}

}  // namespace

ColonyEditWindow::ColonyEditWindow(ColonyEdit& logic, QWidget* parent)
    : frame::ui::EditWindow(ColonyEdit::kCaption, "ColonyEditWindow", parent), m_logic(logic)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* number = new QLabel(this);
    number->setObjectName(QStringLiteral("LabelKolonieNr"));
    form->addRow(QStringLiteral("Kolonie Nr.:"), number);
    // Name and target area are the only editable fields; the number and the figures are labels.
    QLineEdit* name = m_binder.edit(ColonyEdit::kName, this);
    name->setMinimumWidth(300);
    QLineEdit* target = m_binder.edit(ColonyEdit::kTarget, this);
    form->addRow(m_binder.label(ColonyEdit::kName, name, this), name);
    form->addRow(m_binder.label(ColonyEdit::kTarget, target, this), target);
    addFigures(form, this, false);
    layout->addLayout(form);
    auto* recompute = button(QStringLiteral("&Neu Berechnen"), "ButtonNeuBerechnen", this);
    auto* row = okCancelRow();
    // Neu Berechnen is inserted at index 0, ahead of the row's stretch, so it sits at the far left
    // while OK and Abbrechen stay on the right.
    row->insertWidget(0, recompute);
    layout->addLayout(row);

    m_binder.onEdited = [this](const frame::FieldSpec& f, const std::string& text) {
        // Only two fields are bound, so any field not named Text is taken as the target area.
        return f.field == std::string("Text") ? m_logic.setText(text) : m_logic.setTarget(text);
    };
    // Leaving is checked by the field's widget name, while edits go by field name.
    m_binder.onLeft = [this](const frame::FieldSpec& f) { return m_logic.leaveField(f.widget); };
    // Recomputing changes only the figures, so a redraw is enough here.
    connect(recompute, &QPushButton::clicked, this, [this] {
        m_logic.recompute();
        redraw();
    });
    // Closing without OK rolls back, as Abbrechen does.
    setHooks({.state = [this] { return m_logic.state(); },
              .ok = [this] { return m_logic.ok(); },
              .cancel = [this] { m_logic.cancel(); },
              .close =
                  [this] {
                      m_logic.cancel();
                      return true;
                  },
              .editing = [] { return true; }});
    redraw();
}

// Derives straight from QDialog rather than EditWindow: it has only Schließen, and it builds its
// own binder and redraw.
TFStammKolonie::TFStammKolonie(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_logic(db, dialogs), m_binder(this), m_run([](QDialog& d) { return d.exec(); })
{
    setWindowTitle(QString::fromUtf8(StammKolonieLogic::kCaption));
    setObjectName(QStringLiteral("TFStammKolonie"));
}

bool TFStammKolonie::prepare()
{
    if (!m_logic.open()) return false;
    auto* layout = new QHBoxLayout(this);
    // The grid shows number and name, sized for 6 and 30 characters, and takes all spare width.
    m_grid = new frame::ui::CursorGrid(m_logic.colonies(),
                                       {{"KolonieNr", QStringLiteral("Nr.")}, {"Text", QStringLiteral("Bezeichnung")}}, this);
    m_grid->setObjectName(QStringLiteral("GridKolonie"));
    m_grid->setColumnChars({6, 30});
    layout->addWidget(m_grid, 1);

    auto* side = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("Kolonie"), this);
    auto* form = new QFormLayout(box);
    addFigures(form, box, true);
    side->addWidget(box);
    auto* gardens = button(QStringLiteral("&Gärten"), "ButtonGaerten", this);
    gardens->setToolTip(QStringLiteral("Liste der Gärten dieser Kolonie"));
    auto* recompute = button(QStringLiteral("&Neu Berechnen"), "ButtonNeuBerechnen", this);
    recompute->setToolTip(QStringLiteral("Istfläche, Differenz und Anzahl der Gärten aller Kolonien neu berechnen"));
    auto* edit = button(QStringLiteral("Be&arbeiten"), "ButtonBearbeiten", this);
    auto* overview = button(QStringLiteral("Ü&bersicht"), "ButtonUebersicht", this);
    auto* close = button(QStringLiteral("&Schließen"), "ButtonSchliessen", this);
    for (QPushButton* b : {gardens, recompute, edit, overview}) side->addWidget(b);
    side->addStretch();
    side->addWidget(close);
    layout->addLayout(side);
    resize(720, 420);

    connect(m_grid, &frame::ui::CursorGrid::cursorMoved, this, &TFStammKolonie::redraw);
    connect(m_grid, &frame::ui::CursorGrid::rowActivated, this, &TFStammKolonie::editClicked);
    connect(gardens, &QPushButton::clicked, this, [this] {
        // Without a garden-list callback the button does nothing, and redraw keeps it disabled.
        if (m_gardenList) m_gardenList(m_logic.gardenList());
    });
    connect(overview, &QPushButton::clicked, this, [this] {
        if (m_overview) m_overview(StammKolonieLogic::overview());
    });
    connect(recompute, &QPushButton::clicked, this, [this] {
        // Recomputing changes the figures of all colonies, so the grid is reloaded as well as the
        // form redrawn.
        m_logic.recompute();
        m_grid->reload();
        m_grid->showCursor();
        redraw();
    });
    connect(edit, &QPushButton::clicked, this, &TFStammKolonie::editClicked);
    // Schließen accepts the dialog directly, with no logic call.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    redraw();
    return true;
}

void TFStammKolonie::setPreviews(Preview gardens, Preview overview)
{
    m_gardenList = std::move(gardens);
    m_overview = std::move(overview);
    // m_grid is set only by prepare(), so it marks whether the window is built; before that,
    // prepare's own redraw picks up the new callbacks.
    if (m_grid) redraw();
}

void TFStammKolonie::redraw()
{
    frame::FormState s = m_logic.state();
    // Gärten needs both the logic's consent and a callback. Übersicht depends only on its callback
    // and overrides whatever the state says.
    s.setEnabled("ButtonGaerten", s.enabled("ButtonGaerten") && m_gardenList != nullptr);
    s.setEnabled("ButtonUebersicht", m_overview != nullptr);
    m_binder.draw(s);
}

void TFStammKolonie::editClicked()
{
    // An empty result opens nothing.
    auto edit = m_logic.edit();
    if (!edit) return;
    ColonyEditWindow window(*edit, this);
    m_run(window);
    // The edit is dropped before the logic reloads its colonies; the grid and the form follow.
    edit.reset();
    m_logic.reload();
    m_grid->reload();
    m_grid->showCursor();
    redraw();
}

}  // namespace lumo::masterdata::ui
