/*
 * Builds the member window's sub-dialogs around logic objects that the caller passes in by
 * reference, so each logic object must outlive its dialog. The partner and child pickers extend
 * the shared choice dialog with a pair of radio buttons whose clicks update the choice object and
 * reload the list. Two factories set up the function and free-garden pickers. The relation-text
 * dialog and the child form push each input into their logic object and accept only when that
 * object agrees; otherwise they stay open.
 */
#include "masterdata/ui/tf_stamm_mitglied_dialogs.h"

#include "frame/field_input.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;
using frame::ui::ChoiceDialog;
using frame::ui::ChoiceSpec;
using frame::ui::qs;
using frame::ui::ss;

namespace {

// Two radio buttons in a titled box above the list.
QGroupBox* radioPair(const QString& title, QRadioButton*& first, const QString& firstText, const char* firstName,
                     QRadioButton*& second, const QString& secondText, const char* secondName, QWidget* parent)
{
    // The box is the parent of both buttons and of the row layout, so the caller only places the
    // box. first and second are filled through their reference parameters and are valid once this
    // returns.
    auto* box = new QGroupBox(title, parent);
    first = new QRadioButton(firstText, box);
    first->setObjectName(QString::fromLatin1(firstName));
    second = new QRadioButton(secondText, box);
    second->setObjectName(QString::fromLatin1(secondName));
    auto* row = new QHBoxLayout(box);
    row->addWidget(first);
    row->addWidget(second);
    row->addStretch();
    return box;
}

// OK (the default button) and Abbrechen, right-aligned.
QHBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // Only OK becomes the default button, so Enter anywhere in the dialog triggers OK and never
    // Abbrechen.
    ok->setAutoDefault(true);
    ok->setDefault(true);
    return row;
}

// Shared picker setup for persons: three columns with widths of 18, 14 and 12 characters, a name
// search of at most 40 characters, and the "Neu anlegen" entry. A caller that adds a column
// appends to columns and columnChars together, as the partner picker does, so the two lists stay
// paired.
ChoiceSpec personChoice(const char* caption, const char* objectName, const char* gridName, QSize size)
{
    ChoiceSpec s;
    s.caption = caption;
    s.objectName = objectName;
    s.gridName = gridName;
    s.columns = {{"Name", QStringLiteral("Name")}, {"Vorname", QStringLiteral("Vorname")},
                 {"GebDat", QStringLiteral("Geburtsdatum")}};
    s.columnChars = {18, 14, 12};
    s.searchLabel = "&Suchen (Name):";
    s.searchLength = 40;
    s.offerNew = true;
    s.size = size;
    return s;
}

}  // namespace

// ------------------------------------------------------------------ partner choice

TFStammMitgliedPartner::TFStammMitgliedPartner(PartnerChoice& choice, QWidget* parent)
    : ChoiceDialog(choice.candidates(), [] {
          // The spec comes from a lambda that is called on the spot, because the base class is
          // built in the initialiser list. It adds an Ort column of 14 characters to the three
          // person columns.
          ChoiceSpec s = personChoice(PartnerChoice::kCaption, "FStammMitgliedPartner", "DBGridPartner", {560, 420});
          s.columns.push_back({"Ort", QStringLiteral("Ort")});
          s.columnChars.push_back(14);
          return s;
      }(), parent)
{
    // radioPair assigns m_female and m_male here. The initial check is based on the stored sex:
    // "w" selects weiblich, and any other value, including an empty one, selects männlich.
    addTop(radioPair(QStringLiteral("Geschlecht des Partners"), m_female, QStringLiteral("&weiblich"), "RadioWeiblich",
                     m_male, QStringLiteral("&männlich"), "RadioMaennlich", this));
    (choice.sex() == "w" ? m_female : m_male)->setChecked(true);
    // Both callbacks capture the choice object by reference, so it is read live each time the
    // dialog searches or decides whether choosing is allowed.
    setSearch([&choice](const std::string& t) { return choice.search(t); });
    setCanChoose([&choice] { return choice.canChoose(); });
    // A click stores the new sex in the choice object and then reloads the list so that the list
    // reflects it.
    auto chosen = [this, &choice](const char* sex) {
        choice.setSex(sex);
        reload();
    };
    // Only clicked is connected. The setChecked call above emits no clicked, so the initial
    // selection triggers neither setSex nor a reload.
    connect(m_female, &QRadioButton::clicked, this, [chosen] { chosen("w"); });
    connect(m_male, &QRadioButton::clicked, this, [chosen] { chosen("m"); });
}

// ------------------------------------------------------------------ child choice

