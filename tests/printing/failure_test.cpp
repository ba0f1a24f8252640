// Failures: a clear German message naming the file (and line), no crash, nothing output.
#include "helpers.h"

#include "printing/render.h"

#include <QDir>
#include <QTemporaryDir>

using namespace lumo::print;
using namespace lumo::print::test;

namespace {
// A sink that must never receive anything.
class MustStayEmpty : public PageSink {
public:
    // begun and pages let errorOf check that a failing run produced no output at all.
    void begin(const DocumentInfo&) override { begun = true; }
    void page(Page&&, int) override { ++pages; }
    bool begun = false;
    int pages = 0;
};

// Runs the job and returns the message of the ReportError it must throw; a run that returns
// normally is recorded as a failure and yields an empty string.
QString errorOf(ReportJob& job, const QString& report = {})
{
    MustStayEmpty sink;
    try {
        job.run(report, sink);
    } catch (const ReportError& e) {
        // The error must come before begin(), so no partial document is started.
        EXPECT_FALSE(sink.begun);
        EXPECT_EQ(sink.pages, 0);
        return e.message();
    }
    ADD_FAILURE() << "kein Fehler gemeldet";
    return {};
}

// void because gtest's ASSERT_TRUE returns from the enclosing function on failure, ending before
// the write.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A minimal valid layout: one detail on connection L printing its Text field.
const char* kGood = R"(<project default="R">
  <report name="R">
    <detail source="L">
      <row height="5"><text x="0" y="0" w="50" h="5">{L.Text}</text></row>
    </detail>
  </report>
</project>
)";
}  // namespace

TEST(Failures, MissingProjectFile)
{
    QTemporaryDir inst;
    // The temporary directory serves as installation path; no Reports folder is created in it.
    ReportJob job(inst.path());
    // The leading backslash is dropped and the name resolved under Reports in the installation
    // path, as the expected message shows.
    job.setProjectFile(QStringLiteral("\\RvP_Fehlt.rav"));
    const QString m = errorOf(job);
    EXPECT_EQ(m, QStringLiteral("Die Reportdatei \"%1\" wurde nicht gefunden.").arg(QDir(inst.path()).filePath(QStringLiteral("Reports/RvP_Fehlt.rav"))));
    // The non-throwing PDF entry reports the same and writes no file.
    const QString pdf = inst.filePath(QStringLiteral("x.pdf"));
    // reportToPdf catches the error instead of throwing and returns it in ReportResult.
    const ReportResult r = reportToPdf(job, QString(), pdf);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, m);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(Failures, UnknownReportName)
{
    MemorySource l(QStringLiteral("LISTE"), {QStringLiteral("Text")});
    ReportJob job;
    job.setConnection(QStringLiteral("L"), &l);
    // The name given here is the path quoted in the message; no file is read.
    job.setProject(project(kGood, QStringLiteral("/inst/Reports/RvP_Test.rav")));
    EXPECT_EQ(errorOf(job, QStringLiteral("RepGibtsNicht")),
              QStringLiteral("Der Report \"RepGibtsNicht\" ist in der Reportdatei \"/inst/Reports/RvP_Test.rav\" nicht enthalten."));
}

TEST(Failures, MalformedLayoutsNameFileAndLine)
{
    struct Case { const char* xml; int line; const char* part; };
    const Case cases[] = {
        {"<project>\n<report name=\"R\">\n<detail source=\"L\">\n</report>\n</project>\n", 4, "XML-Fehler"},
        {"<project>\n<report name=\"R\">\n  <bild x=\"1\"/>\n</report>\n</project>\n", 3, "unbekanntes Element <bild>"},
        {"<project>\n<report name=\"R\">\n<detail source=\"L\">\n<row height=\"zwei\"/>\n</detail>\n</report>\n</project>\n", 4, "keine Zahl"},
        {"<project>\n<report name=\"R\">\n<detail source=\"L\">\n<row height=\"5\">\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\">{L.Text</text>\n</row>\n</detail>\n</report>\n</project>\n", 5, "ohne schließendes"},
        {"<project>\n<report name=\"R\" farbe=\"rot\">\n</report>\n</project>\n", 2, "unbekanntes Attribut \"farbe\""},
        {"<project default=\"X\">\n<report name=\"R\"/>\n</project>\n", 1, "Standardreport \"X\""},
        {"", 1, "XML-Fehler"},
    };
    for (const auto& c : cases) {
        try {
            parseProject(QByteArray(c.xml), QStringLiteral("/inst/Reports/RvP_Kaputt.rav"));
            ADD_FAILURE() << "kein Fehler für: " << c.xml;
        } catch (const ReportError& e) {
            const QString m = e.message();
            // Every parse message starts with the file path and the line, followed by the cause.
            EXPECT_TRUE(m.startsWith(QStringLiteral("Die Reportdatei \"/inst/Reports/RvP_Kaputt.rav\" ist fehlerhaft (Zeile %1): ").arg(c.line)))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.part))) << m.toStdString();
        }
    }
}

