#include "masterdata/ui/tf_stamm_mitglied_dialogs.h"

#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using namespace frame::ui;

namespace {

using Column = frame::ui::TableModel::Column;

// OK (the default button), optional extra buttons, Abbrechen; right-aligned.
QHBoxLayout* buttonRow(QPushButton* ok, std::initializer_list<QPushButton*> extra, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    for (auto* b : extra) row->addWidget(b);
    row->addWidget(cancel);
    ok->setAutoDefault(true);
    ok->setDefault(true);
    return row;
}

QPushButton* makeOk(QWidget* parent) { return button(QStringLiteral("OK"), "ButtonOK", parent); }
QPushButton* makeCancel(QWidget* parent) { return button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", parent); }

}  // namespace

// ------------------------------------------------------------------ partner choice

TFStammMitgliedPartner::TFStammMitgliedPartner(PartnerChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice)
{
    setObjectName(QStringLiteral("FStammMitgliedPartner"));
    setWindowTitle(QString::fromUtf8(PartnerChoice::kCaption));

    auto* sexBox = new QGroupBox(QStringLiteral("Geschlecht des Partners"), this);
    m_female = new QRadioButton(QStringLiteral("&weiblich"), sexBox);
    m_female->setObjectName(QStringLiteral("RadioWeiblich"));
    m_male = new QRadioButton(QStringLiteral("&männlich"), sexBox);
    m_male->setObjectName(QStringLiteral("RadioMaennlich"));
    auto* sexRow = new QHBoxLayout(sexBox);
    sexRow->addWidget(m_female);
    sexRow->addWidget(m_male);
    sexRow->addStretch();
    (m_choice.sex() == "w" ? m_female : m_male)->setChecked(true);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSuche"));
    m_search->setMaxLength(frame::fieldSize("PERSON", "Name"));
    m_grid = new CursorGrid(m_choice.candidates(),
                            {{"Name", QStringLiteral("Name")},
                             {"Vorname", QStringLiteral("Vorname")},
                             {"GebDat", QStringLiteral("Geburtsdatum")},
                             {"Ort", QStringLiteral("Ort")}},
                            this);
    m_grid->setObjectName(QStringLiteral("DBGridPartner"));
    m_grid->setColumnChars({18, 14, 12, 14});

    m_ok = makeOk(this);
    m_new = button(QStringLiteral("&Neu anlegen"), "ButtonNeu", this);
    m_cancel = makeCancel(this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(fieldLabel(QStringLiteral("&Suchen (Name):"), m_search, this));
    searchRow->addWidget(m_search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sexBox);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(m_ok, {m_new}, m_cancel));
    resize(560, 420);

    connect(m_female, &QRadioButton::clicked, this, [this] { sexChosen("w"); });
    connect(m_male, &QRadioButton::clicked, this, [this] { sexChosen("m"); });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_choice.search(ss(t));
        m_grid->showCursor();
    });
    connect(m_grid, &CursorGrid::rowActivated, m_ok, &QPushButton::click);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_choice.canChoose() && m_choice.chosenPnr()) accept();
    });
    connect(m_new, &QPushButton::clicked, this, [this] { done(kNewPerson); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateButtons();
    m_search->setFocus();
}

void TFStammMitgliedPartner::sexChosen(const std::string& sex)
{
    m_choice.setSex(sex);
    m_grid->reload();
    if (!m_search->text().isEmpty()) {
        m_choice.search(ss(m_search->text()));
        m_grid->showCursor();
    }
    updateButtons();
}

void TFStammMitgliedPartner::updateButtons() { m_ok->setEnabled(m_choice.canChoose()); }

// ------------------------------------------------------------------ child choice

TFStammMitgliedKind::TFStammMitgliedKind(ChildChoice& choice, QWidget* parent) : QDialog(parent), m_choice(choice)
{
    setObjectName(QStringLiteral("FStammMitgliedKind"));
    setWindowTitle(QString::fromUtf8(ChildChoice::kCaption));

    auto* orderBox = new QGroupBox(QStringLiteral("Sortierung"), this);
    m_byName = new QRadioButton(QStringLiteral("nach &Name"), orderBox);
    m_byName->setObjectName(QStringLiteral("RadioName"));
    m_byFirstName = new QRadioButton(QStringLiteral("nach &Vorname"), orderBox);
    m_byFirstName->setObjectName(QStringLiteral("RadioVorname"));
    m_byName->setChecked(true);
    auto* orderRow = new QHBoxLayout(orderBox);
    orderRow->addWidget(m_byName);
    orderRow->addWidget(m_byFirstName);
    orderRow->addStretch();

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSuche"));
    m_search->setMaxLength(frame::fieldSize("KIND", "Name"));
    m_grid = new CursorGrid(m_choice.children(),
                            {{"Name", QStringLiteral("Name")},
                             {"Vorname", QStringLiteral("Vorname")},
                             {"GebDat", QStringLiteral("Geburtsdatum")}},
                            this);
    m_grid->setObjectName(QStringLiteral("DBGridKind"));
    m_grid->setColumnChars({18, 14, 12});

    m_ok = makeOk(this);
    m_new = button(QStringLiteral("N&eu anlegen"), "ButtonNeu", this);
    m_cancel = makeCancel(this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(fieldLabel(QStringLiteral("&Suchen (Name):"), m_search, this));
    searchRow->addWidget(m_search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(orderBox);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(m_ok, {m_new}, m_cancel));
    resize(480, 400);

    auto reorder = [this](bool byFirstName) {
        m_choice.orderByFirstName(byFirstName);
        m_grid->reload();
    };
    connect(m_byName, &QRadioButton::clicked, this, [reorder] { reorder(false); });
    connect(m_byFirstName, &QRadioButton::clicked, this, [reorder] { reorder(true); });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_choice.search(ss(t));
        m_grid->showCursor();
    });
    connect(m_grid, &CursorGrid::rowActivated, m_ok, &QPushButton::click);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_choice.canChoose() && m_choice.chosenKindNr()) accept();
    });
    connect(m_new, &QPushButton::clicked, this, [this] { done(kNewPerson); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok->setEnabled(m_choice.canChoose());
    m_search->setFocus();
}

// ------------------------------------------------------------------ relation text

TFStammMitgliedKindBez::TFStammMitgliedKindBez(ChildRelationText& relation, frame::UserDialogs& dialogs,
                                               QWidget* parent)
    : QDialog(parent), m_relation(relation), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FStammMitgliedKindBez"));
    setWindowTitle(QString::fromUtf8(ChildRelationText::kCaption));

    auto* person = new QLabel(this);
    person->setObjectName(QStringLiteral("LabelPerson"));
    person->setText(QStringLiteral("Beziehung vom Kind zu <b>%1</b>").arg(qs(relation.person()).toHtmlEscaped()));
    m_text = fieldEdit("BEZIEHUNG", "Bezeichnung", this, "EditBezeichnung");
    m_text->setText(qs(relation.text()));
    m_text->setPlaceholderText(QStringLiteral("z. B. Tochter, Sohn, Enkel"));
    m_ok = makeOk(this);
    auto* cancel = makeCancel(this);

    auto* form = new QFormLayout;
    form->addRow(fieldLabel(QStringLiteral("&Beziehung:"), m_text, this), m_text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(person);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(m_ok, {}, cancel));
    setMinimumWidth(380);

    connect(m_ok, &QPushButton::clicked, this, &TFStammMitgliedKindBez::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_text->setFocus();
}

void TFStammMitgliedKindBez::okClicked()
{
    if (!m_relation.setText(ss(m_text->text()), m_dialogs)) {
        m_text->setFocus();
        return;
    }
    accept();
}

// ------------------------------------------------------------------ child forms

ChildFormDialog::ChildFormDialog(ChildForm& form, const char* caption, QWidget* parent)
    : QDialog(parent), m_form(form), m_leave(new LeaveCheck(this))
{
    setWindowTitle(QString::fromUtf8(caption));

    struct FieldRow {
        const char* field;
        const char* table;
        const char* label;
        const char* object;
    };
    const FieldRow rows[] = {
        {"Name", "KIND", "&Name:", "EditName"},
        {"Vorname", "KIND", "&Vorname:", "EditVorname"},
        {"GebDat", "KIND", "&Geburtsdatum:", "EditGebDat"},
        {"Text", "KIND", "&Bemerkung:", "EditText"},
        {"Bezeichnung", "BEZIEHUNG", "Be&ziehung:", "EditBezeichnung"},
    };
    auto* formLayout = new QFormLayout;
    formLayout->setLabelAlignment(Qt::AlignLeft);
    for (const auto& s : rows) {
        QLineEdit* e = fieldEdit(s.table, s.field, this, s.object);
        if (std::string(s.field) == "GebDat") e->setToolTip(QStringLiteral("TT.MM.JJJJ, z. B. 010212 für 01.02.2012"));
        m_fields.emplace_back(s.field, e);
        const std::string name = s.field;
        connect(e, &QLineEdit::textEdited, this, [this, e, name](const QString& t) {
            // A refused text stays out of the field too.
            if (!m_form.setField(name, ss(t))) e->setText(qs(m_form.field(name)));
        });
        m_leave->watch(e, [this, e, name] {
            const bool ok = m_form.leaveField(name);
            e->setText(qs(m_form.field(name)));
            return ok;
        });
        formLayout->addRow(fieldLabel(QString::fromUtf8(s.label), e, this), e);
        if (name == "GebDat") {
            auto* sexRow = new QHBoxLayout;
            m_female = new QRadioButton(QStringLiteral("&weiblich"), this);
            m_female->setObjectName(QStringLiteral("RadioWeiblich"));
            m_male = new QRadioButton(QStringLiteral("&männlich"), this);
            m_male->setObjectName(QStringLiteral("RadioMaennlich"));
            auto* group = new QButtonGroup(this);
            group->addButton(m_female);
            group->addButton(m_male);
            sexRow->addWidget(m_female);
            sexRow->addWidget(m_male);
            sexRow->addStretch();
            formLayout->addRow(new QLabel(QStringLiteral("Geschlecht:"), this), sexRow);
            connect(m_female, &QRadioButton::clicked, this, [this] { m_form.setField("Geschlecht", "w"); });
            connect(m_male, &QRadioButton::clicked, this, [this] { m_form.setField("Geschlecht", "m"); });
        }
    }
    m_ok = makeOk(this);
    m_cancel = makeCancel(this);
    m_leave->skipTowards(m_ok);
    m_leave->skipTowards(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formLayout);
    layout->addStretch();
    layout->addLayout(buttonRow(m_ok, {}, m_cancel));
    setMinimumWidth(440);

    connect(m_ok, &QPushButton::clicked, this, &ChildFormDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_leave->setActive(false);
        reject();
    });
    showForm();
    field("Name")->setFocus();
}

