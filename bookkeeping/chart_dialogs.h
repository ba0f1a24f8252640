#pragma once
// The dialogs of the chart-of-accounts window:
//   AddFixedAccountLogic   "Kontendefinition hinzufügen" (TFBuchStammKPlanKEin)
//   NewAccountLogic        "Neues Konto"                 (TFBuchStammKPlanKNeu)
//   TaxChoice / rules      "Steuerabzug"                 (TFBuchStammKPlanSteuer) and the tax panels
//   ChangeAccountLogic     "Kontendefinition ändern"     (TFBuchStammKPlanKAendern) and
//                          "Kontenplan: Kontenbeschriftung ändern" (TFBuchStammKPlanTextAendern)
//
// Statement items. Groups are browsed by the statement item they are reported under: asset
// items (VERMOEGENSPOSTEN, "Bilanzkonten") for balance groups, result items (ERGEBNISPOSTEN,
// "Erfolgskonten") for result groups. Items are numbered by the first account they cover, so
// typing an account number finds the item that holds it.
//
// Every account is created through TFTabFunc::Konto_aus_Gruppe_anlegen, each in its own
// transaction; a refusal or failure shows its message and stores nothing.

#include "bookkeeping/chart.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
struct KontoAusGruppe;
}

namespace lumo::bookkeeping {

enum class ItemKind { Balance, Result };  // "Bilanzkonten" / "Erfolgskonten"

struct StatementItem {
    std::int64_t nr = 0;
    std::string bezeichnung;
};

std::vector<StatementItem> statementItems(ds::Database& db, ItemKind kind);
// The index of the item an account number belongs to: the last item whose number is not
// greater than `number` (the first item when all are greater); -1 without items.
int itemIndexFor(const std::vector<StatementItem>& items, std::int64_t number);

// The tax key and the automatic mode chosen for an account.
struct TaxChoice {
    std::string key = "0";
    bool automatic = false;
};
// "Automatisch" only with a key other than "0": ticking it under "0" unticks it, choosing "0"
// clears it. A group without tax kind keeps key "0".
TaxChoice normalizedTaxChoice(const AccountGroup& group, TaxChoice choice);

// The item and group lists both add dialogs browse: the groups of the chosen item that the
// dialog offers.
class GroupBrowser {
public:
    void setKind(ItemKind kind);
    ItemKind kind() const { return m_kind; }
    const std::vector<StatementItem>& items() const { return m_items; }
    std::vector<AccountGroup> groupsOf(int itemIndex) const;

protected:
    GroupBrowser(frame::TFTabFunc& tf, int year, bool (*offered)(const AccountGroup&));
    // Creates the account in its own transaction; says "Kontendefinition wird übernommen" or
    // why it failed.
    bool create(const AccountGroup& group, const frame::KontoAusGruppe& account);

    frame::TFTabFunc& m_tf;
    int m_year;
    std::int64_t m_created = 0;

private:
    bool (*m_offered)(const AccountGroup&);
    ItemKind m_kind = ItemKind::Balance;
    std::vector<StatementItem> m_items;
};

// Offers the fixed groups with usage "f" or "t".
class AddFixedAccountLogic : public GroupBrowser {
public:
    // year: the year the chart window shows.
    AddFixedAccountLogic(frame::TFTabFunc& tf, int year);

    // "Kontendefinition übernehmen": the account of the fixed group for the year. A group with
    // a tax kind asks for the tax key through askTax before the account is stored.
    using AskTax = std::function<TaxChoice(const AccountGroup&)>;
    bool takeOver(const AccountGroup& group, const AskTax& askTax);
    // IKNr of the account created last, 0 before.
    std::int64_t createdIknr() const { return m_created; }
};

// Offers the maintainable groups with usage "f"; the group panel is enabled only when the
// item has one.
class NewAccountLogic : public GroupBrowser {
public:
    NewAccountLogic(frame::TFTabFunc& tf, int year);

    // Choosing a group presets the number to its Anfangskonto.
    void selectGroup(const AccountGroup& group);
    const std::optional<AccountGroup>& group() const { return m_group; }
    const std::string& number() const { return m_number; }
    void setNumber(const std::string& text) { m_number = text; }

    // Leaving the number field: empty, not a number, outside the group's range (the number is
    // then reset to Anfangskonto) or already used in the year: message, false.
    bool leaveNumber();
    // "Übernehmen": checks again, then creates the account (name, tax choice); afterwards the
    // dialog is ready for the next account.
    bool takeOver(const std::string& name, TaxChoice tax);
    std::int64_t createdIknr() const { return m_created; }

private:
    bool checkNumber(std::int64_t& knr);

    std::optional<AccountGroup> m_group;
    std::string m_number;
};

// "Kontendefinition ändern" and "Kontenplan: Kontenbeschriftung ändern" on the account IKNr.
class ChangeAccountLogic {
public:
    ChangeAccountLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr);

    bool load();
    const std::string& name() const { return m_name; }
    const TaxChoice& tax() const { return m_tax; }
    std::int64_t knr() const { return m_knr; }
    const std::optional<AccountGroup>& group() const { return m_group; }
    // The tax panel is shown only when the group has a tax kind.
    bool taxPanelVisible() const { return m_group && m_group->allowsTax(); }

    // Full change: name, tax key, automatic mode. An empty name is refused.
    bool save(const std::string& name, TaxChoice tax);
    // Name only: an empty name is refused with "Bitte Kontenbezeichnung eintragen!".
    bool saveName(const std::string& name);

private:
    bool write(const std::string& name, const TaxChoice* tax);

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::int64_t m_iknr;
    std::int64_t m_knr = 0;
    std::string m_name;
    TaxChoice m_tax;
    std::optional<AccountGroup> m_group;
};

}  // namespace lumo::bookkeeping
