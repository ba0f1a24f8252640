/*
 * Builds the protocol printout: it opens a Table of its own on PROTOKOLL ordered by Nr, sets the
 * protocol project file on the job and binds the table under the protocol connection. m_job is
 * declared after m_table, so the job and its adapter are destroyed before the table they read.
 */
#include "printing/protocol_report.h"

#include "datastore/table.h"
#include "printing/render.h"
#include "printing/table_source.h"

namespace lumo::print {

ProtocolReport::ProtocolReport(const QString& installationFolder, lumo::ds::Database& db)
    : m_job(installationFolder)
{
    try {
        m_table = std::make_unique<lumo::ds::Table>(db, "PROTOKOLL");
        m_table->open();
        m_table->setIndexFields("Nr");
    } catch (const lumo::ds::DbError& e) {
        // A DbError becomes a ReportError carrying the database message, so no job is set up.
        throw ReportError(QStringLiteral("Die Tabelle PROTOKOLL kann nicht geöffnet werden: %1").arg(QString::fromUtf8(e.what())));
    }
    m_job.setProjectFile(QString::fromLatin1(kProtocolProjectFile));
    bindTable(m_job, QString::fromLatin1(kProtocolConnection), *m_table);
}

ProtocolReport::~ProtocolReport() = default;

ReportResult ProtocolReport::toPdf(const QString& pdfPath) { return reportToPdf(m_job, QString(), pdfPath); }

}  // namespace lumo::print
