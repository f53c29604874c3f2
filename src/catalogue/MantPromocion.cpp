/*
 * Drives the promotion maintenance screen, and the recipe screen for a composed product, over the
 * PROMOCION, DETPROMOCION and RECETA tables. The current promotion or product code lives in
 * m_codigo, and almost every query is keyed by it. Each product row is written as soon as the
 * product dialog accepts it. A promotion's header row is written only by grabar, so cancelar and
 * salir first drop detail rows whose header was never saved. Database work runs inside conBase,
 * and callers treat a false result as a failed step. Checks report their message through the
 * prompter and return a status the screen acts on.
 */
#include "catalogue/MantPromocion.h"

#include "catalogue/Recetas.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/ConBase.h"
#include "foundation/Prompter.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

const QString kCodigo = QStringLiteral("codigo");
const QString kProducto = QStringLiteral("producto");

std::optional<double> numero(const QString& texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

MantPromocion::MantPromocion(AppContext& ctx, Modo modo, QString codigo)
    : m_ctx(ctx), m_modo(modo), m_codigo(std::move(codigo))
{
}

bool MantPromocion::conBase(const std::function<void()>& trabajo)
{
    // The bool result is what callers use to tell a failed database step from a completed one.
    return ConBase(m_ctx.prompter, trabajo);
}

bool MantPromocion::existePromocion(const QString& codigo)
{
    return m_ctx.db.scalar(QStringLiteral("select count(*) from PROMOCION where CODIGO = :codigo"), {{kCodigo, codigo}})
               .toInt()
        > 0;
}

bool MantPromocion::confirmarCodigoNuevo(const QString& codigo)
{
    // Blank or whitespace-only input is rejected before any query is made.
    if (codigo.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral(
            "Debe ingresar un código de promoción. Escriba cualquier expresión de letras y números"));
        return false;
    }
    // If conBase fails, the method returns before this value is read.
    bool existe = true;
    if (!conBase([&] { existe = existePromocion(codigo.trimmed()); }))
        return false;
    if (existe) {
        m_ctx.prompter.information(QStringLiteral("Identificación de Promoción ya ingresada. Ingrese Otra."));
        return false;
    }
    m_ctx.prompter.information(QStringLiteral("Identificación de Promoción Aceptada."));
    // setCodigo stores the trimmed form, matching the trimmed code that was just checked.
    setCodigo(codigo);
    return true;
}

bool MantPromocion::hayPromociones(const QString& mensaje)
{
    int cuantas = 0;
    // The result of conBase is not checked here, so a failed count leaves cuantas at 0 and the
    // "none" message is shown.
    conBase([&] { cuantas = m_ctx.db.scalar(QStringLiteral("select count(*) from PROMOCION")).toInt(); });
    if (cuantas == 0)
        m_ctx.prompter.information(mensaje);
    return cuantas > 0;
}

QString MantPromocion::nombreDe(const QString& codigo)
{
    QString nombre;
    conBase([&] {
        nombre = m_ctx.db.scalar(QStringLiteral("select NOMBRE from PROMOCION where CODIGO = :codigo"),
                                 {{kCodigo, codigo}})
                     .toString();
    });
    return nombre;
}

bool MantPromocion::eliminar(const QString& codigo)
{
    if (!m_ctx.prompter.question(QStringLiteral("Desea Borrar la Promoción?"))) {
        m_ctx.prompter.information(QStringLiteral("Promoción se mantiene en la Base."));
        return false;
    }
    const bool hecho = conBase([&] {
        // Both deletes share one transaction. Detail rows go first, and if either exec throws,
        // commit is skipped.
        Transaction t(m_ctx.db);
        m_ctx.db.exec(QStringLiteral("delete from DETPROMOCION where CODIGO = :codigo"), {{kCodigo, codigo}});
        m_ctx.db.exec(QStringLiteral("delete from PROMOCION where CODIGO = :codigo"), {{kCodigo, codigo}});
        t.commit();
    });
    if (hecho)
        m_ctx.prompter.information(QStringLiteral("Promoción Eliminada de la Base."));
    return hecho;
}

MantPromocion::Falta MantPromocion::grabar(const QString& nombre)
{
    // Checks run in screen order: code, then at least one stored product, then name. Only the
    // first missing item is reported.
    if (m_codigo.isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar el Código de Promoción."));
        return Falta::Codigo;
    }
    if (filas().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar a lo menos 1 producto"));
        return Falta::Productos;
    }
    if (nombre.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe Ingresar el nombre de promoción."));
        return Falta::Nombre;
    }
    // The existence check runs inside the same transaction that writes, and it chooses between
    // update and insert. A failed save is reported as Falta::Codigo.
    const bool hecho = conBase([&] {
        const QVariantMap binds{{kCodigo, m_codigo}, {QStringLiteral("nombre"), nombre.trimmed()}};
        Transaction t(m_ctx.db);
        if (existePromocion(m_codigo))
            m_ctx.db.exec(QStringLiteral("update PROMOCION set NOMBRE = :nombre where CODIGO = :codigo"), binds);
        else
            m_ctx.db.exec(QStringLiteral("insert into PROMOCION (CODIGO, NOMBRE) values (:codigo, :nombre)"), binds);
        t.commit();
    });
    if (!hecho)
        return Falta::Codigo;
    m_ctx.prompter.information(QStringLiteral("Grabación Exitosa."));
    return Falta::Nada;
}

