#pragma once
// A generated club for the runs over many persons (the kill test of the creation run and its
// benchmark). The data folder is initialised for `year` as on a first start (status, invoice
// items with their accounts), then every person is a member with key "a" (three fees) renting
// a garden (rent and public charges per m², residential use flat), with two insurances and a
// levy; a third owe community work (every third of them was credited more than owed), a
// sixth have an individual amount (every other one negative). About ten detail rows per
// invoice. Written in one transaction.

#include "datastore/database.h"

namespace lumo::test {

void generateClub(ds::Database& db, int year, int persons);

}  // namespace lumo::test
