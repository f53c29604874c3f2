/*
 * Saves a price change (cost, margin, sale price and net values) for one product, optionally along
 * with its four stock limits, in a single transaction. It also flips a product between ACTIVO and
 * "------". Both writes catch DbError, report it through the prompter and return a failure value.
 */
#include "catalogue/ModPrecio.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

const QString kActivo = QStringLiteral("ACTIVO");

// An unset limit becomes a null Double QVariant, so the column is written as NULL rather than 0.
QVariant valorOpcional(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

}  // namespace

ValoresNetos ModPrecio::netos(int impuesto, double costo, double precioVenta, const Tasas& tasas)
{
    ValoresNetos n = Calcula_CostoNeto(impuesto, costo, precioVenta, tasas);
    // Replaces the rounded price from Calcula_CostoNeto with the unrounded one. For example, 1000
    // at IVA 0.19 gives 840.3361…, not 840.34. Exempt products keep the sale price itself.
    n.precioNeto = impuesto == kExento ? precioVenta : precioVenta / (1 + tasas.iva);
    return n;
}

bool ModPrecio::grabar(const Producto& p, const std::optional<LimitesStock>& limites)
{
    const ValoresNetos n = netos(p.impuesto, p.costo, p.precioVenta, Tasas::desde(m_ctx));
    try {
        Transaction tr(m_ctx.db);
        if (limites) {
            m_ctx.db.exec(QStringLiteral("update MAESTOCK set MINNEGOCIO = :minNegocio, MAXNEGOCIO = :maxNegocio,"
                                         " MINSALA = :minSala, MAXSALA = :maxSala where CODIDBASICO = :c"),
                          {{"c", p.codIdBasico}, {"minNegocio", valorOpcional(limites->minNegocio)},
                           {"maxNegocio", valorOpcional(limites->maxNegocio)},
                           {"minSala", valorOpcional(limites->minSala)}, {"maxSala", valorOpcional(limites->maxSala)}});
        }
        QSqlQuery q = m_ctx.db.exec(QStringLiteral("update MAESPRDT set COSTO = :costo, MARGEN = :margen,"
                                                   " PRECIOVENTA = :precio, COSTONETO = :neto, PRECIONETO = :pneto"
                                                   " where CODIDBASICO = :c"),
                                    {{"c", p.codIdBasico}, {"costo", p.costo}, {"margen", p.margen},
                                     {"precio", p.precioVenta}, {"neto", n.costoNeto}, {"pneto", n.precioNeto}});
        // If no product row matched, throwing here skips commit, so the limits update already run
        // in this transaction is not kept either.
        if (q.numRowsAffected() == 0)
            throw DbError(QStringLiteral("El producto %1 ya no existe en la base.").arg(p.codIdBasico));
        tr.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se grabó el cambio de precio.\n") + e.message());
        return false;
    }
    m_ctx.prompter.information(QStringLiteral("Grabación Exitosa."));
    return true;
}

QString ModPrecio::estadoSiguiente(const QString& estado)
{
    // For example, "ACTIVO" becomes "------", and "------", "" or any other text becomes "ACTIVO".
    return estado == kActivo ? QStringLiteral("------") : kActivo;
}

std::optional<QString> ModPrecio::cambiarEstado(const QString& codigo)
{
    try {
        Transaction tr(m_ctx.db);
        const QVariant actual = m_ctx.db.scalar(
            QStringLiteral("select ESTADO from MAESPRDT where CODIDBASICO = :c with lock"), {{"c", codigo}});
        // An invalid QVariant means no row was found, which is treated as a vanished product.
        if (!actual.isValid())
            throw DbError(QStringLiteral("El producto %1 ya no existe en la base.").arg(codigo));
        const QString nuevo = estadoSiguiente(actual.toString());
        m_ctx.db.exec(QStringLiteral("update MAESPRDT set ESTADO = :e where CODIDBASICO = :c"),
                      {{"c", codigo}, {"e", nuevo}});
        tr.commit();
        return nuevo;
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return std::nullopt;
    }
}

}  // namespace abarrix
