/*
 * Validates graduated-rate entries and runs the rate window of one insurance. open loads the
 * insurance definition and remembers its rate as the shown one; for graduated insurances it also
 * renumbers the rates. state builds the panels and the grid from STAFFELBEITRAG on each call. Each
 * change runs in its own unit of work. When an amount used by assignments changes, propagateRate
 * passes it on after the unit has succeeded. renumberRates keeps SNr a gap-free 1..n sequence,
 * which move depends on.
 */
#include "billing/rates.h"

#include "billing/amount_input.h"
#include "billing/rate_runs.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/field_convert.h"
#include "datastore/transaction.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::billing {

namespace {

using ds::Value;

const frame::FieldSpec kRateName{"STAFFELBEITRAG", "Bezeichnung", "EditBezeichnung", "&Bezeichnung zusätzlich:"};

}  // namespace

std::optional<GraduatedRate> checkGraduatedRate(const std::string& name, const std::string& amountText,
                                                frame::UserDialogs& dialogs)
{
    // The checks run in order: blank name, name length, amount format, amount positive; the first
    // failure shows its message and stops.
    if (frame::isBlank(name)) {
        dialogs.error("Bitte eine Bezeichnung eingeben!");
        return std::nullopt;
    }
    if (!frame::acceptLength(kRateName, name, dialogs)) return std::nullopt;
    auto m = parseAmount(amountText, "Beitrag", dialogs);
    if (!m) return std::nullopt;
    // Zero and negative amounts are refused.
    if (*m <= ds::Money{}) {
        dialogs.error("Bitte geben Sie einen Beitrag größer Null ein.");
        return std::nullopt;
    }
    return GraduatedRate{name, *m};
}

AbStammVersicherungBeitragLogic::AbStammVersicherungBeitragLogic(ds::Database& db, frame::TFTabFunc& tf,
                                                                 frame::UserDialogs& dialogs, frame::Progress& progress,
                                                                 std::int64_t vnr)
    : m_db(db), m_tf(tf), m_dialogs(dialogs), m_progress(progress)
{
    // Only the key is set here; open reads the rest of the definition through it.
    m_def.key = vnr;
}

bool AbStammVersicherungBeitragLogic::open()
{
    auto d = readDefinition(m_db, DefinitionKind::Insurance, m_def.key);
    if (!d) return false;
    m_def = *d;
    // The rate at opening is the baseline that okUniform compares with before propagating.
    m_shownRate = m_def.amount;
    // A zero rate shows an empty field rather than a formatted zero.
    m_uniformText = m_def.amount.isZero() ? std::string() : amountText(m_def.amount);
    if (graduated()) renumberRates();
    return true;
}

void AbStammVersicherungBeitragLogic::renumberRates()
{
    frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        std::int64_t n = 0;
        // Orders by SNr, with ties broken by ENr, and numbers from 1, writing only rows whose SNr
        // differs. Example: (ENr 7, SNr 1), (5, 3), (9, 3) become SNr 1, 2, 3, which updates ENr 5
        // and 9.
        for (const auto& r : m_db.queryRows("SELECT ENr, SNr FROM STAFFELBEITRAG WHERE VNr = ? ORDER BY SNr, ENr",
                                            {I(m_def.key)}))
            if (intOf(r[1]) != ++n) m_db.execute("UPDATE STAFFELBEITRAG SET SNr = ? WHERE ENr = ?", {I(n), r[0]});
        return true;
    });
}

frame::FormState AbStammVersicherungBeitragLogic::state() const
{
    frame::FormState s;
    s.setText("LabelVersicherung", m_def.name);
    s.setText("EditBeitrag", m_uniformText);
    s.setVisible("PanelEinheitlich", !graduated());
    s.setVisible("PanelGestaffelt", graduated());
    std::vector<frame::ListRow> rows;
    // Grid rows are keyed by ENr, the key the graduated operations take, and show SNr, name and
    // amount.
    for (const auto& r : m_db.queryRows("SELECT ENr, SNr, Bezeichnung, Betrag FROM STAFFELBEITRAG WHERE VNr = ? ORDER BY SNr",
                                        {I(m_def.key)}))
        rows.push_back({std::to_string(intOf(r[0])),
                        {std::to_string(intOf(r[1])), textOf(r[2]), amountText(ds::Money::fromScaled(intOf(r[3])))}});
    const bool any = !rows.empty();
    s.lists["GridStaffel"] = std::move(rows);
    // Change, delete and the move buttons need at least one rate to act on.
    s.setEnabled("ButtonAendern", any);
    s.setEnabled("ButtonLoeschen", any);
    s.setEnabled("ButtonHoch", any);
    s.setEnabled("ButtonRunter", any);
    return s;
}

