#pragma once
// The invoice item list of a billing year ("Rechnungsposten" -> "Anzeigen" of the billing
// window): the report "RvP_RPosten.rav" of the report folder over the items of the year
// (connection RvTC_RPosten, in item order) and the accounts (RvTC_Konto), with the
// parameters "P_Jahr" and "P_Vereinsname", as a preview of 800 x 800 at 90 %.

#include "printing/print_procedure.h"

namespace lumo::ds {
class Database;
}

namespace lumo::billing::ui {

inline constexpr const char* kItemListProjectFile = "\\RvP_RPosten.rav";
inline constexpr const char* kItemListPreviewTitle = "Vorschau Rechnungsposten";

// Engine errors, a missing or faulty layout come back as a failed result with a German message.
print::ReportResult Rechnungsposten_Vorschau(ds::Database& db, const QString& installationFolder,
                                             print::ReportOutput& output, int year);

}  // namespace lumo::billing::ui
