#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

#include "frame/ui/masked_edit.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"
#include "masterdata/ui/tf_stamm_mitglied_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace lumo::masterdata::ui {

using namespace frame::ui;

namespace {

// Tab order of the pages is the order of MemberPage.
constexpr MemberPage kPages[] = {MemberPage::Adresse, MemberPage::Zahlungsverkehr, MemberPage::Partner,
                                 MemberPage::Kinder,  MemberPage::Status,          MemberPage::Garten};
const char* const kPageTitles[] = {"Adresse", "Zahlungsverkehr", "Partner", "Kinder", "Status", "Garten"};
const char* const kPageNames[] = {"TabAdresse", "TabZahlungsverkehr", "TabPartner",
                                  "TabKinder",  "TabStatus",          "TabGarten"};

// Masks of the number fields: digits only, none of them required (an empty bank code is
// allowed; the logic says what a complete one is).
struct Mask {
    const char* field;
    const char* mask;
};
constexpr Mask kMasks[] = {{"PLZ", "00000"}, {"BLZ", "00000000"}, {"Kontonr", "0000000000"}};

QGroupBox* group(const QString& title, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    return g;
}

}  // namespace

TFStammMitgliedPflegen::TFStammMitgliedPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_logic(db, dialogs),
      m_runDialog([](QDialog& d) { return d.exec(); }),
      m_leave(new LeaveCheck(this))
{
    setObjectName(QStringLiteral("FStammMitgliedPflegen"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Created in the order of the tab chain: list, pages, buttons.
    QWidget* list = buildList();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    QWidget* const pages[] = {buildAddressPage(), buildPaymentPage(),  buildPartnerPage(),
                              buildChildrenPage(), buildStatusPage(), buildGardenPage()};
    for (int i = 0; i < 6; ++i) {
        pages[i]->setObjectName(QString::fromLatin1(kPageNames[i]));
        m_pages->addTab(pages[i], QString::fromUtf8(kPageTitles[i]));
    }

    m_create = button(QStringLiteral("&Anlegen"), "ButtonAnlegen", this);
    m_delete = button(QStringLiteral("&Löschen"), "ButtonLoeschen", this);
    m_sheet = button(QStringLiteral("Stamm&blatt"), "ButtonStammblatt", this);
    m_ok = button(QStringLiteral("OK"), "ButtonOK", this);
    m_cancel = button(QStringLiteral("Abbre&chen"), "ButtonAbbrechen", this);
    m_close = button(QStringLiteral("Schl&ießen"), "ButtonSchliessen", this);
    m_ok->setAutoDefault(true);
    m_ok->setToolTip(QStringLiteral("Eingaben speichern (Eingabetaste)"));
    m_cancel->setToolTip(QStringLiteral("Eingaben verwerfen (Esc)"));
    m_leave->skipTowards(m_cancel);
    m_leave->skipTowards(m_ok);

    auto* buttons = new QHBoxLayout;
    for (auto* b : {m_create, m_delete, m_sheet, m_ok, m_cancel}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* body = new QHBoxLayout;
    body->addWidget(list, 0);
    body->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(m_create, &QPushButton::clicked, this, &TFStammMitgliedPflegen::createClicked);
    connect(m_delete, &QPushButton::clicked, this, &TFStammMitgliedPflegen::deleteClicked);
    connect(m_sheet, &QPushButton::clicked, this, &TFStammMitgliedPflegen::sheetClicked);
    connect(m_ok, &QPushButton::clicked, this, &TFStammMitgliedPflegen::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TFStammMitgliedPflegen::cancelClicked);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pages, &QTabWidget::currentChanged, this, &TFStammMitgliedPflegen::pageChanged);

    resize(1010, 600);
    updateControls();
}

TFStammMitgliedPflegen::~TFStammMitgliedPflegen()
{
    // Widgets that lose the focus while the window goes must not run their checks.
    m_leave->setActive(false);
}

// ------------------------------------------------------------------ building

QWidget* TFStammMitgliedPflegen::buildList()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("PanelListe"));
    m_filter = new QComboBox(w);
    m_filter->setObjectName(QStringLiteral("ComboBoxFilter"));
    for (const auto& f : personFilters()) m_filter->addItem(QString::fromUtf8(f.label));
    m_search = new QLineEdit(w);
    m_search->setObjectName(QStringLiteral("EditSuche"));
    m_search->setMaxLength(frame::fieldSize("PERSON", "Name"));
    m_search->setPlaceholderText(QStringLiteral("Name"));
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
    grid->addWidget(m_count, 3, 0, 1, 2);
    w->setFixedWidth(350);

    connect(m_filter, &QComboBox::activated, this, &TFStammMitgliedPflegen::filterChosen);
    connect(m_search, &QLineEdit::textEdited, this, &TFStammMitgliedPflegen::searchEdited);
    return w;
}

