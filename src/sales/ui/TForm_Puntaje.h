#pragma once

#include "sales/Puntaje.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TForm_Puntaje;
}

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The points screen "Puntaje": credits a sale's loyalty points to a customer found by RUT (or
// through the customer search), creates the customer when the RUT is new, and redeems points
// with a supervisor's consent. Created anew each time it is opened.
//
// The till's F4 (after its own privilege check) and the change screen's "+" open it with
//   TForm_Puntaje::mostrar(ctx, verificaPrivilegios, puntosDeLaVenta, parentWindow);
class TForm_Puntaje : public QDialog {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is Verifica_Privilegios bound to the caller's second-user prompt.
    TForm_Puntaje(AppContext& ctx, std::function<bool(int)> verificaPrivilegios,
                  QWidget* parent = nullptr);
    ~TForm_Puntaje() override;

    // The sale's points shown in Venta.
    void setVenta(int puntos);

    // Creates the screen with the sale's points, shows it modally and destroys it.
    static void mostrar(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, int puntosVenta,
                        QWidget* parent = nullptr);

private:
    bool enterRut();
    void buscarCliente();
    bool confirmarDescuento();
    void aceptar();
    void seguir(Puntaje::Paso paso);
    void mostrarCliente();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TForm_Puntaje> ui;
    std::unique_ptr<Puntaje> m_puntaje;
    std::unique_ptr<TBusquedaGral> m_busqueda;  // the customer search, made on first use
};

}  // namespace abarrix
