// The data sheet "RepStammblatt" of the shipped RvP_Standard.rav, run through the list print
// module: the page model of a fully linked person, the RNr selection, the print run's
// printer question, and one PDF read back with pdftotext.
//
// Reference dump: tests/printing/reference/stammblatt.txt (LUMO_UPDATE_REFERENCE=1 rewrites it).
// The screenshot docs/screenshots/member-sheet.png is made from the PDF of the last test:
//   LUMO_SHEET_PDF=/tmp/stammblatt.pdf ctest -L printing -R sheet
//   pdftoppm -png -r 90 -singlefile /tmp/stammblatt.pdf docs/screenshots/member-sheet
#include "list_fixture.h"

#include "printing/render.h"

#include <QTemporaryDir>

using namespace lumo::print;
using namespace lumo::print::test;

namespace {

// Runs every report into a page collector (or a PDF file when pdfPath is set).
class SheetOutput : public ReportOutput {
public:
    // Value that printerSetupDialog returns; false acts like a cancelled printer dialog, as
    // PrintRunAsksForThePrinterFirst uses it.
    bool answerSetup = true;
    // Counts printer dialog calls, so a test can check that a print run asks exactly once.
    int setupShown = 0;
    QString pdfPath;
    // Gets one entry per output call, in call order. Empty means no report reached output, as
    // after a cancelled printer dialog.
    std::vector<Destination> destinations;
    // Replaced on each non-PDF output call, so it holds only the pages of the most recent report.
    PageCollector pages;

    bool printerSetupDialog() override
    {
        ++setupShown;
        return answerSetup;
    }
    QString selectedPrinterName() const override { return QStringLiteral("Vereinsdrucker"); }
    // Records the destination, then pins the job's clock to fixedNow so that time-dependent text
    // matches the reference dump. It then writes a PDF or collects pages. A ReportError thrown by
    // job.run becomes a failure result, so a test reads it from r.ok and r.message instead of
    // catching it.
    ReportResult output(ReportJob& job, const QString& reportName, const EngineSettings& settings) override
    {
        destinations.push_back(settings.destination);
        job.setNow(fixedNow());
        // The PDF branch leaves pages untouched, so a test that sets pdfPath reads the text back
        // from the file.
        if (!pdfPath.isEmpty()) return reportToPdf(job, reportName, pdfPath);
        try {
            // Clears pages from an earlier run in the same Sheet. MasterLists runs two lists and
            // reads page 0 after each one.
            pages = PageCollector{};
            ReportResult r;
            // job.run returns the page count, which the test in PdfEndToEnd reads as r.pages.
            r.pages = job.run(reportName, pages);
            return r;
        } catch (const ReportError& e) {
            return ReportResult::failure(e.message());
        }
    }
};

using Fields = std::initializer_list<std::pair<const char*, std::string>>;

// The module on the shipped layouts, with the club and the catalogues the sheet names.
struct Sheet {
    // Declared before m because members are built in declaration order and m takes out in its
    // initializer.
    SheetOutput out;
    ListModule m{out, nullptr};

    // Seeds the catalogue rows the sheets refer to by number: special functions 1 to 3, award 1,
    // colony 3 and garden 12a in colony 3. Colony 3's MNr 9 is person 9, and that person's name
    // appears as the colony leader. Every test starts from these rows.
    Sheet()
    {
        m.club("Kleingärtnerverein Am Auwald e. V.");
        // Function 3 goes only to PNr 8 in fullPerson, so its name must not appear on PNr 7's
        // sheet.
        m.add("SONDERFUNKTION", {{"Nr", "1"}, {"Bezeichnung", "Wasserwart"}});
        m.add("SONDERFUNKTION", {{"Nr", "2"}, {"Bezeichnung", "Festausschuss"}});
        m.add("SONDERFUNKTION", {{"Nr", "3"}, {"Bezeichnung", "Kassenprüfer"}});
        m.add("AUSZEICHNUNG", {{"Nr", "1"}, {"Bezeichnung", "Ehrennadel in Silber"}});
        m.add("KOLONIE", {{"KolonieNr", "3"}, {"Text", "Am Auwald"}, {"MNr", "9"}});
        m.add("PERSON", {{"PNr", "9"}, {"Name", "Schulze"}, {"Vorname", "Egon"}, {"Mitglied", "TRUE"}});
        // GNr is the ten-character key that PAECHTER refers to; GBez is what the sheet shows.
        // Flaeche uses a decimal comma and is expected back as "312,5 m²".
        m.add("GARTEN", {{"GNr", "000000012a"}, {"GBez", "12a"}, {"Kolonie", "3"}, {"Flaeche", "312,5"},
                         {"Wohnflaeche", "0"}, {"Paechter", "TRUE"}});
    }

