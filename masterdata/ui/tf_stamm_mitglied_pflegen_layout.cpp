// The layout of TFStammMitgliedPflegen: the person list and the six pages. The handlers and
// the drawing are in tf_stamm_mitglied_pflegen.cpp.
#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/list_model.h"
#include "frame/ui/search_field.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::fieldLabel;

// Builds the left panel: the filter combo, the search field and the count label on a grid whose
// row 2 stays empty and stretches, so the count sits at the bottom.
QWidget* TFStammMitgliedPflegen::buildList()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("PanelListe"));
    m_filter = m_binder->comboBox("ComboBoxFilter", w);
    std::vector<frame::ListRow> filters;
    // The key is the list size before the push, so the filters get the keys "0", "1", "2" and so
    // on: a key the binder reports for this combo is the filter's position in personFilters().
    for (const auto& f : personFilters()) filters.push_back({std::to_string(filters.size()), {f.label}});
    // The rows go to the binder's model for "ComboBoxFilter", not into the QComboBox itself.
    m_binder->model("ComboBoxFilter")->setRows(std::move(filters));
    m_search = frame::ui::searchField(w, "EditSuche");
    m_search->setPlaceholderText(QStringLiteral("Name"));
    m_search->setToolTip(QStringLiteral("Die Liste auf den ersten passenden Namen stellen"));
    m_count = new QLabel(w);
    m_count->setObjectName(QStringLiteral("LabelAnzahl"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(fieldLabel(QStringLiteral("A&uswahl:"), m_filter, w), 0, 0);
    grid->addWidget(m_filter, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("&Suchen:"), m_search, w), 1, 0);
    grid->addWidget(m_search, 1, 1);
    // The grid itself joins when the person list is open (prepare()).
    grid->setRowStretch(2, 1);
    // The count spans both columns of row 3, below the stretching row 2.
    grid->addWidget(m_count, 3, 0, 1, 2);
    w->setMinimumWidth(240);
    // textEdited fires only on what the user types, not on setText(), so text written into the
    // search field from code does not reach searchEdited.
    connect(m_search, &QLineEdit::textEdited, this, &TFStammMitgliedPflegen::searchEdited);
    return w;
}

// Builds the address page on a four-column grid (label, edit, label, edit) in which columns 1 and
// 3 share the extra width. fullRow lets an edit span columns 1 to 3, while pairRow puts two fields
// on one row. Each row calls labelled before edit, because labelled builds the edit that edit()
// then returns.
QWidget* TFStammMitgliedPflegen::buildAddressPage()
{
    auto* page = new QWidget(this);
    auto* herr = new QRadioButton(QStringLiteral("&Herr"), page);
    herr->setObjectName(QStringLiteral("RadioHerr"));
    auto* frau = new QRadioButton(QStringLiteral("&Frau"), page);
    frau->setObjectName(QStringLiteral("RadioFrau"));
    auto* salutation = new QButtonGroup(page);
    salutation->addButton(herr);
    salutation->addButton(frau);
    // The QButtonGroup keeps "Herr" and "Frau" exclusive. The handlers use clicked, which a user
    // click emits and setChecked() does not, so a redraw that checks a button does not send the
    // choice back to the logic.
    connect(herr, &QRadioButton::clicked, this, [this] { act([&] { m_logic.choose("RadioHerr", "m"); }); });
    connect(frau, &QRadioButton::clicked, this, [this] { act([&] { m_logic.choose("RadioFrau", "w"); }); });

    auto* g = new QGridLayout(page);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setHorizontalSpacing(10);
    int r = 0;
    auto* salutationRow = new QHBoxLayout;
    salutationRow->addWidget(herr);
    salutationRow->addWidget(frau);
    salutationRow->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Anrede:"), page), r, 0);
    g->addLayout(salutationRow, r++, 1, 1, 3);
    auto fullRow = [&](const char* name) {
        g->addWidget(labelled(name, page), r, 0);
        g->addWidget(edit(name), r++, 1, 1, 3);
    };
    auto pairRow = [&](const char* left, const char* right) {
        g->addWidget(labelled(left, page), r, 0);
        g->addWidget(edit(left), r, 1);
        g->addWidget(labelled(right, page), r, 2);
        g->addWidget(edit(right), r++, 3);
    };
    fullRow("Name");
    fullRow("Vorname");
    fullRow("Strasse");
    fullRow("AdrZusatz");
    // PLZ and Ort share column 1 in one horizontal row; only Ort gets stretch factor 1, so PLZ
    // keeps its own width. Ort is built with field(), not labelled(), so it has no label of its
    // own, and LKZ takes columns 2 and 3.
    auto* townRow = new QHBoxLayout;
    g->addWidget(labelled("PLZ", page), r, 0);
    townRow->addWidget(edit("PLZ"));
    townRow->addWidget(field("Ort", page), 1);
    g->addLayout(townRow, r, 1);
    g->addWidget(labelled("LKZ", page), r, 2);
    g->addWidget(edit("LKZ"), r++, 3);
    pairRow("TelNrP", "TelNrG");
    pairRow("TelHandy1", "TelFax1");
    fullRow("EMail1");
    pairRow("GebDat", "Beruf");
    // The stretch row after the last row keeps all rows packed at the top of the page.
    g->setRowStretch(r, 1);
    // Whatever maximum width these four phone edits have is lifted, so they can grow with columns
    // 1 and 3.
    for (const char* f : {"TelNrP", "TelNrG", "TelHandy1", "TelFax1"}) edit(f)->setMaximumWidth(QWIDGETSIZE_MAX);

    // The tab order runs Herr, Frau, then the 14 edits in the order listed. The loop makes 13
    // links for the 14 names, and the link from Frau to "Name" comes before it, so focus moves
    // from the salutation straight into "Name".
    setTabOrder(herr, frau);
    const char* order[] = {"Name", "Vorname", "Strasse", "AdrZusatz", "PLZ", "Ort", "LKZ", "TelNrP",
                           "TelNrG", "TelHandy1", "TelFax1", "EMail1", "GebDat", "Beruf"};
    setTabOrder(frau, edit(order[0]));
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(edit(order[i - 1]), edit(order[i]));
    return page;
}

