#pragma once

#include "foundation/Entidades.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace abarrix {

struct AppContext;

// A kind of cash movement outside of sales, with the operation code its movement carries and
// the causes offered for it.
struct TipoAjusteCaja {
    QString nombre;
    int codigo;
    int signo;  // +1 money in, -1 money out
    QStringList causas;
};

// "Entrada de Dinero" then "Salida de Dinero".
const QList<TipoAjusteCaja>& TiposAjusteCaja();

// The rules of the cash adjustment screen, without widgets: the register chosen and its
// balance, the amount confirmed with Enter, and the movement recorded through AjustarCaja.
class AjusteCaja {
public:
    explicit AjusteCaja(AppContext& ctx);

    // The registers, read once; empty when they cannot be read.
    void cargarCajas();
    const QList<TEntidadCaja>& cajas() const { return m_cajas; }
    // The index of this PC's register in cajas(), or -1.
    int indiceCajaActual() const;

    // Chooses a register and reads its balance. False (the failure told) when it cannot be read.
    bool elegirCaja(int indice);
    bool cajaElegida() const { return m_caja >= 0; }
    double saldo() const { return m_saldo; }

    // Enter in Monto. False (the box to be selected) unless the amount is above 0.
    bool confirmarMonto(const QString& texto);
    // Any edit of Monto asks for Enter again.
    void montoEditado() { m_montoConfirmado = false; }
    bool montoConfirmado() const { return m_montoConfirmado; }
    double monto() const { return m_monto; }

    enum class Resultado {
        Registrado,   // recorded and told
        FaltaMonto,   // the amount was not confirmed with Enter: Monto is selected
        FaltaCaja,    // no register chosen
        Fallo,        // the movement could not be recorded; the failure was told
    };
    // OK: records the movement of type `tipo` (index into TiposAjusteCaja()) with the balance
    // read again just before, so it is the register's balance at that moment.
    Resultado registrar(int tipo, const QString& causa, const QString& responsable);
    double saldoDespues() const { return m_saldoDespues; }

    // Closing: asks before leaving an amount typed and not recorded. True when it may close.
    bool puedeCerrar(const QString& montoTexto);
    // Recorded or cancelled: the next close does not ask.
    void permitirCierre() { m_cerrarSinPreguntar = true; }
    // After closing: the second user of the authorisation is forgotten and the screen starts over.
    void cerrar();

private:
    AppContext& m_ctx;
    QList<TEntidadCaja> m_cajas;
    int m_caja = -1;
    double m_saldo = 0;
    double m_monto = 0;
    bool m_montoConfirmado = false;
    double m_saldoDespues = 0;
    bool m_cerrarSinPreguntar = false;
};

}  // namespace abarrix
