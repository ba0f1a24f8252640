/*
 * Keeps the four payment roles stored in ZAHLUNGSSTEUERUNG, each pointing to an account number in
 * the payment range of the calendar year, and lets the user pick, check and save them. Helpers
 * report which roles use an account and how many invoices from earlier years are still open. open
 * reads the calendar year, loads the selectable accounts and reads the stored numbers;
 * leaveNumber, checkAll and ok validate against that list, so open or preset must have loaded it.
 * A second class lists five past years with open invoices and sets the chosen years' remaining
 * amounts to 0 in one unit.
 */
#include "bookkeeping/payment_accounts.h"

#include "accounts/chart.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Value;

namespace {

// Keys and names pair by index; the constructor uses them as defaults, and open replaces a name
// with a stored non-empty Bezeichnung.
constexpr const char* kRoleKeys[4] = {"1", "2", "5", "6"};
constexpr const char* kRoleNames[4] = {"Bank 1", "Bank 2", "Kasse 1", "Kasse 2"};
constexpr const char* kNoAccounts = "Bitte Konten im Zahlungskontenbereich\n\r       1000 - 1299\n\rim Kontenplan einrichten!";
constexpr const char* kOutside =
    "Ein bzw. beide Zahlungskonten liegen außerhalb des\n\rZahlungskontenbereichs (1000 - 1299)!\n\rBitte neu einrichten!";
constexpr const char* kEnterNumber = "Bitte eine Kontonummer zwischen 1000 und 1299\n\raus dem Kontenplan eingeben!";

// Inclusive at both ends.
bool inPaymentRange(std::int64_t knr) { return knr >= kFirstPaymentAccount && knr <= kLastPaymentAccount; }

}  // namespace

// Roles come back sorted by Kennzeichen; a role with an empty Bezeichnung is named by its
// Kennzeichen.
std::vector<std::string> paymentRolesOfAccount(ds::Database& db, std::int64_t knr)
{
    std::vector<std::string> names;
    for (const auto& r : db.queryRows("SELECT Kennzeichen, Bezeichnung FROM ZAHLUNGSSTEUERUNG WHERE KontoNr = ? "
                                      "ORDER BY Kennzeichen",
                                      {Value{knr}})) {
        const std::string name = ds::textOf(r[1]);
        names.push_back(!name.empty() ? name : ds::textOf(r[0]));
    }
    return names;
}

// Quotes each name and joins them with commas and " und " before the last: {A} gives „A“, and {A,
// B, C} gives „A“, „B“ und „C“.
std::string paymentAccountNoDeleteMessage(std::int64_t knr, const std::vector<std::string>& roles)
{
    std::string named;
    for (size_t i = 0; i < roles.size(); ++i) {
        if (i > 0) named += i + 1 == roles.size() ? " und " : ", ";
        named += "„" + roles[i] + "“";
    }
    return "Das Konto " + std::to_string(knr) + " ist als Zahlungskonto " + named +
           " eingetragen und kann nicht gelöscht werden.";
}

// Rechnungsjahr is cast to an integer for this comparison, while the stale-year list below matches
// it as text.
std::int64_t openInvoicesBefore(ds::Database& db, int year)
{
    return db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE CAST(Rechnungsjahr AS INTEGER) < ? AND Restbetrag > 0",
                       {Value{std::int64_t{year}}});
}

BuchStammKPlanZKontenLogic::BuchStammKPlanZKontenLogic(frame::TFTabFunc& tf) : m_tf(tf), m_db(tf.database()), m_dialogs(tf.dialogs())
{
    // The numbers start empty until open or preset fills them.
    for (int i = 0; i < 4; ++i) m_roles[static_cast<size_t>(i)] = {kRoleKeys[i], kRoleNames[i], {}};
}

void BuchStammKPlanZKontenLogic::loadSelectable()
{
    m_selectable.clear();
    const std::unique_ptr<ds::Table> t = selectableAccounts();
    // The loop stops at eof or when no record is current.
    for (t->first(); !t->eof() && t->hasRecord(); t->next())
        m_selectable.push_back({t->field("KNr").asInteger(), t->field("Bezeichnung").asString()});
}

std::unique_ptr<ds::Table> BuchStammKPlanZKontenLogic::selectableAccounts() const
{
    auto t = std::make_unique<ds::Table>(m_db, "KONTO");
    t->setIndexName("iJahrKNr");
    // Only accounts of m_year inside the payment range are selected; the caller owns the opened
    // table.
    t->setFilter("(Jahr = " + std::to_string(m_year) + ") and (KNr >= " + std::to_string(kFirstPaymentAccount) +
                 ") and (KNr <= " + std::to_string(kLastPaymentAccount) + ")");
    t->setFiltered(true);
    t->open();
    return t;
}

