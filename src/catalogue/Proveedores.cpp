/*
 * Keeps the supplier table MAESPROV for the maintenance screen. A typed RUT is normalised and
 * checked before a new supplier is started, and a filled record is checked box by box before it is
 * inserted or updated. A supplier is deleted only when no purchase names it. Refusals and results
 * are told through the context's prompter, and the methods that catch database errors report
 * failure through their return value. cargar, hayProveedores, razonSocial and asegurarCompraRapida
 * catch nothing and leave errors to the caller.
 */
#include "catalogue/Proveedores.h"

#include "catalogue/Compras.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/Rut.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

// True for text made only of white space as well as for empty text, so a box holding spaces counts
// as not filled.
bool vacio(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

MantProveedores::MantProveedores(AppContext& ctx) : m_ctx(ctx), m_db(ctx.db) {}

std::optional<QString> MantProveedores::aceptarRut(const QString& textoCaja)
{
    Prompter& p = m_ctx.prompter;
    const QString texto = textoCaja.trimmed();
    if (texto.isEmpty()) {
        p.information(QStringLiteral("Debe Ingresar un Nro. de Rut"));
        return std::nullopt;
    }
    bool ok = false;
    // Only the first eight characters are read as the number, so a text whose first eight
    // characters are not all digits fails toLongLong and is refused as not valid. Example:
    // "01234567k" gives the number 1234567 and the check character "K".
    const qlonglong numero = texto.left(8).toLongLong(&ok);
    const QString dv = texto.mid(8, 1).trimmed().toUpper();
    if (!ok || numero <= 0 || dv.isEmpty()) {
        p.information(QStringLiteral("Rut No Válido."));
        return std::nullopt;
    }
    // Going through the number drops leading zeros, so "01234567k" becomes the key "1234567K" and
    // matches a stored "1234567K" in the duplicate lookup.
    const QString clave = QString::number(numero) + dv;
    try {
        // The duplicate lookup runs before the check character is verified. A database error here
        // is told and the RUT is refused, because a duplicate cannot be ruled out.
        if (razonSocial(clave)) {
            p.information(QStringLiteral("Rut ya ingresado, Ingrese Otro"));
            return std::nullopt;
        }
    } catch (const DbError& e) {
        p.error(e.message());
        return std::nullopt;
    }
    // ValidaRut gets the number without leading zeros, and its result is compared with the
    // upper-cased character that was typed.
    if (dv != ValidaRut(QString::number(numero))) {
        p.information(QStringLiteral("Rut Incorrecto."));
        return std::nullopt;
    }
    p.information(QStringLiteral("Rut Aceptado."));
    return clave;
}

MantProveedores::Campo MantProveedores::verificar(const Proveedor& p)
{
    // Each entry refers to a field of p itself. The table order is the order in which refusals are
    // told, and boxes after the first empty one are not looked at.
    const struct {
        const QString& valor;
        Campo campo;
        const char* mensaje;
    } requeridos[] = {
        {p.razon, Campo::Razon, "Debe ingresar la Razón Social."},
        {p.nombre, Campo::Nombre, "Debe ingresar el Nombre de Fantasía"},
        {p.rubro, Campo::Rubro, "Debe ingresar el Rubro"},
        {p.giro, Campo::Giro, "Debe ingresar el Giro"},
        {p.direccion, Campo::Direccion, "Debe ingresar la Dirección"},
        {p.fono, Campo::Fono, "Debe ingresar el Teléfono"},
        {p.fax, Campo::Fax, "Debe ingresar el Fax"},
    };
    for (const auto& r : requeridos) {
        if (vacio(r.valor)) {
            m_ctx.prompter.information(QString::fromUtf8(r.mensaje));
            return r.campo;
        }
    }
    // The contact is checked after all the others and is told as a warning rather than as
    // information.
    if (vacio(p.contacto)) {
        m_ctx.prompter.warning(QStringLiteral("Debe ingresar el nombre del contacto."));
        return Campo::Contacto;
    }
    return Campo::Ninguno;
}

bool MantProveedores::grabar(const Proveedor& p, bool nuevo)
{
    // verificar has already told the refusal, so nothing more is said here.
    if (verificar(p) != Campo::Ninguno)
        return false;
    // The RUT is bound as given and the other fields trimmed, so stored text has no surrounding
    // spaces even when the boxes held padded text.
    const QVariantMap valores{{"rut", p.rut}, {"razon", p.razon.trimmed()}, {"nombre", p.nombre.trimmed()},
                              {"rubro", p.rubro.trimmed()}, {"giro", p.giro.trimmed()},
                              {"dir", p.direccion.trimmed()}, {"fono", p.fono.trimmed()},
                              {"fax", p.fax.trimmed()}, {"contacto", p.contacto.trimmed()}};
    try {
        Transaction tr(m_db);
        // nuevo chooses between inserting a new row and updating the row with this RUT. Both
        // statements take the same bound values.
        m_db.exec(nuevo ? QStringLiteral("insert into MAESPROV (RUT, RAZON, NOMBRE, RUBRO, GIRO, DIRECCION, FONO,"
                                         " FAX, CONTACTO) values (:rut, :razon, :nombre, :rubro, :giro, :dir,"
                                         " :fono, :fax, :contacto)")
                        : QStringLiteral("update MAESPROV set RAZON = :razon, NOMBRE = :nombre, RUBRO = :rubro,"
                                         " GIRO = :giro, DIRECCION = :dir, FONO = :fono, FAX = :fax,"
                                         " CONTACTO = :contacto where RUT = :rut"),
                  valores);
        // The commit is reached only when the statement did not throw. On DbError the transaction
        // object leaves scope without a commit.
        tr.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No hubo Grabación\n") + e.message());
        return false;
    }
    m_ctx.prompter.information(QStringLiteral("Grabación Exitosa"));
    return true;
}

std::optional<Proveedor> MantProveedores::cargar(const QString& rut)
{
    // Errors from the query are not caught here and reach the caller.
    QSqlQuery q = m_db.exec(QStringLiteral("select RUT, RAZON, NOMBRE, RUBRO, GIRO, DIRECCION, FONO, FAX, CONTACTO"
                                           " from MAESPROV where RUT = :rut"),
                            {{"rut", rut}});
    if (!q.next())
        return std::nullopt;
    // The values are taken by position, and the select list follows the declared member order of
    // Proveedor: rut, razon, nombre, rubro, giro, direccion, fono, fax, contacto.
    return Proveedor{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toString(), q.value(7).toString(), q.value(8).toString()};
}

bool MantProveedores::hayProveedores()
{
    // Counts every row, so the quick-purchase supplier alone also makes this true.
    return m_db.scalar(QStringLiteral("select count(*) from MAESPROV")).toInt() > 0;
}

std::optional<QString> MantProveedores::razonSocial(const QString& rut)
{
    const QVariant v = m_db.scalar(QStringLiteral("select RAZON from MAESPROV where RUT = :rut"), {{"rut", rut}});
    // An invalid variant stands for no matching row and gives no value. aceptarRut and
    // asegurarCompraRapida use this as their existence test.
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

bool MantProveedores::eliminar(const QString& rut)
{
    Prompter& p = m_ctx.prompter;
    try {
        // Purchases are counted first, so the question is never asked for a supplier that cannot
        // be deleted.
        if (m_db.scalar(QStringLiteral("select count(*) from COMPRAS where RUTPROVEEDOR = :rut"), {{"rut", rut}})
                .toInt()
            > 0) {
            p.information(QStringLiteral("El Proveedor tiene compras registradas y no puede ser eliminado."));
            return false;
        }
        // Declining keeps the row and returns false, the same as a refusal.
        if (!p.question(QStringLiteral("Desea Eliminar el Proveedor?"))) {
            p.information(QStringLiteral("Proveedor se mantiene en la Base."));
            return false;
        }
        // Only the delete runs inside the transaction; the count and the question before it do
        // not.
        Transaction tr(m_db);
        m_db.exec(QStringLiteral("delete from MAESPROV where RUT = :rut"), {{"rut", rut}});
        tr.commit();
    } catch (const DbError& e) {
        p.error(e.message());
        return false;
    }
    p.information(QStringLiteral("Proveedor Eliminado de la Base."));
    return true;
}

void MantProveedores::asegurarCompraRapida()
{
    // Any existing row with this RUT counts as present, whatever its name, so repeated calls
    // insert only once.
    if (razonSocial(kRutCompraRapida))
        return;
    Transaction tr(m_db);
    // The same bound name goes to both RAZON and NOMBRE, and the remaining columns are left out of
    // the insert.
    m_db.exec(QStringLiteral("insert into MAESPROV (RUT, RAZON, NOMBRE) values (:rut, :n, :n)"),
              {{"rut", kRutCompraRapida}, {"n", QStringLiteral("Proveedor Compra Rápida")}});
    tr.commit();
}

}  // namespace abarrix
