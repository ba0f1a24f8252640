#pragma once
// Logic of the seven sub-windows of the member window. Each dialog only chooses or collects;
// the member window (StammMitgliedPflegenLogic) applies the result inside its edit transaction:
//
//   window                       caption                          logic          applied by
//   TFStammMitgliedPartner       "Mitglieder: Partnerauswahl"     PartnerChoice  assignPartner(chosenPnr())
//   TFStammMitgliedKind          "Stammdaten: Kind zuordnen"      ChildChoice    assignChild(chosenKindNr(), text)
//   TFStammMitgliedKindBez       "Beziehung vom Kind zu"          ChildRelationText (the text above)
//   TFStammMitgliedKindNeu       "Kind: Neuen Datensatz anlegen"  NewChild       addNewChild(form)
//   TFStammMitgliedKindPflegen   "Stammdaten Kind"                ChildEdit      saveChild(form)
//   TFStammMitgliedFunktion      "Sonderfunktion"                 FunctionChoice assignFunction(chosenNr())
//   TFStammMitgliedGNr           "Freie Gärten"                   FreeGardens    assignGarden(chosenKey())
//
// The choices own a cursor that the choice dialog (frame/ui/choice_dialog.h) binds to; the
// current record is the choice. Their constructors throw ds::DbError when their tables
// cannot be read. The child forms declare their fields once (childFields()).

#include "datastore/table.h"
#include "frame/date_text.h"
#include "frame/field_input.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

struct ChoiceEntry {
    std::string key;   // stored value (key letter or number as text)
    std::string text;  // shown text
};

// Partner choice: persons not deleted, without partner, not the person itself, of the chosen
// sex; ordered by name and first name, searched by surname.
class PartnerChoice {
public:
    static constexpr const char* kCaption = "Mitglieder: Partnerauswahl";

    // ownSex: the person's "Geschlecht"; the choice is preset to the opposite sex.
    PartnerChoice(ds::Database& db, std::int64_t pnr, const std::string& ownSex);

    ds::Table& candidates() { return *m_persons; }
    // "w" ("weiblich") or "m" ("männlich").
    const std::string& sex() const { return m_sex; }
    void setSex(const std::string& sex);
    bool search(const std::string& surname);
    // OK is possible only when the list is not empty.
    bool canChoose();
    std::optional<std::int64_t> chosenPnr();

private:
    void applyFilter();
    std::int64_t m_pnr;
    std::string m_sex;
    std::unique_ptr<ds::Table> m_persons;
};

// Child choice: the children not yet related to the person. Opening marks every child's RNr
// (1 = related to this person, 0 = not) and shows "RNr = 0".
class ChildChoice {
public:
    static constexpr const char* kCaption = "Stammdaten: Kind zuordnen";

    ChildChoice(ds::Database& db, std::int64_t pnr);

    ds::Table& children() { return *m_children; }
    void orderByFirstName(bool on);  // false: by name and first name
    bool search(const std::string& surname);
    bool canChoose();
    std::optional<std::int64_t> chosenKindNr();

private:
    std::unique_ptr<ds::Table> m_children;
    bool m_byFirstName = false;
};

// The relation text asked after a child was chosen (BEZIEHUNG.Bezeichnung, 30 characters).
class ChildRelationText {
public:
    static constexpr const char* kCaption = "Beziehung vom Kind zu";
    explicit ChildRelationText(std::string personName) : m_person(std::move(personName)) {}
    // The person the relation is seen from ("Vorname Name"), for a label beside the caption.
    const std::string& person() const { return m_person; }
    bool setText(const std::string& text, frame::UserDialogs& dialogs);
    const std::string& text() const { return m_text; }

private:
    std::string m_person;
    std::string m_text;
};

// The data of a child and of its relation to the person, as the two child forms edit them.
struct ChildData {
    std::int64_t kindNr = 0;
    std::string name, vorname, gebDat;
    std::string geschlecht = "w";
    std::string text;         // KIND.Text
    std::string bezeichnung;  // BEZIEHUNG.Bezeichnung
};

// The fields of the child forms: "Name", "Vorname", "GebDat", "Text" (KIND) and
// "Bezeichnung" (BEZIEHUNG), in the order of the form; "Geschlecht" has its radio buttons.
const std::vector<frame::FieldSpec>& childFields();
const frame::FieldSpec& childFieldSpec(const std::string& name);

class ChildForm {
public:
    explicit ChildForm(frame::UserDialogs& dialogs) : m_dialogs(dialogs) {}
    virtual ~ChildForm() = default;

    const ChildData& data() const { return m_data; }
    std::string field(const std::string& name) const;
    // Refuses an overlong text with a message; the field keeps its value.
    bool setField(const std::string& name, const std::string& text);
    // Check when a field is left: the date of birth goes through CheckDateText.
    bool leaveField(const std::string& name);
    // OK: name and first name required; an invalid date of birth is cleared.
    bool validate();

protected:
    frame::UserDialogs& m_dialogs;
    ChildData m_data;
};

// New child: draws the child number when it opens.
class NewChild : public ChildForm {
public:
    static constexpr const char* kCaption = "Kind: Neuen Datensatz anlegen";
    NewChild(ds::Database& db, frame::UserDialogs& dialogs);
    // Draws KindNr; "Fehler: Neueingabe nicht möglich!" and false when none can be drawn.
    bool start();

private:
    ds::Database& m_db;
};

// Child data: the current child and the text of its relation (BEZIEHUNG.ENr) to the person.
class ChildEdit : public ChildForm {
public:
    static constexpr const char* kCaption = "Stammdaten Kind";
    ChildEdit(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t relationEnr);
    bool loaded() const { return m_loaded; }
    std::int64_t relationEnr() const { return m_enr; }

private:
    std::int64_t m_enr;
    bool m_loaded = false;
};

// Special functions the member does not hold yet, ordered by number.
class FunctionChoice {
public:
    static constexpr const char* kCaption = "Sonderfunktion";
    FunctionChoice(ds::Database& db, std::int64_t pnr);
    ds::Table& functions() { return *m_functions; }
    bool canChoose() { return !m_functions->isEmpty(); }
    std::optional<std::int64_t> chosenNr();

private:
    std::unique_ptr<ds::Table> m_functions;
};

// Free gardens (GARTEN.Paechter false), ordered by key; the member's current garden counts as
// free while it is being changed.
class FreeGardens {
public:
    static constexpr const char* kCaption = "Freie Gärten";
    FreeGardens(ds::Database& db, const std::string& currentKey);
    // Refuses to show an empty list: "Es sind noch keine Gärten eingerichtet!" when there are
    // no gardens, "Es ist kein Garten mehr frei!" when none is free.
    bool open(frame::UserDialogs& dialogs);
    ds::Table& gardens() { return *m_gardens; }
    std::optional<std::string> chosenKey();

private:
    std::string m_current;
    std::unique_ptr<ds::Table> m_gardens;
};

}  // namespace lumo::masterdata