    // Hannelore Krüger with everything a sheet shows; her partner Bernd (PNr 8) holds the
    // special function that must not appear on her sheet. partnerAssignedByHer: she is PNr1
    // of the partnership, else Bernd assigned her (she is PNr2).
    void fullPerson(int rnr, bool partnerAssignedByHer)
    {
        // PNr 7 is marked by rnr. RNr 0 leaves the person unmarked, and the tests expect only
        // non-zero RNr to be printed, in RNr order. Key "l" is expected as "Lastschrift" and key
        // "a" as "a – aktives Mitglied".
        m.add("PERSON", {{"PNr", "7"}, {"Name", "Krüger"}, {"Vorname", "Hannelore"}, {"Geschlecht", "w"},
                         {"Strasse", "Am Weiher 12"}, {"AdrZusatz", "Hinterhaus"}, {"PLZ", "04109"},
                         {"Ort", "Leipzig"}, {"TelNrP", "0341 123456"}, {"TelHandy1", "0171 9876543"},
                         {"EMail1", "h.krueger@example.de"}, {"GebDat", "14.05.1956"},
                         {"Beruf", "Gärtnermeisterin"}, {"Bankname", "Sparkasse Leipzig"},
                         {"BLZ", "86055592"}, {"Kontonr", "1100223344"}, {"Zahlungsartschluessel", "l"},
                         {"Beitragsschluessel", "a"}, {"Mitglied", "TRUE"}, {"Partner", "TRUE"},
                         {"Kinder", "TRUE"}, {"Mitgliedsnummer", "312"},
                         {"Text", "Hat einen Schlüssel für das Vereinsheim."}, {"RNr", std::to_string(rnr)}});
        // MNr equals PNr here. The Sonderfunktion and Auszeichnung flags go with the
        // FUNKTIONSTRAEGER and AUSZEICHNUNGSTRAEGER rows added below.
        m.add("MITGLIED", {{"MNr", "7"}, {"Eintrittsdatum", "01.04.1985"}, {"Sonderfunktion", "TRUE"},
                           {"Auszeichnung", "TRUE"}});
        m.add("PERSON", {{"PNr", "8"}, {"Name", "Krüger"}, {"Vorname", "Bernd"}, {"Geschlecht", "m"},
                         {"GebDat", "02.11.1954"}, {"Beitragsschluessel", "e"}, {"Mitglied", "TRUE"},
                         {"Partner", "TRUE"}});
        m.add("MITGLIED", {{"MNr", "8"}, {"Eintrittsdatum", "01.04.1990"}, {"Sonderfunktion", "TRUE"}});
        // Puts PNr 7 on either side of the partnership, so the first test can check that the
        // partner is found from PNr1 and from PNr2.
        m.add("PARTNERSCHAFT", {{"PNr1", partnerAssignedByHer ? "7" : "8"},
                                {"PNr2", partnerAssignedByHer ? "8" : "7"},
                                {"Datum", "12.06.1980"},
                                {"Ehe", "TRUE"}});
        // KIND rows carry no PNr; the BEZIEHUNG rows below link each child to PNr 7 and give the
        // relation text shown on the sheet.
        m.add("KIND", {{"KindNr", "1"}, {"Name", "Krüger"}, {"Vorname", "Lena"}, {"GebDat", "03.03.1984"}});
        m.add("KIND", {{"KindNr", "2"}, {"Name", "Krüger"}, {"Vorname", "Paul"}, {"GebDat", "21.08.1987"}});
        m.add("BEZIEHUNG", {{"PNr", "7"}, {"KindNr", "1"}, {"Bezeichnung", "Tochter"}});
        m.add("BEZIEHUNG", {{"PNr", "7"}, {"KindNr", "2"}, {"Bezeichnung", "Sohn"}});
        m.add("PAECHTER", {{"MNr", "7"}, {"GNr", "000000012a"}});
        // PNr 7 gets function 1, then function 2, with PNr 8's function 3 in between. The test
        // expects 1 before 2 and no 3.
        m.add("FUNKTIONSTRAEGER", {{"PNr", "7"}, {"Funktion", "1"}});
        m.add("FUNKTIONSTRAEGER", {{"PNr", "8"}, {"Funktion", "3"}});
        m.add("FUNKTIONSTRAEGER", {{"PNr", "7"}, {"Funktion", "2"}});
        m.add("AUSZEICHNUNGSTRAEGER", {{"PNr", "7"}, {"Auszeichnung", "1"}});
    }

