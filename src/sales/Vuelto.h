#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace abarrix {

struct AppContext;
class Gaveta;

// The payment methods of the change screen, in order; index 0 is cash.
const QStringList& MediosDePagoVuelto();

// The loyalty points a sale earns: its taxable amount over FactorPuntos, rounded to the nearest
// whole number, halves to the even neighbour. No value when FactorPuntos is 0.
std::optional<int> PuntosDeLaVenta(double afecto, double factorPuntos);

// Where the change screen goes after a step.
enum class PasoVuelto {
    Quedarse,           // nothing moves
    SeleccionarDinero,  // refused: the money box is selected
    IrADocumento,
    IrADinero,
    IrAOk,
    Cerrar,
};

// The rules of the change screen, without widgets: the amounts handed over by the till, the
// two layouts (one payment method, or several when MediosDePago is on), the change, and the
// values handed back through ctx.Till. The screen shows `vista` after every step.
class Vuelto {
public:
    struct Vista {
        bool conMontos = false;        // the amount boxes show the amounts handed over
        double afecto = 0;
        double exento = 0;
        double total = 0;
        double redondeo = 0;           // the cash rounding of the payment ("Redondeo efectivo")
        double aPagar = 0;             // what is paid: the total plus its rounding
        bool variosMedios = false;     // the payment method row is shown
        bool documentoVisible = false;
        bool dineroVisible = true;
        bool dineroEditable = true;
        bool vueltoVisible = true;
        bool okCancela = false;        // OK is the cancel button (Escape presses it)
        int alto = 390;                // window height
        int medio = 0;                 // index into MediosDePagoVuelto()
        QString dinero;
        QString vuelto;
    };

    Vuelto(AppContext& ctx, Gaveta& gaveta);

    // The till's hand-over: the amounts. The money handed back is reset and the sale is marked
    // as to be recorded (Till.VentaNoGrabada = false).
    void preparar(double afecto, double exento, double total);
    // Showing: the layout follows MediosDePago; cash is chosen.
    void activar();

    void elegirMedio(int indice);
    PasoVuelto enterMedio() const;
    PasoVuelto enterDocumento(const QString& documento);
    PasoVuelto enterDinero(const QString& texto);
    PasoVuelto ok(const QString& dinero, const QString& documento);
    // Escape in the several-methods layout: asks whether to go on and record the sale. True
    // when the screen closes, the sale then left unrecorded (Till.VentaNoGrabada).
    bool escape();
    // The points the sale earns, for the points screen ("+" in the money box); 0 once they
    // were credited to a customer. The error is told when they cannot be computed.
    std::optional<int> puntosDeLaVenta();
    // Closing clears every amount box.
    void limpiar();

    const Vista& vista() const { return m_vista; }
    bool esEfectivo() const { return m_vista.medio == 0; }

private:
    QString textoMedio() const;

    AppContext& m_ctx;
    Gaveta& m_gaveta;
    Vista m_vista;
};

}  // namespace abarrix
