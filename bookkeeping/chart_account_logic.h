#pragma once
// The dialogs of the chart-of-accounts window:
//   BuchStammKPlanKEinLogic        "Kontendefinition hinzufügen" (TFBuchStammKPlanKEin)
//   BuchStammKPlanKNeuLogic        "Neues Konto"                 (TFBuchStammKPlanKNeu)
//   BuchStammKPlanKAendernLogic    "Kontendefinition ändern"     (TFBuchStammKPlanKAendern)
//   BuchStammKPlanTextAendernLogic "Kontenplan: Kontenbeschriftung ändern" (TFBuchStammKPlanTextAendern)
// The tax choice ("Steuerabzug") is chart_tax_logic.h.
//
// Statement items. Groups are browsed by the statement item they are reported under: asset
// items (VERMOEGENSPOSTEN, "Bilanzkonten") for balance groups, result items (ERGEBNISPOSTEN,
// "Erfolgskonten") for result groups. Items are numbered by the first account they cover, so
// typing an account number into "EditPostenNr" finds the item that holds it.
//
// Every account is created through TFTabFunc::createAccountFromGroup, each in its own
// transaction; a refusal or failure shows its message and stores nothing.
//
// Widgets of both add dialogs: RadioBilanzkonten, RadioErfolgskonten, LabelPosten
// ("Vermögensposten"/"Ergebnisposten"), EditPostenNr, ListPosten, ListGruppen,
// ButtonUebernehmen; "Neues Konto" adds PanelGruppen, EditKontoNr, EditBezeichnung and the
// tax panel.

#include "accounts/chart.h"
#include "bookkeeping/chart_tax_logic.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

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
struct AccountFromGroup;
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

// The fields the dialogs declare once.
extern const frame::FieldSpec kFieldKontoNr;        // "Neues Konto": EditKontoNr
extern const frame::FieldSpec kFieldBezeichnung;    // account name: EditBezeichnung

// The item and group lists both add dialogs browse.
class GroupBrowser {
public:
    virtual ~GroupBrowser() = default;
    void setKind(ItemKind kind);
    ItemKind kind() const { return m_kind; }
    const std::vector<StatementItem>& items() const { return m_items; }
    int itemIndex() const { return m_item; }
    void selectItem(int index);
    // Typing into EditPostenNr: returns the text the field keeps ("" when not a number) and
    // moves to the item that holds that number.
    std::string positionItem(const std::string& text);
    // The groups the dialog offers for the current item.
    const std::vector<AccountGroup>& groups() const { return m_groups; }
    // The group chosen by its key (Kgr); false when not offered.
    bool selectGroup(std::int64_t kgr);
    const AccountGroup* currentGroup() const;

protected:
    GroupBrowser(frame::TFTabFunc& tf, int year, bool (*offered)(const AccountGroup&));
    // Creates the account in its own transaction; says "Kontendefinition wird übernommen" or
    // why it failed.
    bool create(const AccountGroup& group, const frame::AccountFromGroup& account);
    virtual void groupChanged() {}
    void drawBrowser(frame::FormState& s) const;

    frame::TFTabFunc& m_tf;
    int m_year;
    std::int64_t m_created = 0;

private:
    void loadGroups();

    bool (*m_offered)(const AccountGroup&);
    ItemKind m_kind = ItemKind::Balance;
    std::vector<StatementItem> m_items;
    int m_item = -1;
    std::vector<AccountGroup> m_groups;
    int m_group = -1;
    std::string m_itemText;
};

// Offers the fixed groups with usage "f" or "t".
class BuchStammKPlanKEinLogic : public GroupBrowser {
public:
    // year: the year the chart window shows.
    BuchStammKPlanKEinLogic(frame::TFTabFunc& tf, int year);

    // "Kontendefinition übernehmen": the account of the current group for the year. A group
    // with a tax kind asks for the tax key (the "Steuerabzug" dialog) through askTax.
    using AskTax = std::function<TaxChoice(const AccountGroup&)>;
    bool takeOver(const AskTax& askTax);
    // IKNr of the account created last, 0 before.
    std::int64_t createdIknr() const { return m_created; }

    frame::FormState state() const;
};

// Offers the maintainable groups with usage "f"; the group panel is enabled only when the
// item has one.
class BuchStammKPlanKNeuLogic : public GroupBrowser {
public:
    BuchStammKPlanKNeuLogic(frame::TFTabFunc& tf, int year);

    const std::string& number() const { return m_number; }
    void setNumber(const std::string& text) { m_number = text; }
    void setName(const std::string& text) { m_name = text; }
    BuchStammKPlanSteuerLogic& tax() { return m_tax; }

    // Leaving the number field: empty, not a number, outside the group's range (the number is
    // then reset to Anfangskonto) or already used in the year: message, false.
    bool leaveNumber();
    // "Übernehmen": checks again, then creates the account with the name and the tax choice;
    // afterwards the dialog is ready for the next account (number preset, name empty).
    bool takeOver();
    std::int64_t createdIknr() const { return m_created; }

    frame::FormState state() const;

private:
    void groupChanged() override;
    bool checkNumber(std::int64_t& knr);

    std::string m_number;
    std::string m_name;
    BuchStammKPlanSteuerLogic m_tax;
};

// The account IKNr as both change dialogs edit it.
class AccountEdit {
public:
    AccountEdit(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr);
    virtual ~AccountEdit() = default;

    bool load();
    const std::string& name() const { return m_name; }
    std::int64_t knr() const { return m_knr; }
    void setName(const std::string& text) { m_name = text; }

protected:
    // Writes the name (and the tax choice when given) in one transaction.
    bool write(const TaxChoice* tax);
    virtual void loaded() {}

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::int64_t m_iknr;
    std::int64_t m_knr = 0;
    std::string m_name;
    TaxChoice m_stored;
    std::optional<AccountGroup> m_group;
};

// Name, tax key and automatic mode of a maintainable account; the tax panel only when its
// group has a tax kind. "OK" with an empty name is refused.
class BuchStammKPlanKAendernLogic : public AccountEdit {
public:
    BuchStammKPlanKAendernLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr);

    BuchStammKPlanSteuerLogic& tax() { return m_tax; }
    bool ok();
    frame::FormState state() const;

private:
    void loaded() override;
    BuchStammKPlanSteuerLogic m_tax;
};

// Only the name of a fixed account ("Konto Nr.: " + number); an empty name is refused with
// "Bitte Kontenbezeichnung eintragen!".
class BuchStammKPlanTextAendernLogic : public AccountEdit {
public:
    using AccountEdit::AccountEdit;
    bool ok();
    frame::FormState state() const;
};

}  // namespace lumo::bookkeeping