QLineEdit* TFStammMitgliedPflegen::bindEdit(MemberRecord record, const std::string& field, const char* objectName)
{
    const char* table = record == MemberRecord::Person ? "PERSON"
                        : record == MemberRecord::Member ? "MITGLIED"
                                                         : "PARTNERSCHAFT";
    QLineEdit* e = fieldEdit(table, field, this, objectName);
    for (const auto& m : kMasks)
        if (record == MemberRecord::Person && field == m.field) {
            frame::ui::setDigitMask(e, m.mask);
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(static_cast<int>(strlen(m.mask)) + 2, QLatin1Char('0'))) + 14);
        }
    const bool date = field == "GebDat" || field == "BDatum" || field == "Eintrittsdatum" || field == "Datum";
    if (date) e->setToolTip(QStringLiteral("TT.MM.JJJJ, z. B. 010212 für 01.02.2012"));
    if (field == "Mitgliedsnummer") {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")) + 14);
    }
    m_bindings.push_back({e, record, field});
    const Binding b = m_bindings.back();
    connect(e, &QLineEdit::textEdited, this, [this, b](const QString& t) { fieldEdited(b, t); });
    m_leave->watch(e, [this, e, record, field] {
        const bool ok = m_logic.leaveField(record, field);
        // The logic may have normalised the text (a date, a bank code without blanks).
        m_loading = true;
        const QString shown = qs(m_logic.field(record, field));
        if (e->text() != shown) e->setText(shown);
        m_loading = false;
        return ok;
    });
    return e;
}

QWidget* TFStammMitgliedPflegen::buildAddressPage()
{
    auto* page = new QWidget(this);
    m_herr = new QRadioButton(QStringLiteral("&Herr"), page);
    m_herr->setObjectName(QStringLiteral("RadioHerr"));
    m_frau = new QRadioButton(QStringLiteral("&Frau"), page);
    m_frau->setObjectName(QStringLiteral("RadioFrau"));
    auto* salutation = new QButtonGroup(page);
    salutation->addButton(m_herr);
    salutation->addButton(m_frau);
    auto sexClicked = [this](const char* sex) {
        if (m_loading) return;
        const bool was = m_logic.editing();
        m_logic.setField(MemberRecord::Person, "Geschlecht", sex);
        if (m_logic.editing() != was) updateControls();
        showFields();
    };
    connect(m_herr, &QRadioButton::clicked, this, [sexClicked] { sexClicked("m"); });
    connect(m_frau, &QRadioButton::clicked, this, [sexClicked] { sexClicked("w"); });

    auto* name = bindEdit(MemberRecord::Person, "Name", "EditName");
    auto* vorname = bindEdit(MemberRecord::Person, "Vorname", "EditVorname");
    auto* strasse = bindEdit(MemberRecord::Person, "Strasse", "EditStrasse");
    auto* zusatz = bindEdit(MemberRecord::Person, "AdrZusatz", "EditAdrZusatz");
    auto* lkz = bindEdit(MemberRecord::Person, "LKZ", "EditLKZ");
    auto* plz = bindEdit(MemberRecord::Person, "PLZ", "EditPLZ");
    auto* ort = bindEdit(MemberRecord::Person, "Ort", "EditOrt");
    auto* telP = bindEdit(MemberRecord::Person, "TelNrP", "EditTelNrP");
    auto* telG = bindEdit(MemberRecord::Person, "TelNrG", "EditTelNrG");
    auto* handy = bindEdit(MemberRecord::Person, "TelHandy1", "EditTelHandy1");
    auto* fax = bindEdit(MemberRecord::Person, "TelFax1", "EditTelFax1");
    auto* mail = bindEdit(MemberRecord::Person, "EMail1", "EditEMail1");
    auto* gebDat = bindEdit(MemberRecord::Person, "GebDat", "EditGebDat");
    auto* beruf = bindEdit(MemberRecord::Person, "Beruf", "EditBeruf");

    auto* g = new QGridLayout(page);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setHorizontalSpacing(10);
    int r = 0;
    auto* salutationRow = new QHBoxLayout;
    salutationRow->addWidget(m_herr);
    salutationRow->addWidget(m_frau);
    salutationRow->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Anrede:"), page), r, 0);
    g->addLayout(salutationRow, r++, 1, 1, 3);
    auto fullRow = [&](const QString& label, QWidget* field) {
        g->addWidget(fieldLabel(label, field, page), r, 0);
        g->addWidget(field, r++, 1, 1, 3);
    };
    auto pairRow = [&](const QString& l1, QWidget* f1, const QString& l2, QWidget* f2) {
        g->addWidget(fieldLabel(l1, f1, page), r, 0);
        g->addWidget(f1, r, 1);
        g->addWidget(fieldLabel(l2, f2, page), r, 2);
        g->addWidget(f2, r++, 3);
    };
    fullRow(QStringLiteral("&Name:"), name);
    fullRow(QStringLiteral("&Vorname:"), vorname);
    fullRow(QStringLiteral("St&raße:"), strasse);
    fullRow(QStringLiteral("&Zusatz:"), zusatz);
    auto* townRow = new QHBoxLayout;
    townRow->addWidget(plz);
    townRow->addWidget(ort, 1);
    g->addWidget(fieldLabel(QStringLiteral("PLZ/&Ort:"), plz, page), r, 0);
    g->addLayout(townRow, r, 1);
    g->addWidget(fieldLabel(QStringLiteral("Land:"), lkz, page), r, 2);
    g->addWidget(lkz, r++, 3);
    pairRow(QStringLiteral("&Telefon privat:"), telP, QStringLiteral("Telefon dienstl.:"), telG);
    pairRow(QStringLiteral("&Mobiltelefon:"), handy, QStringLiteral("Fa&x:"), fax);
    fullRow(QStringLiteral("&E-Mail:"), mail);
    pairRow(QStringLiteral("Geburts&datum:"), gebDat, QStringLiteral("Beruf:"), beruf);
    telP->setMaximumWidth(QWIDGETSIZE_MAX);
    telG->setMaximumWidth(QWIDGETSIZE_MAX);
    handy->setMaximumWidth(QWIDGETSIZE_MAX);
    fax->setMaximumWidth(QWIDGETSIZE_MAX);
    g->setRowStretch(r, 1);

    setTabOrder(m_herr, m_frau);
    QWidget* order[] = {m_frau, name, vorname, strasse, zusatz, plz, ort, lkz, telP, telG, handy, fax, mail, gebDat, beruf};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return page;
}