    // An applicant without membership, partner, garden, children, functions or award.
    void plainPerson(int pnr, const std::string& name, int rnr)
    {
        // This person has no MITGLIED, partnership, PAECHTER, KIND or function rows. BDatum and
        // Bemerkung are expected as they stand, and key "b" as "b – Bewerber".
        m.add("PERSON", {{"PNr", std::to_string(pnr)}, {"Name", name}, {"Vorname", "Anna"}, {"Geschlecht", "w"},
                         {"Beitragsschluessel", "b"}, {"BDatum", "02.01.2024"}, {"Bemerkung", "sucht Garten mit Laube"},
                         {"RNr", std::to_string(rnr)}});
    }

    // Collects the text items of one page in item order. at() throws std::out_of_range for a
    // missing page, so callers assert the page count first.
    QStringList pageTexts(std::size_t page) const
    {
        QStringList r;
        for (const auto& it : out.pages.pages().at(page).items)
            if (it.kind == PageItem::Kind::Text) r << it.text;
        return r;
    }
};

}  // namespace

TEST(MemberSheet, ShowsThePersonWithAllLinkedData)
{
    // Each direction of the partnership gets a fresh Sheet, so the two passes share no rows.
    for (bool herSide : {true, false}) {
        SCOPED_TRACE(herSide ? "partnership entered by her (PNr1)" : "partnership entered by him (PNr2)");
        Sheet s;
        s.fullPerson(1, herSide);
        // A heading is set beforehand to check that the sheet run clears a heading left by an
        // earlier list.
        s.m.druck->ListHeading = QStringLiteral("Adressen");  // left by an earlier list

        const ReportResult r = s.m.druck->Stammblatt_Vorschau();

        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The preview passes through output exactly once, with destination Preview.
        EXPECT_EQ(s.out.destinations, std::vector<Destination>{Destination::Preview});
        EXPECT_TRUE(s.m.druck->ListHeading.isEmpty()) << "the sheet runs without a heading";
        // The cleared heading also reaches the procedure's P_Ueberschrift parameter as an empty
        // string.
        EXPECT_EQ(s.m.druck->procedure().parameter(QStringLiteral("P_Ueberschrift")), QString());
        ASSERT_EQ(s.out.pages.pages().size(), 1u);
        const QStringList texts = s.pageTexts(0);
        for (const char* expected : {
                 "Kleingärtnerverein Am Auwald e. V.", "Stammblatt", "Frau Hannelore Krüger", "Personen-Nr. 7",
                 "Mitglieds-Nr. 312",
                 // address, contact, bank and payment
                 "Am Weiher 12", "Hinterhaus", "04109 Leipzig", "14.05.1956", "Gärtnermeisterin", "0341 123456",
                 "0171 9876543", "h.krueger@example.de", "Sparkasse Leipzig", "86055592", "1100223344",
                 "Lastschrift",
                 // membership
                 "ja", "01.04.1985", "a – aktives Mitglied", "Ehrennadel in Silber",
                 // partner from either side of the partnership
                 "Krüger, Bernd", "02.11.1954", "verheiratet", "12.06.1980", "01.04.1990",
                 "e – Mitglieder mit Partnerbeitrag",
                 // garden with colony and colony leader
                 "12a", "312,5 m²", "3 Am Auwald", "Egon Schulze",
                 // children, special functions, remarks, footer
                 "Krüger, Lena", "03.03.1984", "Tochter", "Krüger, Paul", "21.08.1987", "Sohn", "Wasserwart",
                 "Festausschuss", "Hat einen Schlüssel für das Vereinsheim.", "Seite 1 von 1"}) {
            // contains compares whole text items. "04109 Leipzig" therefore shows that PLZ and Ort
            // are joined into one item.
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        }
        // No "kein"/"keine" placeholder may appear, because every section has data. "Bewerbung
        // vom" must not appear, because PNr 7 has no BDatum.
        for (const char* absent : {"Kassenprüfer", "kein Partner eingetragen", "kein Garten zugeordnet", "keine",
                                   "Bewerbung vom"})
            EXPECT_FALSE(texts.contains(QString::fromUtf8(absent))) << absent;
        // Children and functions in the order they were assigned.
        EXPECT_LT(texts.indexOf(QStringLiteral("Krüger, Lena")), texts.indexOf(QStringLiteral("Krüger, Paul")));
        // indexOf gives each item's position on the page, so a smaller index means printed first.
        EXPECT_LT(texts.indexOf(QStringLiteral("Wasserwart")), texts.indexOf(QStringLiteral("Festausschuss")));
        if (herSide) expectReference(QStringLiteral("stammblatt.txt"), s.out.pages.dump());
    }
}

