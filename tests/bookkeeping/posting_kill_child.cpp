// Posts the captured vouchers of the year given on the command line and says "start" on
// stdout first, so the parent knows when the run begins; the parent kills it at a random
// moment.
#include "bookkeeping/posting_run.h"
#include "datastore/database.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    auto db = lumo::ds::Database::open(argv[1]);
    lumo::frame::ScriptedDialogs dialogs;
    lumo::frame::TFNumber number(*db);
    lumo::frame::TFTabFunc tf(*db, number, dialogs);
    std::printf("start\n");
    std::fflush(stdout);
    const lumo::bookkeeping::PostingRunResult r = lumo::bookkeeping::VorlaufBuchen(tf, std::stoi(argv[2]));
    std::printf("done %d %d\n", r.posted, r.errors);
    std::fflush(stdout);
    return r.errors == 0 ? 0 : 1;
}
