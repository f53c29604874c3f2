/*
 * Keeps the rules of cash adjustments outside of sales. The screen should call its methods in this
 * order: load the registers, choose one (which reads its balance), confirm an amount with Enter,
 * then register a movement of one of the two types. registrar reads the balance again, adds or
 * subtracts the amount according to the type's sign, and writes the movement through AjustarCaja.
 * The object also decides whether closing needs a question, and clears the alternate user and the
 * amount when the screen closes.
 */
#include "sales/AjusteCaja.h"

#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"

#include <QDateTime>

namespace abarrix {

const QList<TipoAjusteCaja>& TiposAjusteCaja()
{
    // Index 0 adds money and index 1 takes it out; registrar uses these positions as its `tipo`,
    // and at() accepts only 0 or 1.
    static const QList<TipoAjusteCaja> tipos{
        {QStringLiteral("Entrada de Dinero"), 10, +1,
         {QStringLiteral("Sencillo"), QStringLiteral("Custodia"), QStringLiteral("Reposición")}},
        {QStringLiteral("Salida de Dinero"), -1, -1,
         {QStringLiteral("Retiro"), QStringLiteral("Custodia"), QStringLiteral("Extravío "),
          QStringLiteral("Hurto"), QStringLiteral("P. Factura"), QStringLiteral("Otras")}},
    };
    return tipos;
}

AjusteCaja::AjusteCaja(AppContext& ctx) : m_ctx(ctx) {}

void AjusteCaja::cargarCajas()
{
    // A failed read leaves an empty list, so no register can be chosen and indiceCajaActual gives
    // -1.
    m_cajas = ListaCajas(m_ctx.db).value_or(QList<TEntidadCaja>{});
}

int AjusteCaja::indiceCajaActual() const
{
    // A linear search; if two registers share the current number, the first one wins.
    for (qsizetype i = 0; i < m_cajas.size(); ++i)
        if (m_cajas[i].numero == m_ctx.NumeroCajaActual)
            return static_cast<int>(i);
    return -1;
}

bool AjusteCaja::elegirCaja(int indice)
{
    // An index outside the list, including -1, leaves no register chosen and the balance at 0.
    m_caja = (indice >= 0 && indice < m_cajas.size()) ? indice : -1;
    m_saldo = 0;
    if (m_caja < 0)
        return false;
    try {
        m_saldo = SaldoCaja(m_ctx.db, m_cajas[m_caja].numero);
        return true;
    } catch (const DbError& e) {
        // If the read fails, the register stays chosen but its balance stays at 0.
        m_ctx.prompter.error(QStringLiteral("No se pudo leer el saldo de la caja %1.\n%2")
                                 .arg(m_cajas[m_caja].nombre, e.message()));
        return false;
    }
}

bool AjusteCaja::confirmarMonto(const QString& texto)
{
    m_monto = money::parse(texto).value_or(0);  // unreadable counts as 0
    // Only a strictly positive amount counts: "1500" confirms 1500, while "0", "-5" and unreadable
    // text all leave the amount unconfirmed.
    m_montoConfirmado = m_monto > 0;
    if (!m_montoConfirmado)
        m_ctx.prompter.information(QStringLiteral(
            "Debe ingresar valores mayores que cero, y luego confirmar presionando la tecla ENTER."));
    return m_montoConfirmado;
}

AjusteCaja::Resultado AjusteCaja::registrar(int tipo, const QString& causa, const QString& responsable)
{
    // The amount is checked before the register, so when both are missing only the amount message
    // is shown.
    if (!m_montoConfirmado) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar valores enteros en Monto, sin puntos ni "
                                                  "comas, y luego confirmar presionando la tecla ENTER."));
        return Resultado::FaltaMonto;
    }
    if (m_caja < 0) {
        m_ctx.prompter.information(QStringLiteral("Debe elegir la caja del ajuste."));
        return Resultado::FaltaCaja;
    }
    const TipoAjusteCaja& t = TiposAjusteCaja().at(tipo);
    const TEntidadCaja& caja = m_cajas[m_caja];
    try {
        // The balance is read again here and not taken from elegirCaja, so a change since the
        // register was chosen is counted. For example, a balance of 20000 with a "Salida" of 5000
        // gives 15000.
        m_saldo = SaldoCaja(m_ctx.db, caja.numero);
        m_saldoDespues = m_saldo + t.signo * m_monto;
        const QDateTime ahora = QDateTime::currentDateTime();
        // The same moment is written twice: as the day alone and as the day with the time.
        AjustarCaja(m_ctx.db, ahora.toString(QStringLiteral("dd/MM/yyyy")),
                    ahora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), t.codigo, caja.numero,
                    m_saldoDespues, m_saldo, m_ctx.UsuarioAutoriza, causa, responsable, m_monto);
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo registrar el ajuste de caja; el saldo de la "
                                            "caja no cambió.\n%1")
                                 .arg(e.message()));
        return Resultado::Fallo;
    }
    // The balance changes only after the write succeeds; on failure m_saldo keeps the value just
    // read.
    m_saldo = m_saldoDespues;
    m_cerrarSinPreguntar = true;
    m_ctx.prompter.information(QStringLiteral("Ajuste Registrado en el Sistema."));
    return Resultado::Registrado;
}

bool AjusteCaja::puedeCerrar(const QString& montoTexto)
{
    // An empty amount box, or an adjustment already registered or cancelled, closes without
    // asking.
    if (montoTexto.isEmpty() || m_cerrarSinPreguntar)
        return true;
    return m_ctx.prompter.question(QStringLiteral("Desea abandonar los ajustes de caja?"));
}

void AjusteCaja::cerrar()
{
    // Clears the second user and privilege of the authorisation, and resets the amount and the
    // close flag. The chosen register and its balance stay as they are.
    m_ctx.UsuarioAlterno.clear();
    m_ctx.PrivilegioAlterno = 0;
    m_monto = 0;
    m_montoConfirmado = false;
    m_cerrarSinPreguntar = false;
}

}  // namespace abarrix
