#include "lists/print_order.h"

#include "datastore/database.h"
#include "datastore/sort_key.h"

namespace lumo::lists {

std::int64_t numberInNameOrder(ds::Database& db, const std::string& selection, const std::vector<ds::Value>& params)
{
    db.execute("UPDATE PERSON SET RNr = 0 WHERE RNr IS NULL OR RNr <> 0");
    // The order of the index iNameVorname: sort key first, the text itself between equal keys.
    const std::string order = ds::sortKeyColumn("Name") + ", Name, " + ds::sortKeyColumn("Vorname") + ", Vorname, PNr";
    return db.execute("UPDATE PERSON SET RNr = o.n FROM (SELECT PNr AS p, row_number() OVER (ORDER BY " + order +
                          ") AS n FROM PERSON WHERE PNr IN (" + selection + ")) AS o WHERE PERSON.PNr = o.p",
                      params);
}

}  // namespace lumo::lists