QWidget* TFStammMitgliedPflegen::buildPaymentPage()
{
    auto* page = new QWidget(this);
    auto* bank = bindEdit(MemberRecord::Person, "Bankname", "EditBankname");
    auto* blz = bindEdit(MemberRecord::Person, "BLZ", "EditBLZ");
    auto* konto = bindEdit(MemberRecord::Person, "Kontonr", "EditKontonr");
    m_payment = new QComboBox(page);
    m_payment->setObjectName(QStringLiteral("ComboBoxZahlungsart"));
    m_payment->setMinimumWidth(180);
    connect(m_payment, &QComboBox::activated, this, [this](int i) {
        const bool was = m_logic.editing();
        m_logic.setField(MemberRecord::Person, "Zahlungsartschluessel", ss(m_payment->itemData(i).toString()));
        if (m_logic.editing() != was) updateControls();
        showFields();
    });

    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(fieldLabel(QStringLiteral("Bank&name:"), bank, page), bank);
    bank->setMinimumWidth(300);
    form->addRow(fieldLabel(QStringLiteral("Bankleit&zahl:"), blz, page), blz);
    form->addRow(fieldLabel(QStringLiteral("&Kontonummer:"), konto, page), konto);
    form->addRow(fieldLabel(QStringLiteral("Za&hlungsart:"), m_payment, page), m_payment);
    return page;
}