TEST(MemberSheet, PrintsOnlyThePersonsMarkedWithRNrInTheirOrder)
{
    // An RNr of 0 leaves that person unmarked.
    struct Case {
        const char* name;
        int rnrFull, rnrPlain, rnrOther;  // RNr of Krüger, Bewerberin, Zimmermann
        std::vector<QString> pageNames;   // the name heading of each page
    };
    const Case cases[] = {
        {"one person marked (member window)", 1, 0, 0, {"Frau Hannelore Krüger"}},
        {"another one marked", 0, 1, 0, {"Frau Anna Bewerberin"}},
        {"several in RNr order", 2, 1, 3, {"Frau Anna Bewerberin", "Frau Hannelore Krüger", "Frau Anna Zimmermann"}},
    };
    // Third case: RNr 2, 1, 3 give pages in the order PNr 20, PNr 7, PNr 21.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s;
        s.fullPerson(c.rnrFull, true);
        s.plainPerson(20, "Bewerberin", c.rnrPlain);
        s.plainPerson(21, "Zimmermann", c.rnrOther);

        const ReportResult r = s.m.druck->Stammblatt_Vorschau();

        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_EQ(s.out.pages.pages().size(), c.pageNames.size()) << "one page per marked person";
        for (std::size_t p = 0; p < c.pageNames.size(); ++p) {
            const QStringList texts = s.pageTexts(p);
            EXPECT_TRUE(texts.contains(c.pageNames[p])) << p;
            // The footer counts the whole run; with three pages, index 1 must show "Seite 2 von
            // 3".
            EXPECT_TRUE(texts.contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(c.pageNames.size())));
            // No page may carry another marked person's name heading.
            for (std::size_t q = 0; q < c.pageNames.size(); ++q) {
                if (q != p) {
                    EXPECT_FALSE(texts.contains(c.pageNames[q])) << p << " shows " << q;
                }
            }
            // In the third case PNr 21 is printed right after PNr 7, so the else branch catches
            // data from PNr 7 carried over to the next page.
            if (c.pageNames[p] == QStringLiteral("Frau Hannelore Krüger")) {
                // Her remarks close her page, before the next person's page begins.
                EXPECT_TRUE(texts.contains(QStringLiteral("Hat einen Schlüssel für das Vereinsheim."))) << p;
            } else {
                // Nothing of the linked person before must leak onto a person without links.
                for (const char* empty : {"kein Partner eingetragen", "kein Garten zugeordnet", "02.01.2024",
                                          "sucht Garten mit Laube", "b – Bewerber", "nein"})
                    EXPECT_TRUE(texts.contains(QString::fromUtf8(empty))) << p << ": " << empty;
                // Four "keine" placeholders: award, children, functions and remarks.
                EXPECT_EQ(texts.count(QStringLiteral("keine")), 4) << "award, children, functions, remarks";
                for (const char* leaked : {"12a", "Krüger, Bernd", "Krüger, Lena", "Wasserwart", "Ehrennadel in Silber"})
                    EXPECT_FALSE(texts.contains(QString::fromUtf8(leaked))) << p << ": " << leaked;
            }
        }
    }
}

