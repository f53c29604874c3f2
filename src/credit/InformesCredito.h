#pragma once

#include <QString>

namespace abarrix {

struct AppContext;
struct ClienteCredito;

namespace reports {
class SalidaInforme;
}

// Copies of a printed report: the shop's "Copias" setting row, 1 when there is none.
int CopiasInforme(AppContext& ctx);

// The detail of the open sale `venta` (1 to 3) of this register, signed for `cliente` (none
// before a customer is accepted), printed straight away. Throws ErrorInforme or DbError.
void ImprimirDetalleVenta(AppContext& ctx, int venta, const ClienteCredito* cliente, const QString& total,
                          reports::SalidaInforme& salida);

// The customer's notebook lines on screen, with the notebook debt as shown. Throws ErrorInforme
// or DbError.
void MostrarInformeLibreta(AppContext& ctx, const QString& rut, const QString& nombre, const QString& deudaLibreta,
                           reports::SalidaInforme& salida);

}  // namespace abarrix
