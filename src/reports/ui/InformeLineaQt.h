#pragma once

namespace abarrix::reports {

// "abarrix informe ...": the report made without screens, saved as PDF, CSV or XLSX, with the data
// root and database of the program. Messages go to the error output; the result is 0 when the
// file was written, 2 for a wrong argument, 1 when no report could be made.
int EjecutarInformeDeLinea(int argc, char* argv[]);

}  // namespace abarrix::reports
