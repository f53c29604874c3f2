/*
 * Runs the loyalty points screen's steps: looking up a customer by RUT, choosing one from a list,
 * accepting a points discount and storing the new balance. Each step returns a Paso that tells the
 * screen where focus goes next. buscarRut or elegirCliente fill m_rut, m_nombre, m_acumulado and
 * m_existente, which aceptar and grabar then rely on. Points are kept in MAESDEUR.SEGFECHPAGO. A
 * RUT not found becomes a new customer with placeholder contact data and a zero TOTDEUDA row.
 */
#include "sales/Puntaje.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/Rut.h"

namespace abarrix {

namespace {

// Customers created here carry these until customer maintenance completes them.
// FONO is 15 characters wide: the reminder is kept as far as it fits ("Completar telef").
const QString FonoPorCompletar = QStringLiteral("Completar telefono").left(15);
const QString DireccionPorCompletar = QStringLiteral("Completar direccion");
constexpr int CreditoNinguno = 3;
constexpr int CreditoCerrado = 3;
// Names are cut to this many characters before being stored.
constexpr int LargoNombre = 35;

}  // namespace

Puntaje::Puntaje(AppContext& ctx, std::function<bool(int)> verificaPrivilegios)
    : m_ctx(ctx), m_verificaPrivilegios(std::move(verificaPrivilegios))
{
}

void Puntaje::setVenta(int puntos)
{
    m_venta = puntos;
}

Puntaje::Paso Puntaje::buscarRut(const QString& texto)
{
    // The previous customer is forgotten first, so a failed lookup leaves no customer chosen.
    m_rut.clear();
    m_nombre.clear();
    m_acumulado = 0;
    m_existente = false;
    if (texto.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe Ingresar un Número de Rut."));
        return Paso::SeleccionarRut;
    }
    // The first 8 characters, spaces removed, are the number and the ninth is the check digit.
    // Example: "1234567 K" gives number 1234567 and "K".
    QString digitos = texto.left(8);
    digitos.remove(u' ');
    bool convertido = false;
    const qlonglong numero = digitos.toLongLong(&convertido);
    const QString verificador = texto.mid(8, 1).trimmed();
    if ((convertido && numero < 0) || verificador.isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Rut No Válido."));
        return Paso::SeleccionarRut;
    }
    // Text that is not a number is looked up as 0.
    const QString numeroTexto = QString::number(convertido ? numero : 0);
    try {
        // A customer found in MAESDEUR is accepted without checking the digit; only an unknown RUT
        // is validated, with ValidaRut, before becoming a new customer.
        if (cargarRut(numeroTexto, verificador))
            return Paso::IrANombre;
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo consultar el cliente.\n%1").arg(e.message()));
        return Paso::SeleccionarRut;
    }
    if (verificador.toUpper() != ValidaRut(numeroTexto)) {
        m_rut.clear();
        m_ctx.prompter.information(QStringLiteral("Rut Incorrecto."));
        return Paso::SeleccionarRut;
    }
    return Paso::IrANombre;
}

bool Puntaje::cargarRut(const QString& numero, const QString& verificador)
{
    // A 7-digit RUT is kept here with a leading zero; customer maintenance keeps it without, so
    // that form is sought too before a second customer is made for the same person.
    m_rut = (numero.size() == 7 ? QStringLiteral("0") : QString()) + numero + verificador;
    if (cargar(m_rut))
        return true;
    if (numero.size() == 7 && cargar(numero + verificador)) {
        m_rut = numero + verificador;
        return true;
    }
    return false;
}

bool Puntaje::cargar(const QString& rut)
{
    Transaction tr(m_ctx.db);
    bool hallado = false;
    {
        QSqlQuery q = m_ctx.db.exec(
            QStringLiteral("select NOMBRE, SEGFECHPAGO from MAESDEUR where RUT = :Rut"),
            {{QStringLiteral("Rut"), rut}});
        if (q.next()) {
            hallado = true;
            m_rut = rut;
            m_nombre = q.value(0).toString();
            // SEGFECHPAGO holds the customer's accumulated points.
            m_acumulado = q.value(1).toInt();
            m_existente = true;
        }
    }
    tr.commit();
    return hallado;
}

Puntaje::Paso Puntaje::elegirCliente(const QString& rut, bool elegido)
{
    try {
        // With nothing chosen, or a chosen RUT no longer in MAESDEUR, the cashier is told and
        // focus stays on the list.
        if (elegido && cargar(rut))
            return Paso::IrANombre;
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo consultar el cliente.\n%1").arg(e.message()));
        return Paso::Quedarse;
    }
    m_ctx.prompter.information(QStringLiteral("Ningún Cliente Elegido."));
    return Paso::Quedarse;
}

bool Puntaje::confirmarDescuento(const QString& descuento)
{
    const QString texto = descuento.trimmed();
    // An empty discount, or the same text already authorised, needs no new privilege check; any
    // other text asks for level 1 and is remembered once granted.
    if (texto.isEmpty() || texto == m_descuentoAutorizado)
        return true;
    if (m_verificaPrivilegios(1)) {
        m_descuentoAutorizado = texto;
        return true;
    }
    m_ctx.prompter.information(QStringLiteral("No tiene privilegios para realizar descuento"));
    return false;
}

Puntaje::Paso Puntaje::aceptar(const QString& nombre, const QString& descuento)
{
    if (nombre.trimmed().isEmpty() || !clienteElegido()) {
        m_ctx.prompter.information(QStringLiteral("Debe consultar al cliente"));
        return Paso::IrARut;
    }
    if (!confirmarDescuento(descuento))
        return Paso::SeleccionarDescuento;
    // A discount that is not a whole number reads as 0.
    const int saldo = nuevo() - descuento.trimmed().toInt();
    if (saldo < 0) {
        m_ctx.prompter.information(QStringLiteral("El descuento no puede superar el Puntaje Acumulado"));
        return Paso::SeleccionarDescuento;
    }
    if (saldo > MaximoPuntaje) {
        m_ctx.prompter.information(
            QStringLiteral("No se pueden abonar estos puntos: el cliente quedaría con %1 puntos y el "
                           "máximo es %2. Descuente puntos o presione Terminar.")
                .arg(saldo)
                .arg(MaximoPuntaje));
        return Paso::SeleccionarDescuento;
    }
    try {
        grabar(nombre.trimmed().left(LargoNombre), saldo);
        // Points count as credited to the sale only when there was a sale amount.
        if (m_venta > 0)
            m_ctx.Till.PuntosAbonados = true;
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo grabar el puntaje del cliente.\n%1").arg(e.message()));
        return Paso::Quedarse;
    }
    return Paso::Cerrar;
}

void Puntaje::grabar(const QString& nombre, int saldo)
{
    Database& db = m_ctx.db;
    Transaction tr(db);
    // An existing customer only gets its balance updated; its name is not rewritten.
    if (m_existente) {
        db.exec(QStringLiteral("update MAESDEUR set SEGFECHPAGO = :Saldo where RUT = :Rut"),
                {{QStringLiteral("Saldo"), saldo}, {QStringLiteral("Rut"), m_rut}});
    } else {
        // A new customer takes its ID from IDDEUDOR and gets its MAESDEUR and TOTDEUDA rows in the
        // same transaction, so both are committed together.
        const QVariant id = db.scalar(QStringLiteral("execute procedure IDDEUDOR"));
        db.exec(QStringLiteral(
                    "insert into MAESDEUR (ID, RUT, CODINTDEUDOR, CODBARRA, NOMBRE, DIRECCION, FONO, "
                    "TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA, PRIFECHPAGO, "
                    "SEGFECHPAGO, NROCORR) values (:Id, :Rut, :CodInterno, null, :Nombre, :Direccion, :Fono, "
                    ":TipoCredito, :EstadoCredito, 0, 0, 0, :Saldo, 0)"),
                {{QStringLiteral("Id"), id},
                 {QStringLiteral("Rut"), m_rut},
                 {QStringLiteral("CodInterno"), m_rut},  // the RUT serves as internal code
                 {QStringLiteral("Nombre"), nombre},
                 {QStringLiteral("Direccion"), DireccionPorCompletar},
                 {QStringLiteral("Fono"), FonoPorCompletar},
                 {QStringLiteral("TipoCredito"), CreditoNinguno},
                 {QStringLiteral("EstadoCredito"), CreditoCerrado},
                 {QStringLiteral("Saldo"), saldo}});
        db.exec(QStringLiteral("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) "
                               "values (:Rut, 0, 0, 0)"),
                {{QStringLiteral("Rut"), m_rut}});
    }
    tr.commit();
}

}  // namespace abarrix
