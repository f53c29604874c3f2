/*
 * Reads and writes products (MAESPRDT), their stock rows (MAESTOCK) and the pool of basic codes
 * (NUEVOPRD) through Database. Lookups share one column list that leerProducto reads by position.
 * Every write path ends in escribir, which grabar and importar wrap in a Transaction committed
 * only after all their writes. A basic code moves between pool and catalogue: importar takes the
 * smallest free one, escribir copies the product's description into its pool row, and eliminar and
 * dejarDisponible mark it free again with kDescripcionDisponible.
 */
#include "catalogue/CatalogoProductos.h"
#include "catalogue/Recetas.h"

#include "data/Database.h"
#include "foundation/Money.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace abarrix {

namespace {

// leerProducto reads by this order and the insert in escribir names these columns in it, so adding
// or moving a column means changing all three places.
const QString kColumnas = QStringLiteral(
    "CODIDBASICO, CODBARRA, CODIDAMPLIADO, DESCRIPCION, MEDIDA, FAMILIA, IMPUESTO, COSTO, "
    "COSTONETO, MARGEN, PRECIOVENTA, PRECIONETO, ESTADO, TIPOACTIVO");

// Positions match kColumnas; a NULL column becomes an empty text or 0.
Producto leerProducto(const QSqlQuery& q)
{
    Producto p;
    p.codIdBasico = q.value(0).toString();
    p.codBarra = q.value(1).toString();
    p.codIdAmpliado = q.value(2).toString();
    p.descripcion = q.value(3).toString();
    p.medida = q.value(4).toString();
    p.familia = q.value(5).toString();
    p.impuesto = q.value(6).toInt();
    p.costo = q.value(7).toDouble();
    p.costoNeto = q.value(8).toDouble();
    p.margen = q.value(9).toDouble();
    p.precioVenta = q.value(10).toDouble();
    p.precioNeto = q.value(11).toDouble();
    p.estado = q.value(12).toString();
    p.tipoActivo = q.value(13).toString();
    return p;
}

QVariantMap valores(const Producto& p)
{
    // The keys match the named placeholders of both the insert and the update in escribir, so one
    // map serves both statements.
    return {
        {"CODIDBASICO", p.codIdBasico}, {"CODBARRA", p.codBarra},
        {"CODIDAMPLIADO", p.codIdAmpliado}, {"DESCRIPCION", p.descripcion},
        {"MEDIDA", p.medida}, {"FAMILIA", p.familia}, {"IMPUESTO", p.impuesto},
        {"COSTO", p.costo}, {"COSTONETO", p.costoNeto}, {"MARGEN", p.margen},
        {"PRECIOVENTA", p.precioVenta}, {"PRECIONETO", p.precioNeto},
        // A product without a state keeps NULL, as one created without choosing it.
        {"ESTADO", p.estado.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(p.estado)},
        {"TIPOACTIVO", p.tipoActivo},
    };
}

QVariant valorOpcional(const std::optional<double>& v)
{
    // A missing limit binds as a typed NULL double, not 0, so the column stays empty.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> opcional(const QVariant& v)
{
    // The inverse of valorOpcional: a NULL column becomes an empty optional.
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

}  // namespace

bool Producto::esCompuesto() const
{
    // Only these two exact spellings count; the comparison is case-sensitive.
    return tipoActivo == QStringLiteral("Elaborado") || tipoActivo == QStringLiteral("Preparado");
}

bool esCodigoBasicoValido(const QString& codigo)
{
    // Example: "0123" is valid; "123", "12a4" and "0000" are not.
    if (codigo.size() != 4)
        return false;
    for (const QChar c : codigo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return codigo != QStringLiteral("0000");
}

int CatalogoProductos::cantidadProductos()
{
    return m_db.scalar(QStringLiteral("select count(*) from MAESPRDT")).toInt();
}

std::optional<Producto> CatalogoProductos::uno(const QString& where, const QString& valor)
{
    // Found through the column's own index and the few rows sorted; left to itself the engine
    // walks the primary key in order for the first row, reading the whole catalogue.
    const QString indice = where == QLatin1String("CODIDBASICO") ? QStringLiteral("PK_MAESPRDT")
                                                                  : QStringLiteral("IX_MAESPRDT_") + where;
    // The column name is placed into the SQL text, so only the fixed names passed in this file may
    // reach it; the value itself is bound. When several rows match, the smallest basic code is
    // returned.
    QSqlQuery q = m_db.exec(QStringLiteral("select first 1 %1 from MAESPRDT where %2 = :valor "
                                           "plan sort (MAESPRDT index (%3)) order by CODIDBASICO")
                                .arg(kColumnas, where, indice),
                            {{"valor", valor}});
    if (!q.next())
        return std::nullopt;
    return leerProducto(q);
}

std::optional<Producto> CatalogoProductos::porCodigoBasico(const QString& codigo)
{
    return uno(QStringLiteral("CODIDBASICO"), codigo);
}

std::optional<Producto> CatalogoProductos::buscar(const QString& texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    // Each step falls through only when nothing is found. "1234" is tried as basic code, then
    // extended code, then bar code; "12345" starts at extended code; a seven-character text is
    // tried only as a bar code.
    if (texto.size() == 4)
        if (auto p = porCodigoBasico(texto))
            return p;
    if (texto.size() <= 6)
        if (auto p = uno(QStringLiteral("CODIDAMPLIADO"), texto))
            return p;
    return uno(QStringLiteral("CODBARRA"), texto);
}

std::optional<QString> CatalogoProductos::otroCon(const QString& columna, const QString& valor,
                                                  const QString& codigoBasico)
{
    // An invalid result, meaning no row matched, is taken to mean that no other product holds the
    // value.
    const QVariant other = m_db.scalar(
        QStringLiteral("select first 1 CODIDBASICO from MAESPRDT where %1 = :valor and CODIDBASICO <> :basico")
            .arg(columna),
        {{"valor", valor}, {"basico", codigoBasico}});
    return other.isValid() ? std::optional<QString>(other.toString()) : std::nullopt;
}

std::optional<QString> CatalogoProductos::otroConCodBarra(const QString& codBarra, const QString& codigoBasico)
{
    return otroCon(QStringLiteral("CODBARRA"), codBarra, codigoBasico);
}

std::optional<QString> CatalogoProductos::otroConCodAmpliado(const QString& codAmpliado,
                                                             const QString& codigoBasico)
{
    return otroCon(QStringLiteral("CODIDAMPLIADO"), codAmpliado, codigoBasico);
}

QStringList CatalogoProductos::familias()
{
    QSqlQuery q = m_db.exec(QStringLiteral("select ITEM from VARIOS where TIPOITEM = :tipo order by ITEM"),
                            {{"tipo", 2}});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool CatalogoProductos::tieneStock(const QString& codigoBasico)
{
    return m_db.scalar(QStringLiteral("select count(*) from MAESTOCK where CODIDBASICO = :c"),
                       {{"c", codigoBasico}})
               .toInt()
        > 0;
}

LimitesStock CatalogoProductos::limitesStock(const QString& codigoBasico)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("select MINNEGOCIO, MAXNEGOCIO, MINSALA, MAXSALA from MAESTOCK where CODIDBASICO = :c"),
        {{"c", codigoBasico}});
    // With no stock row, all four limits come back empty.
    if (!q.next())
        return {};
    return {opcional(q.value(0)), opcional(q.value(1)), opcional(q.value(2)), opcional(q.value(3))};
}

void CatalogoProductos::grabar(const Producto& producto, bool nuevo, const std::optional<LimitesStock>& limites)
{
    // The recalculation runs after the product row is written and within the same transaction, so
    // it reads the new cost and is committed together with it.
    Transaction work(m_db);
    escribir(producto, nuevo, limites);
    RecalcularCostosConIngrediente(m_db, producto.codIdBasico);
    work.commit();
}

void CatalogoProductos::escribir(const Producto& producto, bool nuevo, const std::optional<LimitesStock>& limites)
{
    const QString& codigo = producto.codIdBasico;
    if (nuevo) {
        m_db.exec(QStringLiteral("insert into MAESPRDT (%1) values (:CODIDBASICO, :CODBARRA, :CODIDAMPLIADO, "
                                 ":DESCRIPCION, :MEDIDA, :FAMILIA, :IMPUESTO, :COSTO, :COSTONETO, :MARGEN, "
                                 ":PRECIOVENTA, :PRECIONETO, :ESTADO, :TIPOACTIVO)")
                      .arg(kColumnas),
                  valores(producto));
    } else {
        QSqlQuery q = m_db.exec(
            QStringLiteral("update MAESPRDT set CODBARRA = :CODBARRA, CODIDAMPLIADO = :CODIDAMPLIADO, "
                           "DESCRIPCION = :DESCRIPCION, MEDIDA = :MEDIDA, FAMILIA = :FAMILIA, IMPUESTO = :IMPUESTO, "
                           "COSTO = :COSTO, COSTONETO = :COSTONETO, MARGEN = :MARGEN, PRECIOVENTA = :PRECIOVENTA, "
                           "PRECIONETO = :PRECIONETO, ESTADO = :ESTADO, TIPOACTIVO = :TIPOACTIVO "
                           "where CODIDBASICO = :CODIDBASICO"),
            valores(producto));
        // An update that touches no row means the product is gone; the method throws rather than
        // leaving its stock and pool rows to be written alone.
        if (q.numRowsAffected() == 0)
            throw DbError(QStringLiteral("El producto %1 ya no existe en la base.").arg(codigo));
    }

    const QVariantMap stock{{"c", codigo}, {"d", producto.descripcion}};
    // The stock row's description always follows the product; its limits change only when limites
    // is given, so passing nothing keeps the stored ones.
    if (tieneStock(codigo)) {
        m_db.exec(QStringLiteral("update MAESTOCK set DESCRIPCION = :d where CODIDBASICO = :c"), stock);
        if (limites)
            m_db.exec(QStringLiteral("update MAESTOCK set MINNEGOCIO = :minNegocio, MAXNEGOCIO = :maxNegocio, "
                                     "MINSALA = :minSala, MAXSALA = :maxSala where CODIDBASICO = :c"),
                      {{"c", codigo},
                       {"minNegocio", valorOpcional(limites->minNegocio)},
                       {"maxNegocio", valorOpcional(limites->maxNegocio)},
                       {"minSala", valorOpcional(limites->minSala)},
                       {"maxSala", valorOpcional(limites->maxSala)}});
    } else {
        // A new stock row without given limits has all four left NULL, and its quantities start at
        // 0.
        const LimitesStock l = limites.value_or(LimitesStock{});
        m_db.exec(QStringLiteral("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, MINNEGOCIO, MAXNEGOCIO, MINSALA, "
                                 "MAXSALA, ACTUALNEGOCIO, ACTUALSALA, ACTUALBOD) "
                                 "values (:c, :d, :minNegocio, :maxNegocio, :minSala, :maxSala, 0, 0, 0)"),
                  {{"c", codigo},
                   {"d", producto.descripcion},
                   {"minNegocio", valorOpcional(l.minNegocio)},
                   {"maxNegocio", valorOpcional(l.maxNegocio)},
                   {"minSala", valorOpcional(l.minSala)},
                   {"maxSala", valorOpcional(l.maxSala)}});
    }
    // If the pool has no row for this code, this update changes nothing.
    m_db.exec(QStringLiteral("update NUEVOPRD set DESCRIPCION = :d where CODIDBASICO = :c"), stock);
}

CatalogoProductos::Eliminacion CatalogoProductos::eliminar(const QString& codigoBasico)
{
    Transaction work(m_db);
    Eliminacion result;
    QSqlQuery q = m_db.exec(QStringLiteral("select ACTUALSALA, ACTUALBOD from MAESTOCK where CODIDBASICO = :c"),
                            {{"c", codigoBasico}});
    if (q.next()) {
        // Each quantity is rounded before the sum, so 0.4 and 0.3 give 0 and the product may go,
        // and 2 on the floor with -2 in the warehouse also give 0.
        const double saldo = money::round(q.value(0).toDouble()) + money::round(q.value(1).toDouble());
        // A product that still has stock returns with eliminado false before any delete, and the
        // transaction is not committed.
        if (saldo != 0)
            return result;
        m_db.exec(QStringLiteral("delete from MAESTOCK where CODIDBASICO = :c"), {{"c", codigoBasico}});
    } else {
        // A product without a stock row is still deleted, and sinStock tells the caller so.
        result.sinStock = true;
    }
    m_db.exec(QStringLiteral("delete from MAESPRDT where CODIDBASICO = :c"), {{"c", codigoBasico}});
    m_db.exec(QStringLiteral("update NUEVOPRD set DESCRIPCION = :d where CODIDBASICO = :c"),
              {{"c", codigoBasico}, {"d", kDescripcionDisponible}});
    work.commit();
    result.eliminado = true;
    return result;
}

std::optional<QString> CatalogoProductos::importar(const ProductoLegado& legado)
{
    Transaction work(m_db);
    // With no free code the method returns before any write.
    const std::optional<QString> codigo = menorCodigoDisponible();
    if (!codigo)
        return std::nullopt;
    Producto p;
    p.codIdBasico = p.codIdAmpliado = *codigo;
    p.codBarra = legado.codBarra;
    p.descripcion = legado.descripcion;
    p.medida = legado.medida;
    p.impuesto = legado.impuesto;
    p.tipoActivo = legado.tipoActivo;
    p.estado = legado.estado;
    p.familia = legado.familia;
    p.costo = money::round(legado.costo);
    p.margen = money::round(legado.margen);
    p.precioVenta = money::round(legado.precioVenta);
    p.costoNeto = money::round(legado.costoNeto);
    p.precioNeto = money::round(legado.precioNeto);
    const QVariantMap code{{"c", *codigo}};
    // Rows left under a code marked free would clash with escribir's insert, so they are removed
    // first; with the stock row gone, escribir inserts a fresh one.
    m_db.exec(QStringLiteral("delete from MAESPRDT where CODIDBASICO = :c"), code);
    m_db.exec(QStringLiteral("delete from MAESTOCK where CODIDBASICO = :c"), code);
    // The limits are, in order, shop minimum 6, shop maximum 12, floor minimum 6 and floor maximum
    // 12. escribir's last update replaces the free marker in the pool row with the product's
    // description, which takes the code out of the pool.
    escribir(p, true, LimitesStock{6, 12, 6, 12});
    work.commit();
    return codigo;
}

void CatalogoProductos::dejarDisponible(const QString& codigoBasico)
{
    Transaction work(m_db);
    m_db.exec(QStringLiteral("update NUEVOPRD set DESCRIPCION = :d where CODIDBASICO = :c"),
              {{"c", codigoBasico}, {"d", kDescripcionDisponible}});
    work.commit();
}

std::optional<QString> CatalogoProductos::menorCodigoDisponible()
{
    // min over no rows is NULL, which becomes nothing.
    const QVariant code = m_db.scalar(QStringLiteral("select min(CODIDBASICO) from NUEVOPRD where DESCRIPCION = :d"),
                                      {{"d", kDescripcionDisponible}});
    return code.isNull() ? std::nullopt : std::optional<QString>(code.toString());
}

}  // namespace abarrix