QWidget* TFStammMitgliedPflegen::buildPartnerPage()
{
    auto* page = new QWidget(this);
    m_partnerStack = new QStackedWidget(page);
    m_partnerStack->setObjectName(QStringLiteral("StackPartner"));

    auto* none = new QLabel(QStringLiteral("Dieser Person ist kein Partner zugeordnet."), m_partnerStack);
    none->setObjectName(QStringLiteral("LabelKeinPartner"));
    none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_partnerStack->addWidget(none);

    auto* data = new QWidget(m_partnerStack);
    auto readOnly = [data](const char* object, int chars) {
        auto* e = new QLineEdit(data);
        e->setObjectName(QString::fromLatin1(object));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * chars + 14);
        return e;
    };
    m_partnerName = readOnly("EditPartnerName", 40);
    m_partnerVorname = readOnly("EditPartnerVorname", 40);
    m_partnerGebDat = readOnly("EditPartnerGebDat", 12);
    m_married = new QCheckBox(QStringLiteral("&verheiratet"), data);
    m_married->setObjectName(QStringLiteral("CheckEhe"));
    connect(m_married, &QCheckBox::clicked, this, [this](bool on) {
        const bool was = m_logic.editing();
        m_logic.setFlag(MemberRecord::Partnership, "Ehe", on);
        if (m_logic.editing() != was) updateControls();
        showPartner();
    });
    auto* since = bindEdit(MemberRecord::Partnership, "Datum", "EditPartnerDatum");
    auto* form = new QFormLayout(data);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Name:"), m_partnerName);
    form->addRow(QStringLiteral("Vorname:"), m_partnerVorname);
    form->addRow(QStringLiteral("Geburtsdatum:"), m_partnerGebDat);
    auto* relation = new QHBoxLayout;
    relation->addWidget(m_married);
    relation->addSpacing(16);
    relation->addWidget(fieldLabel(QStringLiteral("s&eit:"), since, data));
    relation->addWidget(since);
    relation->addStretch();
    form->addRow(QStringLiteral("Beziehung:"), relation);
    m_partnerStack->addWidget(data);

    m_assignPartner = button(QStringLiteral("&Zuordnen"), "ButtonPartnerZuordnen", page);
    m_removePartner = button(QStringLiteral("Au&fheben"), "ButtonPartnerAufheben", page);
    m_gotoPartner = button(QStringLiteral("&Partnerdaten"), "ButtonPartnerdaten", page);
    m_gotoPartner->setToolTip(QStringLiteral("Die Liste auf den Partner stellen"));
    connect(m_assignPartner, &QPushButton::clicked, this, &TFStammMitgliedPflegen::assignPartnerClicked);
    connect(m_removePartner, &QPushButton::clicked, this, &TFStammMitgliedPflegen::removePartnerClicked);
    connect(m_gotoPartner, &QPushButton::clicked, this, &TFStammMitgliedPflegen::gotoPartnerClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_assignPartner);
    buttons->addWidget(m_removePartner);
    buttons->addWidget(m_gotoPartner);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_partnerStack);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget* TFStammMitgliedPflegen::buildChildrenPage()
{
    auto* page = new QWidget(this);
    m_children = new QTableWidget(0, 4, page);
    m_children->setObjectName(QStringLiteral("GridKinder"));
    m_children->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Geburtsdatum"), QStringLiteral("Beziehung")});
    m_children->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_children->setSelectionMode(QAbstractItemView::SingleSelection);
    m_children->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_children->setTabKeyNavigation(false);
    m_children->setAlternatingRowColors(true);
    m_children->verticalHeader()->hide();
    m_children->horizontalHeader()->setStretchLastSection(true);
    m_children->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_children->horizontalHeader()->setHighlightSections(false);
    const int cw = m_children->fontMetrics().averageCharWidth();
    const QFontMetrics header = m_children->horizontalHeader()->fontMetrics();
    const int chars[] = {18, 14, 12};
    for (int c = 0; c < 3; ++c)
        m_children->setColumnWidth(
            c, std::max(cw * chars[c] + 12, header.horizontalAdvance(m_children->horizontalHeaderItem(c)->text()) + 16));
    connect(m_children, &QTableWidget::itemSelectionChanged, this, [this] { updateControls(); });
    connect(m_children, &QTableWidget::itemDoubleClicked, this, [this] {
        if (m_editChild->isEnabled()) editChildClicked();
    });

    m_assignChild = button(QStringLiteral("&Zuordnen"), "ButtonKindZuordnen", page);
    m_editChild = button(QStringLiteral("Bearbei&ten"), "ButtonKindBearbeiten", page);
    m_removeChild = button(QStringLiteral("Au&fheben"), "ButtonKindAufheben", page);
    connect(m_assignChild, &QPushButton::clicked, this, &TFStammMitgliedPflegen::assignChildClicked);
    connect(m_editChild, &QPushButton::clicked, this, &TFStammMitgliedPflegen::editChildClicked);
    connect(m_removeChild, &QPushButton::clicked, this, &TFStammMitgliedPflegen::removeChildClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_assignChild);
    buttons->addWidget(m_editChild);
    buttons->addWidget(m_removeChild);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_children, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFStammMitgliedPflegen::buildStatusPage()
{
    auto* page = new QWidget(this);

    // Membership
    auto* membership = group(QStringLiteral("Mitgliedschaft"), page);
    m_memberState = new QLabel(membership);
    m_memberState->setObjectName(QStringLiteral("LabelMitglied"));
    m_join = button(QStringLiteral("&Eintreten"), "ButtonEintreten", membership);
    m_leaveClub = button(QStringLiteral("&Verlassen"), "ButtonVerlassen", membership);
    connect(m_join, &QPushButton::clicked, this, &TFStammMitgliedPflegen::joinClicked);
    connect(m_leaveClub, &QPushButton::clicked, this, &TFStammMitgliedPflegen::leaveClicked);
    auto* joined = bindEdit(MemberRecord::Member, "Eintrittsdatum", "EditEintrittsdatum");
    auto* number = bindEdit(MemberRecord::Person, "Mitgliedsnummer", "EditMitgliedsnummer");
    m_key = new QComboBox(membership);
    m_key->setObjectName(QStringLiteral("ComboBoxBeitragsschluessel"));
    m_key->setMinimumWidth(230);
    connect(m_key, &QComboBox::activated, this, [this](int i) {
        const bool was = m_logic.editing();
        m_logic.setField(MemberRecord::Person, "Beitragsschluessel", ss(m_key->itemData(i).toString()));
        if (m_logic.editing() != was) updateControls();
        showStatus();
    });
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(m_memberState, 1);
    stateRow->addWidget(m_join);
    stateRow->addWidget(m_leaveClub);
    auto* mForm = new QFormLayout(membership);
    mForm->addRow(QStringLiteral("Status:"), stateRow);
    mForm->addRow(fieldLabel(QStringLiteral("Eintritts&datum:"), joined, membership), joined);
    mForm->addRow(fieldLabel(QStringLiteral("Mitglieds&nummer:"), number, membership), number);
    mForm->addRow(fieldLabel(QStringLiteral("Beitra&gsschlüssel:"), m_key, membership), m_key);

    // Application (applicants only)
    auto* application = group(QStringLiteral("Bewerbung"), page);
    m_application = application;
    application->setObjectName(QStringLiteral("GroupBewerbung"));
    auto* applied = bindEdit(MemberRecord::Person, "BDatum", "EditBDatum");
    auto* remark = bindEdit(MemberRecord::Person, "Bemerkung", "EditBemerkung");
    auto* aForm = new QFormLayout(application);
    aForm->addRow(fieldLabel(QStringLiteral("Be&worben am:"), applied, application), applied);
    aForm->addRow(fieldLabel(QStringLiteral("Bemerkung:"), remark, application), remark);

    // Special functions
    auto* functions = group(QStringLiteral("Sonderfunktionen"), page);
    m_functions = new QListWidget(functions);
    m_functions->setObjectName(QStringLiteral("ListSonderfunktionen"));
    m_functions->setMinimumHeight(70);
    connect(m_functions, &QListWidget::itemSelectionChanged, this, [this] { updateControls(); });
    m_assignFunction = button(QStringLiteral("Zu&ordnen"), "ButtonFunktionZuordnen", functions);
    m_removeFunction = button(QStringLiteral("Au&fheben"), "ButtonFunktionAufheben", functions);
    connect(m_assignFunction, &QPushButton::clicked, this, &TFStammMitgliedPflegen::assignFunctionClicked);
    connect(m_removeFunction, &QPushButton::clicked, this, &TFStammMitgliedPflegen::removeFunctionClicked);
    auto* fButtons = new QVBoxLayout;
    fButtons->addWidget(m_assignFunction);
    fButtons->addWidget(m_removeFunction);
    fButtons->addStretch();
    auto* fLayout = new QHBoxLayout(functions);
    fLayout->addWidget(m_functions, 1);
    fLayout->addLayout(fButtons);

    // Award
    auto* award = group(QStringLiteral("Auszeichnung"), page);
    m_award = new QComboBox(award);
    m_award->setObjectName(QStringLiteral("ComboBoxAuszeichnung"));
    m_award->setMinimumWidth(180);
    connect(m_award, &QComboBox::activated, this, &TFStammMitgliedPflegen::awardChosen);
    m_removeAward = button(QStringLiteral("Lösc&hen"), "ButtonAuszeichnungLoeschen", award);
    connect(m_removeAward, &QPushButton::clicked, this, &TFStammMitgliedPflegen::removeAwardClicked);
    auto* awLayout = new QHBoxLayout(award);
    awLayout->addWidget(fieldLabel(QStringLiteral("Aus&zeichnung:"), m_award, award));
    awLayout->addWidget(m_award, 1);
    awLayout->addWidget(m_removeAward);

    // Remarks
    auto* remarks = group(QStringLiteral("Bemerkungen"), page);
    m_remarks = new QPlainTextEdit(remarks);
    m_remarks->setObjectName(QStringLiteral("MemoText"));
    m_remarks->setTabChangesFocus(true);
    connect(m_remarks, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading) return;
        const bool was = m_logic.editing();
        if (!m_logic.setField(MemberRecord::Person, "Text", ss(m_remarks->toPlainText()))) showFields();
        if (m_logic.editing() != was) updateControls();
    });
    auto* rLayout = new QVBoxLayout(remarks);
    rLayout->addWidget(m_remarks);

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

