#pragma once

#include <functional>

class OdDbDatabase;
class OdDbLayout;

// Runs the page setup of the database's active layout inside a transaction: the layout is opened
// for write and handed to run, whose IDOK ends the transaction (the changes stay in the drawing in
// memory) and any other answer aborts it (the changes are undone). A kit error while the layout
// is found or edited also aborts. Returns run's answer, or 0 when it did not run.
int RunPageSetupTransaction(OdDbDatabase* db, const std::function<int(OdDbLayout* layout)>& run);

// The page setup dialog on the layout, modally.
int RunPageSetupDialog(OdDbLayout* layout);
