#pragma once

class DxfReaderContext;

// Completes a database after all sections are read: block references by name, the tables,
// records and layouts every drawing has, and the check that no block inserts itself.
void dxfResolve(DxfReaderContext& ctx);
