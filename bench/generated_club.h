#pragma once
// A club of any size written straight into a fresh installation, for benchmarks that compare
// the same work on a small and on a large club. Every person has the linked rows a member
// sheet and the master-data windows show: a third are applicants, the members have a
// membership record and a garden in one of five colonies, every tenth lives in a partnership,
// every fifth has two children, the members among the second partners hold a special
// function and every twenty-fifth member an award. The rows are inserted raw (one
// transaction): building 100 000 persons through the program's logic takes minutes, and the
// benchmarks measure reading.

#include "person_grid.h"

#include "datastore/database.h"
#include "datastore/installation.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace lumo::bench {

inline constexpr int kClubColonies = 5;

inline bool clubMember(int pnr) { return pnr % 3 != 0; }

// The garden of member pnr ("GNr" is the designation left-padded with "0" to ten places).
inline std::string clubGarden(int pnr)
{
    char key[16];
    std::snprintf(key, sizeof key, "%010d", pnr);
    return key;
}

inline void generateClub(ds::Database& db, int persons)
{
    using ds::Value;
    const auto I = [](std::int64_t v) { return Value{v}; };
    const auto S = [](std::string v) { return Value{std::move(v)}; };
    db.startTransaction();
    db.execute("INSERT INTO VEREIN (Name, Ort) VALUES ('Kleingärtnerverein Am Auwald e. V.', 'Leipzig')");
    for (const char* f : {"1,'Wasserwart'", "2,'Festausschuss'", "3,'Kassenprüfer'"})
        db.execute(std::string("INSERT INTO SONDERFUNKTION (Nr, Bezeichnung) VALUES (") + f + ")");
    for (const char* a : {"1,'Ehrennadel in Silber'", "2,'Ehrennadel in Gold'"})
        db.execute(std::string("INSERT INTO AUSZEICHNUNG (Nr, Bezeichnung) VALUES (") + a + ")");
    for (int k = 1; k <= kClubColonies; ++k)
        db.execute("INSERT INTO KOLONIE (KolonieNr, Text, MNr, QMSoll) VALUES (?, ?, ?, ?)",
                   {I(k), S("Kolonie " + std::to_string(k)), I(k), Value{50000.0}});
    int child = 0;
    for (int p = 1; p <= persons; ++p) {
        const bool member = clubMember(p);
        const bool partner = p % 10 == 1 && p < persons;
        const bool children = p % 5 == 2;
        db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Strasse, PLZ, Ort, GebDat, Geschlecht, "
                   "Zahlungsartschluessel, Beitragsschluessel, Mitglied, Partner, Kinder, Geloescht, RNr, "
                   "Mitgliedsnummer) VALUES (?, ?, ?, 'Am Weiher 12', '04109', 'Leipzig', '14.05.1956', ?, 'l', ?, "
                   "?, ?, ?, 0, 0, ?)",
                   {I(p), S(surname(p)), S(p % 2 ? "Hannelore" : "Bernd"), S(p % 2 ? "w" : "m"),
                    S(member ? "a" : "b"), I(member), I(partner || p % 10 == 2), I(children), I(member ? p : 0)});
        if (member) {
            db.execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum, Sonderfunktion, Auszeichnung) VALUES (?, "
                       "'01.04.1985', ?, ?)",
                       {I(p), I(p % 10 == 2), I(p % 25 == 1)});
            db.execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Pachtpreis, Paechter, "
                       "Wasserzaehler, Stromzaehler) VALUES (?, ?, ?, 312.5, 0, 1, 1, 0, 0)",
                       {S(clubGarden(p)), S(std::to_string(p)), I(p % kClubColonies + 1)});
            db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {I(p), S(clubGarden(p))});
        }
        if (partner)
            db.execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2, Datum, Ehe) VALUES (?, ?, '12.06.1980', 1)",
                       {I(p), I(p + 1)});
        if (children)
            for (const char* name : {"Lena", "Paul"}) {
                ++child;
                db.execute("INSERT INTO KIND (KindNr, Name, Vorname, GebDat) VALUES (?, ?, ?, '03.03.1994')",
                           {I(child), S(surname(p)), S(name)});
                db.execute("INSERT INTO BEZIEHUNG (PNr, KindNr, Bezeichnung) VALUES (?, ?, 'Kind')", {I(p), I(child)});
            }
        if (member && p % 10 == 2)
            db.execute("INSERT INTO FUNKTIONSTRAEGER (PNr, Funktion) VALUES (?, ?)", {I(p), I(p % 3 + 1)});
        if (member && p % 25 == 1)
            db.execute("INSERT INTO AUSZEICHNUNGSTRAEGER (PNr, Auszeichnung) VALUES (?, 1)", {I(p)});
    }
    db.commit();
}

// An installation with the shipped layouts and a generated club, removed at the end.
struct GeneratedClub {
    std::filesystem::path dir;
    std::unique_ptr<ds::Database> db;
    int persons;

    GeneratedClub(const std::string& name, int personCount)
        : dir(std::filesystem::temp_directory_path() /
              (name + "-" + std::to_string(personCount) + "-" + std::to_string(::getpid()))),
          persons(personCount)
    {
        std::filesystem::remove_all(dir);
        ds::initInstallation(dir, LUMO_SOURCE_DIR "/reports");
        db = ds::Database::open(dir / "Daten");
        generateClub(*db, personCount);
    }
    ~GeneratedClub()
    {
        db.reset();
        std::filesystem::remove_all(dir);
    }
    GeneratedClub(const GeneratedClub&) = delete;
    GeneratedClub& operator=(const GeneratedClub&) = delete;
};

}  // namespace lumo::bench