// FieldsStayAtSizeHint keeps each field at its hint width instead of filling the form. The payment
// combo's label comes from the Person record's "Zahlungsartschluessel" field.
QWidget* TFStammMitgliedPflegen::buildPaymentPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (const char* f : {"Bankname", "BLZ", "Kontonr"}) {
        // If labelled were called after edit(f), edit(f) would have nothing to return yet.
        QWidget* label = labelled(f, page);  // builds the edit first
        form->addRow(label, edit(f));
    }
    edit("Bankname")->setMinimumWidth(300);
    QComboBox* payment = m_binder->comboBox("ComboBoxZahlungsart", page);
    payment->setMinimumWidth(180);
    form->addRow(m_binder->label(*memberField(MemberRecord::Person, "Zahlungsartschluessel"), payment, page), payment);
    return page;
}

// Builds the partner page. It stacks the "no partner" label and the partner panel one above the
// other, and neither is hidden here. Below them, a stretch pushes the three partner buttons to the
// bottom.
QWidget* TFStammMitgliedPflegen::buildPartnerPage()
{
    auto* page = new QWidget(this);
    auto* none = new QLabel(QStringLiteral("Dieser Person ist kein Partner zugeordnet."), page);
    none->setObjectName(QStringLiteral("LabelKeinPartner"));
    none->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* data = new QWidget(page);
    data->setObjectName(QStringLiteral("PanelPartner"));
    // The read-only edits take their width from the font: the average character width times chars,
    // plus 14 pixels. At a 7-pixel average, 40 characters give 294 pixels. ClickFocus keeps these
    // edits out of the Tab chain.
    auto readOnly = [data](const char* object, int chars) {
        auto* e = new QLineEdit(data);
        e->setObjectName(QString::fromLatin1(object));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * chars + 14);
        return e;
    };
    auto* married = new QCheckBox(QStringLiteral("&verheiratet"), data);
    married->setObjectName(QStringLiteral("CheckEhe"));
    // The logic receives the checkbox state as "1" or "0", under the object name "CheckEhe".
    connect(married, &QCheckBox::clicked, this,
            [this](bool on) { act([&] { m_logic.choose("CheckEhe", on ? "1" : "0"); }); });
    auto* form = new QFormLayout(data);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Name:"), readOnly("EditPartnerName", 40));
    form->addRow(QStringLiteral("Vorname:"), readOnly("EditPartnerVorname", 40));
    form->addRow(QStringLiteral("Geburtsdatum:"), readOnly("EditPartnerGebDat", 12));
    auto* relation = new QHBoxLayout;
    relation->addWidget(married);
    relation->addSpacing(16);
    // "Datum" is taken from the Partnership record, not the Person record, so the field name is
    // looked up in the partner relation's table.
    relation->addWidget(labelled("Datum", data, MemberRecord::Partnership));
    relation->addWidget(edit("Datum"));
    relation->addStretch();
    form->addRow(QStringLiteral("Beziehung:"), relation);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(QStringLiteral("&Zuordnen"), "ButtonPartnerZuordnen", page,
                                 &TFStammMitgliedPflegen::assignPartnerClicked, "Einen Partner aus der Liste wählen"));
    buttons->addWidget(addButton(QStringLiteral("Au&fheben"), "ButtonPartnerAufheben", page,
                                 &TFStammMitgliedPflegen::removePartnerClicked, "Die Partnerschaft aufheben"));
    buttons->addWidget(addButton(QStringLiteral("&Partnerdaten"), "ButtonPartnerdaten", page,
                                 &TFStammMitgliedPflegen::gotoPartnerClicked, "Die Liste auf den Partner stellen"));
    buttons->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(none);
    layout->addWidget(data);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Builds the children page with a four-column list. Only the first three columns get character
