/*
 * Shared logic of the two catalogue windows: one entry table named by CatalogueWords, worked on
 * inside the edit session's transaction that open() begins. newKey() draws a key from the
 * numbering, addEntry() stores an entry under it, and remove() deletes an entry together with its
 * holder rows after its checks. ok(), cancel() and close() settle the transaction. m_changed
 * records whether addEntry or remove succeeded since the last commit or rollback, and close() asks
 * only then.
 */
#include "masterdata/catalogue_logic.h"

#include "frame/number.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/record_edit.h"

namespace lumo::masterdata {

using ds::Value;

// The strings follow CatalogueWords' order; the seventh is the MITGLIED flag column and the eighth
// the name passed to number_get_next.
const CatalogueWords StammSonderfktPflegenLogic::kWords = {
    "TFStammSonderfktPflegen",
    "TFStammSonderfktNeu",
    "Stammdaten: Sonderfunktionen",
    "SONDERFUNKTION",
    "FUNKTIONSTRAEGER",
    "Funktion",
    "Sonderfunktion",
    "Sonderfunktion",
    "Fehler beim Anlegen der Sonderfunktion!",
    "Sonderfunktion anlegen",
    "Diese Sonderfunktion ist noch Mitgliedern zugeordnet\n\rLöschen ist nicht möglich!",
    "Wollen Sie die Sonderfunktion wirklich löschen?",
};

const CatalogueWords StammAuszeichnungPflegenLogic::kWords = {
    "TFStammAuszeichnungPflegen",
    "TFStammAuszeichnungNeu",
    "Stammdaten: Auszeichnungen",
    "AUSZEICHNUNG",
    "AUSZEICHNUNGSTRAEGER",
    "Auszeichnung",
    "Auszeichnung",
    "Auszeichnung",
    "Fehler beim Anlegen der Auszeichnung!",
    "Auszeichnung anlegen",
    "Diese Auszeichnung ist noch Mitgliedern zugeordnet\n\rLöschen ist nicht möglich!",
    "Wollen Sie die Auszeichnung wirklich löschen?",
};

CatalogueLogic::CatalogueLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers,
                               const CatalogueWords& words)
    : m_db(db), m_dialogs(dialogs), m_numbers(numbers), m_words(words),
      m_entries(std::make_unique<ds::Table>(db, words.table)), m_session(db, dialogs)
{
    m_session.track(*m_entries);
}

frame::FormState CatalogueLogic::state()
{
    frame::FormState s;
    s.setEnabled("ButtonLoeschen", canDelete());
    return s;
}

bool CatalogueLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            if (!m_entries->isOpen()) m_entries->open();
            m_entries->first();
            return true;
        }))
        return false;
    return m_session.begin();
}

std::optional<std::int64_t> CatalogueLogic::newKey()
{
    // A negative key means the draw failed.
    const std::int64_t key = m_numbers.number_get_next(m_words.numberName);
    if (key < 0) {
        m_dialogs.error(m_words.keyError);
        // Abbrechen's rollback, but the window stays open: it needs a transaction again.
        cancel();
        m_session.begin();
        return std::nullopt;
    }
    return key;
}

bool CatalogueLogic::checkName(const std::string& name)
{
    // Blank names are refused before the length check.
    if (frame::isBlank(name)) {
        m_dialogs.information(kNameMissing);
        return false;
    }
    return frame::acceptLength(kCatalogueName, name, m_dialogs);
}

bool CatalogueLogic::addEntry(std::int64_t key, const std::string& name)
{
    if (!checkName(name)) return false;
    if (!m_session.begin()) return false;
    // Only the new record goes: an edit still pending stays for the user.
    const auto dropNew = [&](const std::exception&) {
        if (m_entries->state() == ds::TableState::Insert) m_entries->cancel();
    };
    // On an exception, dropNew runs and false is returned; m_changed keeps its value.
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs, .onFailure = dropNew}, [&] {
            m_entries->append();
            m_entries->field("Nr").setInteger(key);
            m_entries->field("Bezeichnung").setString(name);
            // The entry is posted at once inside the transaction; only ok() makes it permanent.
            m_entries->post();
            return true;
        }))
        return false;
    m_changed = true;
    return true;
}

bool CatalogueLogic::remove()
{
    if (!canDelete()) return false;
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            const Value nr{m_entries->field("Nr").asInteger()};
            const std::string holders = std::string(m_words.holderTable);
            const std::string field = m_words.holderField;
            // Deleted persons are hidden from the member window, where holders are removed; their
            // rows must not keep the entry alive for ever.
            const std::int64_t living = m_db.queryInt(
                "SELECT count(*) FROM " + holders + " h JOIN PERSON p ON p.PNr = h.PNr WHERE h." + field +
                    " = ? AND (p.Geloescht IS NULL OR p.Geloescht = 0)",
                {nr});
            // Living holders refuse the deletion before the user is asked anything.
            if (living > 0) {
                m_dialogs.error(m_words.refusal);
                return false;
            }
            // The question comes only after the holder check, so a deletion that would be refused
            // is never confirmed first.
            if (!m_dialogs.confirmDestructive(m_words.confirmation, frame::UserDialogs::Buttons::OkCancel)) return false;
            if (!m_session.begin()) return false;
            // The affected persons are collected before their holder rows are deleted; afterwards
            // the query would find none.
            const auto affected = m_db.queryRows("SELECT DISTINCT PNr FROM " + holders + " WHERE " + field + " = ?", {nr});
            m_db.execute("DELETE FROM " + holders + " WHERE " + field + " = ?", {nr});
            // The member's "holds any" flag follows its holder rows.
            for (const auto& row : affected)
                m_db.execute("UPDATE MITGLIED SET " + std::string(m_words.memberFlag) + " = EXISTS (SELECT 1 FROM " + holders +
                                 " WHERE PNr = ?) WHERE MNr = ?",
                             {row[0], row[0]});
            // Example of the flag update above: the same PNr fills both placeholders, as holder
            // PNr and MITGLIED key MNr. A person who also holds another entry keeps the flag; one
            // who held only this entry gets false. The entry itself goes last.
            m_entries->remove();
            return true;
        }))
        return false;
    m_changed = true;
    return true;
}

bool CatalogueLogic::ok()
{
    // If the commit fails, m_changed stays set, so close() still asks.
    if (!m_session.commit()) return false;
    m_changed = false;
    return true;
}

void CatalogueLogic::cancel()
{
    m_session.rollback();
    m_changed = false;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // The refresh makes the cursor match the stored rows after the rollback.
        if (m_entries->isOpen()) m_entries->refresh();
        return true;
    });
}

bool CatalogueLogic::close()
{
    // Without changes the transaction is rolled back silently. With changes, the session's close
    // asks the user and saves through ok().
    if (!m_changed) {
        // Nothing to ask about; the transaction must not outlive the window.
        cancel();
        return true;
    }
    return m_session.close([this] { return ok(); });
}

}  // namespace lumo::masterdata