TEST(Failures, MalformedFileOnDisk)
{
    QTemporaryDir inst;
    QDir(inst.path()).mkpath(QStringLiteral("Reports"));
    // The expected line is 3, where the <row> element stands.
    writeFile(inst.filePath(QStringLiteral("Reports/RvP_X.rav")), "<project>\n  <report name=\"R\">\n    <row>\n</project>\n");
    ReportJob job(inst.path());
    // A plain file name, resolved under Reports in the installation path.
    job.setProjectFile(QStringLiteral("RvP_X.rav"));
    const QString m = errorOf(job);
    EXPECT_TRUE(m.contains(inst.filePath(QStringLiteral("Reports/RvP_X.rav")))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("(Zeile 3)"))) << m.toStdString();
}

TEST(Failures, UnknownConnectionOrFieldOrImage)
{
    MemorySource l(QStringLiteral("LISTE"), {QStringLiteral("Text")});
    struct Case { const char* xml; const char* message; };
    // Run-time messages name the file and the report, then the line of the element that needs the
    // missing connection, field or image.
    const Case cases[] = {
        {"<project default=\"R\">\n<report name=\"R\">\n<detail source=\"Fehlt\">\n</detail>\n</report>\n</project>",
         "Zeile 3: Die Datenverbindung \"Fehlt\" ist nicht zugeordnet."},
        {"<project default=\"R\">\n<report name=\"R\">\n<detail source=\"L\">\n<row height=\"5\">\n"
         "<text x=\"0\" y=\"0\" w=\"1\" h=\"1\">{L.Name}</text>\n</row>\n</detail>\n</report>\n</project>",
         "Zeile 5: Das Feld \"Name\" gibt es in der Datenverbindung \"L\" (Tabelle LISTE) nicht."},
        {"<project default=\"R\">\n<report name=\"R\">\n<page-header height=\"5\">\n"
         "<field x=\"0\" y=\"0\" w=\"1\" h=\"1\" value=\"Q.Feld\"/>\n</page-header>\n</report>\n</project>",
         "Zeile 4: Die Datenverbindung \"Q\" ist nicht zugeordnet."},
        {"<project default=\"R\">\n<report name=\"R\">\n<detail source=\"L\">\n<lookup name=\"K\" source=\"L\" key=\"KNr\" value=\"L.Text\"/>\n</detail>\n</report>\n</project>",
         "Zeile 4: Das Feld \"KNr\" gibt es in der Datenverbindung \"L\" (Tabelle LISTE) nicht."},
        {"<project default=\"R\">\n<report name=\"R\">\n<report-header height=\"5\">\n"
         "<image x=\"0\" y=\"0\" w=\"10\" h=\"10\" file=\"Logo.png\"/>\n</report-header>\n</report>\n</project>",
         "Zeile 4: Das Bild \""},
    };
    for (const auto& c : cases) {
        // The installation path does not exist, so Logo.png cannot be found; for that case only
        // the message's start is checked.
        ReportJob job(QStringLiteral("/nirgends"));
        job.setConnection(QStringLiteral("L"), &l);
        job.setProject(project(c.xml, QStringLiteral("/inst/Reports/RvP_T.rav")));
        const QString m = errorOf(job);
        EXPECT_TRUE(m.startsWith(QStringLiteral("Reportdatei \"/inst/Reports/RvP_T.rav\", Report \"R\", "))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << m.toStdString();
    }
}

TEST(Failures, UnwritablePdf)
{
    MemorySource l(QStringLiteral("LISTE"), {QStringLiteral("Text")});
    ReportJob job;
    job.setConnection(QStringLiteral("L"), &l);
    job.setProject(project(kGood));
    // The target directory does not exist, so writing fails although the layout is valid.
    const ReportResult r = reportToPdf(job, QString(), QStringLiteral("/nicht/vorhanden/x.pdf"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Die PDF-Datei \"/nicht/vorhanden/x.pdf\" kann nicht geschrieben werden"))) << r.message.toStdString();
}