bool MantPromocion::puedeAgregar(const QString& nombre)
{
    if (m_codigo.isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar un código de promoción"));
        return false;
    }
    // Only promotions need a name before products can be added; recipes need just the code.
    if (m_modo == Modo::Promocion && nombre.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar el nombre de la promoción"));
        return false;
    }
    return true;
}

void MantPromocion::borrarSiNoGrabada()
{
    // A promotion whose header row was never saved still has detail rows, because products are
    // stored on acceptance. This removes them. Recipes are left alone.
    if (m_modo != Modo::Promocion || m_codigo.isEmpty())
        return;
    conBase([&] {
        if (!existePromocion(m_codigo))
            m_ctx.db.exec(QStringLiteral("delete from DETPROMOCION where CODIGO = :codigo"), {{kCodigo, m_codigo}});
    });
}

bool MantPromocion::cancelar()
{
    if (!m_ctx.prompter.question(QStringLiteral("Desea abandonar el Ingreso?")))
        return false;
    borrarSiNoGrabada();
    m_codigo.clear();
    return true;
}

bool MantPromocion::salir()
{
    // In recipe mode the screen closes right away, without any cleanup or checks.
    if (!m_ctx.prompter.question(QStringLiteral("¿Desea salir de Promociones?"), QStringLiteral("SALIR")))
        return false;
    if (m_modo == Modo::Receta)
        return true;
    borrarSiNoGrabada();
    bool guardadaVacia = false;
    // A promotion that was saved but has lost all its products blocks the exit, so no header is
    // left with zero products.
    conBase([&] { guardadaVacia = !m_codigo.isEmpty() && existePromocion(m_codigo) && filas().isEmpty(); });
    if (guardadaVacia) {
        m_ctx.prompter.information(QStringLiteral("La promoción debe tener a lo menos 1 producto"));
        return false;
    }
    // The code is cleared only on a successful exit, so later calls start without a promotion.
    m_codigo.clear();
    return true;
}

QList<MantPromocion::Fila> MantPromocion::filas()
{
    QList<Fila> lista;
    conBase([&] {
        // Recipe rows come from IngredientesDeReceta. The net cost goes into PRECIO and the
        // ingredient's cost() into PRECIOPROMO, as Fila documents.
        if (m_modo == Modo::Receta) {
            for (const Ingrediente& i : IngredientesDeReceta(m_ctx.db, m_codigo))
                lista.append({i.CODIDBASICO, i.DESCRIPCION, i.CANTIDAD, i.COSTONETO, i.costo()});
            return;
        }
        // The left join keeps detail rows whose product is missing from MAESPRDT. Their null
        // DESCRIPCION becomes an empty string.
        QSqlQuery q = m_ctx.db.exec(
            QStringLiteral("select d.CODIDBASICO, p.DESCRIPCION, d.CANTIDAD, d.PRECIO, d.PRECIOPROMO"
                           " from DETPROMOCION d left join MAESPRDT p on p.CODIDBASICO = d.CODIDBASICO"
                           " where d.CODIGO = :codigo"),
            {{kCodigo, m_codigo}});
        while (q.next()) {
            lista.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                          q.value(4).toDouble()});
        }
    });
    return lista;
}

double MantPromocion::costoReceta()
{
    double costo = 0;
    // Sums PRECIOPROMO, which for a recipe row is quantity times net cost. For example, rows 3×100
    // and 0.5×200 give 300 + 100 = 400.
    for (const Fila& f : filas())
        costo += f.PRECIOPROMO;
    return costo;
}

void MantPromocion::quitar(const QString& producto)
{
    // The table name is chosen from exactly two literals, so the %1 substitution can only produce
    // RECETA or DETPROMOCION.
    const QString tabla = m_modo == Modo::Receta ? QStringLiteral("RECETA") : QStringLiteral("DETPROMOCION");
    conBase([&] {
        m_ctx.db.exec(QStringLiteral("delete from %1 where CODIGO = :codigo and CODIDBASICO = :producto").arg(tabla),
                      {{kCodigo, m_codigo}, {kProducto, producto}});
    });
}