QLineEdit* ChildFormDialog::field(const std::string& name) const
{
    for (const auto& [n, e] : m_fields)
        if (n == name) return e;
    return nullptr;
}

void ChildFormDialog::showForm()
{
    for (const auto& [n, e] : m_fields) e->setText(qs(m_form.field(n)));
    (m_form.field("Geschlecht") == "m" ? m_male : m_female)->setChecked(true);
}

void ChildFormDialog::okClicked()
{
    if (!m_leave->checkPending()) return;
    if (!m_form.validate()) {
        showForm();
        return;
    }
    m_leave->setActive(false);
    accept();
}

TFStammMitgliedKindNeu::TFStammMitgliedKindNeu(NewChild& form, QWidget* parent)
    : ChildFormDialog(form, NewChild::kCaption, parent)
{
    setObjectName(QStringLiteral("FStammMitgliedKindNeu"));
}

TFStammMitgliedKindPflegen::TFStammMitgliedKindPflegen(ChildEdit& form, QWidget* parent)
    : ChildFormDialog(form, ChildEdit::kCaption, parent)
{
    setObjectName(QStringLiteral("FStammMitgliedKindPflegen"));
}

// ------------------------------------------------------------------ special function

TFStammMitgliedFunktion::TFStammMitgliedFunktion(FunctionChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice)
{
    setObjectName(QStringLiteral("FStammMitgliedFunktion"));
    setWindowTitle(QString::fromUtf8(FunctionChoice::kCaption));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListFunktion"));
    for (const auto& e : m_choice.entries()) m_list->addItem(qs(e.text));
    m_ok = makeOk(this);
    auto* cancel = makeCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fieldLabel(QStringLiteral("&Sonderfunktionen, die das Mitglied noch nicht hat:"), m_list, this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow(m_ok, {}, cancel));
    resize(360, 320);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) m_choice.choose(static_cast<size_t>(row));
    });
    connect(m_list, &QListWidget::itemActivated, m_ok, &QPushButton::click);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_choice.chosenNr()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok->setEnabled(m_choice.canChoose());
    if (m_list->count() > 0) m_list->setCurrentRow(0);
    m_list->setFocus();
}

// ------------------------------------------------------------------ free gardens

TFStammMitgliedGNr::TFStammMitgliedGNr(FreeGardens& gardens, QWidget* parent) : QDialog(parent), m_gardens(gardens)
{
    setObjectName(QStringLiteral("FStammMitgliedGNr"));
    setWindowTitle(QString::fromUtf8(FreeGardens::kCaption));
    m_grid = new CursorGrid(m_gardens.gardens(),
                            {{"GBez", QStringLiteral("Garten")},
                             {"Kolonie", QStringLiteral("Kolonie")},
                             {"Flaeche", QStringLiteral("Fläche (m²)")}},
                            this);
    m_grid->setObjectName(QStringLiteral("DBGridGarten"));
    m_grid->setColumnChars({10, 8, 10});
    m_ok = makeOk(this);
    auto* cancel = makeCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(m_ok, {}, cancel));
    resize(340, 360);

    connect(m_grid, &CursorGrid::rowActivated, m_ok, &QPushButton::click);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_gardens.chosenKey()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_grid->setFocus();
}

}  // namespace lumo::masterdata::ui
