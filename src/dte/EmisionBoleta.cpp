/*
 * Builds and records the electronic receipt of a finished sale. EmitirBoletaElectronica reads the
 * emitter, the sale's operation, the VAT rate and the sale lines. It chooses the exempt type when
 * every line is exempt and a folio of that type is left, otherwise the taxed type. It takes a
 * folio from a CAF range, then has ArmarBoleta compute the totals and write the XML header,
 * details and stamp signed with the CAF key. The finished document is inserted into DTE_DOCUMENTO.
 * Each refusal is thrown as DbError, so the sale itself fails.
 */
#include "dte/EmisionBoleta.h"

#include "catalogue/Precios.h"
#include "data/Database.h"
#include "dte/Caf.h"
#include "dte/EmisorDte.h"
#include "dte/XmlSii.h"
#include "foundation/Money.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace abarrix::dte {

namespace {

// The SII's service indicator of sales and services receipts.
constexpr int kIndServicioVentas = 3;
constexpr char kRazonConsumidorFinal[] = "Consumidor final";
constexpr int kTipoBoleta = 39;
constexpr int kTipoBoletaExenta = 41;

QString fechaSii(const QDateTime& t)
{
    // Only the date part is kept, written as yyyy-MM-dd.
    return t.date().toString(Qt::ISODate);
}

QString monto(qint64 valor)
{
    return QString::number(valor);
}

qint64 entero(double valor)
{
    // Amounts go through money::round before becoming integer pesos, so every sum below adds
    // already-rounded values.
    return static_cast<qint64>(money::round(valor));
}

// The SII's decimals: a point, no thousands separator, at most six places, whatever the screens show.
QString numeroSii(double valor)
{
    return money::formatQuantity(valor, 6);
}

QString nombreLinea(const LineaBoleta& l)
{
    const QString nombre = textoSii(l.nombre, 80);
    // A line whose name gives no text is named by its code, so NmbItem is never left empty by an
    // unnamed product.
    return nombre.isEmpty() ? textoSii(l.codigo, 80) : nombre;
}

QString detalle(const LineaBoleta& l, int numero, int tipo)
{
    QString s = QStringLiteral("<Detalle>") + elementoSii("NroLinDet", QString::number(numero));
    // The item code block is written only for a code that is not blank, cut to 35 characters.
    if (!l.codigo.trimmed().isEmpty()) {
        s += QStringLiteral("<CdgItem>") + elementoSii("TpoCodigo", QStringLiteral("INT1"))
             + elementoSii("VlrCodigo", textoSii(l.codigo, 35)) + QStringLiteral("</CdgItem>");
    }
    // An exempt line of a taxed receipt says so; on an exempt receipt every line is.
    if (l.exenta && tipo == kTipoBoleta)
        s += elementoSii("IndExe", QStringLiteral("1"));
    s += elementoSii("NmbItem", nombreLinea(l));
    // Quantity and price below one millionth are left out rather than written as zero. The line
    // amount is always written, rounded.
    if (l.cantidad >= 0.000001)
        s += elementoSii("QtyItem", numeroSii(l.cantidad));
    if (l.precio >= 0.000001)
        s += elementoSii("PrcItem", numeroSii(l.precio));
    // A discount that rounds to zero pesos is not written.
    if (entero(l.descuento) > 0)
        s += elementoSii("DescuentoMonto", monto(entero(l.descuento)));
    return s + elementoSii("MontoItem", monto(entero(l.monto))) + QStringLiteral("</Detalle>");
}

QString totales(const Totales& t, int tipo)
{
    QString s = QStringLiteral("<Totales>");
    // Net amount and VAT appear only on a taxed receipt with a taxed part. The exempt amount
    // appears only when above zero, and the total always appears, in the order net, exempt, VAT,
    // total.
    if (tipo == kTipoBoleta && t.neto + t.iva > 0)
        s += elementoSii("MntNeto", monto(t.neto));
    if (t.exento > 0)
        s += elementoSii("MntExe", monto(t.exento));
    if (tipo == kTipoBoleta && t.neto + t.iva > 0)
        s += elementoSii("IVA", monto(t.iva));
    return s + elementoSii("MntTotal", monto(t.total)) + QStringLiteral("</Totales>");
}

QString encabezado(const EmisorDte& e, const DatosBoleta& d, const Totales& t)
{
    QString emisor = elementoSii("RUTEmisor", rutSii(e.rut));
    // Optional emitter fields are written only when their text, cut to the given length, is not
    // empty.
    const auto opcional = [&emisor](const char* nombre, const QString& texto, int largo) {
        if (!textoSii(texto, largo).isEmpty())
            emisor += elementoSii(nombre, textoSii(texto, largo));
    };
    opcional("RznSocEmisor", e.razonSocial, 100);
    opcional("GiroEmisor", e.giro, 80);
    opcional("DirOrigen", e.direccion, 70);
    opcional("CmnaOrigen", e.comuna, 20);
    return QStringLiteral("<Encabezado><IdDoc>") + elementoSii("TipoDTE", QString::number(d.tipo))
           + elementoSii("Folio", QString::number(d.folio)) + elementoSii("FchEmis", fechaSii(d.momento))
           + elementoSii("IndServicio", QString::number(kIndServicioVentas)) + QStringLiteral("</IdDoc><Emisor>")
           + emisor + QStringLiteral("</Emisor><Receptor>") + elementoSii("RUTRecep", kRutConsumidorFinal)
           + QStringLiteral("</Receptor>") + totales(t, d.tipo) + QStringLiteral("</Encabezado>");
}

// The stamp: the document's data (DD) signed with the CAF's key over its ISO-8859-1 bytes,
// written without whitespace between elements as the SII verifies it.
QString timbre(const EmisorDte& e, const Caf& caf, const DatosBoleta& d, const Totales& t)
{
    // IT1 is the first line's name cut to 40 characters, or empty for a sale with no lines.
    const QString primerItem = d.lineas.isEmpty() ? QString() : nombreLinea(d.lineas.first()).left(40);
    const QString dd = QStringLiteral("<DD>") + elementoSii("RE", rutSii(e.rut))
                       + elementoSii("TD", QString::number(d.tipo)) + elementoSii("F", QString::number(d.folio))
                       + elementoSii("FE", fechaSii(d.momento)) + elementoSii("RR", kRutConsumidorFinal)
                       + elementoSii("RSR", QLatin1String(kRazonConsumidorFinal)) + elementoSii("MNT", monto(t.total))
                       + elementoSii("IT1", primerItem) + caf.cafSinEspacios
                       + elementoSii("TSTED", momentoSii(d.momento)) + QStringLiteral("</DD>");
    // The same dd string is both signed, as Latin-1 bytes, and embedded in the stamp, so the two
    // must stay identical for the signature to verify.
    return QStringLiteral("<TED version=\"1.0\">") + dd + QStringLiteral("<FRMT algoritmo=\"SHA1withRSA\">")
           + QString::fromLatin1(FirmarConCaf(caf, dd.toLatin1())) + QStringLiteral("</FRMT></TED>");
}

struct Operacion {
    int tipoOperacion = 0;
    QDateTime fecha;
    int boleta = 0;
    QString caja;
};

std::optional<Operacion> leerOperacion(Database& db, int nroOperacion)
{
    // The left join keeps an operation that has no BOLETAS row, and its register is then empty.
    // NRODOC gives the receipt number that emiteBoleta requires above zero.
    QSqlQuery q = db.exec(QStringLiteral("select o.TIPOOPERACION, o.FECHA, o.NRODOC, b.CAJA from TOTOPERC o"
                                         " left join BOLETAS b on b.NROOPER = o.NROOPERACION"
                                         " where o.NROOPERACION = :n"),
                          {{QStringLiteral("n"), nroOperacion}});
    if (!q.next())
        return std::nullopt;
    return Operacion{q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toInt(), q.value(3).toString()};
}

// Returns and goods coming back carry no sales receipt.
bool emiteBoleta(const Operacion& o)
{
    return o.boleta > 0 && o.tipoOperacion != 3 && o.tipoOperacion != 6 && o.tipoOperacion != 25;
}

QList<LineaBoleta> leerLineas(Database& db, int nroOperacion)
{
    QSqlQuery q = db.exec(QStringLiteral("select t.CODIDBASICO, p.DESCRIPCION, t.CANTIDAD, t.PRECIOVENTA, t.SUBTOTAL,"
                                         " t.DESCUENTO, coalesce(p.IMPUESTO, 0) from TRXSOPER t left join MAESPRDT p"
                                         " on p.CODIDBASICO = t.CODIDBASICO where t.NROOPERACION = :n"
                                         " order by t.CODIDBASICO"),
                          {{QStringLiteral("n"), nroOperacion}});
    QList<LineaBoleta> lineas;
    while (q.next()) {
        // The line is exempt when its product's IMPUESTO equals kExento. A product missing from
        // MAESPRDT counts as taxed through the coalesce to 0.
        LineaBoleta l{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                      q.value(5).toDouble(), 0, q.value(6).toInt() == kExento};
        // The line amount is the subtotal minus the discount: subtotal 1000 with discount 150
        // gives 850.
        l.monto = q.value(4).toDouble() - l.descuento;
        // A single negative line refuses the whole receipt, and the message names that line.
        if (entero(l.monto) < 0 || l.cantidad < 0)
            throw DbError(QStringLiteral("La boleta electrónica no admite la línea de %1 con monto negativo.")
                              .arg(nombreLinea(l)));
        lineas.append(l);
    }
    return lineas;
}

double tasaIva(Database& db)
{
    const QVariant v = db.scalar(QStringLiteral("select first 1 VALOR from VARIOS where ITEM = 'IVA' order by ORDEN"));
    // The rate is a fraction, as CalcularTotales divides by 1 + rate. A missing or null VARIOS
    // value falls back to 0.19.
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.19;
}

struct FolioTomado {
    int folio = 0;
    QString xmlCaf;
};

QList<QPair<int, QString>> cafsConFolios(Database& db, int tipo, const QDate& hoy)
{
    // Only ranges of this type with folios left and not expired as of the sale's date are used,
    // where a null VENCE never expires. The lowest range comes first.
    QSqlQuery q = db.exec(QStringLiteral("select ID, XML from DTE_CAF where TIPODTE = :t and SIGUIENTE <= FOLIOHASTA"
                                         " and (VENCE is null or VENCE >= :hoy) order by FOLIODESDE"),
                          {{QStringLiteral("t"), tipo}, {QStringLiteral("hoy"), hoy}});
    QList<QPair<int, QString>> cafs;
    while (q.next())
        cafs.append({q.value(0).toInt(), q.value(1).toString()});
    return cafs;
}

// The next folio of the first range with folios left. Updating the range's row takes it until
// the sale commits: another register waits for it and, once the sale is in, retries with the
// following folio; a sale that rolls back leaves the folio unused.
std::optional<FolioTomado> tomarFolio(Database& db, int tipo, const QDate& hoy)
{
    for (const auto& [id, xml] : cafsConFolios(db, tipo, hoy)) {
        const QVariantMap clave{{QStringLiteral("id"), id}};
        // The update repeats the check on folios left, so a range emptied in the meantime updates
        // no row and the loop moves to the next one.
        QSqlQuery u = db.exec(
            QStringLiteral("update DTE_CAF set SIGUIENTE = SIGUIENTE + 1 where ID = :id and SIGUIENTE <= FOLIOHASTA"),
            clave);
        if (u.numRowsAffected() == 1)
            return FolioTomado{db.scalar(QStringLiteral("select SIGUIENTE - 1 from DTE_CAF where ID = :id"), clave).toInt(),
                               xml};
    }
    return std::nullopt;
}

}  // namespace

