#pragma once

#include <QString>

namespace abarrix {

struct AppContext;

// What the parameters screen shows and edits, as its boxes hold it.
struct ValoresParametros {
    bool validarSaldo = false;
    bool deudaPrecioActual = false;
    bool descuentoEnPorcentaje = false;
    bool traspasosSinBodega = false;
    bool mediosDePago = false;
    bool ventasPorValor = false;
    bool tresVentas = false;
    bool mostrarVisor = false;
    bool promocionesAutomaticas = false;
    bool redondeoEfectivo = false;
    QString descMaximo;
    QString puertoGaveta;
    QString permisoDescto;
    QString porcDescuento;
    QString tipo;    // receipt printer type
    QString puerto;  // receipt printer port: a device path, a file or cups:NAME
    QString largo;   // receipt length
};

// The shop's operating switches and receipt-printer parameters. The switches of this PC go to
// Config.Ini the moment they are ticked; the product viewer to VARIOS at once; the rest to
// VARIOS when the screen closes. The context always holds the values in force.
class Parametros {
public:
    enum class Marca { DeudaPrecioActual, DescuentoEnPorcentaje, TresVentas, VentasPorValor,
                       TraspasosSinBodega, MediosDePago, MostrarVisor, PromocionesAutomaticas,
                       RedondeoEfectivo };
    enum class Campo { Ninguno, DescMaximo, Tipo, Puerto, Largo, PorcDescuento, Error };

    explicit Parametros(AppContext& ctx);

    // The values in force; "Validar Saldo" as stored (VARIOS kind 7). Throws DbError.
    ValoresParametros actuales();
    // The seven switches kept for operators of level 2 and above.
    bool protegidosHabilitados() const;

    // Ticking a box.
    void marcar(Marca marca, bool marcada);

    // Closing: the checks in order (the first refusal told, its box returned), then the values
    // written in one transaction and, for level 2 and above, the stock validation confirmed.
    Campo cerrar(ValoresParametros& v);

    // Writes one test line to the receipt port and tells how it went.
    bool probarPuerto(const QString& puerto);

private:
    Campo rechazar(const QString& texto, Campo campo);
    void escribir(const ValoresParametros& v);
    void confirmarValidarSaldo(bool marcada);

    AppContext& m_ctx;
};

}  // namespace abarrix
