/*
 * Reads and writes the shop's parameters for the parameters screen, working against the shared
 * AppContext and the VARIOS table. actuales gathers the values in force, mostly from the context
 * and two from the database. marcar applies one ticked switch at once. cerrar checks the typed
 * values in a fixed order, writes them through escribir inside one transaction, asks about a stock
 * validation change through confirmarValidarSaldo and reloads the context with ActualizaVarios.
 * The operator's privilege level, read from the context on each call, decides which switches may
 * change.
 */
#include "admin/Parametros.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/SeccionImagen.h"
#include "foundation/Settings.h"
#include "platform/PuertoImpresora.h"
#include "sales/Promociones.h"
#include "sales/RedondeoEfectivo.h"

#include <QDateTime>
#include <optional>

namespace abarrix {

namespace {

// Compared with PrivilegioActual by protegidosHabilitados: levels 2 and up pass, 0 and 1 do not.
constexpr int kNivelProtegidos = 2;
// Read by actuales and written only by confirmarValidarSaldo, never by escribir.
constexpr int kValidarSaldo = 7;
// Kind that marcar updates at once when the viewer box changes, before the screen closes.
constexpr int kMostrarVisor = 25;

// Accepts either decimal separator: the comma becomes a dot and spaces are trimmed, so " 12,5 "
// gives 12.5. Empty or non-numeric text gives nullopt, which cerrar treats as a refusal.
std::optional<double> numero(const QString& texto)
{
    bool ok = false;
    const double v = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// The text form in which switches are stored in VARIOS: "1" ticked, "0" not.
QString marca(bool marcada)
{
    return marcada ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

Parametros::Parametros(AppContext& ctx) : m_ctx(ctx) {}

// Tells the operator why a value was refused and hands back the box to focus, so each check in
// cerrar is a single return.
Parametros::Campo Parametros::rechazar(const QString& texto, Campo campo)
{
    m_ctx.prompter.information(texto);
    return campo;
}

bool Parametros::protegidosHabilitados() const
{
    return m_ctx.PrivilegioActual >= kNivelProtegidos;
}

ValoresParametros Parametros::actuales()
{
    const AppContext& c = m_ctx;
    ValoresParametros v;
    // Stored as a number; any nonzero VALOR reads as ticked, so 1 and 2 both give true.
    v.validarSaldo = m_ctx.db.scalar(QStringLiteral("select VALOR from VARIOS where TIPOITEM = :t"),
                                     {{"t", kValidarSaldo}})
                         .toDouble()
        != 0;
    v.deudaPrecioActual = c.DeudaPrecioActual;
    v.descuentoEnPorcentaje = c.DescuentoEnPorcentaje;
    v.traspasosSinBodega = c.TraspasosSinBodega;
    v.mediosDePago = c.MediosDePago;
    v.ventasPorValor = c.VentasPorValor;
    v.tresVentas = c.TresVentas;
    v.mostrarVisor = c.MostrarVisor;
    // Taken from the database through PromocionesAutomaticas, not from the context, each time the
    // values are gathered.
    v.promocionesAutomaticas = PromocionesAutomaticas(m_ctx.db);
    v.redondeoEfectivo = c.RedondeoEfectivo;
    // Amounts go out as text because the screen edits them in text boxes and cerrar parses them
    // back with numero.
    v.descMaximo = money::format(c.DescuentoMaximo);
    v.puertoGaveta = c.PuertoGaveta;
    v.permisoDescto = c.ClavePermisoDescuento;
    v.porcDescuento = money::format(c.PorcentajePermisoDescuento);
    v.tipo = c.TipoBoleta;
    v.puerto = c.PuertoBoleta;
    v.largo = QString::number(c.LargoBoleta);
    return v;
}

void Parametros::marcar(Marca m, bool marcada)
{
    AppContext& c = m_ctx;
    // Only MediosDePago and MostrarVisor may change at any level; for the others a tick from a
    // level below 2 returns here and changes nothing.
    const bool protegida = m != Marca::MediosDePago && m != Marca::MostrarVisor;
    if (protegida && !protegidosHabilitados())
        return;
    // This PC's switches, kept in Config.Ini.
    struct EnIni {
        Marca marca;
        bool AppContext::*ajuste;
        const char* clave;
    };
    static constexpr EnIni kEnIni[] = {
        {Marca::DeudaPrecioActual, &AppContext::DeudaPrecioActual, "Pactual"},
        {Marca::DescuentoEnPorcentaje, &AppContext::DescuentoEnPorcentaje, "Porce"},
        {Marca::TresVentas, &AppContext::TresVentas, "TresVtas"},
        {Marca::VentasPorValor, &AppContext::VentasPorValor, "Valor"},
    };
    // Switches in the table set their context flag through a member pointer and are saved at once,
    // then return; the switch below handles every other Marca.
    for (const EnIni& e : kEnIni) {
        if (e.marca == m) {
            c.*e.ajuste = marcada;
            GuardarMarcaImagen(c, QLatin1String(e.clave), marcada);
            return;
        }
    }
    switch (m) {
    // These two change only the context here; escribir stores them in VARIOS when the screen
    // closes.
    case Marca::TraspasosSinBodega: c.TraspasosSinBodega = marcada; break;
    case Marca::MediosDePago: c.MediosDePago = marcada; break;
    case Marca::MostrarVisor:
        // The database is updated first and the context only if that update did not throw, so on
        // failure both keep the old value.
        try {
            c.db.exec(QStringLiteral("update VARIOS set VALOR = :v where TIPOITEM = :t"),
                      {{"v", marca(marcada)}, {"t", kMostrarVisor}});
            c.MostrarVisor = marcada;
        } catch (const DbError& e) {
            c.prompter.error(e.message());
        }
        break;
    case Marca::PromocionesAutomaticas:
    case Marca::RedondeoEfectivo:
        // The save function is picked by kind. Only RedondeoEfectivo has a context flag to follow;
        // actuales reads PromocionesAutomaticas from the database.
        try {
            (m == Marca::RedondeoEfectivo ? GuardarRedondeoEfectivo : GuardarPromocionesAutomaticas)(c.db, marcada);
            if (m == Marca::RedondeoEfectivo)
                c.RedondeoEfectivo = marcada;
        } catch (const DbError& e) {
            c.prompter.error(e.message());
        }
        break;
    default: break;  // the Config.Ini switches, above
    }
}

Parametros::Campo Parametros::cerrar(ValoresParametros& v)
{
    if (!protegidosHabilitados()) {  // what a lower level may not change stays as it is
        const ValoresParametros antes = actuales();
        v.validarSaldo = antes.validarSaldo;
        v.traspasosSinBodega = antes.traspasosSinBodega;
        v.descMaximo = antes.descMaximo;
    }
    // An empty maximum discount counts as 0 instead of being refused.
    if (v.descMaximo.trimmed().isEmpty())
        v.descMaximo = QStringLiteral("0");
    // Checks run in the screen's order and stop at the first refusal: with Tipo "abc" and Largo
    // empty, only Tipo is reported.
    if (!numero(v.descMaximo))
        return rechazar(QStringLiteral("Valor de Descuento Incorrecto."), Campo::DescMaximo);
    if (!numero(v.tipo))
        return rechazar(QStringLiteral("Debe ingresar un valor válido para Tipo."), Campo::Tipo);
    if (v.puerto.trimmed().isEmpty())
        return rechazar(QStringLiteral("Debe ingresar un valor válido para Puerto."), Campo::Puerto);
    // Largo must be a whole number: " 40 " passes, "40,5" does not, since toInt takes no decimal
    // part.
    bool largoOk = false;
    v.largo.trimmed().toInt(&largoOk);
    if (!largoOk)
        return rechazar(QStringLiteral("Debe ingresar un valor válido para Largo."), Campo::Largo);
    // An empty percentage becomes 0 only when no discount password is given; with a password and
    // no percentage, numero fails and PorcDescuento is refused.
    if (v.porcDescuento.trimmed().isEmpty() && v.permisoDescto.isEmpty())
        v.porcDescuento = QStringLiteral("0");
    if (!numero(v.porcDescuento))
        return rechazar(QStringLiteral("Si ingreso un permiso de descuento, debe ingresar un % de descuento"), Campo::PorcDescuento);
    try {
        // All of escribir's updates commit together; a DbError in any of them skips the commit and
        // is reported as the parameters not being saved.
        Transaction trx(m_ctx.db);
        escribir(v);
        trx.commit();
        // Asked only after the commit and only for level 2 and up, so its own update is not part
        // of the transaction.
        if (protegidosHabilitados())
            confirmarValidarSaldo(v.validarSaldo);
        // Reloads the context from VARIOS so it holds what was just written.
        ActualizaVarios(m_ctx);
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se grabaron los Parámetros.\n") + e.message());
        return Campo::Error;
    }
    return Campo::Ninguno;
}

// Writes every closing value to VARIOS, by item name or by kind. numero's results are dereferenced
// unchecked, so this relies on cerrar having passed descMaximo, tipo and porcDescuento first.
void Parametros::escribir(const ValoresParametros& v)
{
    Database& db = m_ctx.db;
    // The column name is spliced into the SQL text and only the values are bound, so only the
    // literal column names below are passed.
    const auto porItem = [&db](const char* columna, const QVariant& valor, const char* item) {
        db.exec(QStringLiteral("update VARIOS set %1 = :v where ITEM = :i").arg(QLatin1String(columna)),
                {{"v", valor}, {"i", QLatin1String(item)}});
    };
    const auto porTipo = [&db](const char* columna, const QVariant& valor, int tipo) {
        db.exec(QStringLiteral("update VARIOS set %1 = :v where TIPOITEM = :t").arg(QLatin1String(columna)),
                {{"v", valor}, {"t", tipo}});
    };
    porItem("VALOR", *numero(v.descMaximo), "MAXDESC");
    porItem("VALOR", marca(v.traspasosSinBodega), "SinBodega");
    porTipo("ITEM", v.puertoGaveta, 24);
    porTipo("VALOR", marca(v.mediosDePago), 26);
    porTipo("VALOR", *numero(v.tipo), 17);
    porTipo("ITEM", v.puerto.trimmed(), 22);
    porTipo("VALOR", v.largo.trimmed().toInt(), 23);
    // Kind 28 holds two values in one row: the discount password in ITEM and its percentage in
    // VALOR.
    db.exec(QStringLiteral("update VARIOS set ITEM = :i, VALOR = :v where TIPOITEM = 28"),
            {{"i", v.permisoDescto}, {"v", *numero(v.porcDescuento)}});
}

// Compares the requested value with the one stored in VARIOS and writes it only when they differ
// and the operator agrees; otherwise the stored value stays.
void Parametros::confirmarValidarSaldo(bool marcada)
{
    const bool guardada = actuales().validarSaldo;
    if (guardada == marcada)
        return;
    if (!m_ctx.prompter.question(
            QStringLiteral("Desea grabar el cambio en la Validación de Saldo de Stock en la Venta?")))
        return;
    m_ctx.db.exec(QStringLiteral("update VARIOS set VALOR = :v where TIPOITEM = :t"),
                  {{"v", marca(marcada)}, {"t", kValidarSaldo}});
}

bool Parametros::probarPuerto(const QString& puerto)
{
    // The test text carries the current date and time, ends with three CR LF pairs and is sent as
    // Latin-1 bytes.
    const QByteArray linea = QStringLiteral("Prueba de impresion El Abarrix %1\r\n\r\n\r\n")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                                 .toLatin1();
    QString error;
    // On failure EscribirPuerto fills error, which is appended to the warning.
    if (!platform::EscribirPuerto(puerto, linea, &error)) {
        m_ctx.prompter.warning(QStringLiteral("No se pudo imprimir en el puerto de boletas.\n") + error);
        return false;
    }
    m_ctx.prompter.information(QStringLiteral("Línea de prueba enviada a la impresora de boletas."));
    return true;
}

}  // namespace abarrix
