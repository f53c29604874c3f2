#pragma once

#include <QString>
#include <functional>

namespace abarrix {

struct AppContext;

// The most points a customer can hold: the balance lives in MAESDEUR.SEGFECHPAGO, a SMALLINT.
inline constexpr int MaximoPuntaje = 32767;

// The rules of the points screen, without widgets: the customer found by RUT or chosen in the
// search, the sale's points, the points redeemed and the new balance written to MAESDEUR (with
// the rows of a customer created here).
class Puntaje {
public:
    // Where the points screen goes after a step.
    enum class Paso {
        Quedarse,            // a message was shown; the focus stays
        SeleccionarRut,      // refused: the RUT box is selected
        IrANombre,           // the customer is shown (read-only name), or a new one is named
        IrARut,
        SeleccionarDescuento,
        Cerrar,
    };

    Puntaje(AppContext& ctx, std::function<bool(int)> verificaPrivilegios);

    void setVenta(int puntos);

    // Enter in the RUT box. `texto` is the box without dots and dash: up to 8 digits (blanks
    // where none was typed) followed by the check character.
    Paso buscarRut(const QString& texto);
    // The customer chosen in the search (its RUT), or none.
    Paso elegirCliente(const QString& rut, bool elegido);
    // Leaving a non-empty Descuento needs a supervisor (level 1); asked once per amount. False
    // (told) when refused.
    bool confirmarDescuento(const QString& descuento);
    // OK: writes the new balance (and a new customer's rows) in one transaction.
    Paso aceptar(const QString& nombre, const QString& descuento);

    QString rut() const { return m_rut; }
    QString nombre() const { return m_nombre; }
    bool existente() const { return m_existente; }
    bool clienteElegido() const { return !m_rut.isEmpty(); }
    int venta() const { return m_venta; }
    int acumulado() const { return m_acumulado; }
    int nuevo() const { return m_acumulado + m_venta; }

private:
    bool cargar(const QString& rut);
    bool cargarRut(const QString& numero, const QString& verificador);
    void grabar(const QString& nombre, int saldo);

    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    int m_venta = 0;
    QString m_rut;
    QString m_nombre;
    int m_acumulado = 0;
    bool m_existente = false;
    QString m_descuentoAutorizado;  // the redeemed amount a supervisor consented to
};

}  // namespace abarrix
