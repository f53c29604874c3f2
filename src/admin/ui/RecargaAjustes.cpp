#include "admin/ui/RecargaAjustes.h"

#include "admin/Impuestos.h"
#include "foundation/ui/Pantalla.h"

#include <QApplication>
#include <QWidget>

namespace abarrix {

void RecargarAjustes(AppContext& ctx, ApplicationFonts& fuentes)
{
    RecargarVarios(ctx, fuentes);
    // Screens are made once and kept: each gets the new look now rather than at a restart.
    for (QWidget* ventana : QApplication::topLevelWidgets())
        AplicarFuentes(ventana, ctx);
}

}  // namespace abarrix
