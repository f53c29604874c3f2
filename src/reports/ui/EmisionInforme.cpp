/*
 * Runs one catalogue report from the screens in stages: checks before the options dialog, the
 * dialog when the report defines a mode, preparation, and then the runner that sends the report to
 * the output. informarFallas wraps each stage, so failures reach the prompter instead of the
 * caller. The result is false only when the options dialog is not accepted. conEspera keeps the
 * wait label up around the heavy work.
 */
#include "reports/ui/EmisionInforme.h"

#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "reports/ui/TDatosInforme.h"

#include <QWidget>

namespace abarrix {

using reports::InformeCatalogo;

namespace {

// These reports have their preparation (and the ranking its generation) wrapped in the wait label.
bool generaTrabajo(InformeCatalogo id)
{
    return id == InformeCatalogo::Ranking || id == InformeCatalogo::CuadroMercaderia
           || id == InformeCatalogo::ProductosVendidos || id == InformeCatalogo::VentasFamilia;
}

// `trabajo` with the wait label up, repainted at once since the work keeps the event loop busy.
template<typename F>
void conEspera(QWidget* espera, F&& trabajo)
{
    if (espera) {
        espera->show();
        espera->repaint();
    }
    try {
        trabajo();
    } catch (...) {
        if (espera)
            espera->hide();
        // The label is hidden before rethrowing so it never stays up; informarFallas at the call
        // sites reports the error.
        throw;
    }
    if (espera)
        espera->hide();
}

}  // namespace

bool EmitirInforme(AppContext& ctx, TDatosInforme& opciones, reports::SalidaInforme& salida,
                   InformeCatalogo id, QWidget* espera)
{
    const reports::DefInforme& def = reports::definicion(id);
    // When the pre-dialog step does not succeed, no dialog or report follows, yet the result stays
    // true.
    if (!reports::informarFallas(ctx.prompter, [&] { reports::antesDelDialogo(ctx, id); }))
        return true;
    reports::EleccionInforme eleccion;
    if (def.modo) {
        const bool aceptado = opciones.pedir(*def.modo, def.titulo);
        // The choice is read before checking acceptance because the ranking below still needs its
        // family.
        eleccion = {opciones.indiceEleccion(), opciones.familia()};
        if (!aceptado) {
            // The ranking is generated for the options as they stand even then.
            if (id == InformeCatalogo::Ranking)
                reports::informarFallas(ctx.prompter, [&] {
                    conEspera(espera, [&] { reports::generarRanking(ctx, eleccion.familia); });
                });
            ctx.prompter.information(def.anulado);
            return false;
        }
    }
    reports::informarFallas(ctx.prompter, [&] {
        reports::InformePreparado preparado;
        if (generaTrabajo(id))
            conEspera(espera, [&] { preparado = reports::prepararInforme(ctx, id, eleccion); });
        else
            preparado = reports::prepararInforme(ctx, id, eleccion);
        // A message from preparation is shown first; without a request it is the only thing the
        // user sees.
        if (!preparado.mensaje.isEmpty())
            ctx.prompter.information(preparado.mensaje);
        if (preparado.pedido)
            reports::ejecutarInforme(ctx.db, *preparado.pedido, salida);
    });
    return true;
}

}  // namespace abarrix
