#pragma once

#include "foundation/ui/Pantalla.h"
#include "sales/OprVenta.h"

#include <QTimer>
#include <functional>
#include <memory>

class QStandardItemModel;

namespace Ui {
class TOprVenta;
}

namespace abarrix {

struct AppContext;
class Gaveta;
class Reproductor;
class TEntregaVuelto;
class TIngresoProductoVenta;
class TMerma;
class TVentaCredito;
class TCancelaCredCli;
namespace reports {
class SalidaQt;
}

// The till "Operación Venta" (full screen), opened from the sales floor menu. The rules are
// OprVenta's; this class maps them to the widgets and opens the screens around the till.
// Receipts are printed by ImprimirBoleta after each registration that needs one; another hook
// may take its place through setImprimirBoleta.
class TOprVenta : public Pantalla, private EntornoOprVenta {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is Verifica_Privilegios bound to the second-user prompt.
    TOprVenta(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TOprVenta() override;

    void setImprimirBoleta(ImprimirBoletaSegunTipo imprimir);
    OprVenta& logica() { return m_logica; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // EntornoOprVenta
    void ingresarProductos() override;
    void entregarVuelto(double total, double exento, double afecto) override;
    void limpiarVuelto() override;
    std::optional<CausaMerma> merma(const TipoMerma& tipo) override;
    bool verificaPrivilegios(int nivel) override;
    void puntaje() override;
    void elegirPromocion() override;
    QString cambiarBoleta(const QString& numero) override;
    Sonido sonido(const QString& ruta) override;
    void abrirGaveta() override;
    std::optional<DatosCredito> ventaCredito(const QString& caption, const QString& titulo, double total) override;

    // Runs a rule with the boxes read into the view and shows the view afterwards.
    void accion(void (OprVenta::*regla)());
    bool teclaCampo(QObject* campo, QKeyEvent* tecla);
    bool teclaGlobal(QKeyEvent* tecla);
    void leer();
    void mostrar();
    void mostrarLineas();
    QWidget* control(OprVenta::Control control) const;

    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::unique_ptr<Ui::TOprVenta> ui;
    OprVenta m_logica;
    std::unique_ptr<Gaveta> m_gaveta;
    std::unique_ptr<Reproductor> m_reproductor;
    std::unique_ptr<TIngresoProductoVenta> m_ingreso;  // the screens around, made on first use
    std::unique_ptr<TEntregaVuelto> m_vuelto;
    std::unique_ptr<TMerma> m_merma;
    std::unique_ptr<TVentaCredito> m_credito;
    std::unique_ptr<TCancelaCredCli> m_cancelaCredito;  // F5 in the sale entry
    std::unique_ptr<reports::SalidaQt> m_salida;  // the report receipt's preview and printer
    QStandardItemModel* m_lineas;
    QTimer m_parpadeo;  // blinks "VENTA PENDIENTE...!"
    bool m_abierta = false;  // opened by the menu and not closed since
};

}  // namespace abarrix