QWidget* TFStammMitgliedPflegen::buildGardenPage()
{
    auto* page = new QWidget(this);
    m_gardenStack = new QStackedWidget(page);
    m_gardenStack->setObjectName(QStringLiteral("StackGarten"));

    auto* data = new QWidget(m_gardenStack);
    m_gardenNumber = fieldEdit("GARTEN", "GBez", data, "EditGNr");
    m_gardenNumber->setToolTip(QStringLiteral("Gartennummer eingeben, z. B. 12 oder 12a"));
    m_leave->watch(m_gardenNumber, [this] { return gardenLeft(); });
    m_freeGardens = button(QStringLiteral("Fr&eie Gärten …"), "ButtonFreieGaerten", data);
    m_removeGarden = button(QStringLiteral("Zuordnung lösc&hen"), "ButtonGartenLoeschen", data);
    connect(m_freeGardens, &QPushButton::clicked, this, &TFStammMitgliedPflegen::freeGardensClicked);
    connect(m_removeGarden, &QPushButton::clicked, this, &TFStammMitgliedPflegen::removeGardenClicked);
    m_gardenColony = new QLabel(data);
    m_gardenColony->setObjectName(QStringLiteral("LabelKolonie"));
    m_gardenLeader = new QLabel(data);
    m_gardenLeader->setObjectName(QStringLiteral("LabelObmann"));
    m_gardenText = new QLabel(data);
    m_gardenText->setObjectName(QStringLiteral("LabelKolonieText"));
    m_gardenText->setWordWrap(true);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_gardenNumber);
    numberRow->addWidget(m_freeGardens);
    numberRow->addWidget(m_removeGarden);
    numberRow->addStretch();
    auto* form = new QFormLayout(data);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(fieldLabel(QStringLiteral("&Gartennummer:"), m_gardenNumber, data), numberRow);
    form->addRow(QStringLiteral("Kolonie:"), m_gardenColony);
    form->addRow(QStringLiteral("Obmann:"), m_gardenLeader);
    form->addRow(QStringLiteral("Beschreibung:"), m_gardenText);
    m_gardenStack->addWidget(data);

    m_gardenLocked = new QLabel(m_gardenStack);
    m_gardenLocked->setObjectName(QStringLiteral("LabelKeineAenderung"));
    m_gardenLocked->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_gardenStack->addWidget(m_gardenLocked);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_gardenStack);
    layout->addStretch();
    return page;
}

// ------------------------------------------------------------------ opening

bool TFStammMitgliedPflegen::prepare()
{
    if (!m_logic.open()) return false;
    const bool first = !m_grid;
    if (first) {
        QWidget* list = findChild<QWidget*>(QStringLiteral("PanelListe"));
        m_grid = new CursorGrid(m_logic.persons(),
                                {{"Name", QStringLiteral("Name")},
                                 {"Vorname", QStringLiteral("Vorname")},
                                 {"Ort", QStringLiteral("Ort")}},
                                list);
        m_grid->setObjectName(QStringLiteral("DBGridPerson"));
        m_grid->setColumnChars({15, 12, 10});
        static_cast<QGridLayout*>(list->layout())->addWidget(m_grid, 2, 0, 1, 2);
        connect(m_grid, &CursorGrid::cursorMoved, this, &TFStammMitgliedPflegen::personMoved);
        setTabOrder(m_search, m_grid);
        setTabOrder(m_grid, m_pages);
    }
    m_filter->setCurrentIndex(m_logic.filterIndex());
    m_pageGuard = true;
    m_pages->setCurrentIndex(0);
    m_pageGuard = false;
    m_page = 0;
    if (first) {
        // The new grid has read its first rows already.
        m_grid->showCursor();
        m_count->setText(qs(m_logic.countText()));
        showAll();
    } else {
        afterListChange();
    }
    m_grid->setFocus();
    return true;
}

void TFStammMitgliedPflegen::setMemberSheetPreview(std::function<void()> preview)
{
    m_sheetPreview = std::move(preview);
    updateControls();
}

// ------------------------------------------------------------------ showing

QLineEdit* TFStammMitgliedPflegen::edit(const std::string& field) const
{
    for (const auto& b : m_bindings)
        if (b.field == field) return qobject_cast<QLineEdit*>(b.widget);
    return nullptr;
}

