/*
 * Shared test plumbing for the printing engine: layouts are parsed from inline XML, a ReportJob is
 * run with a fixed clock into a PageCollector, and text items are read back from the collected
 * pages. runXml combines these steps, so a test sets connections and parameters on the job first
 * and calls it last. Collected output can also be compared with a stored reference file, and PDF
 * output is read back as text by running the external pdftotext program.
 */
#pragma once
// Shared helpers of the printing tests.

#include "printing/engine.h"
#include "printing/layout_parser.h"
#include "printing/page_model.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lumo::print::test {

// The name is the file name that parse errors quote; parseProject reports faults by throwing
// ReportError.
inline std::shared_ptr<const ReportProject> project(const char* xml, const QString& name = QStringLiteral("test.rav"))
{
    return parseProject(QByteArray(xml), name);
}

// A fixed clock for {date} and {time}, printed as 05.03.2024 14:30.
inline QDateTime fixedNow() { return QDateTime(QDate(2024, 3, 5), QTime(14, 30)); }

// Runs the default report of `xml` on the connections and returns the pages.
inline PageCollector runXml(ReportJob& job, const char* xml, const QString& report = {})
{
    // Replaces any project set on the job before.
    job.setProject(project(xml));
    job.setNow(fixedNow());
    PageCollector pages;
    job.run(report, pages);
    return pages;
}

inline QString textsOf(const Page& p)
{
    QStringList r;
    for (const auto& it : p.items)
        if (it.kind == PageItem::Kind::Text) r << it.text;
    return r.join(QLatin1Char('|'));
}

// Returns the first matching text item over all pages, or nullptr; the pointer stays valid only
// while the collector lives.
inline const PageItem* findText(const PageCollector& c, const QString& text)
{
    for (const auto& p : c.pages())
        for (const auto& it : p.items)
            if (it.kind == PageItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// Compares with tests/printing/reference/<name>; LUMO_UPDATE_REFERENCE=1 rewrites the file.
inline void expectReference(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(LUMO_SOURCE_DIR "/tests/printing/reference/") + name;
    // In update mode the file is rewritten and nothing is compared, so the test passes.
    if (qEnvironmentVariableIsSet("LUMO_UPDATE_REFERENCE")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "Referenz fehlt: " << path.toStdString()
                                             << " (LUMO_UPDATE_REFERENCE=1 ctest -L printing legt sie an)";
    // Compared as std::string so gtest shows the two texts readably.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), actual.toStdString()) << "Referenz " << name.toStdString();
}

// Text of a PDF file through pdftotext (poppler-utils); empty on failure.
inline QString pdfText(const QString& pdf, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    // "-" makes pdftotext write the text to standard output.
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    // Waits at most 60 seconds; a timeout or a program that cannot start gives an empty string.
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace lumo::print::test
