#pragma once
// ReportJob: one report project with its parameters and data connections, run into pages.
//
// Use (as a printing window does):
//   ReportJob job(installationFolder);           // Reports/ and Images/ below it
//   job.setProjectFile("RvP_Protokoll.rav");     // <installation>/Reports/RvP_Protokoll.rav
//   job.setParameter("P_Verein", clubName);
//   job.setConnection("RvTC_Protokoll", source); // DataSource, or bindTable() (table_source.h)
//   job.run("", sink);                           // "" = the project's default report
//
// The project file is read at every run, so an edited layout takes effect without a restart.
// Before anything is output the run checks the whole layout against the connections: every
// connection, field, lookup key and image must exist, else ReportError (German, with file
// and line). Connections are read exactly as they stand (filter, range, order); the engine
// walks them with first()/next() and gives each its position back after the run.
// Pages go to the sink one at a time; the engine keeps only the page it is filling, so memory
// does not grow with the page count. A layout that prints the page count ({pages}) is
// paginated twice: a first pass counts the pages (keeping none), the second outputs them.
// Needs a QGuiApplication (fonts) only when a layout lets bands grow with wrapped text.

#include "printing/data_source.h"
#include "printing/layout.h"
#include "printing/page_model.h"
#include "printing/report_error.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

namespace lumo::print {

// Measures wrapped text for bands that grow; the default uses Qt's font metrics.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Height in mm of `text` set in `style`, wrapped to `widthMm`.
    virtual double height(const QString& text, const TextStyle& style, double widthMm) const = 0;
};
const TextMeasurer& defaultTextMeasurer();

class ReportJob {
public:
    ReportJob() = default;
    // Reports are looked up in <installation>/Reports, pictures in <installation>/Images.
    explicit ReportJob(const QString& installationFolder);
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    void setInstallationFolder(const QString& folder);
    QString reportFolder() const { return m_reportFolder; }
    QString imageFolder() const { return m_imageFolder; }

    // A file name ("RvP_Protokoll.rav", also with a leading "\") is taken from the
    // report folder; an absolute path is used as it is.
    void setProjectFile(const QString& fileName);
    QString projectPath() const { return m_projectPath; }
    // An already parsed project (tests); replaces the file.
    void setProject(std::shared_ptr<const ReportProject> project);

    void setParameter(const QString& name, const QString& value) { m_params.insert(name, value); }
    QString parameter(const QString& name) const { return m_params.value(name); }
    void clearParameters() { m_params.clear(); }

    // Data connections by name (case-insensitive). The job does not own `source`.
    void setConnection(const QString& name, DataSource* source);
    void adoptConnection(const QString& name, std::unique_ptr<DataSource> source);
    void removeConnection(const QString& name);
    DataSource* connection(const QString& name) const;

    // Extra shift of every item in mm (added to the layout's offset-x/offset-y).
    void setOffset(double dxMm, double dyMm) { m_dx = dxMm; m_dy = dyMm; }
    // Date and time printed by {date} and {time}; default: the clock at the run.
    void setNow(const QDateTime& now) { m_now = now; }
    void setTextMeasurer(const TextMeasurer* m) { m_measurer = m; }

    // Loads the project and checks the report against the connections. Throws ReportError.
    // *report is the report to run ("" = default report); it lives inside the returned
    // project and only as long as the caller keeps that.
    [[nodiscard]] std::shared_ptr<const ReportProject> prepare(const QString& reportName, const ReportLayout** report);
    // Runs the report into the sink; returns the number of pages. Throws ReportError.
    int run(const QString& reportName, PageSink& sink);

private:
    friend class Runner;
    QString m_reportFolder, m_imageFolder, m_projectPath;
    std::shared_ptr<const ReportProject> m_project;
    QHash<QString, QString> m_params;
    QHash<QString, DataSource*> m_conns;   // key: lower-case name
    QHash<QString, QString> m_connNames;   // lower-case -> as given
    std::vector<std::unique_ptr<DataSource>> m_owned;
    double m_dx = 0, m_dy = 0;
    QDateTime m_now;
    const TextMeasurer* m_measurer = nullptr;
};

}  // namespace lumo::print
