/*
 * Reads a product's MAESTOCK row, parses typed transfer quantities and moves units from the
 * warehouse to the sales floor. Each transfer locks and re-reads the row, writes the new
 * quantities and logs the movement in one transaction. After the commit, the units are added to a
 * per-product list held by the object until vaciarLista.
 */
#include "catalogue/SalidaBodega.h"

#include "catalogue/MovimientoStock.h"
#include "data/Database.h"
#include "foundation/Money.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

const QString kSinStock = QStringLiteral("Problemas con la base de Stock.");

// Every stored quantity goes through money::round to two places.
double centavos(double v) { return money::round(v, 2); }

}  // namespace

std::optional<double> ExistenciaBodega::excesoSala(double q) const
{
    // Example: floor 10 with a maximum of 12, moving 5, gives 3 over the maximum; with a maximum
    // of 15 there is no excess.
    if (!maxSala || *maxSala >= sala + q)
        return std::nullopt;
    return sala + q - *maxSala;
}

std::optional<ExistenciaBodega> SalidaBodega::existencia(const QString& codigo)
{
    // coalesce turns missing quantities into 0. MAXSALA is read as it is, so a NULL there means no
    // maximum.
    QSqlQuery s = m_db.exec(QStringLiteral("select coalesce(ACTUALNEGOCIO, 0), coalesce(ACTUALSALA, 0),"
                                           " coalesce(ACTUALBOD, 0), MAXSALA from MAESTOCK where CODIDBASICO = :c"),
                            {{"c", codigo}});
    if (!s.next())
        return std::nullopt;
    ExistenciaBodega e{s.value(0).toDouble(), s.value(1).toDouble(), s.value(2).toDouble(), std::nullopt};
    if (!s.value(3).isNull())
        e.maxSala = s.value(3).toDouble();
    return e;
}

std::optional<double> SalidaBodega::leerCantidad(const QString& texto, const QString& medida)
{
    bool ok = false;
    const QString limpio = texto.trimmed();
    // For "Unidad", in any letter case, the text must be a whole number, so "2.5" is refused;
    // other measures accept decimals.
    const double q = medida.compare(QStringLiteral("Unidad"), Qt::CaseInsensitive) == 0
                         ? double(limpio.toLongLong(&ok))
                         : limpio.toDouble(&ok);
    // The negated comparison refuses 0 and negative quantities as well as unreadable text.
    if (!ok || !(q > 0))
        return std::nullopt;
    return q;
}

void SalidaBodega::traspasar(const QString& codigo, const QString& descripcion, double precio, double q,
                             const QDateTime& hora)
{
    Transaction tr(m_db);
    // The row is taken before it is read, as purchases do, so a sale or purchase at another
    // register waits instead of working from values about to change.
    if (m_db.exec(QStringLiteral("update MAESTOCK set CODIDBASICO = CODIDBASICO where CODIDBASICO = :c"),
                  {{"c", codigo}})
            .numRowsAffected()
        == 0)
        throw DbError(kSinStock);
    const std::optional<ExistenciaBodega> e = existencia(codigo);
    if (!e)
        throw DbError(kSinStock);
    // Example: shop 20, floor 5, warehouse 15, moving 4. Normally this gives floor 9, warehouse 11
    // and shop 20. With sinBodega it gives floor 9, warehouse 15 and shop 24.
    const double sala = centavos(e->sala + q);
    const double bod = m_sinBodega ? e->bod : centavos(e->bod - q);
    const double negocio = m_sinBodega ? centavos(e->negocio + q) : centavos(bod + sala);
    m_db.exec(QStringLiteral("update MAESTOCK set ACTUALNEGOCIO = :negocio, ACTUALSALA = :sala, ACTUALBOD = :bod"
                             " where CODIDBASICO = :c"),
              {{"c", codigo}, {"negocio", negocio}, {"sala", sala}, {"bod", bod}});
    // The movement records the shop quantity before this transfer (rounded) and after it.
    AnotarMovimientoStock(m_db, codigo, hora, kTraspasoASala, q, centavos(e->negocio), negocio);
    tr.commit();
    // Listed only after the commit, so the list holds only transfers that were stored.
    listar(codigo, descripcion, precio, q);
}

void SalidaBodega::listar(const QString& codigo, const QString& descripcion, double precio, double q)
{
    // A product already listed has its units added, while its first description and price stay.
    for (LineaTraspaso& l : m_lista) {
        if (l.codigo == codigo) {
            l.cantidad += q;
            return;
        }
    }
    m_lista.append({codigo, descripcion, q, precio});
}

}  // namespace abarrix