TEST(MemberSheet, NoMarkedPersonGivesAnEmptySheet)
{
    Sheet s;
    // RNr 0 means nobody is marked.
    s.fullPerson(0, true);
    const ReportResult r = s.m.druck->Stammblatt_Vorschau();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QStringList texts = s.out.pages.texts();
    // Even with nobody marked, the run still yields one page, but without the sheet title or any
    // person data.
    EXPECT_EQ(s.out.pages.pages().size(), 1u);
    EXPECT_FALSE(texts.contains(QStringLiteral("Stammblatt"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Krüger")));
}

TEST(MemberSheet, PrintRunAsksForThePrinterFirst)
{
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "printer chosen" : "printer dialog cancelled");
        Sheet s;
        s.fullPerson(1, true);
        // Each pass gets a fresh Sheet, so setupShown starts at 0.
        s.out.answerSetup = answer;

        const ReportResult r = s.m.druck->Stammblatt_Drucken();

        // The dialog is asked once whether it is confirmed or cancelled.
        EXPECT_EQ(s.out.setupShown, 1);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // A cancel is still ok, with cancelled set and no error.
        EXPECT_EQ(r.cancelled, !answer) << "a cancelled dialog ends the run silently";
        if (answer) {
            EXPECT_EQ(s.out.destinations, std::vector<Destination>{Destination::Printer});
            // The name from selectedPrinterName reaches the procedure's printer settings.
            EXPECT_EQ(s.m.druck->procedure().settings().printerName, QStringLiteral("Vereinsdrucker"));
            EXPECT_TRUE(s.out.pages.texts().contains(QStringLiteral("Frau Hannelore Krüger")));
        } else {
            // After a cancel, output is never called.
            EXPECT_TRUE(s.out.destinations.empty()) << "nothing is printed";
        }
    }
}

TEST(MemberSheet, MissingFunctionTableIsReportedNotThrown)
{
    Sheet s;
    s.fullPerson(1, true);
    // Dropping the table makes the data lookup for functions fail; the test expects a failure
    // result whose message names the table.
    s.m.inst.db->execute("DROP TABLE FUNKTIONSTRAEGER");
    const ReportResult r = s.m.druck->Stammblatt_Vorschau();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("FUNKTIONSTRAEGER"))) << r.message.toStdString();
}

