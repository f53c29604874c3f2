#pragma once

#include "reports/CatalogoInformes.h"

class QWidget;

namespace abarrix {

struct AppContext;
class TDatosInforme;

namespace reports {
class SalidaInforme;
}

// A report of the catalogue as the menus emit it: its work tables emptied, the options dialog in
// the report's mode (none for a report without one), its data prepared with `espera` (the red
// "Espere..." label) shown while work tables are filled, then the report in preview. A
// cancelled dialog shows the report's cancel message; a failure shows its reason. False when the
// dialog was cancelled.
bool EmitirInforme(AppContext& ctx, TDatosInforme& opciones, reports::SalidaInforme& salida,
                   reports::InformeCatalogo id, QWidget* espera);

}  // namespace abarrix
