#pragma once
// MemberStatusLogic: page "Status" of the member window. Membership (joining, leaving), the
// contribution keys a person may take, the special functions and the award.
//
// MITGLIED.Sonderfunktion and MITGLIED.Auszeichnung follow FUNKTIONSTRAEGER and
// AUSZEICHNUNGSTRAEGER at once in the pending membership; OK recomputes them for every
// person the edit touched. Commands return false when refused (message shown).

#include "frame/form_state.h"
#include "masterdata/member_detail_logic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::masterdata {

class MemberRecords;

struct FunctionRow {
    std::int64_t enr = 0;  // FUNKTIONSTRAEGER.ENr: the handle for remove
    std::int64_t nr = 0;   // SONDERFUNKTION.Nr
    std::string bezeichnung;
};

class MemberStatusLogic {
public:
    explicit MemberStatusLogic(MemberRecords& records) : m_records(records) {}

    bool isMember();
    std::string contributionKeyFilter();                // filter on BEITRAGSSTATUS
    std::vector<ChoiceEntry> contributionKeyChoices();  // the keys offered, in display order
    bool acceptsContributionKey(const std::string& key);
    bool applicationFieldsVisible();                    // BDatum, Bemerkung: only for key "b"
    bool join();   // "Eintreten"
    bool leave();  // "Verlassen"

    std::vector<FunctionRow> functions();
    std::string functionsText();  // "Keine" when the member holds no special function
    static std::string functionsText(const std::vector<FunctionRow>& functions);  // for a list already read
    FunctionChoice functionChoice();
    bool assignFunction(std::int64_t nr);   // OK of the function choice
    bool removeFunction(std::int64_t enr);  // "Aufheben"

    std::vector<ChoiceEntry> awardChoices();
    std::optional<std::int64_t> award();
    bool setAward(std::int64_t nr);  // the award drop-down
    bool removeAward();              // "Löschen"

    // The page's part of the window's state, and its choices (nullopt: not its widget).
    void fill(frame::FormState& s);
    std::optional<bool> choose(const std::string& widget, const std::string& key);

private:
    MemberRecords& m_records;
    std::int64_t m_selectedFunction = 0;  // FUNKTIONSTRAEGER.ENr chosen in the functions list
};

}  // namespace lumo::masterdata