Totales CalcularTotales(const QList<LineaBoleta>& lineas, double tasa)
{
    Totales t;
    qint64 afecto = 0;
    for (const LineaBoleta& l : lineas)
        (l.exenta ? t.exento : afecto) += entero(l.monto);
    // The net is taken out of the taxed amount, and the VAT is the remainder, so net plus VAT
    // always equals the taxed part. A taxed part of 1190 at 0.19 gives net 1000 and VAT 190. A
    // taxed part of 1000 gives 840.34, rounded to 840, and VAT 160. Adding 500 exempt makes the
    // total 1690.
    t.neto = entero(afecto / (1 + tasa));
    t.iva = afecto - t.neto;
    t.total = afecto + t.exento;
    return t;
}

DocumentoBoleta ArmarBoleta(const EmisorDte& emisor, const Caf& caf, const DatosBoleta& d)
{
    const Totales t = CalcularTotales(d.lineas, d.tasaIva);
    QString detalles;
    for (qsizetype i = 0; i < d.lineas.size(); ++i)
        detalles += detalle(d.lineas[i], static_cast<int>(i + 1), d.tipo);
    DocumentoBoleta doc{d.tipo, d.folio, t.total, timbre(emisor, caf, d, t), {}};
    // The document's ID joins type and folio, for example T39F1201.
    const QString id = QStringLiteral("T%1F%2").arg(d.tipo).arg(d.folio);
    const QString dte = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<DTE xmlns=\"%1\" version=\"1.0\">"
                                       "<Documento ID=\"%2\">")
                            .arg(QLatin1String(kNamespaceSii), id)
                        + encabezado(emisor, d, t) + detalles + doc.ted + elementoSii("TmstFirma", momentoSii(d.momento))
                        + QStringLiteral("</Documento></DTE>");
    leerXml(dte.toLatin1());  // well-formed, or the sale does not go through
    doc.xml = dte;
    return doc;
}