bool MantPromocion::tieneFila(const QString& producto)
{
    const QString tabla = m_modo == Modo::Receta ? QStringLiteral("RECETA") : QStringLiteral("DETPROMOCION");
    // This has no conBase of its own; its callers already run it inside one.
    return m_ctx.db
               .scalar(QStringLiteral("select count(*) from %1 where CODIGO = :codigo and CODIDBASICO = :producto")
                           .arg(tabla),
                       {{kCodigo, m_codigo}, {kProducto, producto}})
               .toInt()
        > 0;
}

std::optional<MantPromocion::ProductoHallado> MantPromocion::buscarProducto(const QString& producto)
{
    std::optional<ProductoHallado> hallado;
    bool repetido = false;
    const bool ok = conBase([&] {
        // The duplicate check and the lookup share one conBase.
        repetido = tieneFila(producto);
        QSqlQuery q = m_ctx.db.exec(
            QStringLiteral("select DESCRIPCION, PRECIOVENTA, COSTONETO from MAESPRDT where CODIDBASICO = :producto"),
            {{kProducto, producto}});
        if (q.next())
            hallado = ProductoHallado{q.value(0).toString(), q.value(m_modo == Modo::Receta ? 2 : 1).toDouble()};
    });
    if (!ok)
        return std::nullopt;
    // A duplicate is reported before a missing product, so a code that is both shows only
    // "Producto ya existe".
    if (repetido) {
        m_ctx.prompter.information(QStringLiteral("Producto ya existe"));
        return std::nullopt;
    }
    if (!hallado)
        m_ctx.prompter.information(QStringLiteral("Código de Producto no existe"));
    return hallado;
}

MantPromocion::Rechazo MantPromocion::aceptarProducto(const QString& producto, const ProductoHallado& hallado,
                                                     const QString& precioPromo, const QString& cantidad)
{
    if (m_modo == Modo::Promocion && precioPromo.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar un precio de promoción"));
        return Rechazo::Precio;
    }
    if (cantidad.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar una cantidad de productos"));
        return Rechazo::Cantidad;
    }
    // Recipes have no promotion price, so 0 stands in and only the quantity is parsed.
    const std::optional<double> promo = m_modo == Modo::Promocion ? numero(precioPromo) : std::optional<double>(0);
    const std::optional<double> unidades = numero(cantidad);
    if (!promo || !unidades) {
        m_ctx.prompter.information(QStringLiteral("Valor inválido"));
        // When both values fail, Precio is returned, because the price is tested first. For
        // example, precio "abc" with cantidad "2" gives Precio, and precio "10" with cantidad "x"
        // gives Cantidad.
        return promo ? Rechazo::Cantidad : Rechazo::Precio;
    }
    bool modificado = false;
    const bool hecho = conBase([&] {
        // An existing row is updated and a new one is inserted; the choice also selects the
        // message shown at the end.
        modificado = tieneFila(producto);
        const QVariantMap binds{{kCodigo, m_codigo},
                                {kProducto, producto},
                                {QStringLiteral("cantidad"), *unidades},
                                {QStringLiteral("precio"), hallado.precio},
                                {QStringLiteral("promo"), *promo},
                                {QStringLiteral("descripcion"), hallado.DESCRIPCION}};
        Transaction t(m_ctx.db);
        if (m_modo == Modo::Receta) {
            // A recipe update changes only CANTIDAD; description and codes stay as first inserted.
            m_ctx.db.exec(modificado ? QStringLiteral("update RECETA set CANTIDAD = :cantidad"
                                                      " where CODIGO = :codigo and CODIDBASICO = :producto")
                                     : QStringLiteral("insert into RECETA (CODIGO, CODIDBASICO, DESCRIPCION, CANTIDAD)"
                                                      " values (:codigo, :producto, :descripcion, :cantidad)"),
                          binds);
        } else {
            m_ctx.db.exec(modificado ? QStringLiteral("update DETPROMOCION set PRECIO = :precio, PRECIOPROMO = :promo,"
                                                      " CANTIDAD = :cantidad"
                                                      " where CODIGO = :codigo and CODIDBASICO = :producto")
                                     : QStringLiteral("insert into DETPROMOCION (CODIGO, CODIDBASICO, DESCRIPCION,"
                                                      " CANTIDAD, PRECIO, PRECIOPROMO) values (:codigo, :producto,"
                                                      " :descripcion, :cantidad, :precio, :promo)"),
                          binds);
        }
        t.commit();
    });
    if (!hecho)
        return Rechazo::Precio;
    const bool receta = m_modo == Modo::Receta;
    m_ctx.prompter.information(modificado ? (receta ? QStringLiteral("Producto de la receta modificado")
                                                    : QStringLiteral("Producto de la promoción modificado"))
                                          : (receta ? QStringLiteral("Producto agregado a la receta")
                                                    : QStringLiteral("Producto agregado a la promoción")));
    return Rechazo::Ninguno;
}

}  // namespace abarrix
