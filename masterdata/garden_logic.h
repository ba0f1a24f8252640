#pragma once
// StammGartenPflegenLogic: the logic of the garden window TFStammGartenPflegen
// ("Stammdaten Gärten"). The window binds its grid to gardens() and forwards every handler
// here; this class decides, writes and talks to the user through UserDialogs.
//
// Modes
//   Browse    the grid moves freely; "Anlegen", "Löschen", "Pächter", "Kolonie", "Übersicht".
//   Entering  a new garden (createGarden) is pending in the cursor's Insert buffer.
//   Changing  the first change of a field put the current garden into Edit.
//   Both editing modes hold the window's transaction; ok() checks, posts and commits,
//   cancel() drops the buffer and rolls back (a new garden is gone again).
//
// Display mode (the invoices of the billing year exist and are not closed): every change is
// refused with "Anzeigemodus: ...". Amounts are shown with the currency of the billing year.
//
// Input is checked as it is typed into a field: areas are numbers of at least 0, the colony
// a whole number from 0 to 32767, amounts German money, texts within their length. A refused
// input shows its message and changes nothing.

#include "datastore/table.h"
#include "masterdata/garden_lookup.h"
#include "masterdata/list_request.h"
#include "masterdata/window_transaction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

// Beside the grid: the tenant and the colony's name of the current garden.
struct GardenSide {
    std::string tenantName, tenantVorname;
    std::string colonyText;
};

class StammGartenPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Gärten";
    static constexpr const char* kNewCaption = "Neuer Garten";
    // Fields the window edits; GNr and GBez are fixed when the garden is created.
    static const std::vector<std::string>& editableFields();

    enum class Mode { Browse, Entering, Changing };

    StammGartenPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~StammGartenPflegenLogic();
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
    bool canCreate() const { return !m_displayMode && !editing(); }
    bool canDelete() const { return canCreate() && hasGarden(); }

    // "Anlegen", then OK of "Neuer Garten": derives GBez and GNr from the number, refuses an
    // empty, digitless or too long number and a key that exists, starts the transaction and
    // holds the new garden in Entering. The window then asks for the areas.
    bool createGarden(const std::string& number);

    std::string field(const std::string& name);  // display text ("" when empty)
    bool setField(const std::string& name, const std::string& text);
    GardenSide side();

    bool ok();      // the three refusals, then post and commit
    void cancel();  // "Abbrechen"
    // The window closes: asks "Wollen Sie die Änderungen speichern?" while editing; false
    // keeps it open (Ja, but OK refused).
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
    bool reportError(const ds::DbError& e);

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    WindowTransaction m_tx;
    std::unique_ptr<ds::Table> m_gardens;
    Mode m_mode = Mode::Browse;
    bool m_displayMode = false;
    std::string m_currency = "€";
};

}  // namespace lumo::masterdata