QPushButton* TFStammMitgliedPflegen::pageButton(const std::string& objectName) const
{
    return findChild<QPushButton*>(qs(objectName));
}

QComboBox* TFStammMitgliedPflegen::combo(const std::string& objectName) const
{
    return findChild<QComboBox*>(qs(objectName));
}

void TFStammMitgliedPflegen::fillCombo(QComboBox* box, const std::vector<ChoiceEntry>& entries, const std::string& current)
{
    box->clear();
    int index = -1;
    for (const auto& e : entries) {
        if (e.key == current) index = box->count();
        box->addItem(qs(e.text), qs(e.key));
    }
    box->setCurrentIndex(index);
}

void TFStammMitgliedPflegen::showFields()
{
    m_loading = true;
    for (const auto& b : m_bindings) {
        auto* e = qobject_cast<QLineEdit*>(b.widget);
        const QString value = qs(m_logic.field(b.record, b.field));
        if (e && e->text() != value) e->setText(value);
        if (e) e->setModified(false);
    }
    const std::string sex = m_logic.field(MemberRecord::Person, "Geschlecht");
    m_frau->setChecked(m_logic.hasPerson() && sex == "w");
    m_herr->setChecked(m_logic.hasPerson() && sex != "w");
    fillCombo(m_payment, m_logic.paymentMethods(), m_logic.field(MemberRecord::Person, "Zahlungsartschluessel"));
    const QString remarks = qs(m_logic.field(MemberRecord::Person, "Text"));
    if (m_remarks->toPlainText() != remarks) m_remarks->setPlainText(remarks);
    m_loading = false;
}

void TFStammMitgliedPflegen::showPartner()
{
    auto p = m_logic.partner();
    m_partnerStack->setCurrentIndex(p ? 1 : 0);
    m_loading = true;
    m_partnerName->setText(p ? qs(p->name) : QString());
    m_partnerVorname->setText(p ? qs(p->vorname) : QString());
    m_partnerGebDat->setText(p ? qs(p->gebDat) : QString());
    m_married->setChecked(p && p->ehe);
    if (auto* since = edit("Datum")) since->setText(p ? qs(p->datum) : QString());
    m_loading = false;
}

void TFStammMitgliedPflegen::showChildren()
{
    const std::int64_t selected = selectedChildRelation();
    m_children->setRowCount(0);
    for (const auto& c : m_logic.children()) {
        const int r = m_children->rowCount();
        m_children->insertRow(r);
        const std::string cells[] = {c.name, c.vorname, c.gebDat, c.bezeichnung};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(qs(cells[col]));
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(c.enr));
            m_children->setItem(r, col, item);
        }
        if (c.enr == selected || (selected == 0 && r == 0)) m_children->selectRow(r);
    }
}

void TFStammMitgliedPflegen::showStatus()
{
    const bool member = m_logic.isMember();
    m_memberState->setText(!m_logic.hasPerson() ? QString()
                           : member             ? QStringLiteral("Mitglied")
                                                : QStringLiteral("kein Mitglied"));
    m_loading = true;
    fillCombo(m_key, m_logic.contributionKeyChoices(), m_logic.field(MemberRecord::Person, "Beitragsschluessel"));
    auto awards = m_logic.awardChoices();
    const auto current = m_logic.award();
    fillCombo(m_award, awards, current ? std::to_string(*current) : std::string());
    m_loading = false;
    m_application->setVisible(m_logic.applicationFieldsVisible());

    m_functions->clear();
    const auto functions = m_logic.functions();
    for (const auto& f : functions) {
        auto* item = new QListWidgetItem(qs(f.bezeichnung), m_functions);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(f.enr));
    }
    const std::string none = masterdata::MemberMaintenance::functionsText(functions);
    if (!none.empty()) {
        auto* item = new QListWidgetItem(qs(none), m_functions);
        item->setFlags(Qt::NoItemFlags);
    } else {
        m_functions->setCurrentRow(0);
    }
}

void TFStammMitgliedPflegen::showGarden()
{
    const bool editable = m_logic.gardenEditable();
    m_gardenStack->setCurrentIndex(editable ? 0 : 1);
    if (!editable) {
        QStringList lines;
        for (const auto& l : m_logic.gardenLockedLines()) lines << qs(l);
        m_gardenLocked->setText(lines.join(QLatin1Char('\n')));
        m_gardenNumber->clear();
        return;
    }
    auto g = m_logic.garden();
    m_gardenNumber->setText(g ? qs(g->designation) : QString());
    m_gardenNumber->setModified(false);
    m_gardenColony->setText(g ? QString::number(g->colony) : QString());
    m_gardenLeader->setText(g ? qs(g->leader) : QString());
    m_gardenText->setText(g ? qs(g->colonyText) : QString());
}

void TFStammMitgliedPflegen::showAll()
{
    showFields();
    showPartner();
    showChildren();
    showStatus();
    showGarden();
    updateControls();
}