void BuchStammKPlanZKontenLogic::chooseAccount(int role, ds::Table& accounts)
{
    // Nothing happens when the search table has no current row.
    if (accounts.isOpen() && accounts.hasRecord()) setNumber(role, std::to_string(accounts.field("KNr").asInteger()));
}

bool BuchStammKPlanZKontenLogic::open(const std::function<void(int)>& staleInvoices)
{
    std::array<std::int64_t, 4> stored{};
    // A missing program status or a database error inside the guard makes open return false.
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            const std::optional<frame::ProgramStatus> st = frame::readProgramStatus(m_db);
            if (!st) return false;
            m_year = st->Kalenderjahr;
            loadSelectable();
            ds::Table t(m_db, "ZAHLUNGSSTEUERUNG");
            t.open();
            for (size_t i = 0; i < 4; ++i) {
                // A role without a row, or with a null KontoNr, counts as not set up.
                stored[i] = kPaymentRoleNotSetUp;
                if (t.locate("Kennzeichen", Value{m_roles[i].kennzeichen})) {
                    stored[i] = t.field("KontoNr").isNull() ? kPaymentRoleNotSetUp : t.field("KontoNr").asInteger();
                    const std::string name = t.field("Bezeichnung").asString();
                    if (!name.empty()) m_roles[i].bezeichnung = name;
                }
            }
            return true;
        }))
        return false;
    // An empty list only informs the user; open still succeeds.
    if (m_selectable.empty()) m_dialogs.information(kNoAccounts);

    // Only the first role decides whether setup was ever done. If it is missing, all numbers are
    // cleared, and when earlier years still have open invoices the callback receives the calendar
    // year.
    if (stored[0] == kPaymentRoleNotSetUp) {
        for (auto& r : m_roles) r.number.clear();
        if (openInvoicesBefore(m_db, m_year) > 0 && staleInvoices) staleInvoices(m_year);
        return true;
    }
    bool cleared = false;
    for (size_t i = 0; i < 4; ++i) {
        // Each number outside the range is cleared on its own, and a single error covers all of
        // them.
        if (inPaymentRange(stored[i])) m_roles[i].number = std::to_string(stored[i]);
        else {
            m_roles[i].number.clear();
            cleared = true;
        }
    }
    if (cleared) m_dialogs.error(kOutside);
    return true;
}

bool BuchStammKPlanZKontenLogic::selectableNumber(const std::string& number) const
{
    std::int64_t n = 0;
    // A number is valid only when it parses and appears in the list loaded for m_year.
    if (!parseAccountNumber(number, n)) return false;
    for (const auto& a : m_selectable)
        if (a.knr == n) return true;
    return false;
}

std::string BuchStammKPlanZKontenLogic::accountName(const std::string& number) const
{
    std::int64_t n = 0;
    if (!parseAccountNumber(number, n)) return {};
    for (const auto& a : m_selectable)
        if (a.knr == n) return a.bezeichnung;
    return {};
}

void BuchStammKPlanZKontenLogic::setNumber(int role, const std::string& number)
{
    // Role indexes outside 0..3 are ignored.
    if (role >= 0 && role < 4) m_roles[static_cast<size_t>(role)].number = number;
}

bool BuchStammKPlanZKontenLogic::leaveNumber(int role)
{
    if (role < 0 || role >= 4) return false;
    const std::string& number = m_roles[static_cast<size_t>(role)].number;
    // Empty input gets an information box and an unknown number an error box, both with the same
    // text.
    if (number.empty()) {
        m_dialogs.information(kEnterNumber);
        return false;
    }
    if (!selectableNumber(number)) {
        m_dialogs.error(kEnterNumber);
        return false;
    }
    return true;
}

int BuchStammKPlanZKontenLogic::checkAll()
{
    // Returns the index of the first failing role so the caller can focus it, or -1 when all four
    // pass.
    for (int i = 0; i < 4; ++i)
        if (!selectableNumber(m_roles[static_cast<size_t>(i)].number)) {
            m_dialogs.error(kEnterNumber);
            return i;
        }
    return -1;
}

