#pragma once

#include "foundation/ui/Pantalla.h"
#include "sales/IngresoVenta.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QDialog;

namespace Ui {
class TIngresoProductoVenta;
}

namespace abarrix {

struct AppContext;
class PanelVenta;
class TBusquedaGral;
class TMantProductos;

// The sale entry screen: the cashier types or scans codes into one of three parallel sales.
//
// The till sets ctx.Till.VentaActual, ContinuarVenta = true, RevisarDescuentos = true and
// SonidoEspecial = false, then calls ingresar(). It returns when the sale is totalized
// (ContinuarVenta true; VentaTotalizada = the sale's number, or RevisarDescuentos false after a
// fast totalize) or abandoned (ContinuarVenta false). ImprimirEstaVenta holds the sale's
// "&Imprimir Boleta" box; the lines stay in TMPVENTA / TMPVENT2 / TMPVENT3 for the till.
// Created once and kept: each sale keeps its shown product and lines between showings.
class TIngresoProductoVenta : public Pantalla, private ServiciosIngreso {
    Q_OBJECT
public:
    explicit TIngresoProductoVenta(AppContext& ctx, QWidget* parent = nullptr);
    ~TIngresoProductoVenta() override;

    // Shows the sale ctx.Till.VentaActual modally until it is totalized or abandoned.
    int ingresar();

    // The till's "VENTA PENDIENTE...!" indicator: called as the screen closes with true when
    // another sale of this register has lines (blink), false otherwise (stop and hide).
    void setVentaPendiente(std::function<void(bool)> indicador) { m_ventaPendiente = std::move(indicador); }
    // F5: the customer debt payment screen, shown modally with this screen hidden. Nothing
    // happens while none is given.
    void setCancelaCredito(std::function<QDialog*()> pantalla) { m_cancelaCredito = std::move(pantalla); }
    // The till's media player, given a file name of the sounds folder ("Cotizar.wav"); by
    // default sounds are not played.
    void setReproductor(std::function<void(const QString&)> reproductor) { m_reproductor = std::move(reproductor); }
    // Product search and product maintenance; by default the program's own screens.
    void setBuscador(std::function<std::optional<QString>()> buscador) { m_buscador = std::move(buscador); }
    void setMantenimiento(std::function<bool(const QString&)> mantener) { m_mantener = std::move(mantener); }

    IngresoVentas& ventas() { return *m_ventas; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int resultado) override;

private:
    std::optional<QString> buscarProducto() override;
    bool mantenerProducto(const QString& codigoAImportar) override;
    void sonido(const QString& archivo) override;

    PanelVenta& panel(int numero) { return *m_paneles[numero - 1]; }
    PanelVenta& panelActual();
    void mostrarVenta(int numero);
    // Runs a step of the current sale and shows its outcome.
    void paso(const std::function<void(VentaEnCurso&)>& accion);
    void totalizar(bool rapido);
    void abortar();
    void cerrarSi(bool cierra, PanelVenta& panel);
    bool teclaPantalla(int tecla);
    void cambiarLogo();
    void sincronizarCasillas();

    std::unique_ptr<Ui::TIngresoProductoVenta> ui;
    AppContext& m_ctx;
    std::unique_ptr<IngresoVentas> m_ventas;
    std::array<PanelVenta*, 3> m_paneles{};
    std::function<void(bool)> m_ventaPendiente;
    std::function<QDialog*()> m_cancelaCredito;
    std::function<void(const QString&)> m_reproductor;
    std::function<std::optional<QString>()> m_buscador;
    std::function<bool(const QString&)> m_mantener;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::unique_ptr<TMantProductos> m_mantProductos;
    bool m_logoAlterno = false;
    bool m_cerrando = false;  // a close the entry rules allowed
};

}  // namespace abarrix