void TFStammMitgliedPflegen::updateControls()
{
    const bool editing = m_logic.editing();
    const bool display = m_logic.displayMode();
    const bool person = m_logic.hasPerson();
    const bool changeable = person && !display;

    // List side
    m_filter->setEnabled(!editing);
    m_search->setEnabled(!editing);
    if (m_grid) m_grid->setEnabled(!editing);

    // Buttons
    for (auto* b : {m_create, m_delete, m_sheet}) b->setVisible(!editing);
    for (auto* b : {m_ok, m_cancel}) b->setVisible(editing);
    m_create->setEnabled(m_logic.canCreate());
    m_delete->setEnabled(m_logic.canDelete());
    m_sheet->setEnabled(m_sheetPreview && m_logic.canPrintSheet());
    m_ok->setDefault(editing);
    m_close->setEnabled(true);

    // Pages
    for (int i = 0; i < 6; ++i) m_pages->setTabEnabled(i, m_logic.pageEnabled(kPages[i]));

    // Fields
    for (const auto& b : m_bindings)
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->setReadOnly(!changeable);
    m_remarks->setReadOnly(!changeable);
    for (QWidget* w : std::initializer_list<QWidget*>{m_herr, m_frau, m_payment}) w->setEnabled(changeable);

    // Partner
    const bool hasPartner = m_partnerStack->currentIndex() == 1;
    m_assignPartner->setEnabled(changeable && m_logic.canAssignPartner());
    m_removePartner->setEnabled(changeable && hasPartner);
    m_gotoPartner->setEnabled(hasPartner && !editing);
    m_married->setEnabled(changeable && hasPartner);

    // Children: relations are written for a posted person only.
    const bool posted = m_logic.pageEnabled(MemberPage::Status);
    m_assignChild->setEnabled(changeable && posted);
    m_editChild->setEnabled(changeable && selectedChildRelation() != 0);
    m_removeChild->setEnabled(changeable && selectedChildRelation() != 0);

    // Status
    const bool member = person && m_logic.isMember();
    m_join->setEnabled(changeable && posted && !member);
    m_leaveClub->setEnabled(changeable && member);
    if (auto* e = edit("Eintrittsdatum")) e->setEnabled(member);
    m_key->setEnabled(changeable);
    const bool functionSelected = m_functions->currentItem() && (m_functions->currentItem()->flags() & Qt::ItemIsEnabled);
    m_assignFunction->setEnabled(changeable && member);
    m_removeFunction->setEnabled(changeable && member && functionSelected);
    m_award->setEnabled(changeable && member);
    m_removeAward->setEnabled(changeable && member);

    // Garden
    const bool gardenEditable = m_gardenStack->currentIndex() == 0;
    m_gardenNumber->setReadOnly(!gardenEditable);
    m_freeGardens->setEnabled(gardenEditable);
    m_removeGarden->setEnabled(gardenEditable && !m_gardenNumber->text().isEmpty());
}

void TFStammMitgliedPflegen::afterListChange()
{
    if (m_grid) m_grid->reload();
    // Counting reads the whole view: only when the view changed.
    m_count->setText(qs(m_logic.countText()));
    showAll();
}

void TFStammMitgliedPflegen::afterAction()
{
    if (!m_logic.editing() && m_grid) m_grid->reload();
    showAll();
}

