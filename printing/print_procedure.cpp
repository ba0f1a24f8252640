/*
 * Implements PrintProcedure over one ReportJob, its EngineSettings and a borrowed ReportOutput.
 * connect binds tables to the job, and prepare fills the destination and preview fields.
 * printerSetup copies the printer left selected by the dialog into settings.printerName. run
 * passes the job, the report name and the settings to the output, which does all window work.
 */
#include "printing/print_procedure.h"

#include "printing/table_source.h"

namespace lumo::print {

PrintProcedure::PrintProcedure(const QString& installationFolder, const QString& projectFile, ReportOutput& output)
    : m_job(installationFolder), m_output(output)
{
    m_job.setProjectFile(projectFile);
}

void PrintProcedure::connect(const QString& name, lumo::ds::Table& table) { bindTable(m_job, name, table); }

void PrintProcedure::prepare(Destination destination, const QString& previewTitle, QSize previewSize, double previewZoom)
{
    m_settings.destination = destination;
    m_settings.previewTitle = previewTitle;
    m_settings.previewSize = previewSize;
    m_settings.previewZoom = previewZoom;
}

void PrintProcedure::GetPrinterSettingsForRave()
{
    // The full device name: a shortened one would select a printer that does not exist.
    m_settings.printerName = m_output.selectedPrinterName();
}

bool PrintProcedure::printerSetup()
{
    // A cancelled dialog returns before GetPrinterSettingsForRave, so printerName keeps the
    // previous choice.
    if (!m_output.printerSetupDialog()) return false;
    GetPrinterSettingsForRave();
    return true;
}

ReportResult PrintProcedure::run(const QString& reportName) { return m_output.output(m_job, reportName, m_settings); }

}  // namespace lumo::print