TFStammMitgliedKind::TFStammMitgliedKind(ChildChoice& choice, QWidget* parent)
    : ChoiceDialog(choice.children(), personChoice(ChildChoice::kCaption, "FStammMitgliedKind", "DBGridKind", {480, 400}),
                   parent)
{
    addTop(radioPair(QStringLiteral("Sortierung"), m_byName, QStringLiteral("nach N&ame"), "RadioName", m_byFirstName,
                     QStringLiteral("nach &Vorname"), "RadioVorname", this));
    // This check is visual only: orderByFirstName runs only when the user clicks a button, so the
    // choice object's own starting order stays in effect until then.
    m_byName->setChecked(true);
    setSearch([&choice](const std::string& t) { return choice.search(t); });
    setCanChoose([&choice] { return choice.canChoose(); });
    auto reorder = [this, &choice](bool byFirstName) {
        choice.orderByFirstName(byFirstName);
        reload();
    };
    connect(m_byName, &QRadioButton::clicked, this, [reorder] { reorder(false); });
    connect(m_byFirstName, &QRadioButton::clicked, this, [reorder] { reorder(true); });
}

// ------------------------------------------------------------------ function and garden choice

std::unique_ptr<ChoiceDialog> functionDialog(FunctionChoice& choice, QWidget* parent)
{
    // The function picker has a single column. No search is set and offerNew is left at the
    // ChoiceSpec default. The dialog is returned unstarted, so the caller runs it and reads the
    // chosen number from the choice object afterwards.
    ChoiceSpec s;
    s.caption = FunctionChoice::kCaption;
    s.objectName = "FStammMitgliedFunktion";
    s.gridName = "DBGridFunktion";
    s.columns = {{"Bezeichnung", QStringLiteral("Sonderfunktionen, die das Mitglied noch nicht hat")}};
    s.size = {380, 320};
    auto dlg = std::make_unique<ChoiceDialog>(choice.functions(), s, parent);
    dlg->setCanChoose([&choice] { return choice.canChoose(); });
    return dlg;
}

std::unique_ptr<ChoiceDialog> freeGardensDialog(FreeGardens& gardens, QWidget* parent)
{
    // No setCanChoose is called, so whether a garden can be chosen follows the base dialog's own
    // rule.
    ChoiceSpec s;
    s.caption = FreeGardens::kCaption;
    s.objectName = "FStammMitgliedGNr";
    s.gridName = "DBGridGarten";
    s.columns = {{"GBez", QStringLiteral("Garten")},
                 {"Kolonie", QStringLiteral("Kolonie")},
                 {"Flaeche", QStringLiteral("Fläche (m²)")}};
    s.columnChars = {10, 8, 10};
    s.size = {340, 360};
    return std::make_unique<ChoiceDialog>(gardens.gardens(), s, parent);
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
    // The person's name is HTML-escaped because the label is shown as rich text, which the <b> tag
    // makes necessary.
    person->setText(QStringLiteral("Beziehung vom Kind zu <b>%1</b>").arg(qs(relation.person()).toHtmlEscaped()));
    m_text = frame::ui::fieldEdit("BEZIEHUNG", "Bezeichnung", this, "EditBezeichnung");
    // The field starts with the relation text already stored, so OK without any typing keeps that
    // text.
    m_text->setText(qs(relation.text()));
    m_text->setPlaceholderText(QStringLiteral("z. B. Tochter, Sohn, Enkel"));
    m_ok = button(QStringLiteral("OK"), "ButtonOK", this);
    auto* cancel = button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);

    auto* form = new QFormLayout;
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Beziehung:"), m_text, this), m_text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(person);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(okCancelRow(m_ok, cancel));
    setMinimumWidth(380);

    connect(m_ok, &QPushButton::clicked, this, &TFStammMitgliedKindBez::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_text->setFocus();
}

void TFStammMitgliedKindBez::okClicked()
{
    // setText receives the dialogs object so it can report a rejected text itself. On refusal the
    // dialog stays open with the focus back in the field. An Accepted result therefore always
    // means the text has been stored.
    if (!m_relation.setText(ss(m_text->text()), m_dialogs)) {
        m_text->setFocus();
        return;
    }
    accept();
}

// ------------------------------------------------------------------ child forms