// widths (18, 14, 12), so "Beziehung" keeps its default width. A double click runs the same
// handler as "Bearbeiten"; the clicked index is not passed on.
QWidget* TFStammMitgliedPflegen::buildChildrenPage()
{
    auto* page = new QWidget(this);
    QTableView* children = m_binder->listView(
        "GridKinder",
        {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Geburtsdatum"), QStringLiteral("Beziehung")},
        page);
    frame::ui::setColumnChars(children, {18, 14, 12});
    connect(children, &QTableView::doubleClicked, this, &TFStammMitgliedPflegen::editChildClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(QStringLiteral("&Zuordnen"), "ButtonKindZuordnen", page,
                                 &TFStammMitgliedPflegen::assignChildClicked, "Ein Kind aus der Liste wählen oder neu anlegen"));
    buttons->addWidget(addButton(QStringLiteral("Bearbei&ten"), "ButtonKindBearbeiten", page,
                                 &TFStammMitgliedPflegen::editChildClicked));
    buttons->addWidget(addButton(QStringLiteral("Au&fheben"), "ButtonKindAufheben", page,
                                 &TFStammMitgliedPflegen::removeChildClicked,
                                 "Die Zuordnung lösen; ein Kind ohne weitere Zuordnung wird gelöscht"));
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(children, 1);
    layout->addLayout(buttons);
    return page;
}

// Builds the status page in two rows. The top row puts membership and application on the left and
// functions and award on the right, each half with stretch 1. The remarks memo sits below and
// takes the remaining height. "Eintrittsdatum" comes from the Member record, while
// "Mitgliedsnummer", "Beitragsschluessel" and "Text" come from the Person record.
QWidget* TFStammMitgliedPflegen::buildStatusPage()
{
    auto* page = new QWidget(this);

    auto* membership = new QGroupBox(QStringLiteral("Mitgliedschaft"), page);
    auto* state = new QLabel(membership);
    state->setObjectName(QStringLiteral("LabelMitglied"));
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(state, 1);
    stateRow->addWidget(addButton(QStringLiteral("&Eintreten"), "ButtonEintreten", membership,
                                  &TFStammMitgliedPflegen::joinClicked, "Die Person wird Mitglied"));
    stateRow->addWidget(addButton(QStringLiteral("&Verlassen"), "ButtonVerlassen", membership,
                                  &TFStammMitgliedPflegen::leaveClicked, "Die Mitgliedschaft beenden"));
    auto* mForm = new QFormLayout(membership);
    mForm->addRow(QStringLiteral("Status:"), stateRow);
    QWidget* joinedLabel = labelled("Eintrittsdatum", membership, MemberRecord::Member);
    mForm->addRow(joinedLabel, edit("Eintrittsdatum"));
    QWidget* numberLabel = labelled("Mitgliedsnummer", membership);
    mForm->addRow(numberLabel, edit("Mitgliedsnummer"));
    // The validator accepts up to nine digits and no other characters. An empty field passes,
    // "123456789" passes, and a tenth digit or a letter is refused as it is typed. The validator
    // is parented to the edit, so it is deleted with it.
    edit("Mitgliedsnummer")->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit("Mitgliedsnummer")));
    QComboBox* key = m_binder->comboBox("ComboBoxBeitragsschluessel", membership);
    key->setMinimumWidth(230);
    mForm->addRow(m_binder->label(*memberField(MemberRecord::Person, "Beitragsschluessel"), key, membership), key);

    auto* application = new QGroupBox(QStringLiteral("Bewerbung"), page);
    application->setObjectName(QStringLiteral("GroupBewerbung"));
    auto* aForm = new QFormLayout(application);
    for (const char* f : {"BDatum", "Bemerkung"}) {
        QWidget* label = labelled(f, application);
        aForm->addRow(label, edit(f));
    }

    auto* functions = new QGroupBox(QStringLiteral("Sonderfunktionen"), page);
    // The list is built with an empty header list.
    QTableView* list = m_binder->listView("ListSonderfunktionen", {}, functions);
    list->setMinimumHeight(70);
    auto* fButtons = new QVBoxLayout;
    fButtons->addWidget(addButton(QStringLiteral("Zuo&rdnen"), "ButtonFunktionZuordnen", functions,
                                  &TFStammMitgliedPflegen::assignFunctionClicked));
    fButtons->addWidget(addButton(QStringLiteral("Au&fheben"), "ButtonFunktionAufheben", functions,
                                  &TFStammMitgliedPflegen::removeFunctionClicked));
    fButtons->addStretch();
    auto* fLayout = new QHBoxLayout(functions);
    fLayout->addWidget(list, 1);
    fLayout->addLayout(fButtons);

    auto* award = new QGroupBox(QStringLiteral("Auszeichnung"), page);
    QComboBox* awards = m_binder->comboBox("ComboBoxAuszeichnung", award);
    awards->setMinimumWidth(180);
    auto* awLayout = new QHBoxLayout(award);
    awLayout->addWidget(fieldLabel(QStringLiteral("Aus&zeichnung:"), awards, award));
    awLayout->addWidget(awards, 1);
    awLayout->addWidget(addButton(QStringLiteral("Lösc&hen"), "ButtonAuszeichnungLoeschen", award,
                                  &TFStammMitgliedPflegen::removeAwardClicked));

    auto* remarks = new QGroupBox(QStringLiteral("Bemerkungen"), page);
    auto* rLayout = new QVBoxLayout(remarks);
    rLayout->addWidget(m_binder->memo(*memberField(MemberRecord::Person, "Text"), remarks));

    auto* left = new QVBoxLayout;
    left->addWidget(membership);
    left->addWidget(application);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(functions, 1);
    right->addWidget(award);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(remarks, 1);
    return page;
}

