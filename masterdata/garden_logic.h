#pragma once
// StammGartenPflegenLogic: the logic of the garden window TFStammGartenPflegen
// ("Stammdaten Gärten"). The window binds its grid to gardens(), draws state() and forwards
// every handler here; this class decides, writes and talks to the user through UserDialogs.
//
// Modes
//   Browse    the grid moves freely; "Anlegen", "Löschen", "Pächter", "Kolonie", "Übersicht".
//   Entering  a new garden (createGarden) is pending in the cursor's Insert buffer.
//   Changing  the first change of a field put the current garden into Edit.
//   Both editing modes hold the window's edit session; ok() checks, posts and commits,
//   cancel() drops the buffer and rolls back (a new garden is gone again).
//
// Display mode (the invoices of the billing year exist and are not closed): every change is
// refused with "Anzeigemodus: ..."; the state shows the notice and no field is writable.
// Amounts carry the currency of the billing year.
//
// Input is checked as it is typed into a field: areas are numbers of at least 0, the colony
// a whole number from 0 to 32767, amounts German money, texts within their length. A refused
// input shows its message and changes nothing.

#include "datastore/table.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"
#include "masterdata/garden_lookup.h"
#include "masterdata/list_request.h"
#include "masterdata/number_input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

class StammGartenPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Gärten";
    static constexpr const char* kNewCaption = "Neuer Garten";
    // The edit fields; GNr and GBez are fixed when the garden is created.
    static const std::vector<frame::FieldSpec>& fields();
    // The three choices, as drop-downs: object name and field.
    static constexpr const char* kLivingChoice = "ComboWGBerechnung";
    static constexpr const char* kChargesChoice = "ComboGBerechnung";
    static constexpr const char* kPriceChoice = "ComboPachtpreis";

    enum class Mode { Browse, Entering, Changing };

    StammGartenPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    StammGartenPflegenLogic(const StammGartenPflegenLogic&) = delete;
    StammGartenPflegenLogic& operator=(const StammGartenPflegenLogic&) = delete;

    // Reads the status (display mode with its information, currency of the billing year)
    // and shows the gardens from the first. False: the data could not be read (shown).
    bool open();
    bool displayMode() const { return m_displayMode; }
    const std::string& currency() const { return m_currency; }

    ds::Table& gardens() { return *m_gardens; }
    Mode mode() const { return m_mode; }
    bool editing() const { return m_mode != Mode::Browse; }
    bool hasGarden() const;

    // What the window shows: fields, the tenant and colony beside them, the buttons.
    frame::FormState state();

    // "Anlegen", then OK of "Neuer Garten": derives GBez and GNr from the number, refuses an
    // empty, digitless or too long number and a key that exists, begins the edit session
    // and holds the new garden in Entering. The window then asks for the areas.
    bool createGarden(const std::string& number);

    // A field by its table field name ("Flaeche") or a choice by its object name.
    std::string field(const std::string& name);
    // Numbers may be typed through incomplete texts ("12,"); they are checked by leaveField
    // (the field is left) and ok().
    bool setField(const std::string& name, const std::string& text);
    bool leaveField(const std::string& name);
    bool choose(const std::string& widget, const std::string& key);

    bool ok();      // the three refusals, then post and commit
    void cancel();  // "Abbrechen"
    // The window closes: asks "Wollen Sie die Änderungen speichern?" while editing; false
    // keeps it open.
    bool close();

    // "Löschen": refused when let or carrying a meter; asks "Garten wirklich löschen?".
    bool deleteGarden();

    // "Pächter" and "Kolonie" refuse while a garden is entered or changed.
    bool lookupAllowed();
    std::unique_ptr<TenantLookup> tenantLookup();   // nullptr when refused or unreadable
    std::unique_ptr<ColonyLookup> colonyLookup();
    // OK of a lookup: the grid moves to that garden.
    bool gotoGarden(const std::string& key);

    // "Übersicht": all gardens ("Gärten") or the free ones ("Freie Gärten").
    static ListRequest overview(bool freeOnly);

private:
    bool refuseChange();
    // The first change begins the edit of the current garden (mode Changing).
    bool write(const std::string& name, const ds::Value& value);
    bool write(const std::string& name, const std::function<void(ds::Field)>& set);
    static NumberParser parser(const std::string& field);  // empty for text fields

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_gardens;
    frame::EditSession m_session;
    TypedNumbers m_typed;
    Mode m_mode = Mode::Browse;
    bool m_displayMode = false;
    std::string m_displayModeText;  // why: created, or a creation run that did not end
    std::string m_currency = "€";
};

}  // namespace lumo::masterdata