TEST(MemberSheet, PdfEndToEnd)
{
    Sheet s;
    s.fullPerson(1, true);
    // QTemporaryDir deletes the PDF when the test ends, which is why LUMO_SHEET_PDF copies it out.
    QTemporaryDir tmp;
    s.out.pdfPath = tmp.filePath(QStringLiteral("stammblatt.pdf"));

    const ReportResult r = s.m.druck->Stammblatt_Vorschau();

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // One marked person gives a one-page PDF.
    EXPECT_EQ(r.pages, 1);
    const QString text = pdfText(s.out.pdfPath);
    // Empty text means pdftotext produced nothing.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext lieferte nichts";
    EXPECT_TRUE(text.contains(QStringLiteral("Frau Hannelore Krüger"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12a"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kleingärtnerverein Am Auwald e. V."))) << text.toStdString();
    if (const QString keep = qEnvironmentVariable("LUMO_SHEET_PDF"); !keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(keep);
        EXPECT_TRUE(QFile::copy(s.out.pdfPath, keep)) << keep.toStdString();
    }
}

// The garden list and the colony overview of the same shipped project.
TEST(MasterLists, GardenListOfOneColonyAndColonyOverview)
{
    Sheet s;
    // Colony 4's leader MNr 10 is PERSON 10, who is marked Geloescht.
    s.m.add("KOLONIE", {{"KolonieNr", "4"}, {"Text", "Am Bach"}, {"MNr", "10"}, {"QMSoll", "800"}, {"QMSumme", "700"},
                        {"Differenz", "100"}, {"Gaerten", "2"}, {"BerDatum", "01.03.2026"}});
    s.m.add("PERSON", {{"PNr", "10"}, {"Name", "Alt"}, {"Vorname", "Otto"}, {"Geloescht", "TRUE"}});
    s.m.add("PERSON", {{"PNr", "11"}, {"Name", "Brandt"}, {"Vorname", "Ina"}, {"Mitglied", "TRUE"}});
    s.m.add("GARTEN", {{"GNr", "000000020"}, {"GBez", "20"}, {"Kolonie", "4"}, {"Flaeche", "400"}, {"Wohnflaeche", "12"},
                       {"Pachtpreis", "2"}, {"Paechter", "TRUE"}});
    // Garden 21 has no PAECHTER row and is expected as "frei".
    s.m.add("GARTEN", {{"GNr", "000000021"}, {"GBez", "21"}, {"Kolonie", "4"}, {"Flaeche", "300"}, {"Wohnflaeche", "0"}});
    s.m.add("PAECHTER", {{"MNr", "11"}, {"GNr", "000000020"}});

    s.m.druck->ListHeading = QStringLiteral("Gärten der Kolonie 4(Am Bach)");
    // The filter limits the list to colony 4, so garden 12a of colony 3 is left out and the count
    // reads "2 Gärten".
    s.m.druck->GardenFilter = QStringLiteral("Kolonie = '4'");
    ASSERT_TRUE(s.m.druck->Garten_Vorschau().ok);
    QStringList texts = s.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Gärten der Kolonie 4(Am Bach)"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Brandt, Ina")));
    EXPECT_TRUE(texts.contains(QStringLiteral("frei")));
    EXPECT_FALSE(texts.contains(QStringLiteral("12a")));  // another colony
    EXPECT_TRUE(texts.contains(QStringLiteral("2 Gärten")));

    // The overview: the module's default heading once the caller clears it; a deleted
    // leader is not named.
    s.m.druck->ListHeading.clear();
    // With the heading cleared, the overview falls back to its own heading "Kolonien".
    ASSERT_TRUE(s.m.druck->Kolonie_Vorschau().ok);
    texts = s.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Kolonien"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Am Bach")));
    // In this list the leader of colony 3 appears as "Name, Vorname".
    EXPECT_TRUE(texts.contains(QStringLiteral("Schulze, Egon")));
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Alt, Otto")));
    // Colonies 3 and 4 are counted.
    EXPECT_TRUE(texts.contains(QStringLiteral("2 Kolonien")));
}
