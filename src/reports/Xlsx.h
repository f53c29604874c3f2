#pragma once

#include "reports/SalidaInforme.h"

namespace abarrix::reports {

// The report as a spreadsheet: each data set a sheet with its column names in bold and real
// numbers and dates in the cells, in the template's formats; a report without data sets gives
// one sheet of its parameters. False when the file cannot be written.
bool guardarXlsx(const Documento& documento, const QString& archivo);

}  // namespace abarrix::reports
