/*
 * Builds the garden master-data window and the small "Neuer Garten" dialog on top of
 * StammGartenPflegenLogic. The window lays out widgets, forwards edits, choices and clicks to the
 * logic, and redraws the logic's state. prepare() must run after construction: it opens the logic,
 * creates the garden grid and the bound form, and installs the binder callbacks and window hooks.
 * Modal dialogs run through m_run (exec by default) and the Übersicht question through m_question,
 * and both can be replaced. After any command that may change rows, the grid is reloaded, its
 * cursor shown and the form redrawn.
 */
#include "masterdata/ui/tf_stamm_garten_pflegen.h"

#include "frame/ui/choice_dialog.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;
using Logic = StammGartenPflegenLogic;

namespace {

// A read-only display label whose text the user can select with the mouse; the caller sets its
// text.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Searches the logic's field list by name. An unknown name throws std::logic_error, so a misspelt
// field fails while prepare() builds the form instead of leaving a field out.
const frame::FieldSpec& fieldSpec(const char* field)
{
    for (const auto& f : Logic::fields())
        if (std::string(f.field) == field) return f;
    throw std::logic_error(std::string("garden field ") + field);
}

}  // namespace

// No state hook is set, so this dialog draws nothing from the logic. The number field is a plain
// QLineEdit, not bound to a field spec; its text goes to createGarden as typed, and createGarden's
// result is the ok hook's answer.
NewGardenWindow::NewGardenWindow(StammGartenPflegenLogic& logic, QWidget* parent)
    : frame::ui::EditWindow(Logic::kNewCaption, "NewGardenWindow", parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("EditGartenNr"));
    m_number->setToolTip(QStringLiteral("Gartennummer, z. B. 12 oder 12a"));
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Garten Nr.:"), m_number, this), m_number);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
    setHooks({.ok = [this, &logic] { return logic.createGarden(m_number->text().toStdString()); }});
}

// m_run defaults to exec() and m_question to a two-item input dialog. m_preview starts empty,
// which makes Übersicht do nothing until setPreview is called.
TFStammGartenPflegen::TFStammGartenPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(Logic::kCaption, "TFStammGartenPflegen", parent), m_logic(db, dialogs),
      m_run([](QDialog& d) { return d.exec(); })
{
    m_question = [this]() -> std::optional<bool> {
        const QStringList items = {QStringLiteral("Alle Gärten"), QStringLiteral("Freie Gärten")};
        bool ok = false;
        const QString item = QInputDialog::getItem(this, QStringLiteral("Übersicht"), QStringLiteral("&Liste:"), items, 0,
                                                   false, &ok);
        if (!ok) return std::nullopt;
        // Index 0 is preselected. The result is true only when the second item ("Freie Gärten")
        // was picked, and a cancelled dialog gives nullopt.
        return item == items[1];
    };
}