bool AbStammVersicherungBeitragLogic::okUniform()
{
    auto m = parseAmount(m_uniformText, "Beitrag einheitlich", m_dialogs);
    if (!m) return false;
    if (*m <= ds::Money{}) {
        m_dialogs.error("Bitte geben Sie einen Beitragssatz größer Null ein.");
        return false;
    }
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            // The amount is stored as its scaled integer, matching fromScaled on read.
            m_db.execute("UPDATE VERSICHERUNG SET Beitrag = ? WHERE VNr = ?", {I(m->scaled()), I(m_def.key)});
            return true;
        }))
        return false;
    m_def.amount = *m;
    // Propagation uses StaffelNr 0, the uniform assignments. It runs only when the stored rate
    // differs from the baseline and at least one assignment uses the insurance.
    if (*m != m_shownRate && assignmentCount(m_db, DefinitionKind::Insurance, m_def.key) > 0)
        propagateRate(m_db, m_dialogs, m_progress, m_def.key, 0, *m);
    // The new rate becomes the baseline, so pressing OK again with the same value passes nothing
    // on.
    m_shownRate = *m;
    return true;
}

bool AbStammVersicherungBeitragLogic::add(const std::string& name, const std::string& amountText)
{
    auto r = checkGraduatedRate(name, amountText, m_dialogs);
    if (!r) return false;
    return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        frame::GraduatedRateData s;
        s.VNr = m_def.key;
        // New rates go to the end: max SNr + 1, or 1 when the insurance has none yet.
        s.SNr = m_db.queryInt("SELECT coalesce(max(SNr), 0) FROM STAFFELBEITRAG WHERE VNr = ?", {I(m_def.key)}) + 1;
        s.Bezeichnung = r->name;
        s.Betrag = r->amount;
        // A failure reported by Staffelbeitrag_anlegen shows an error and returns false out of the
        // unit.
        if (m_tf.Staffelbeitrag_anlegen(s).Fehler) {
            m_dialogs.error("Fehler beim Anlegen des Staffelbeitrags.");
            return false;
        }
        return true;
    });
}

std::optional<GraduatedRate> AbStammVersicherungBeitragLogic::rate(std::int64_t enr) const
{
    // Filtering by VNr as well means an ENr of another insurance gives nullopt, which change
    // relies on to refuse it.
    auto rows = m_db.queryRows("SELECT Bezeichnung, Betrag FROM STAFFELBEITRAG WHERE ENr = ? AND VNr = ?",
                               {I(enr), I(m_def.key)});
    if (rows.empty()) return std::nullopt;
    return GraduatedRate{textOf(rows[0][0]), ds::Money::fromScaled(intOf(rows[0][1]))};
}

bool AbStammVersicherungBeitragLogic::change(std::int64_t enr, const std::string& name, const std::string& amountText)
{
    // The old amount is read before the update, so a changed amount can be detected afterwards.
    const auto before = rate(enr);
    if (!before) return false;
    auto r = checkGraduatedRate(name, amountText, m_dialogs);
    if (!r) return false;
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            m_db.execute("UPDATE STAFFELBEITRAG SET Bezeichnung = ?, Betrag = ? WHERE ENr = ?",
                         {Value{r->name}, I(r->amount.scaled()), I(enr)});
            return true;
        }))
        return false;
    // Assignments are rewritten only when the amount changed and the rate is assigned; a name
    // change alone touches none.
    if (r->amount != before->amount &&
        m_db.queryInt("SELECT count(*) FROM MITGLIED_VERSICHERUNG WHERE VNr = ? AND StaffelNr = ?", {I(m_def.key), I(enr)}) >
            0)
        propagateRate(m_db, m_dialogs, m_progress, m_def.key, enr, r->amount);
    return true;
}

bool AbStammVersicherungBeitragLogic::remove(std::int64_t enr)
{
    // A rate still referenced by an assignment's StaffelNr cannot be deleted.
    if (m_db.queryInt("SELECT count(*) FROM MITGLIED_VERSICHERUNG WHERE VNr = ? AND StaffelNr = ?", {I(m_def.key), I(enr)}) >
        0) {
        m_dialogs.information("Dieser Beitragssatz ist noch Mitgliedern zugeordnet.\n\rLöschen nicht möglich!");
        return false;
    }
    const bool ok = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        m_db.execute("DELETE FROM STAFFELBEITRAG WHERE ENr = ? AND VNr = ?", {I(enr), I(m_def.key)});
        return true;
    });
    // Closes the gap left by the delete: removing SNr 2 of 1..3 moves the third rate to 2.
    renumberRates();
    return ok;
}

bool AbStammVersicherungBeitragLogic::move(std::int64_t enr, int direction)
{
    // Renumbering first makes SNr gap-free, so the neighbour sits exactly at snr + direction.
    renumberRates();
    return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        const std::int64_t snr = m_db.queryInt("SELECT SNr FROM STAFFELBEITRAG WHERE ENr = ?", {I(enr)});
        auto other = m_db.queryRows("SELECT ENr FROM STAFFELBEITRAG WHERE VNr = ? AND SNr = ?",
                                    {I(m_def.key), I(snr + direction)});
        // Without a neighbour (the first rate moved towards a lower SNr, the last towards a higher
        // one) the order stays as it is, and the call still succeeds.
        if (other.empty()) return true;
        // The two SNr are swapped: with ENr 5 at SNr 2 and direction -1, ENr 5 gets 1 and the rate
        // at 1 gets 2.
        m_db.execute("UPDATE STAFFELBEITRAG SET SNr = ? WHERE ENr = ?", {I(snr + direction), I(enr)});
        m_db.execute("UPDATE STAFFELBEITRAG SET SNr = ? WHERE ENr = ?", {I(snr), other[0][0]});
        return true;
    });
}

}  // namespace lumo::billing