ChildFormDialog::ChildFormDialog(ChildForm& form, const char* caption, QWidget* parent)
    : QDialog(parent), m_form(form), m_binder(new frame::ui::FormBinder(this))
{
    setWindowTitle(QString::fromUtf8(caption));
    // Each edit goes straight to the form. On leaving a field, the form checks it and the whole
    // form is redrawn so the normalised value becomes visible.
    m_binder->onEdited = [this](const frame::FieldSpec& f, const std::string& t) { return m_form.setField(f.field, t); };
    m_binder->onLeft = [this](const frame::FieldSpec& f) {
        const bool ok = m_form.leaveField(f.field);
        showForm();  // the normalised date
        return ok;
    };

    auto* formLayout = new QFormLayout;
    formLayout->setLabelAlignment(Qt::AlignLeft);
    // Geschlecht gets no line edit. Its two radio buttons are inserted as a row directly after the
    // GebDat row, which is why the sex row appears below the birth date.
    for (const auto& spec : childFields()) {
        if (std::string(spec.field) == "Geschlecht") continue;
        QLineEdit* e = m_binder->edit(spec, this);
        formLayout->addRow(m_binder->label(spec, e, this), e);
        if (std::string(spec.field) != "GebDat") continue;
        m_female = new QRadioButton(QStringLiteral("&weiblich"), this);
        m_female->setObjectName(QStringLiteral("RadioWeiblich"));
        m_male = new QRadioButton(QStringLiteral("&männlich"), this);
        m_male->setObjectName(QStringLiteral("RadioMaennlich"));
        auto* group = new QButtonGroup(this);
        group->addButton(m_female);
        group->addButton(m_male);
        auto* sexRow = new QHBoxLayout;
        sexRow->addWidget(m_female);
        sexRow->addWidget(m_male);
        sexRow->addStretch();
        formLayout->addRow(new QLabel(QStringLiteral("Geschlecht:"), this), sexRow);
        // A click writes "w" or "m" directly into the form without going through the binder, so no
        // leave check runs for it.
        connect(m_female, &QRadioButton::clicked, this, [this] { m_form.setField("Geschlecht", "w"); });
        connect(m_male, &QRadioButton::clicked, this, [this] { m_form.setField("Geschlecht", "m"); });
    }
    m_ok = button(QStringLiteral("OK"), "ButtonOK", this);
    m_cancel = button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);
    // Both buttons are registered with the leave check. OK then runs the pending check itself in
    // okClicked, and Abbrechen turns the check off before rejecting.
    m_binder->leaveCheck().skipTowards(m_ok);
    m_binder->leaveCheck().skipTowards(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formLayout);
    layout->addStretch();
    layout->addLayout(okCancelRow(m_ok, m_cancel));
    setMinimumWidth(440);

    connect(m_ok, &QPushButton::clicked, this, &ChildFormDialog::okClicked);
    // The leave check is switched off first, so the focus loss caused by closing does not validate
    // input that is being discarded.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_binder->leaveCheck().setActive(false);
        reject();
    });
    // The form is drawn before the focus is set, so Name already shows the form's value when it
    // gets the focus.
    showForm();
    field("Name")->setFocus();
}

QLineEdit* ChildFormDialog::field(const std::string& name) const
{
    // qobject_cast gives null when the name is not bound or its widget is not a line edit.
    return qobject_cast<QLineEdit*>(m_binder->widgetFor(name));
}

void ChildFormDialog::showForm()
{
    frame::FormState s;
    for (const auto& spec : childFields()) s.setText(spec.widget, m_form.field(spec.field));
    // The radio mapping is the opposite of the partner picker's: only "m" selects männlich, and
    // every other value, including an empty one, selects weiblich.
    s.setText("RadioWeiblich", m_form.field("Geschlecht") == "m" ? "0" : "1");
    s.setText("RadioMaennlich", m_form.field("Geschlecht") == "m" ? "1" : "0");
    m_binder->draw(s);
}

void ChildFormDialog::okClicked()
{
    // The field that still has the focus is checked first, then the whole form. If validation
    // fails, the form is redrawn to show what validate changed, and the dialog stays open.
    if (!m_binder->leaveCheck().checkPending()) return;
    if (!m_form.validate()) {
        showForm();
        return;
    }
    // The leave check is turned off before accept, so the focus loss on closing runs no field
    // check.
    m_binder->leaveCheck().setActive(false);
    accept();
}

TFStammMitgliedKindNeu::TFStammMitgliedKindNeu(NewChild& form, QWidget* parent)
    : ChildFormDialog(form, NewChild::kCaption, parent)
{
    // The subclasses only set their object name; the window caption is taken from the logic class
    // through the base constructor.
    setObjectName(QStringLiteral("FStammMitgliedKindNeu"));
}

TFStammMitgliedKindPflegen::TFStammMitgliedKindPflegen(ChildEdit& form, QWidget* parent)
    : ChildFormDialog(form, ChildEdit::kCaption, parent)
{
    setObjectName(QStringLiteral("FStammMitgliedKindPflegen"));
}

}  // namespace lumo::masterdata::ui
