/*
 * Sets up every billing test by initialising the data folder for year Y, and adds the helpers that
 * write persons directly and switch the program status into display mode. The constructor runs
 * before each test body, so every test starts from an initialised year.
 */
#include "billing_fixture.h"

#include "frame/program_status.h"
#include "frame/year_init.h"

namespace lumo::test {

BillingFixture::BillingFixture()
{
    // A true result from DatenbankInit counts as failure. Throwing from the constructor fails the
    // test before its body runs, and the message carries the dialog transcript.
    if (frame::DatenbankInit(tf, Y)) throw std::runtime_error("initialisation failed: " + dialogs.transcript());
}

std::int64_t BillingFixture::addMember(const std::string& name, const std::string& statusKey, bool member, bool deleted)
{
    // The new PNr is the highest existing one plus 1, so it is 1 on an empty PERSON table. Every
    // person gets the first name 'Eva', and both flags are stored as the integers 0 or 1.
    const std::int64_t pnr = db.queryInt("SELECT coalesce(max(PNr), 0) + 1 FROM PERSON");
    db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES (?, ?, 'Eva', ?, ?, ?)",
               {ds::Value{pnr}, ds::Value{name}, ds::Value{statusKey}, ds::Value{std::int64_t{member}},
                ds::Value{std::int64_t{deleted}}});
    return pnr;
}

void BillingFixture::setDisplayMode()
{
    auto s = *frame::readProgramStatus(db);
    // Copying the invoice year into JErstellung is the status change that the display-mode tests
    // rely on.
    s.JErstellung = s.Jahresrechnung;
    frame::writeProgramStatus(db, s);
}

}  // namespace lumo::test
