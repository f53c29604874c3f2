#pragma once

#include "reports/Progreso.h"
#include "reports/SalidaInforme.h"

namespace abarrix::reports {

// The report as a spreadsheet: each data set a sheet with its column names in bold and real
// numbers and dates in the cells, in the template's formats; a report without data sets gives
// one sheet of its parameters. The file appears only once whole: an existing file of that name
// stays as it was when writing fails or `progreso` (told of the rows written) answers stop
// (InformeCancelado is thrown then). False when the file cannot be written.
bool guardarXlsx(const Documento& documento, const QString& archivo, Progreso* progreso = nullptr);

}  // namespace abarrix::reports
