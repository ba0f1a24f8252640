/*
 * Builds a preview of the invoice items of one year. It opens the year's items in item order, the
 * accounts and the club table, and hands the first two to the print procedure as named
 * connections. It sets the year and the club's name as parameters and runs the preview. A database
 * error on the way becomes a failed result carrying its message.
 */
#include "billing/ui/item_list_print.h"

#include "datastore/db_error.h"
#include "datastore/table.h"
#include "printing/module_tables.h"

namespace lumo::billing::ui {

print::ReportResult Rechnungsposten_Vorschau(ds::Database& db, const QString& installationFolder,
                                             print::ReportOutput& output, int year)
{
    try {
        ds::Table items(db, "RECHNUNGSPOSTEN");
        items.setIndexName("iJahrPostenNr");
        // For example, year 2023 gives the filter "Jahr = 2023"; the index and the filter are both
        // set before open().
        items.setFilter("Jahr = " + std::to_string(year));
        items.setFiltered(true);
        items.open();
        ds::Table accounts(db, "KONTO");
        accounts.open();
        ds::Table club(db, "VEREIN");
        club.open();

        print::PrintProcedure procedure(installationFolder, QString::fromLatin1(kItemListProjectFile), output);
        procedure.connect(QStringLiteral("RvTC_RPosten"), items);
        procedure.connect(QStringLiteral("RvTC_Konto"), accounts);
        procedure.setParameter(QStringLiteral("P_Jahr"), QString::number(year));
        procedure.setParameter(QStringLiteral("P_Vereinsname"), print::firstRecordText(club, "Name"));
        procedure.prepare(print::Destination::Preview, QString::fromUtf8(kItemListPreviewTitle), QSize(800, 800), 0.9);
        return procedure.run(QString());
    } catch (const ds::DbError& e) {
        return print::ReportResult::failure(QString::fromStdString(e.what()));
    }
}

}  // namespace lumo::billing::ui
