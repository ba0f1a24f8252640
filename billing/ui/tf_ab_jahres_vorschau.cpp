/*
 * Builds the preview window of a person's annual invoice. The constructor sets only the title and
 * size. prepare() opens the logic and builds the person list, an address box, five tab pages of
 * named value labels, the invoice box and a close button. Moving or searching in the list goes to
 * the logic first, then to redraw, which passes the logic's state to the binder and the list.
 * Labels are filled only from that state. redraw never touches the tab widget, so the current page
 * stays when the person changes.
 */
#include "billing/ui/tf_ab_jahres_vorschau.h"

#include "billing/ui/window_support.h"
#include "datastore/database.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumo::billing::ui {

namespace {

// right is used for amount cells and aligns the text to the right edge.
QLabel* valueLabel(const char* objectName, QWidget* parent, bool right = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(objectName));
    if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Rows of "caption  amount  extra..." in a grid; each cell a named label (a name starting
// with "!" is a fixed caption).
QWidget* page(QWidget* parent, const std::vector<std::vector<const char*>>& rows, const char* objectName)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(objectName));
    auto* grid = new QGridLayout(w);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const char* cell = rows[r][c];
            // A cell starting with '!' becomes a fixed caption without the '!', so "!Garten:"
            // shows "Garten:". Any other cell becomes an empty named value label, right-aligned
            // only in column 1.
            if (cell[0] == '!') grid->addWidget(new QLabel(QString::fromUtf8(cell + 1), w), r, c);
            else grid->addWidget(valueLabel(cell, w, c == 1), r, c);
        }
    // Column 3 takes the spare width. In the four-cell "Pacht" row that column holds
    // LabelPachtpreis.
    grid->setColumnStretch(3, 1);
    // An empty row after the last one stretches and keeps the rows at the top; with four rows, row
    // 4 stretches.
    grid->setRowStretch(static_cast<int>(rows.size()), 1);
    return w;
}

}  // namespace

TFAbJahresVorschau::TFAbJahresVorschau(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress,
                                       QWidget* parent)
    : QDialog(parent), m_logic(db, dialogs, progress), m_binder(this)
{
    setObjectName(QStringLiteral("TFAbJahresVorschau"));
    setWindowTitle(QString::fromUtf8(AbJahresVorschauLogic::kCaption));
    resize(940, 520);
}

TFAbJahresVorschau::~TFAbJahresVorschau() = default;