std::optional<DocumentoBoleta> EmitirBoletaElectronica(Database& db, int nroOperacion)
{
    const EmisorDte emisor = LeerEmisor(db);
    // A disabled emitter is not an error: the sale goes on with no electronic receipt.
    if (!emisor.activa)
        return std::nullopt;
    const std::optional<Operacion> op = leerOperacion(db, nroOperacion);
    if (!op || !emiteBoleta(*op))
        return std::nullopt;
    // An enabled emitter with missing data stops the sale instead of issuing an incomplete
    // receipt.
    if (const QString falta = FaltaEnEmisor(emisor); !falta.isEmpty())
        throw DbError(QStringLiteral("No se puede emitir la boleta electrónica: ") + falta);
    DatosBoleta d;
    // Seconds are kept but milliseconds dropped, so the stamp time and the signature time are
    // whole seconds.
    d.momento = op->fecha.isValid() ? op->fecha : QDateTime::currentDateTime();
    d.momento.setTime(QTime(d.momento.time().hour(), d.momento.time().minute(), d.momento.time().second()));
    d.tasaIva = tasaIva(db);
    d.lineas = leerLineas(db, nroOperacion);
    // A sale with no lines is not counted as all exempt, so it goes to the taxed type.
    const bool todoExento =
        !d.lineas.isEmpty() && std::all_of(d.lineas.cbegin(), d.lineas.cend(), [](const LineaBoleta& l) { return l.exenta; });
    std::optional<FolioTomado> folio;
    // If no exempt folios are left, an all-exempt sale falls back to a taxed receipt, whose
    // details mark each line exempt.
    if (todoExento && (folio = tomarFolio(db, kTipoBoletaExenta, d.momento.date())))
        d.tipo = kTipoBoletaExenta;
    else if ((folio = tomarFolio(db, kTipoBoleta, d.momento.date())))
        d.tipo = kTipoBoleta;
    else
        throw DbError(QStringLiteral("No quedan folios autorizados de boleta electrónica: cargue un nuevo CAF del SII."
                                     " La venta no se registró."));
    d.folio = folio->folio;
    DocumentoBoleta doc;
    try {
        // The folio is already taken when building fails. The runtime_error is rethrown as DbError
        // so the caller's failure path handles it like any other refusal.
        doc = ArmarBoleta(emisor, LeerCafGuardado(folio->xmlCaf), d);
    } catch (const std::runtime_error& e) {
        throw DbError(QStringLiteral("No se pudo armar la boleta electrónica: ") + QString::fromStdString(e.what()));
    }
    // The emission date is stored without time, and the register comes from the sale's BOLETAS
    // row.
    db.exec(QStringLiteral("insert into DTE_DOCUMENTO (TIPODTE, FOLIO, NROOPERACION, CAJA, FECHAEMISION, MONTOTOTAL,"
                           " TED, XML) values (:t, :f, :n, :caja, :fecha, :total, :ted, :xml)"),
            {{QStringLiteral("t"), doc.tipo},
             {QStringLiteral("f"), doc.folio},
             {QStringLiteral("n"), nroOperacion},
             {QStringLiteral("caja"), op->caja},
             {QStringLiteral("fecha"), d.momento.date()},
             {QStringLiteral("total"), double(doc.total)},
             {QStringLiteral("ted"), doc.ted},
             {QStringLiteral("xml"), doc.xml}});
    return doc;
}

}  // namespace abarrix::dte