bool BuchStammKPlanZKontenLogic::preset()
{
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            // Each of the two preset accounts is created from its group only when m_year lacks it;
            // an existing one is skipped.
            for (std::int64_t knr : {kFirstPaymentAccount, std::int64_t{1200}}) {
                if (accountOfYear(m_db, m_year, knr)) continue;
                const std::optional<AccountGroup> group = groupByFirstAccount(m_db, knr);
                if (!group || !inPaymentRange(knr)) return false;  // refused without a word
                frame::AccountFromGroup d;
                d.KNr = knr;
                d.Jahr = m_year;
                d.EBWertKz = true;
                if (m_tf.createAccountFromGroup(*group, d).Fehler) {
                    m_dialogs.error("Fehler beim Anlegen des Kontos!");
                    return false;
                }
            }
            return true;
        }))
        return false;
    // The list is reloaded so the new accounts count as selectable; then both bank roles get 1200
    // and both cash roles get 1000.
    loadSelectable();
    m_roles[0].number = m_roles[1].number = "1200";
    m_roles[2].number = m_roles[3].number = "1000";
    return true;
}

const char* BuchStammKPlanZKontenLogic::numberWidget(int role)
{
    // Names follow the role index; role must be 0..3.
    static const char* const names[4] = {"EditBank1", "EditBank2", "EditKasse1", "EditKasse2"};
    return names[role];
}

const char* BuchStammKPlanZKontenLogic::nameWidget(int role)
{
    static const char* const names[4] = {"LabelBank1", "LabelBank2", "LabelKasse1", "LabelKasse2"};
    return names[role];
}

const char* BuchStammKPlanZKontenLogic::searchWidget(int role)
{
    static const char* const names[4] = {"ButtonSuchenBank1", "ButtonSuchenBank2", "ButtonSuchenKasse1",
                                         "ButtonSuchenKasse2"};
    return names[role];
}

frame::FormState BuchStammKPlanZKontenLogic::state() const
{
    frame::FormState s;
    for (int i = 0; i < 4; ++i) {
        const PaymentRole& r = m_roles[static_cast<size_t>(i)];
        s.setText(numberWidget(i), r.number);
        // The label shows a name only for a number found in the selectable list.
        s.setText(nameWidget(i), accountName(r.number));
    }
    s.setText("LabelKalenderjahr", "Konten des Jahres " + std::to_string(m_year));
    return s;
}

bool BuchStammKPlanZKontenLogic::ok()
{
    // Nothing is written unless all four roles pass.
    if (checkAll() >= 0) return false;
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            // Each role's row is updated by Kennzeichen; if a role has no row, the UPDATE matches
            // nothing.
            for (const auto& r : m_roles)
                m_db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = ? WHERE Kennzeichen = ?",
                             {Value{std::int64_t{std::stoll(r.number)}}, Value{r.kennzeichen}});
            return true;
        }))
        return false;
    return true;
}

// ------------------------------------------------------------------ stale invoices

BuchStammKPlanZKJRLogic::BuchStammKPlanZKJRLogic(ds::Database& db, frame::UserDialogs& dialogs, int calendarYear)
    : m_db(db), m_dialogs(dialogs), m_calendarYear(calendarYear)
{
    // Goes back five years from the previous calendar year, newest first: for calendar year Y the
    // list runs from Y - 1 down to Y - 5.
    for (int y = calendarYear - 1; y >= calendarYear - 5; --y) {
        StaleYear s;
        s.year = y;
        s.open = db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Restbetrag > 0",
                             {Value{std::to_string(y)}});
        const std::string ys = std::to_string(y);
        // The text depends on the count (more than one, exactly one or none); only years with open
        // invoices can be ticked.
        if (s.open > 1) s.text = ys + ":  " + std::to_string(s.open) + " Jahresrechnungen offen";
        else if (s.open == 1) s.text = ys + ": Eine Jahresrechnung offen";
        else s.text = ys + " Keine Jahresrechnungen offen";
        s.enabled = s.open > 0;
        m_years.push_back(std::move(s));
    }
}

bool BuchStammKPlanZKJRLogic::ok(const std::set<int>& ticked)
{
    bool previousYear = false;
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            for (const StaleYear& s : m_years) {
                // Only enabled and ticked years are cleared, all within one unit.
                if (!s.enabled || !ticked.count(s.year)) continue;
                m_db.execute("UPDATE JAHRESRECHNUNG SET Restbetrag = 0 WHERE Rechnungsjahr = ? AND Restbetrag > 0",
                             {Value{std::to_string(s.year)}});
                if (s.year == m_calendarYear - 1) previousYear = true;
            }
            return true;
        }))
        return false;
    // The hint appears only when the previous calendar year was among the cleared years and the
    // unit succeeded.
    if (previousYear) m_dialogs.information("Bitte EB-Wert für das Konto 1401 prüfen!");
    return true;
}

}  // namespace lumo::bookkeeping