bool TFStammGartenPflegen::prepare()
{
    // If the logic cannot open, nothing is built and the caller gets false; widgets and hooks
    // exist only after a successful open.
    if (!m_logic.open()) return false;
    auto* layout = new QVBoxLayout(this);
    // The notice at the top is drawn in bold dark red.
    auto* notice = valueLabel("LabelAnzeigemodus", this);
    notice->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    layout->addWidget(notice);

    auto* body = new QHBoxLayout;
    // The grid reads the logic's garden list directly. Its columns GBez and Kolonie are sized for
    // 8 and 5 characters, and its width is capped at the advance of 22 zeros plus 40 pixels.
    m_grid = new frame::ui::CursorGrid(m_logic.gardens(), {{"GBez", QStringLiteral("Garten")}, {"Kolonie", QStringLiteral("Kol.")}},
                                       this);
    m_grid->setObjectName(QStringLiteral("GridGarten"));
    m_grid->setColumnChars({8, 5});
    m_grid->setMaximumWidth(m_grid->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0'))) + 40);
    body->addWidget(m_grid);

    auto* right = new QVBoxLayout;
    auto* head = new QFormLayout;
    auto* gbez = valueLabel("LabelGBez", this);
    QFont big = gbez->font();
    big.setBold(true);
    // The garden number is shown bold at 1.3 times the label's point size, for example 9 pt
    // becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    gbez->setFont(big);
    head->addRow(QStringLiteral("Garten Nr.:"), gbez);
    head->addRow(QStringLiteral("Pächter:"), valueLabel("LabelPaechter", this));
    right->addLayout(head);

    auto* areas = new QGroupBox(QStringLiteral("Flächen und Berechnung"), this);
    auto* form = new QFormLayout(areas);
    // Creates the bound line edit for a field and caps it at 110 pixels. An optional extra widget,
    // such as a currency label, goes to its right with a stretch after it. The edit is returned
    // either way.
    auto addEdit = [&](const char* field, QWidget* extra = nullptr) {
        const frame::FieldSpec& f = fieldSpec(field);
        QLineEdit* e = m_binder.edit(f, areas);
        e->setMaximumWidth(110);
        if (!extra) {
            form->addRow(m_binder.label(f, e, areas), e);
            return e;
        }
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(extra);
        row->addStretch();
        form->addRow(m_binder.label(f, e, areas), row);
        return e;
    };
    // The three choice boxes are bound by the logic's choice name, not by a field spec, so their
    // label is built with fieldLabel from a fixed caption rather than from the binder.
    auto addChoice = [&](const char* name, const QString& caption) {
        QComboBox* box = m_binder.comboBox(name, areas);
        form->addRow(frame::ui::fieldLabel(caption, box, areas), box);
    };
    addEdit("Flaeche");
    addChoice(Logic::kPriceChoice, QStringLiteral("Pacht&preis:"));
    addChoice(Logic::kLivingChoice, QStringLiteral("Wohn&geld:"));
    addEdit("Wohnflaeche");
    addEdit("Wohnpauschal", valueLabel("LabelWaehrungWohn", areas));
    addChoice(Logic::kChargesChoice, QStringLiteral("Öffentl.-rechtl. La&sten:"));
    addEdit("Grundflaeche");
    addEdit("GrundPauschal", valueLabel("LabelWaehrungGrund", areas));
    right->addWidget(areas);

    auto* colony = new QGroupBox(QStringLiteral("Kolonie"), this);
    auto* colonyForm = new QFormLayout(colony);
    // The colony number is an editable bound field; the label beside it has stretch factor 1 and
    // takes the rest of the row.
    const frame::FieldSpec& k = fieldSpec("Kolonie");
    QLineEdit* kol = m_binder.edit(k, colony);
    kol->setMaximumWidth(80);
    auto* kolRow = new QHBoxLayout;
    kolRow->addWidget(kol);
    kolRow->addWidget(valueLabel("LabelKolonieText", colony), 1);
    colonyForm->addRow(m_binder.label(k, kol, colony), kolRow);
    right->addWidget(colony);

    const frame::FieldSpec& t = fieldSpec("Text");
    // The memo is capped at 70 pixels high so the areas above keep their room.
    auto* memo = m_binder.memo(t, this);
    memo->setMaximumHeight(70);
    right->addWidget(m_binder.label(t, memo, this));
    right->addWidget(memo);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto* row = new QHBoxLayout;
    auto* create = button(QStringLiteral("&Anlegen"), "ButtonAnlegen", this);
    auto* remove = button(QStringLiteral("&Löschen"), "ButtonLoeschen", this);
    auto* tenant = button(QStringLiteral("Pä&chter"), "ButtonPaechter", this);
    tenant->setToolTip(QStringLiteral("Garten über den Pächter suchen"));
    auto* colonyButton = button(QStringLiteral("Kolo&nie"), "ButtonKolonie", this);
    colonyButton->setToolTip(QStringLiteral("Garten über die Kolonie suchen"));
    auto* overview = button(QStringLiteral("Ü&bersicht"), "ButtonUebersicht", this);
    overview->setToolTip(QStringLiteral("Liste aller oder der freien Gärten"));
    // Anlegen, Löschen, the two lookups and Übersicht sit to the left of OK and Abbrechen in one
    // row.
    for (QPushButton* b : {create, remove, tenant, colonyButton, overview}) row->addWidget(b);
    auto* okRow = okCancelRow();
    row->addLayout(okRow);
    layout->addLayout(row);
    resize(820, 600);

    // Every edit goes to setField, and the window redraws whether or not the logic took the value,
    // so a rejected value is replaced by the logic's state. The result goes back to the binder.
    m_binder.onEdited = [this](const frame::FieldSpec& f, const std::string& text) {
        const bool ok = m_logic.setField(f.field, text);
        afterChange();
        return ok;
    };
    // Leaving a field asks the logic, and its answer is handed back to the binder.
    m_binder.onLeft = [this](const frame::FieldSpec& f) { return m_logic.leaveField(f.field); };
    // A drop-down choice reaches the logic as the combo box's name and the chosen key, followed by
    // a redraw.
    m_binder.onChosen = [this](const std::string& widget, const std::string& key) {
        m_logic.choose(widget, key);
        afterChange();
    };
    // Moving the grid cursor redraws the form for the garden now under it.
    connect(m_grid, &frame::ui::CursorGrid::cursorMoved, this, &frame::ui::EditWindow::redraw);
    connect(create, &QPushButton::clicked, this, &TFStammGartenPflegen::createClicked);
    connect(remove, &QPushButton::clicked, this, [this] {
        // A delete changes the grid's rows, so the grid is reloaded and its cursor shown again
        // before the form is drawn.
        m_logic.deleteGarden();
        m_grid->reload();
        m_grid->showCursor();
        redraw();
    });
    connect(tenant, &QPushButton::clicked, this, &TFStammGartenPflegen::tenantClicked);
    connect(colonyButton, &QPushButton::clicked, this, &TFStammGartenPflegen::colonyClicked);
    connect(overview, &QPushButton::clicked, this, &TFStammGartenPflegen::overviewClicked);
    // OK and Abbrechen keep the window open: the list goes on.
    setHooks({.state = [this] { return m_logic.state(); },
              .ok =
                  [this] {
                      // The grid is reloaded whether or not the save succeeded; the hook's answer
                      // is the save result.
                      const bool saved = m_logic.ok();
                      m_grid->reload();
                      m_grid->showCursor();
                      return saved;
                  },
              .cancel =
                  [this] {
                      m_logic.cancel();
                      m_grid->reload();
                      m_grid->showCursor();
                  },
              .close = [this] { return m_logic.close(); },
              .editing = [this] { return m_logic.editing(); },
              .staysOpen = true});
    // The first draw happens only after all callbacks and hooks are in place.
    redraw();
    return true;
}

void TFStammGartenPflegen::afterChange()
{
    // The first change disables the list and switches the buttons.
    redraw();
}

void TFStammGartenPflegen::createClicked()
{
    // The dialog runs modally through m_run. Only on Accepted is the grid reloaded and focus moved
    // to the area field, the first field of the form.
    NewGardenWindow dialog(m_logic, this);
    if (m_run(dialog) != QDialog::Accepted) return;
    m_grid->reload();
    redraw();
    // widgetFor may find no widget for the name; focus then stays where it is.
    if (QWidget* area = m_binder.widgetFor("Flaeche")) area->setFocus();
}

void TFStammGartenPflegen::tenantClicked()
{
    // An empty lookup opens no dialog.
    auto lookup = m_logic.tenantLookup();
    if (!lookup) return;
    const frame::ui::ChoiceSpec spec{.caption = TenantLookup::kCaption,
                                     .objectName = "GardenTenantChoice",
                                     .gridName = "GridPerson",
                                     .columns = {{"Name", QStringLiteral("Name")}, {"Vorname", QStringLiteral("Vorname")}},
                                     .columnChars = {20, 16},
                                     .searchLabel = "&Suchen (Name):",
                                     .size = QSize(520, 460)};
    frame::ui::ChoiceDialog dialog(lookup->persons(), spec, this);
    auto* garden = new QLabel(&dialog);
    garden->setObjectName(QStringLiteral("LabelGarten"));
    // Writes the garden the lookup reports, or that none is assigned. The single two-argument arg
    // fills %3 and %4, giving e.g. "Garten 12a, Kolonie 3 – Fläche 400 m², Wohnfläche 24 m²". It
    // runs before the dialog opens, after each search and on each cursor move.
    auto show = [&] {
        const auto g = lookup->garden();
        garden->setText(g ? QStringLiteral("Garten %1, Kolonie %2 – Fläche %3 m², Wohnfläche %4 m²")
                                .arg(QString::fromStdString(g->designation))
                                .arg(g->colony)
                                .arg(QString::fromStdString(g->area), QString::fromStdString(g->livingArea))
                          : QStringLiteral("Kein Garten zugeordnet"));
    };
    dialog.addTop(garden);
    // A search moves the lookup and refreshes the garden line; its result tells the dialog whether
    // anything was found.
    dialog.setSearch([&](const std::string& text) {
        const bool found = lookup->search(text);
        show();
        return found;
    });
    // Choosing is allowed only while the lookup has a key to give.
    dialog.setCanChoose([&] { return lookup->chosenKey().has_value(); });
    // These lambdas hold references to lookup, garden and dialog, all locals of this method, so
    // the dialog must run and finish within it, as runLookup does.
    connect(dialog.grid(), &frame::ui::CursorGrid::cursorMoved, &dialog, show);
    show();
    runLookup(dialog, [&] { return lookup->chosenKey(); });
}

void TFStammGartenPflegen::colonyClicked()
{
    auto lookup = m_logic.colonyLookup();
    if (!lookup) return;
    const frame::ui::ChoiceSpec spec{.caption = ColonyLookup::kCaption,
                                     .objectName = "GardenColonyChoice",
                                     .gridName = "GridGarten",
                                     .columns = {{"GBez", QStringLiteral("Garten")}, {"Flaeche", QStringLiteral("Fläche (m²)")}},
                                     .columnChars = {8, 12},
                                     .size = QSize(360, 420)};
    frame::ui::ChoiceDialog dialog(lookup->gardens(), spec, this);
    // The colony box is filled once. Each item carries its colony number as data, e.g. "Kolonie 3"
    // with 3. Activating an item switches the lookup to that colony and reloads the garden grid.
    auto* colonies = new QComboBox(&dialog);
    colonies->setObjectName(QStringLiteral("ComboKolonie"));
    for (const auto c : lookup->colonies()) colonies->addItem(QStringLiteral("Kolonie %1").arg(c), QVariant::fromValue<qlonglong>(c));
    auto* label = frame::ui::fieldLabel(QStringLiteral("&Kolonie:"), colonies, &dialog);
    dialog.addTop(label);
    dialog.addTop(colonies);
    connect(colonies, &QComboBox::activated, &dialog, [&](int index) {
        lookup->chooseColony(colonies->itemData(index).toLongLong());
        dialog.reload();
    });
    // Focus starts on the colony box, so the first step is picking a colony.
    colonies->setFocus();
    runLookup(dialog, [&] { return lookup->chosenKey(); });
}

void TFStammGartenPflegen::runLookup(QDialog& dialog, const std::function<std::optional<std::string>()>& chosen)
{
    // Any result other than Accepted changes nothing. On Accepted without a chosen key, the cursor
    // and form are still refreshed.
    if (m_run(dialog) != QDialog::Accepted) return;
    if (const auto key = chosen()) m_logic.gotoGarden(*key);
    m_grid->showCursor();
    redraw();
}

void TFStammGartenPflegen::overviewClicked()
{
    // Without a preview there is nowhere to show the list, so the question is not asked at all. A
    // cancelled question shows nothing.
    if (!m_preview || !m_question) return;
    const auto freeOnly = m_question();
    // overview() is static: the request depends only on the all-or-free answer.
    if (freeOnly) m_preview(StammGartenPflegenLogic::overview(*freeOnly));
}

}  // namespace lumo::masterdata::ui
