/*
 * Finds promotions by name and applies them to one open sale of a register. AplicadorPromociones
 * reads a promotion's products from DETPROMOCION and the sale's lines from that sale's own table.
 * It books the units each application takes in VENTAPROMO and lowers those lines' TOTAL by the
 * discount. AceptarPromocion (one promotion chosen by the cashier) and
 * AplicarPromocionesAutomaticas (every promotion, when the shop's VARIOS switch is on) add the
 * result to the till's promotion discount.
 */
#include "sales/Promociones.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "sales/IngresoVenta.h"

#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace abarrix {

namespace {

const QString kCaja = QStringLiteral("caja");
const QString kVenta = QStringLiteral("venta");
const QString kCodigo = QStringLiteral("codigo");
// The VARIOS kind that holds the automatic promotions switch.
constexpr int kPromocionesAutomaticas = 40;

// Every promotion code, in the order the database returns them; aplicarTodas keeps that order
// among promotions with equal discounts.
QStringList codigosDePromociones(Database& db)
{
    QSqlQuery q = db.exec(QStringLiteral("select CODIGO from PROMOCION"));
    QStringList codigos;
    while (q.next())
        codigos.append(q.value(0).toString());
    return codigos;
}

}  // namespace

QList<Promocion> PromocionesPorNombre(Database& db, const QString& filtro)
{
    // The text is a bound value, so quotes and wildcards in it are only letters to look for; no
    // text at all (null) lists every promotion, as an empty one does.
    const QString texto = filtro.isNull() ? QStringLiteral("") : filtro;
    // Both sides are upper-cased and a null NOMBRE is compared as an empty name, so the match
    // ignores letter case.
    QSqlQuery q = db.exec(QStringLiteral("select CODIGO, NOMBRE from PROMOCION"
                                         " where position(upper(:filtro) in upper(coalesce(NOMBRE, ''))) > 0"
                                         " order by NOMBRE"),
                          {{QStringLiteral("filtro"), texto}});
    QList<Promocion> promociones;
    while (q.next())
        promociones.append({q.value(0).toString(), q.value(1).toString()});
    return promociones;
}

AplicadorPromociones::AplicadorPromociones(Database& db, QString caja, int venta)
    : m_db(db), m_caja(std::move(caja)), m_venta(venta)
{
}

// The products one application of the promotion takes, with the units it takes of each and the
// promotional unit price.
QList<AplicadorPromociones::Producto> AplicadorPromociones::productos(const QString& codigo) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select CODIDBASICO, CANTIDAD, PRECIOPROMO from DETPROMOCION"
                                           " where CODIGO = :codigo"),
                            {{kCodigo, codigo}});
    QList<Producto> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
    return lista;
}

AplicadorPromociones::LineaVenta AplicadorPromociones::linea(const QString& codigo) const
{
    // The sale table is picked by sale number and only its first line for that product on this
    // register is read; with none, encontrada stays false and PRECIO is 0.
    QSqlQuery q = m_db.exec(QStringLiteral("select first 1 PRECIO, CANTIDAD from %1"
                                           " where CAJA = :caja and CODIDBASICO = :codigo")
                                .arg(tablaVenta(m_venta)),
                            {{kCaja, m_caja}, {kCodigo, codigo}});
    if (!q.next())
        return {};
    return {true, q.value(0).toDouble(), q.value(1).toDouble()};
}

double AplicadorPromociones::usadas(const QString& codigo) const
{
    // Units of this product that earlier applications already booked in this sale of this
    // register; 0 when there are none.
    return m_db
        .scalar(QStringLiteral("select coalesce(sum(CANTIDAD), 0) from VENTAPROMO"
                               " where CODIDBASICO = :codigo and CAJA = :caja and VENTA = :venta"),
                {{kCodigo, codigo}, {kCaja, m_caja}, {kVenta, m_venta}})
        .toDouble();
}

AplicadorPromociones::Aplicacion AplicadorPromociones::aplicarUnaVez(const QString& codigo)
{
    const QList<Producto> lista = productos(codigo);
    // A promotion without products is refused as ProductosNoCoinciden.
    bool falta = lista.isEmpty();
    for (const Producto& p : lista) {
        const LineaVenta l = linea(p.CODIDBASICO);
        // A missing line only marks the refusal, but a short quantity refuses at once, so
        // CantidadesNoCoinciden wins whenever any found product lacks free units.
        if (!l.encontrada)
            falta = true;
        else if (p.CANTIDAD > l.CANTIDAD - usadas(p.CODIDBASICO))
            return {Resultado::CantidadesNoCoinciden, 0};
    }
    if (falta)
        return {Resultado::ProductosNoCoinciden, 0};

    // The VENTAPROMO bookings and the line updates of one application are committed together at
    // t.commit().
    Transaction t(m_db);
    double descuento = 0;
    for (const Producto& p : lista) {
        m_db.exec(QStringLiteral("insert into VENTAPROMO (CAJA, VENTA, CODIDBASICO, CANTIDAD, PRECIO)"
                                 " values (:caja, :venta, :codigo, :cantidad, :precio)"),
                  {{kCaja, m_caja},
                   {kVenta, m_venta},
                   {kCodigo, p.CODIDBASICO},
                   {QStringLiteral("cantidad"), p.CANTIDAD},
                   {QStringLiteral("precio"), p.PRECIOPROMO}});
        // Example: sale price 1000, promotional price 800, 2 units gives d = (1000 - 800) * 2 =
        // 400.
        const double d = (linea(p.CODIDBASICO).PRECIO - p.PRECIOPROMO) * p.CANTIDAD;
        descuento += d;
        // Within one UPDATE, DESCUENTO on the right still holds its old value, so TOTAL is the
        // line's gross less old plus new discount.
        m_db.exec(QStringLiteral("update %1 set DESCUENTO = DESCUENTO + :d,"
                                 " TOTAL = (PRECIO * CANTIDAD) - (DESCUENTO + :d)"
                                 " where CODIDBASICO = :codigo and CAJA = :caja")
                      .arg(tablaVenta(m_venta)),
                  {{QStringLiteral("d"), d}, {kCodigo, p.CODIDBASICO}, {kCaja, m_caja}});
    }
    t.commit();
    return {Resultado::Aplicada, descuento};
}