// Builds the garden page. The garden number edit comes from kGardenNumberField and has the two
// garden buttons beside it. Three word-wrapped labels are filled elsewhere by object name, and
// "LabelKeineAenderung" is created empty below the panel.
QWidget* TFStammMitgliedPflegen::buildGardenPage()
{
    auto* page = new QWidget(this);
    auto* data = new QWidget(page);
    data->setObjectName(QStringLiteral("PanelGarten"));
    QLineEdit* number = m_binder->edit(kGardenNumberField, data);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(number);
    numberRow->addWidget(addButton(QStringLiteral("Fr&eie Gärten …"), "ButtonFreieGaerten", data,
                                   &TFStammMitgliedPflegen::freeGardensClicked, "Einen freien Garten aus der Liste wählen"));
    numberRow->addWidget(addButton(QStringLiteral("Zuordnung lösc&hen"), "ButtonGartenLoeschen", data,
                                   &TFStammMitgliedPflegen::removeGardenClicked));
    numberRow->addStretch();
    auto* form = new QFormLayout(data);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(m_binder->label(kGardenNumberField, number, data), numberRow);
    // Each pair gives an object name, read as Latin-1, and a caption, read as UTF-8.
    for (auto [name, caption] : {std::pair{"LabelKolonie", "Kolonie:"}, std::pair{"LabelObmann", "Obmann:"},
                                 std::pair{"LabelKolonieText", "Beschreibung:"}}) {
        auto* l = new QLabel(data);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        form->addRow(QString::fromUtf8(caption), l);
    }
    auto* locked = new QLabel(page);
    locked->setObjectName(QStringLiteral("LabelKeineAenderung"));
    locked->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(data);
    layout->addWidget(locked);
    layout->addStretch();
    return page;
}

}  // namespace lumo::masterdata::ui
