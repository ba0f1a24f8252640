/*
 * Wraps ParticipantListLogic in a Qt dialog. The constructor only names and sizes the window.
 * prepare() opens the logic and builds the grid and buttons. Each change is shown by drawing the
 * logic's FormState through the FormBinder. Preview, print and double-click all go through
 * output(), which lets the logic ask for a rate when needed and hands the run to the print
 * callback the opener set.
 */
#include "lists/ui/participant_list_window.h"

#include "billing/ui/assignment_window.h"
#include "billing/ui/window_support.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::lists::ui {

using billing::ui::buttonRow;

ParticipantListWindow::ParticipantListWindow(ds::Database& db, frame::UserDialogs& dialogs, billing::DefinitionKind kind,
                                               QWidget* parent)
    : QDialog(parent), m_logic(db, dialogs, kind), m_binder(this)
{
    const bool ins = m_logic.traits().insurance();
    setObjectName(ins ? QStringLiteral("TFListSonderVersicherung") : QStringLiteral("TFListSonderUmlage"));
    setWindowTitle(QString::fromUtf8(m_logic.caption()));
    resize(560, 340);
}

bool ParticipantListWindow::prepare()
{
    // When open() fails nothing is laid out and false is returned, so the caller can skip showing
    // the window.
    if (!m_logic.open()) return false;
    const billing::KindTraits& t = m_logic.traits();
    const bool ins = t.insurance();

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(billing::ui::yearHeader(this));
    auto* grid = m_binder.listView("GridDefinitionen",
                                   {QStringLiteral("Nr."), QString::fromUtf8(t.singular),
                                    ins ? QStringLiteral("Beitragsart") : QStringLiteral("Betrag"), QStringLiteral("Teilnehmer")},
                                   this);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 240);
    grid->setColumnWidth(2, 110);
    grid->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(grid, 1);

    auto* preview = frame::ui::button(QStringLiteral("&Vorschau"), "ButtonVorschau", this);
    preview->setDefault(true);
    auto* print = frame::ui::button(QStringLiteral("&Drucken"), "ButtonDrucken", this);
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    std::vector<QPushButton*> buttons{preview, print};
    // Only the insurance list gets the mail-merge button; state() keeps it disabled. Close is
    // pushed last so it stays at the end of the row.
    if (ins) {
        auto* mailMerge = frame::ui::button(QStringLiteral("&Steuerdatei"), "ButtonSteuerdatei", this);
        mailMerge->setToolTip(QStringLiteral("Steuerdatei für Serienbriefe (noch nicht verfügbar)"));
        buttons.push_back(mailMerge);
    }
    buttons.push_back(close);
    outer->addLayout(buttonRow(buttons));

    // The placeholder row's empty key is ignored; every other key is a definition key as decimal
    // text, which stoll turns back into a number.
    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        if (!key.empty()) m_logic.select(std::stoll(key));
    };
    connect(preview, &QPushButton::clicked, this, [this] { output(false); });
    connect(print, &QPushButton::clicked, this, [this] { output(true); });
    // Double-clicking a row acts as preview.
    connect(grid, &QTableView::doubleClicked, this, [this] { output(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    redraw();
    grid->setFocus();
    return true;
}

std::optional<std::int64_t> ParticipantListWindow::chooseRate(const std::vector<frame::ListRow>& rates)
{
    billing::ui::RowChoiceDialog choice("ParticipantRateChoice", QString::fromUtf8(kRateChoiceCaption),
                                          {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Beitrag")},
                                          rates, QStringLiteral("&OK"), this);
    // A cancelled dialog or an empty chosen key counts as a cancelled choice, which makes run()
    // return nothing.
    if (choice.exec() != QDialog::Accepted || choice.chosen().empty()) return std::nullopt;
    return std::stoll(choice.chosen());
}

void ParticipantListWindow::output(bool toPrinter)
{
    const std::optional<ParticipantRun> run =
        m_logic.run([this](const std::vector<frame::ListRow>& rates) { return chooseRate(rates); });
    // Without a print callback, participants are still marked but nothing is output; the form is
    // redrawn after every attempt, printed or not.
    if (run && m_print) m_print(toPrinter, *run);
    redraw();
}

void ParticipantListWindow::redraw() { m_binder.draw(m_logic.state()); }

}  // namespace lumo::lists::ui