bool TFAbJahresVorschau::prepare()
{
    // If opening fails, nothing is built and the window stays empty.
    if (!m_logic.open()) return false;
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(yearHeader(this));
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // The member columns are derived from the same person source the list shows.
    m_list.emplace(m_logic.persons(), PersonListPanel::memberColumns(m_logic.persons()), left, this);
    // Stretch factors 2 and 3 give the list two fifths of the width.
    body->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* address = new QGroupBox(QStringLiteral("Anschrift"), this);
    address->setObjectName(QStringLiteral("GroupAnschrift"));
    auto* a = new QVBoxLayout(address);
    for (const char* n : {"LabelAnrede", "LabelName", "LabelStrasse", "LabelOrt"}) a->addWidget(valueLabel(n, address));
    auto* status = valueLabel("LabelStatus", address);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);
    a->addWidget(status);
    right->addWidget(address);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    QWidget* fees = page(m_pages,
                         {{"LabelTextBeitragVerein", "LabelBeitragVerein"},
                          {"LabelTextBeitragLand", "LabelBeitragLand"},
                          {"LabelTextBeitrag1", "LabelBeitrag1"},
                          {"LabelTextBeitrag2", "LabelBeitrag2"}},
                         "TabBeitraege");
    auto* partner = new QGroupBox(QStringLiteral("Partner"), fees);
    partner->setObjectName(QStringLiteral("GroupPartner"));
    auto* pg = new QGridLayout(partner);
    pg->addWidget(valueLabel("LabelPartner", partner), 0, 0, 1, 2);
    const char* const kPartner[][2] = {{"LabelTextPartnerBeitragVerein", "LabelPartnerBeitragVerein"},
                                       {"LabelTextPartnerBeitragLand", "LabelPartnerBeitragLand"},
                                       {"LabelTextPartnerBeitrag1", "LabelPartnerBeitrag1"},
                                       {"LabelTextPartnerBeitrag2", "LabelPartnerBeitrag2"}};
    for (int i = 0; i < 4; ++i) {
        pg->addWidget(valueLabel(kPartner[i][0], partner), i + 1, 0);
        pg->addWidget(valueLabel(kPartner[i][1], partner, true), i + 1, 1);
    }
    // page() installed a QGridLayout on the widget, so layout() is that grid.
    auto* feeGrid = static_cast<QGridLayout*>(fees->layout());
    // The fee page has rows 0 to 3, so the partner box goes in row 4 and the sum in row 5.
    feeGrid->addWidget(partner, 4, 0, 1, 3);
    feeGrid->addWidget(new QLabel(QStringLiteral("Summe Beiträge:"), fees), 5, 0);
    feeGrid->addWidget(valueLabel("LabelBeitragSumme", fees, true), 5, 1);
    // page() gave row 4 (one past its four rows) the stretch. That row now holds the partner box,
    // so the stretch moves to the empty row 6.
    feeGrid->setRowStretch(4, 0);
    feeGrid->setRowStretch(6, 1);
    m_pages->addTab(fees, QStringLiteral("&Beiträge"));
    m_pages->addTab(page(m_pages,
                         {{"!Garten:", "LabelGarten"},
                          {"!Pacht:", "LabelPacht", "LabelPachtQm", "LabelPachtpreis"},
                          {"!Wohnnutzung:", "LabelWohn", "LabelWohnQm"},
                          {"!öffentlich-rechtliche Lasten:", "LabelGrund", "LabelGrundQm"}},
                         "TabGarten"),
                    QStringLiteral("&Garten"));
    // Single-cell rows: each label sits in column 0 and is not right-aligned.
    m_pages->addTab(page(m_pages, {{"LabelVersicherungen"}, {"LabelUmlagen"}}, "TabVersicherungen"),
                    QStringLiteral("&Versicherungen / Umlagen"));
    m_pages->addTab(page(m_pages,
                         {{"!Wasser:", "LabelWasser", "LabelWasserNr"}, {"!Strom:", "LabelStrom", "LabelStromNr"}},
                         "TabVerbrauch"),
                    QStringLiteral("&Wasser / Strom"));
    m_pages->addTab(page(m_pages, {{"LabelTextGemArbeit", "LabelGemArbeit"}, {"!Individualbeträge:", "LabelIndividual"}},
                         "TabSonstiges"),
                    QStringLiteral("&Sonstiges"));
    right->addWidget(m_pages, 1);

    auto* total = new QGroupBox(QStringLiteral("Rechnung"), this);
    total->setObjectName(QStringLiteral("GroupRechnung"));
    auto* tg = new QGridLayout(total);
    tg->addWidget(valueLabel("LabelRechnungsname", total), 0, 0, 1, 2);
    tg->addWidget(new QLabel(QStringLiteral("Rechnungsbetrag:"), total), 1, 0);
    auto* sum = valueLabel("LabelSumme", total, true);
    sum->setFont(bold);
    tg->addWidget(sum, 1, 1);
    auto* error = valueLabel("LabelFehler", total);
    error->setStyleSheet(QStringLiteral("color: #b00000"));
    error->setWordWrap(true);
    tg->addWidget(error, 2, 0, 1, 2);
    right->addWidget(total);
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    right->addLayout(buttonRow({close}));
    body->addLayout(right, 3);
    outer->addLayout(body);

    m_list->onMoved(this, [this] {
        m_logic.moved();
        redraw();
    });
    m_list->onSearch(this, [this](const std::string& text) {
        m_logic.search(text);
        redraw();
    });
    // Closing accepts the dialog; nothing is saved here.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    redraw();
    return true;
}

void TFAbJahresVorschau::choose(std::int64_t pnr)
{
    m_logic.select(pnr);
    // After the logic selects the person, the list moves its cursor to that row.
    m_list->showCursor();
    redraw();
}

void TFAbJahresVorschau::redraw()
{
    const frame::FormState s = m_logic.state();
    m_binder.draw(s);
    // m_list exists only after prepare() succeeded; choose and redraw depend on that.
    m_list->draw(s);
}

}  // namespace lumo::billing::ui
