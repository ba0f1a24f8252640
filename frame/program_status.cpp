#include "frame/program_status.h"

#include "datastore/database.h"
#include "datastore/money.h"
#include "datastore/schema_sql.h"
#include "datastore/sort_key.h"
#include "datastore/table.h"

namespace lumo::frame {

std::string unfinishedRunQuery()
{
    return "SELECT count(*) FROM (SELECT 1 FROM JAHRESRECHNUNG WHERE " + ds::indexConditionSql("JAHRESRECHNUNG", "iUnposted") +
           " AND Rechnungsjahr_sortkey = " + ds::sortKeyExpression("?1") + " AND Rechnungsjahr = ?1 LIMIT 1)";
}

std::optional<ProgramStatus> readProgramStatus(ds::Database& db)
{
    ds::Table t(db, "PROGRAMMSTATUS");
    t.open();
    if (!t.hasRecord()) return std::nullopt;
    ProgramStatus s;
    s.Kalenderjahr = static_cast<int>(t.field("Kalenderjahr").asInteger());
    s.Jahresrechnung = static_cast<int>(t.field("Jahresrechnung").asInteger());
    s.JErstellung = static_cast<int>(t.field("JErstellung").asInteger());
    s.Jahresabschluss = static_cast<int>(t.field("Jahresabschluss").asInteger());
    s.SDatum = t.field("SDatum").asIso();
    s.SZeit = t.field("SZeit").asIso();
    s.SOrdner = t.field("SOrdner").asString();
    s.ResText = t.field("ResText").asString();
    // A run posts every invoice it creates: an unposted one was left by a run that did not end,
    // while creating (the year not marked created) or while posting.
    if (db.hasTable("JAHRESRECHNUNG"))
        // Through the index of the unposted invoices, which is empty once every run has ended:
        // the status is read whenever a window opens, and the year index alone would read every
        // invoice of the year each time.
        s.unfinishedRun = db.queryInt(unfinishedRunQuery(), {ds::Value{std::to_string(s.Jahresrechnung)}}) > 0;
    return s;
}

std::string displayModeText(const ProgramStatus& status)
{
    return status.unfinishedRun ? std::string("Anzeigemodus: ") + kUnfinishedRunText : std::string(kAnzeigemodusText);
}

void writeProgramStatus(ds::Database& db, const ProgramStatus& s)
{
    ds::Table t(db, "PROGRAMMSTATUS");
    t.open();
    if (t.hasRecord())
        t.edit();
    else
        t.insert();
    t.field("Kalenderjahr").setInteger(s.Kalenderjahr);
    t.field("Jahresrechnung").setInteger(s.Jahresrechnung);
    t.field("JErstellung").setInteger(s.JErstellung);
    t.field("Jahresabschluss").setInteger(s.Jahresabschluss);
    // An empty date or time stays empty rather than becoming an empty text.
    if (s.SDatum.empty()) t.field("SDatum").clear(); else t.field("SDatum").setIso(s.SDatum);
    if (s.SZeit.empty()) t.field("SZeit").clear(); else t.field("SZeit").setIso(s.SZeit);
    t.field("SOrdner").setString(s.SOrdner);
    t.field("ResText").setString(s.ResText);
    t.post();
}

std::string currencyForYear(int year)
{
    return ds::currencySign(year);
}

namespace {
std::string& currencySetting()
{
    static std::string sign = "€";
    return sign;
}
}  // namespace

const std::string& currentCurrencySign()
{
    return currencySetting();
}

void setCurrencySign(const std::string& sign)
{
    currencySetting() = sign;
}

void setCurrencyForYear(int year)
{
    setCurrencySign(currencyForYear(year));
}

}  // namespace lumo::frame
