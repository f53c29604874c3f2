#pragma once

#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TEntregaVuelto;
}

namespace abarrix {

struct AppContext;
class Gaveta;
class Vuelto;
enum class PasoVuelto;

// The change screen "El Abarrix v. 2008 - Vuelto a Entregar", shown by the till once a sale's
// total is known. Created once and kept.
//
// How the till uses it:
//   vuelto.preparar(afecto, exento, total);   // also clears the document number and sets
//                                             // ctx.Till.VentaNoGrabada = false
//   abrir(vuelto);  (or vuelto.exec())
//   if (!ctx.Till.VentaNoGrabada) register the sale with ctx.Till.MedioDePago (FORMAPAGO) and
//       ctx.Till.NumeroDocumento (DOCUMENTO); ctx.Till.DineroRecibido, VueltoEntregado,
//       DineroTexto, VueltoTexto, DineroMonto, VueltoMonto hold the money and change;
//   vuelto.limpiar();                        // clears Dinero, Vuelto, Afecto and Exento
//
// `verificaPrivilegios(n)` is Verifica_Privilegios bound to the caller's second-user prompt;
// the points screen opened from here needs it to redeem points. The drawer is the till's.
class TEntregaVuelto : public Pantalla {
    Q_OBJECT
public:
    TEntregaVuelto(AppContext& ctx, Gaveta& gaveta, std::function<bool(int)> verificaPrivilegios,
                   QWidget* parent = nullptr);
    ~TEntregaVuelto() override;

    void preparar(double afecto, double exento, double total);
    void limpiar();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void done(int resultado) override;

private:
    void mostrar();
    void seguir(PasoVuelto paso);
    void elegirMedio(int indice);
    void aceptar();
    void abrirPuntaje();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TEntregaVuelto> ui;
    std::unique_ptr<Vuelto> m_vuelto;
    std::function<bool(int)> m_verificaPrivilegios;
    Gaveta& m_gaveta;
};

}  // namespace abarrix
