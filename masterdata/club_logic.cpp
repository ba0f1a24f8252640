#include "masterdata/club_logic.h"

#include "datastore/field_convert.h"
#include "frame/user_dialogs.h"
#include "masterdata/engine_error.h"
#include "masterdata/field_input.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

const std::vector<ClubField> kFields = {
    {"Name", "Name", "Anschrift", 80, false, "Vereinsname, erscheint in Rechnungen, Tabellenüberschriften"},
    {"Strasse", "Strasse", "Anschrift", 40, false, nullptr},
    {"PLZ", "PLZ", "Anschrift", 5, true, nullptr},
    {"Ort", "Ort", "Anschrift", 40, false, nullptr},
    {"Bankname", "Bankname", "Bankverbindung", 27, false, nullptr},
    {"BLZ", "BLZ", "Bankverbindung", 8, true, nullptr},
    {"Kontonr", "Kontonummer", "Bankverbindung", 10, true, nullptr},
    {"Kurzname", "Vereinsname", "Bankverbindung", 27, false,
     "Kundenname des Vereins für den Zahlungsverkehr mit der Bank (max. 27 Zeichen)"},
    {"Absender", "Absender", "Rechnungsdruck", 100, false, "Absenderzeile über der Anschrift im Rechnungsdruck"},
};

const ClubField* find(const std::string& name)
{
    auto it = std::find_if(kFields.begin(), kFields.end(), [&](const ClubField& f) { return name == f.field; });
    return it == kFields.end() ? nullptr : &*it;
}

}  // namespace

const std::vector<ClubField>& StammVereinPflegenLogic::fields() { return kFields; }

StammVereinPflegenLogic::StammVereinPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_dialogs(dialogs), m_club(std::make_unique<ds::Table>(db, "VEREIN")), m_edit(*m_club, dialogs)
{
}

bool StammVereinPflegenLogic::open()
{
    try {
        if (!m_club->isOpen()) m_club->open();
        m_club->first();
    } catch (const ds::DbError& e) {
        return showEngineError(m_dialogs, e);
    }
    return true;
}

std::string StammVereinPflegenLogic::field(const std::string& name)
{
    if (!m_club->isOpen() || (!m_club->hasRecord() && !m_edit.pending())) return {};
    return m_club->field(name).asString();
}

bool StammVereinPflegenLogic::flag()
{
    if (!m_club->isOpen() || (!m_club->hasRecord() && !m_edit.pending())) return false;
    return m_club->field("Jahresrechnungskopf").asBool();
}

bool StammVereinPflegenLogic::setField(const std::string& name, const std::string& text)
{
    const ClubField* f = find(name);
    if (!f) return false;
    if (text == field(name)) return true;
    if (static_cast<int>(ds::utf8Length(text)) > f->maxLength) {
        m_dialogs.error(tooLongMessage(f->maxLength));
        return false;
    }
    if (f->digitsOnly && !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        m_dialogs.error(std::string("Im Feld \"") + f->label + "\" sind nur Ziffern möglich.");
        return false;
    }
    try {
        return m_edit.begin(true) && writeText(*m_club, name, text, m_dialogs);
    } catch (const ds::DbError& e) {
        return showEngineError(m_dialogs, e);
    }
}

bool StammVereinPflegenLogic::setFlag(bool on)
{
    if (on == flag()) return true;
    try {
        if (!m_edit.begin(true)) return false;
        m_club->field("Jahresrechnungskopf").setBool(on);
    } catch (const ds::DbError& e) {
        return showEngineError(m_dialogs, e);
    }
    return true;
}

}  // namespace lumo::masterdata