AplicadorPromociones::Aplicacion AplicadorPromociones::aplicarMientrasCalce(const QString& codigo)
{
    // A default Aplicacion reads Aplicada with discount 0, which is returned once at least one
    // application fitted.
    Aplicacion total;
    bool alguna = false;
    // The loop ends because each application books units. Example: line of 5, promotion takes 2:
    // fits at 0 and 2 used, then 2 > 5 - 4 refuses.
    for (;;) {
        const Aplicacion una = aplicarUnaVez(codigo);
        if (una.resultado != Resultado::Aplicada) {
            if (!alguna)
                total.resultado = una.resultado;
            return total;
        }
        alguna = true;
        total.descuento += una.descuento;
    }
}

// Estimates one application at the sale's current prices without booking anything; a product with
// no sale line counts at price 0.
double AplicadorPromociones::descuentoDeUnaVez(const QString& codigo) const
{
    double descuento = 0;
    for (const Producto& p : productos(codigo))
        descuento += (linea(p.CODIDBASICO).PRECIO - p.PRECIOPROMO) * p.CANTIDAD;
    return descuento;
}

double AplicadorPromociones::aplicarTodas()
{
    QList<std::pair<double, QString>> orden;
    for (const QString& codigo : codigosDePromociones(m_db))
        orden.append({descuentoDeUnaVez(codigo), codigo});
    // Sorts by largest one-time discount first; stable_sort keeps database order among ties.
    std::stable_sort(orden.begin(), orden.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    double descuento = 0;
    for (const auto& [porUnaVez, codigo] : orden) {
        // Promotions whose one application gives no positive discount are skipped entirely, so
        // aplicarMientrasCalce is never tried for them.
        if (porUnaVez > 0)
            descuento += aplicarMientrasCalce(codigo).descuento;
    }
    return descuento;
}

bool AceptarPromocion(AppContext& ctx, const QString& codigo)
{
    AplicadorPromociones aplicador(ctx.db, ctx.CajaActual, ctx.Till.VentaActual);
    const AplicadorPromociones::Aplicacion a = aplicador.aplicarMientrasCalce(codigo);
    switch (a.resultado) {
    case AplicadorPromociones::Resultado::CantidadesNoCoinciden:
        ctx.prompter.warning(
            QStringLiteral("Esta promoción no es aplicable a esta venta, las cantidades no coinciden"));
        return false;
    case AplicadorPromociones::Resultado::ProductosNoCoinciden:
        ctx.prompter.warning(
            QStringLiteral("Esta promoción no es aplicable a esta venta, los productos no coinciden"));
        return false;
    case AplicadorPromociones::Resultado::Aplicada:
        break;
    }
    // A promotion can fit yet give 0, for example when its price equals the sale price; that
    // counts as nothing applied and shows no message.
    if (a.descuento == 0)
        return false;
    ctx.Till.DescuentoPromociones += a.descuento;
    ctx.Till.PromocionAplicada = true;
    ctx.prompter.information(QStringLiteral("Promoción Aplicada..."));
    return true;
}

bool PromocionesAutomaticas(Database& db)
{
    // Only a VALOR equal to 1 turns the switch on.
    return db.scalar(QStringLiteral("select VALOR from VARIOS where TIPOITEM = :t"), {{QStringLiteral("t"), kPromocionesAutomaticas}})
               .toDouble()
        == 1;
}

void GuardarPromocionesAutomaticas(Database& db, bool activas)
{
    const QVariantMap tipo{{QStringLiteral("t"), kPromocionesAutomaticas}};
    // Delete and insert are committed together, leaving one row of kind 40.
    Transaction t(db);
    db.exec(QStringLiteral("delete from VARIOS where TIPOITEM = :t"), tipo);
    db.exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (:t, 'PromocionesAutomaticas', :v)"),
            {{QStringLiteral("t"), kPromocionesAutomaticas}, {QStringLiteral("v"), activas ? 1 : 0}});
    t.commit();
}

bool AplicarPromocionesAutomaticas(AppContext& ctx)
{
    if (!PromocionesAutomaticas(ctx.db))
        return false;
    AplicadorPromociones aplicador(ctx.db, ctx.CajaActual, ctx.Till.VentaActual);
    const double descuento = aplicador.aplicarTodas();
    // A total discount of 0 leaves the till's promotion state untouched.
    if (descuento == 0)
        return false;
    ctx.Till.DescuentoPromociones += descuento;
    ctx.Till.PromocionAplicada = true;
    return true;
}

}  // namespace abarrix
