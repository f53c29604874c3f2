/*
 * Records a physical stock count for one product and clears negative stock. registrar locks the
 * product's stock row inside a transaction and splits the change into a floor adjustment and a
 * warehouse adjustment. Each adjustment is written as a stock movement plus an operation header
 * and line. Then the new cost and price and the counted quantities are stored.
 * LimpiarStockNegativo raises negative floor or warehouse quantities to zero for each product that
 * has them. Quantities are rounded to cents before they are compared or stored.
 */
#include "catalogue/AjusteStock.h"

#include "catalogue/ModPrecio.h"
#include "catalogue/MovimientoStock.h"
#include "catalogue/Precios.h"
#include "catalogue/Recetas.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"

#include <QSqlQuery>

#include <cmath>

namespace abarrix {

namespace {

// Rounds to two decimals, so that a difference such as 8.1 - 8.1 compares equal to 0 in
// registrarAjuste.
double centavos(double v) { return money::round(v, 2); }

// The second movement of one product in one piece of work comes a moment after the first, so
// the log read in order of time keeps them in order.
QDateTime despues(const QDateTime& hora) { return hora.addMSecs(1); }

// Takes the stock row before reading it, as purchases and transfers do, so a sale at another
// register waits instead of working from values about to change.
bool tomarFila(Database& db, const QString& codigo)
{
    // The update changes nothing but locks the row. It returns false when codigo has no stock row,
    // which registrar turns into a DbError.
    return db.exec(QStringLiteral("update MAESTOCK set CODIDBASICO = CODIDBASICO where CODIDBASICO = :c"),
                   {{"c", codigo}})
               .numRowsAffected()
           > 0;
}

}  // namespace

// The product's values before the adjustment, which its operation line records.
struct AjusteStock::Valores {
    int impuesto = 0;
    double costo = 0, costoNeto = 0, precioVenta = 0, precioNeto = 0;
};

bool AjusteStock::puedeAjustar() const
{
    // Level 2 or more is needed; registrar returns false below it, without writing.
    return m_ctx.PrivilegioActual >= 2;
}

std::optional<ExistenciaAjuste> AjusteStock::existencia(const QString& codigo)
{
    // Null quantities read as 0; the result is nullopt only when the product has no stock row.
    QSqlQuery s = m_ctx.db.exec(QStringLiteral("select coalesce(ACTUALSALA, 0), coalesce(ACTUALBOD, 0),"
                                               " coalesce(ACTUALNEGOCIO, 0) from MAESTOCK where CODIDBASICO = :c"),
                                {{"c", codigo}});
    if (!s.next())
        return std::nullopt;
    return ExistenciaAjuste{s.value(0).toDouble(), s.value(1).toDouble(), s.value(2).toDouble()};
}

bool AjusteStock::registrar(const QString& codigo, const ConteoStock& conteo, const QDateTime& hora)
{
    if (!puedeAjustar())
        return false;
    Transaction tr(m_ctx.db);
    // The row is locked first, so existencia reads values that no other register can change before
    // the commit.
    const std::optional<ExistenciaAjuste> e = tomarFila(m_ctx.db, codigo) ? existencia(codigo) : std::nullopt;
    if (!e)
        throw DbError(QStringLiteral("Problemas con la base de Stock."));
    QSqlQuery p = m_ctx.db.exec(QStringLiteral("select coalesce(IMPUESTO, 0), coalesce(COSTO, 0),"
                                               " coalesce(COSTONETO, 0), coalesce(PRECIOVENTA, 0),"
                                               " coalesce(PRECIONETO, 0) from MAESPRDT where CODIDBASICO = :c"),
                                {{"c", codigo}});
    // The counted total of the business is floor plus warehouse; the warehouse is later stored as
    // this total minus the floor.
    const double negocio = centavos(conteo.realSala + conteo.realBodega);
    // A product with a stock row but no MAESPRDT row gets no movements or price changes; only its
    // quantities are set below.
    if (p.next()) {
        const Valores v{p.value(0).toInt(), p.value(1).toDouble(), p.value(2).toDouble(), p.value(3).toDouble(),
                        p.value(4).toDouble()};
        p.finish();
        // Worked example: floor 10, warehouse 5, total 15, counted 8 and 9. ajusteSala is -2, so
        // the first movement is a negative one from 15 to 13. The second is a positive one of 17 -
        // 13 = 4, from 13 to 17.
        const double ajusteSala = centavos(conteo.realSala - e->sala);
        const double antesBodega = centavos(e->negocio + ajusteSala);
        registrarAjuste(codigo, v, centavos(e->negocio), ajusteSala, hora);
        registrarAjuste(codigo, v, antesBodega, centavos(negocio - antesBodega), despues(hora));
        const ValoresNetos n = ModPrecio::netos(v.impuesto, conteo.costo, conteo.precio, Tasas::desde(m_ctx));
        m_ctx.db.exec(QStringLiteral("update MAESPRDT set COSTO = :costo, MARGEN = :margen, PRECIOVENTA = :precio,"
                                     " COSTONETO = :neto, PRECIONETO = :pneto where CODIDBASICO = :c"),
                      {{"c", codigo}, {"costo", conteo.costo}, {"margen", conteo.margen}, {"precio", conteo.precio},
                       {"neto", n.costoNeto}, {"pneto", n.precioNeto}});
        // Costs of products made from this one are recalculated only when its net cost actually
        // changed.
        if (n.costoNeto != v.costoNeto)
            RecalcularCostosConIngrediente(m_ctx.db, codigo);  // prepared products cost what goes into them
    }
    const double sala = centavos(conteo.realSala);
    m_ctx.db.exec(QStringLiteral("update MAESTOCK set ACTUALSALA = :sala, ACTUALNEGOCIO = :negocio, ACTUALBOD = :bod"
                                 " where CODIDBASICO = :c"),
                  {{"c", codigo}, {"sala", sala}, {"negocio", negocio}, {"bod", centavos(negocio - sala)}});
    tr.commit();
    return true;
}

void AjusteStock::registrarAjuste(const QString& codigo, const Valores& v, double antes, double ajuste,
                                  const QDateTime& hora)
{
    // A zero adjustment writes nothing, so a count that matches the stock leaves no movement or
    // operation.
    if (ajuste == 0)
        return;
    const int tipo = ajuste > 0 ? kAjustePositivo : kAjusteNegativo;
    const double q = std::fabs(ajuste);
    AnotarMovimientoStock(m_ctx.db, codigo, hora, tipo, q, antes, centavos(antes + ajuste));
    const int operacion = m_ctx.db.scalar(QStringLiteral("select next value for GEN_NROOPERACION from RDB$DATABASE")).toInt();
    // The amount uses the sale price from before the count: 4 units at 1200 give 4800, as both
    // subtotal and total.
    const double monto = q * v.precioVenta;
    // The authorizing user is stored in IDCLIENTEDEVOLUCION; the discount and document fields are
    // 0.
    m_ctx.db.exec(QStringLiteral("insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, TOTAL,"
                                 " FORMAPAGO, TIPODOC, NRODOC, NROOPERCREDITO, IDCLIENTEDEVOLUCION, CAUSA)"
                                 " values (:n, :tipo, :fecha, :monto, 0, :monto, 0, 0, 0, 0, :usuario, :causa)"),
                  {{"n", operacion}, {"tipo", tipo}, {"fecha", hora}, {"monto", monto},
                   {"usuario", m_ctx.UsuarioAutoriza},
                   {"causa", tipo == kAjustePositivo ? QStringLiteral("Ajuste Positivo") : QStringLiteral("Ajuste Negativo")}});
    m_ctx.db.exec(QStringLiteral("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, PRECIONETO,"
                                 " COSTOBRUTO, COSTONETO, DESCUENTO, SUBTOTAL, CODOPERADOR, VENDEDOR)"
                                 " values (:n, :c, :q, :precio, :pneto, :costo, :neto, 0, :monto, 1, null)"),
                  {{"n", operacion}, {"c", codigo}, {"q", q}, {"precio", v.precioVenta}, {"pneto", v.precioNeto},
                   {"costo", v.costo}, {"neto", v.costoNeto}, {"monto", monto}});
}

int LimpiarStockNegativo(Database& db, const QDateTime& hora)
{
    // A row counts as negative when its floor is below 0 or its warehouse (total minus floor) is
    // below 0.
    static const QString kNegativos = QStringLiteral(
        " where coalesce(ACTUALSALA, 0) < 0 or coalesce(ACTUALNEGOCIO, 0) - coalesce(ACTUALSALA, 0) < 0");
    Transaction tr(db);
    // All matching rows are locked before they are read, as tomarFila does for one.
    db.exec(QStringLiteral("update MAESTOCK set CODIDBASICO = CODIDBASICO") + kNegativos);
    QSqlQuery q = db.exec(QStringLiteral("select CODIDBASICO, coalesce(ACTUALSALA, 0), coalesce(ACTUALNEGOCIO, 0)"
                                         " from MAESTOCK") + kNegativos + QStringLiteral(" order by CODIDBASICO"));
    struct Fila {
        QString codigo;
        double sala, negocio;
    };
    QList<Fila> filas;
    while (q.next())
        filas.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
    // The rows are held in a list and the select is finished before the updates run on the same
    // database.
    q.finish();
    for (const Fila& f : filas) {
        const double bodega = centavos(f.negocio - f.sala);
        double sala = f.sala, negocio = f.negocio;
        // Example: floor -3, total 2, warehouse 5. A +3 movement goes from 2 to 5, and the floor
        // and total become 0 and 5.
        if (sala < 0) {  // the floor to 0: the shop keeps the warehouse
            AnotarMovimientoStock(db, f.codigo, hora, kAjustePositivo, -sala, negocio, bodega);
            sala = 0;
            negocio = bodega;
            db.exec(QStringLiteral("update MAESTOCK set ACTUALSALA = 0, ACTUALNEGOCIO = :n where CODIDBASICO = :c"),
                    {{"c", f.codigo}, {"n", negocio}});
        }
        // Example with both negative: floor -2, total -5, warehouse -3. After the floor step the
        // total is -3; a +3 movement then takes it to 0.
        if (bodega < 0) {  // the warehouse to 0: the shop keeps the floor
            AnotarMovimientoStock(db, f.codigo, despues(hora), kAjustePositivo, -bodega, negocio, sala);
            db.exec(QStringLiteral("update MAESTOCK set ACTUALBOD = 0, ACTUALNEGOCIO = :n where CODIDBASICO = :c"),
                    {{"c", f.codigo}, {"n", sala}});
        }
    }
    tr.commit();
    // The count is of products found negative, not of movements written.
    return int(filas.size());
}

namespace ajuste {

// The price that precio::conMargen gives for the cost and margin, passed through money::round.
double precioConMargen(double costo, double margen)
{
    return money::round(precio::conMargen(costo, margen));
}

}  // namespace ajuste

}  // namespace abarrix
