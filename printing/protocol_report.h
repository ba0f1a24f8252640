#pragma once
// The run protocol printout: project "RvP_Protokoll.rav" of the report folder, its
// default report, the table PROTOKOLL through the connection "RvTC_Protokoll" in ascending Nr.
//
// The frame module's Protokoll_Vorschau and Protokoll_drucken call the window-layer functions
// of printing/ui/report_preview.h (previewProtocol, printProtocol); this class is their
// engine part and also writes the protocol as PDF.

#include "printing/engine.h"
#include "printing/report_error.h"

#include <QString>
#include <memory>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::print {

inline constexpr const char* kProtocolProjectFile = "RvP_Protokoll.rav";
inline constexpr const char* kProtocolConnection = "RvTC_Protokoll";
inline constexpr const char* kProtocolPreviewTitle = "Vorschau Protokoll";

class ProtocolReport {
public:
    // Opens its own handle on PROTOKOLL (ordered by Nr). Throws ReportError when the table
    // cannot be opened.
    ProtocolReport(const QString& installationFolder, lumo::ds::Database& db);
    ~ProtocolReport();

    ReportJob& job() { return m_job; }
    // Runs the default report into `sink`. Throws ReportError.
    int run(PageSink& sink) { return m_job.run(QString(), sink); }
    ReportResult toPdf(const QString& pdfPath);

private:
    std::unique_ptr<lumo::ds::Table> m_table;
    ReportJob m_job;
};

}  // namespace lumo::print
