#pragma once

#include <QString>
#include <array>

namespace abarrix {

// What one of the three parallel sales keeps between keystrokes.
struct EstadoVenta {
    QString CodigoActual;          // basic code of the product shown
    double CantidadActual = 0;
    double SubtotalLinea = 0;
    double TotalLinea = 0;
    bool ProductoMostrado = false;  // shown, its line not written yet
    bool EsperaCantidad = false;    // a weighed product waits for its quantity or amount
    bool LineaPendiente = false;    // the next Enter or code writes the shown line
    double SubtotalAcumulado = 0;
    double TotalAcumulado = 0;
    double MontoAfecto = 0;  // taxable part, computed when the sale is totalized
    double MontoExento = 0;  // exempt part, likewise
    bool BusquedaCancelada = false;
    QString CodigoElegido;
};

// The till's state shared by the sale screens (entry, completion, change, credit).
struct EstadoTill {
    int VentaActual = 1;        // 1..3, the sale shown
    int VentaTotalizada = 0;    // the sale closed with TOTALIZAR; 0 when none
    bool ImprimirEstaVenta = false;
    bool ContinuarVenta = false;     // false when the entry was abandoned
    bool RevisarDescuentos = false;  // false after a fast totalize
    bool SonidoEspecial = false;
    std::array<EstadoVenta, 3> Ventas;

    EstadoVenta& venta() { return Ventas[VentaActual - 1]; }

    // Change screen results.
    QString MedioDePago;
    QString NumeroDocumento;
    bool VentaNoGrabada = false;
    double DineroRecibido = 0;   // money received, set by Enter in the money box
    double VueltoEntregado = 0;  // DineroRecibido minus the total
    QString DineroTexto;         // one-method layout: the money and change boxes at OK
    QString VueltoTexto;
    double DineroMonto = 0;
    double VueltoMonto = 0;
    bool PuntosAbonados = false;  // the points of the sale at hand went to a customer already

    // Promotions applied to the sale being completed.
    double DescuentoPromociones = 0;
    bool PromocionAplicada = false;

    // Credit of the sale being completed.
    int TipoCreditoVenta = 0;  // 0..2
    QString ModoCredito;       // "ME" for a table account
    bool CreditoRegistrado = false;
    double ParteContado = 0;   // mixed payment: total minus the credit part
};

}  // namespace abarrix
