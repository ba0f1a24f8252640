#include "masterdata/garden_key.h"

#include "datastore/database.h"
#include "datastore/sort_key.h"
#include "datastore/table.h"

#include <QString>

#include <algorithm>

namespace lumo::masterdata {

GardenKey deriveGardenKey(const std::string& input)
{
    // Work on characters, not bytes: "12ä" must keep its whole last letter.
    QString s = QString::fromStdString(input).trimmed();
    GardenKey out;
    if (s.isEmpty()) return out;

    auto isLetter = [](QChar c) { return c.unicode() >= u'A'; };
    if (isLetter(s.back())) {
        qsizetype start = s.size() - 1;
        while (start > 0 && isLetter(s[start - 1])) --start;
        s.truncate(start + 1);
    }
    out.designation = s.toStdString();
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); })) {
        out.error = GardenKeyError::NoDigit;
        return out;
    }
    // A designation without letter ends in a blank before it is padded, so that "12" sorts
    // before "12a"; that blank is not part of the stored key, but it must fit.
    QString padded = isLetter(s.back()) ? s : s + u' ';
    if (padded.size() > kGardenKeyLength) {
        out.error = GardenKeyError::TooLong;
        return out;
    }
    padded.prepend(QString(kGardenKeyLength - padded.size(), u'0'));
    while (padded.endsWith(u' ')) padded.chop(1);
    out.key = padded.toStdString();
    out.valid = true;
    out.error = GardenKeyError::None;
    return out;
}

std::string gardenKeyMessage(GardenKeyError error)
{
    switch (error) {
    case GardenKeyError::None: return {};
    case GardenKeyError::Empty: return "Bitte Gartennummer eingeben!";
    case GardenKeyError::NoDigit: return "Die Gartennummer muss eine Zahl enthalten, z. B. 12 oder 12a!";
    case GardenKeyError::TooLong:
        return "Die Gartennummer ist zu lang: höchstens 9 Ziffern, mit einem Buchstaben am Ende 10 Zeichen!";
    }
    return {};
}

bool findGarden(ds::Table& gardens, const std::string& key)
{
    if (key.empty()) return false;
    std::string bare = key;
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    if (bare.empty() || QString::fromStdString(bare).size() > kGardenKeyLength) return false;
    if (gardens.locate("GNr", ds::Value{bare})) return true;
    if (QString::fromStdString(bare).size() < kGardenKeyLength) return gardens.locate("GNr", ds::Value{bare + " "});
    return false;
}

void refreshGardenLet(ds::Database& db, const std::optional<std::string>& key)
{
    // Let: a tenancy names the key itself, or the key without trailing blanks with at most
    // one blank after it. Only flags that are wrong are written.
    if (!key) {
        // Every garden: each tenancy set is read once for the whole statement, not once per
        // garden (that kept the member window from opening on a club of 100 000).
        const std::string let =
            "(GNr IN (SELECT GNr FROM PAECHTER) OR rtrim(GNr) IN (SELECT rtrim(GNr) FROM PAECHTER "
            "WHERE length(GNr) - length(rtrim(GNr)) <= 1))";
        db.execute("UPDATE GARTEN SET Paechter = " + let + " WHERE coalesce(Paechter, -1) <> " + let);
        return;
    }
    // One garden: its tenancies are found through the index on the tenancy's key, which
    // leads with the sort key (blanks at the end of a key stay at the end of its sort key).
    const std::string sk = ds::sortKeyColumn("GNr");
    const std::string let = "EXISTS (SELECT 1 FROM PAECHTER p WHERE p." + sk + " IN (GARTEN." + sk + ", rtrim(GARTEN." +
                            sk + "), rtrim(GARTEN." + sk + ") || ' ') AND p.GNr IN (GARTEN.GNr, rtrim(GARTEN.GNr), "
                            "rtrim(GARTEN.GNr) || ' '))";
    const GardenKeyMatch garden = matchGardenKey(db, "GNr", *key);
    db.execute("UPDATE GARTEN SET Paechter = " + let + " WHERE coalesce(Paechter, -1) <> " + let + " AND " + garden.sql,
               garden.params);
}

GardenKeyMatch matchGardenKey(ds::Database& db, const std::string& column, const std::string& key)
{
    std::string bare = key;
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    const ds::Value spellings[] = {ds::Value{bare}, ds::Value{bare + " "}};
    return {column + " IN (?, ?) AND " + ds::sortKeyColumn(column) + " IN (?, ?)",
            {spellings[0], spellings[1], db.sortKey(spellings[0]), db.sortKey(spellings[1])}};
}

}  // namespace lumo::masterdata
