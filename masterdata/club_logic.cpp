/*
 * Edits the single VEREIN record through one cursor that the edit session tracks. kFields lists
 * each text field with its spec, group and length limit. setField finds a field by table or widget
 * name, checks the length and, for fields with a mask, that only digits are used; then it begins
 * the record edit and writes the text. state() fills every widget from the record, or with empty
 * text when there is none.
 */
#include "masterdata/club_logic.h"

#include "datastore/field_convert.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/record_edit.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

// A mask such as "00000" marks a digits-only field. maxLength counts characters, so PLZ takes at
// most 5 digits.
const std::vector<ClubField> kFields = {
    {{"VEREIN", "Name", "EditName", "&Name:", frame::FieldCheck::None, nullptr, nullptr,
      "Vereinsname, erscheint in Rechnungen, Tabellenüberschriften"},
     "Anschrift", 80},
    {{"VEREIN", "Strasse", "EditStrasse", "&Strasse:"}, "Anschrift", 40},
    {{"VEREIN", "PLZ", "EditPLZ", "&PLZ:", frame::FieldCheck::None, nullptr, "00000"}, "Anschrift", 5},
    {{"VEREIN", "Ort", "EditOrt", "O&rt:"}, "Anschrift", 40},
    {{"VEREIN", "Bankname", "EditBankname", "&Bankname:"}, "Bankverbindung", 27},
    {{"VEREIN", "BLZ", "EditBLZ", "B&LZ:", frame::FieldCheck::None, nullptr, "00000000"}, "Bankverbindung", 8},
    {{"VEREIN", "Kontonr", "EditKontonr", "&Kontonummer:", frame::FieldCheck::None, nullptr, "0000000000"},
     "Bankverbindung", 10},
    {{"VEREIN", "Kurzname", "EditKurzname", "&Vereinsname:", frame::FieldCheck::None, nullptr, nullptr,
      "Kundenname des Vereins für den Zahlungsverkehr mit der Bank (max. 27 Zeichen)"},
     "Bankverbindung", 27},
    {{"VEREIN", "Absender", "EditAbsender", "&Absender:", frame::FieldCheck::None, nullptr, nullptr,
      "Absenderzeile über der Anschrift im Rechnungsdruck"},
     "Rechnungsdruck", 100},
};

const ClubField* find(const std::string& name)
{
    auto it = std::find_if(kFields.begin(), kFields.end(),
                           [&](const ClubField& f) { return name == f.spec.field || name == f.spec.widget; });
    // An unknown name gives nullptr, and setField then refuses.
    return it == kFields.end() ? nullptr : &*it;
}

}  // namespace

const std::vector<ClubField>& StammVereinPflegenLogic::fields() { return kFields; }

StammVereinPflegenLogic::StammVereinPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_dialogs(dialogs), m_club(std::make_unique<ds::Table>(db, "VEREIN")), m_session(db, dialogs)
{
    m_session.track(*m_club);
}

bool StammVereinPflegenLogic::open()
{
    return frame::runGuarded(m_club->database(), {.dialogs = &m_dialogs}, [&] {
        if (!m_club->isOpen()) m_club->open();
        m_club->first();
        return true;
    });
}

frame::FormState StammVereinPflegenLogic::state()
{
    frame::FormState s;
    for (const auto& f : kFields) s.setText(f.spec.widget, field(f.spec.field));
    s.setText(kHeadingFlag, flag() ? "1" : "0");
    return s;
}

bool StammVereinPflegenLogic::hasRecord() const
{
    // A pending record counts, so values in a record not yet posted are still shown.
    const bool pending = m_club->isPending();
    return m_club->isOpen() && (m_club->hasRecord() || pending);
}

std::string StammVereinPflegenLogic::field(const std::string& name)
{
    return hasRecord() ? m_club->field(name).asString() : std::string();
}

bool StammVereinPflegenLogic::flag() { return hasRecord() && m_club->field("Jahresrechnungskopf").asBool(); }

bool StammVereinPflegenLogic::setField(const std::string& name, const std::string& text)
{
    const ClubField* f = find(name);
    if (!f) return false;
    // Unchanged text succeeds without beginning the session, so leaving a field without a change
    // opens no transaction.
    if (text == field(f->spec.field)) return true;
    const std::string caption = frame::fieldCaption(f->spec);
    // Length is counted in UTF-8 characters, so an umlaut counts once. Example: a Bankname of 28
    // characters is refused with the too-long message.
    if (static_cast<int>(ds::utf8Length(text)) > f->maxLength) {
        m_dialogs.error(frame::tooLongMessage(caption, f->maxLength));
        return false;
    }
    // Masked fields take digits only. Empty text passes, because all_of over no characters is
    // true.
    if (f->spec.mask && !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        m_dialogs.error("Im Feld „" + caption + "“ sind nur Ziffern möglich.");
        return false;
    }
    return beginRecordEdit(m_session, *m_club, m_dialogs, true) &&
           frame::writeText(*m_club, f->spec.field, text, m_dialogs, caption);
}

bool StammVereinPflegenLogic::setFlag(bool on)
{
    // As in setField: an unchanged flag does not begin the session.
    if (on == flag()) return true;
    if (!beginRecordEdit(m_session, *m_club, m_dialogs, true)) return false;
    return frame::runGuarded(m_club->database(), {.dialogs = &m_dialogs}, [&] {
        m_club->field("Jahresrechnungskopf").setBool(on);
        return true;
    });
}

}  // namespace lumo::masterdata