std::int64_t TFStammMitgliedPflegen::selectedChildRelation() const
{
    const auto rows = m_children->selectionModel()->selectedRows();
    if (rows.isEmpty()) return 0;
    auto* item = m_children->item(rows.front().row(), 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// ------------------------------------------------------------------ list handlers

void TFStammMitgliedPflegen::personMoved() { showAll(); }

void TFStammMitgliedPflegen::filterChosen(int index)
{
    if (!m_logic.setFilter(index)) m_filter->setCurrentIndex(m_logic.filterIndex());
    afterListChange();
}

void TFStammMitgliedPflegen::searchEdited(const QString& text)
{
    if (!m_grid) return;
    m_logic.search(ss(text));
    m_grid->showCursor();
    showAll();
}

void TFStammMitgliedPflegen::pageChanged(int index)
{
    if (m_pageGuard) return;
    if (!m_logic.changePage(kPages[m_page], kPages[index])) {
        m_pageGuard = true;
        m_pages->setCurrentIndex(m_page);
        m_pageGuard = false;
        return;
    }
    m_page = index;
}

void TFStammMitgliedPflegen::fieldEdited(const Binding& b, const QString& text)
{
    if (m_loading) return;
    const bool was = m_logic.editing();
    if (!m_logic.setField(b.record, b.field, ss(text))) {
        // Refused (too long, not a number, display mode): the field shows what is stored.
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
            m_loading = true;
            e->setText(qs(m_logic.field(b.record, b.field)));
            m_loading = false;
        }
    }
    if (m_logic.editing() != was) updateControls();
}

// ------------------------------------------------------------------ buttons

void TFStammMitgliedPflegen::createClicked()
{
    if (!m_logic.newPerson()) return;
    m_filter->setCurrentIndex(m_logic.filterIndex());
    m_pageGuard = true;
    m_pages->setCurrentIndex(0);
    m_pageGuard = false;
    m_page = 0;
    showAll();
    if (auto* name = edit("Name")) name->setFocus();
}

void TFStammMitgliedPflegen::deleteClicked()
{
    if (m_logic.deletePerson()) afterListChange();
}

void TFStammMitgliedPflegen::sheetClicked()
{
    if (!m_sheetPreview) return;
    m_logic.memberSheet(m_sheetPreview);
    showAll();
}

void TFStammMitgliedPflegen::okClicked()
{
    // Enter in a field posts too: the field is checked as if it had been left.
    if (!m_leave->checkPending()) return;
    if (!m_logic.ok()) {
        showAll();
        return;
    }
    m_leave->clearPending();
    afterListChange();
    if (m_grid) m_grid->setFocus();
}

void TFStammMitgliedPflegen::cancelClicked()
{
    m_leave->setActive(false);
    m_logic.cancel();
    m_leave->clearPending();
    afterListChange();
    if (m_grid) m_grid->setFocus();
    m_leave->setActive(true);
}

void TFStammMitgliedPflegen::reject()
{
    // Escape: in edit mode it is "Abbrechen"; otherwise it closes the window.
    if (m_logic.editing()) {
        cancelClicked();
        return;
    }
    QDialog::reject();
}

void TFStammMitgliedPflegen::closeEvent(QCloseEvent* event)
{
    m_leave->setActive(false);
    if (!m_logic.close()) {
        // "Ja" and OK refused: the window stays with its message shown.
        m_leave->setActive(true);
        showAll();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ------------------------------------------------------------------ page "Status"

void TFStammMitgliedPflegen::joinClicked()
{
    if (!m_logic.join()) return;
    showAll();
    if (auto* e = edit("Eintrittsdatum")) e->setFocus();
}

void TFStammMitgliedPflegen::leaveClicked()
{
    m_logic.leave();
    showAll();
}

void TFStammMitgliedPflegen::assignFunctionClicked()
{
    FunctionChoice choice = m_logic.functionChoice();
    TFStammMitgliedFunktion dlg(choice, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    if (auto nr = choice.chosenNr()) m_logic.assignFunction(*nr);
    showAll();
}

void TFStammMitgliedPflegen::removeFunctionClicked()
{
    auto* item = m_functions->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
    m_logic.removeFunction(item->data(Qt::UserRole).toLongLong());
    showAll();
}

void TFStammMitgliedPflegen::awardChosen(int index)
{
    if (m_loading || index < 0) return;
    const bool ok = m_logic.setAward(m_award->itemData(index).toString().toLongLong());
    (void)ok;
    showAll();
}

void TFStammMitgliedPflegen::removeAwardClicked()
{
    m_logic.removeAward();
    showAll();
}

// ------------------------------------------------------------------ page "Partner"

void TFStammMitgliedPflegen::assignPartnerClicked()
{
    if (!m_logic.canAssignPartner()) return;
    PartnerChoice choice = m_logic.partnerChoice();
    TFStammMitgliedPartner dlg(choice, this);
    const int result = runDialog(dlg);
    if (result == QDialog::Accepted) {
        if (auto pnr = choice.chosenPnr()) m_logic.assignPartner(*pnr);
        afterAction();
    } else if (result == kNewPerson) {
        createClicked();
    }
}

void TFStammMitgliedPflegen::removePartnerClicked()
{
    m_logic.removePartner();
    afterAction();
}

void TFStammMitgliedPflegen::gotoPartnerClicked()
{
    const int filter = m_logic.filterIndex();
    if (!m_logic.gotoPartner()) return;
    if (m_logic.filterIndex() != filter) {
        // The partner did not pass the filter: the list shows everybody now.
        m_filter->setCurrentIndex(m_logic.filterIndex());
        afterListChange();
        return;
    }
    m_grid->showCursor();
    showAll();
}

// ------------------------------------------------------------------ page "Kinder"

void TFStammMitgliedPflegen::assignChildClicked()
{
    ChildChoice choice = m_logic.childChoice();
    std::optional<std::int64_t> kindNr;
    {
        TFStammMitgliedKind dlg(choice, this);
        const int result = runDialog(dlg);
        if (result == kNewPerson) {
            newChild();
            return;
        }
        if (result != QDialog::Accepted) return;
        kindNr = choice.chosenKindNr();
    }
    if (!kindNr) return;
    ChildRelationText relation = m_logic.childRelationText();
    TFStammMitgliedKindBez bez(relation, m_dialogs, this);
    if (runDialog(bez) != QDialog::Accepted) return;
    const bool was = m_logic.editing();
    m_logic.assignChild(*kindNr, relation.text());
    if (m_logic.editing() != was) updateControls();
    showAll();
}

void TFStammMitgliedPflegen::newChild()
{
    NewChild form = m_logic.newChildForm();
    if (!form.start()) return;
    TFStammMitgliedKindNeu dlg(form, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    m_logic.addNewChild(form);
    showAll();
}

void TFStammMitgliedPflegen::editChildClicked()
{
    const std::int64_t enr = selectedChildRelation();
    if (enr == 0) return;
    ChildEdit form = m_logic.childEditForm(enr);
    if (!form.loaded()) return;
    TFStammMitgliedKindPflegen dlg(form, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    m_logic.saveChild(form);
    showAll();
}

void TFStammMitgliedPflegen::removeChildClicked()
{
    const std::int64_t enr = selectedChildRelation();
    if (enr == 0) return;
    m_logic.removeChild(enr);
    showAll();
}

// ------------------------------------------------------------------ page "Garten"

bool TFStammMitgliedPflegen::gardenLeft()
{
    // Only typing changes the assignment; passing through the field does nothing.
    if (!m_gardenNumber->isModified()) return true;
    const bool ok = m_logic.setGardenNumber(ss(m_gardenNumber->text()));
    // Refused or not: the page shows the garden the member has now.
    showAll();
    return ok;
}

void TFStammMitgliedPflegen::freeGardensClicked()
{
    auto gardens = m_logic.freeGardens();
    if (!gardens) return;
    TFStammMitgliedGNr dlg(*gardens, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    if (auto key = gardens->chosenKey()) m_logic.assignGarden(*key);
    showAll();
}

void TFStammMitgliedPflegen::removeGardenClicked()
{
    m_logic.removeGarden();
    showAll();
}

}  // namespace lumo::masterdata::ui
