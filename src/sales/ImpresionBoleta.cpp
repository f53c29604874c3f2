/*
 * Builds and prints the receipt of a registered operation. LeerBoleta gathers its data into
 * DatosBoleta: the header from TOTOPERC, the number from BOLETAS, the cash rounding from TRXCAJA,
 * and the lines from TRXSOPER joined to MAESPRDT. imprimir then uses TipoBoleta to choose between
 * a report template sent to the printer and raw text for the receipt port, to which an electronic
 * stamp is added when the operation has one. sinFallas turns the known failures into prompter
 * messages. The IMPBOLETA functions read, save and preview the printed positions of each field.
 */
#include "sales/ImpresionBoleta.h"

#include "data/Database.h"
#include "dte/Pdf417.h"
#include "dte/Pdf417Timbre.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "platform/PuertoImpresora.h"
#include "reports/Informe.h"

#include <QSqlQuery>

#include <cmath>
#include <array>

namespace abarrix {

namespace {

// Shown when the receipt port does not accept the bytes.
const QString kFaltaImpresora = QStringLiteral(
    "¡¡ Falta conectar la impresora de boletas  o Desactive la  casilla Imprimir Boleta !!");
// Thrown by LeerBoleta when the operation header is missing or a line's product is not in
// MAESPRDT.
const QString kErrorLectura = QStringLiteral("Error en lectura Base Temporal. Contacte Distribuidor.");

constexpr char ESC = 0x1b;

QByteArray codigos(std::initializer_list<char> bytes)
{
    // The size is passed explicitly, so every listed byte is kept as given, zero included.
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

}  // namespace

// ---- Text for the receipt printer

QByteArray cp850(const QString& texto)
{
    // ASCII passes through unchanged; any other character missing from this table prints as '?'.
    // Iteration is by UTF-16 unit, so a character outside the BMP yields two '?'.
    static const QMap<char16_t, char> tabla{
        {u'á', char(0xA0)}, {u'é', char(0x82)}, {u'í', char(0xA1)}, {u'ó', char(0xA2)}, {u'ú', char(0xA3)},
        {u'Á', char(0xB5)}, {u'É', char(0x90)}, {u'Í', char(0xD6)}, {u'Ó', char(0xE0)}, {u'Ú', char(0xE9)},
        {u'ñ', char(0xA4)}, {u'Ñ', char(0xA5)}, {u'ü', char(0x81)}, {u'Ü', char(0x9A)}, {u'¡', char(0xAD)},
        {u'¿', char(0xA8)}, {u'º', char(0xA7)}, {u'ª', char(0xA6)}, {u'°', char(0xF8)}, {u'ç', char(0x87)},
        {u'Ç', char(0x80)}, {u'à', char(0x85)}, {u'è', char(0x8A)}, {u'ò', char(0x95)}, {u'ù', char(0x97)},
    };
    QByteArray bytes;
    // Each QChar produces exactly one byte, so the output is exactly as long as the text.
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 0x80)
            bytes.append(char(c.unicode()));
        else
            bytes.append(tabla.value(c.unicode(), '?'));
    }
    return bytes;
}

namespace {

// A receipt being written: lines end in CR LF, as a port opened as a text file wrote them.
class Texto {
public:
    Texto() { m_bytes.append(codigos({ESC, 't', 2})); }  // code page 850 for what follows
    void linea(const QString& texto) { m_bytes.append(cp850(texto)).append("\r\n"); }
    // Control sequences also end in CR LF, like text lines.
    void control(const QByteArray& codigos) { m_bytes.append(codigos).append("\r\n"); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// "I": blanks after the value; "D": before. A longer value is printed whole.
QString alinear(const QString& valor, int ancho, char alineacion)
{
    return alineacion == 'I' ? valor.leftJustified(ancho) : valor.rightJustified(ancho);
}

// Pattern "00.00": two decimals, at least two integer digits; "," as Chile writes decimals.
QString cantidadDecimal(double v)
{
    // Example: 1.5 becomes "1,50" and then "01,50"; -1.5 becomes "-01,50" because the sign is
    // removed before padding and put back afterwards. Only one zero is ever added, since the comma
    // is never at index 0.
    QString s = QString::number(money::round(v, 2), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo)
        s.remove(0, 1);
    if (s.indexOf(QLatin1Char(',')) < 2)
        s.prepend(QLatin1Char('0'));
    return negativo ? QLatin1Char('-') + s : s;
}

QString entero(double v)
{
    return money::format(v);
}

QString lineaProducto(const LineaBoleta& l, const QString& cantidad)
{
    // The layout is a blank, the quantity, the description cut to 12 and padded to 12, then price
    // and total right-aligned in 6. The quantity text has no fixed width, so the columns move with
    // it.
    return QLatin1Char(' ') + cantidad + QLatin1Char(' ') + alinear(l.descripcion.left(12), 12, 'I')
           + QLatin1Char(' ') + alinear(entero(l.precio), 6, 'D') + QLatin1Char(' ')
           + alinear(entero(l.total), 6, 'D');
}

QString monto8(double v)
{
    return alinear(money::formatThousands(v), 8, 'D');
}

QString nombreMes(int mes)
{
    static const std::array<const char*, 12> meses{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                                   "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    // Takes months 1..12, as QDate::month gives for a valid date; any other value indexes outside
    // the array.
    return QString::fromLatin1(meses[mes - 1]);
}

QString lineaFecha(const QDateTime& fecha)
{
    const QDate d = fecha.date();
    return QStringLiteral(" Fecha :%1 %2 %3 Hora:%4")
        .arg(d.toString(QStringLiteral("dd")), nombreMes(d.month()),
             d.toString(QStringLiteral("yyyy")), fecha.time().toString(QStringLiteral("hh:mm")));
}

void cabecera(Texto& t, const DatosBoleta& b)
{
    t.linea(QStringLiteral(" N.Bol : ") + b.nroBoleta);
    t.linea(lineaFecha(b.fecha));
}

// Control codes repeated at the top of every page, and the number of product lines per page.
struct Formato {
    QList<QByteArray> apertura;
    int maxLineas;
};

// Opening codes and product lines a page for LargoBoleta 1..4; none for other values.
std::optional<Formato> formatoPorLargo(int largo)
{
    // Lengths 1 and 4 share one sequence and 2 and 3 the other, so they differ in lines per page.
    // Length 4 also sends two more controls, the last a single blank.
    const QByteArray largo17 = codigos({ESC, 'C', 17});
    const QByteArray largo16 = codigos({ESC, 'C', 16});
    switch (largo) {
    case 1:
        return Formato{{largo17}, 7};
    case 2:
        return Formato{{largo16}, 12};
    case 3:
        return Formato{{largo16}, 17};
    case 4:
        return Formato{{codigos({ESC, 2}), largo17, QByteArray(" ")}, 20};
    default:
        return std::nullopt;
    }
}

// ---- Reading the registered operation

QString nroBoletaRegistrado(Database& db, int nroOperacion, const QVariant& nroDoc)
{
    // A number registered in BOLETAS wins and is printed as a whole amount; otherwise the header's
    // NRODOC is used, and a null there gives an empty number.
    const QVariant boleta = db.scalar(QStringLiteral("select first 1 BOLETA from BOLETAS where NROOPER = :Op"),
                                      {{QStringLiteral("Op"), nroOperacion}});
    if (boleta.isValid() && !boleta.isNull())
        return entero(boleta.toDouble());
    return nroDoc.isNull() ? QString() : nroDoc.toString();
}

QString nombrePlantillaVenta(int venta)
{
    // Sales 2 and 3 have their own templates; any other value, 1 included, uses VtaConta.rpt.
    return venta == 2 ? QStringLiteral("VtaConta2.rpt")
         : venta == 3 ? QStringLiteral("VtaConta3.rpt")
                      : QStringLiteral("VtaConta.rpt");
}

void boletaInforme(AppContext& ctx, const DatosBoleta& b, int nroOperacion, int venta, reports::Destino destino,
                   reports::SalidaInforme& salida)
{
    using reports::ValorParametro;
    reports::PedidoInforme pedido;
    pedido.archivo = reports::rutaPlantilla(ctx.root, nombrePlantillaVenta(venta));
    pedido.destino = destino;
    pedido.copias = ctx.CopiasBoleta;
    // The stamp goes into the report's HTML footer only when the operation has one.
    if (const auto timbre = dte::timbreDeOperacion(ctx.db, nroOperacion))
        pedido.pieHtml = dte::timbreHtml(*timbre);
    // Decides whether the three amounts below are formatted with decimals.
    const bool dec = ctx.MontosConDecimales;
    pedido.parametros = {
        ValorParametro::texto(ctx.CajaActual),
        ValorParametro::texto(ctx.NombreLocal),
        ValorParametro::texto(ctx.DireccionLocal),
        ValorParametro::texto(b.nroBoleta),
        ValorParametro::texto(ctx.UsuarioActual),
        ValorParametro::texto(money::format(b.total, dec)),
        ValorParametro::texto(money::format(b.afecto(), dec)),
        ValorParametro::texto(money::format(b.descuento, dec)),
        // Beyond the receipt's eight: the operation, so the template reads the registered lines.
        ValorParametro::numero(nroOperacion),
    };
    reports::ejecutarInforme(ctx.db, pedido, salida);
}

// Runs `trabajo`, telling any failure through the prompter; false then.
template<typename F>
bool sinFallas(AppContext& ctx, F&& trabajo)
{
    // Returns the job's own result when nothing is thrown. Only these four exception types are
    // caught; any other reaches the caller.
    try {
        return trabajo();
    } catch (const ErrorBoleta& e) {
        ctx.prompter.error(e.mensaje());
    } catch (const reports::ErrorInforme& e) {
        ctx.prompter.error(e.mensaje());
    } catch (const DbError& e) {
        ctx.prompter.error(e.message());
    } catch (const dte::ErrorPdf417& e) {
        ctx.prompter.error(QString::fromUtf8(e.what()));
    }
    return false;
}

bool imprimir(AppContext& ctx, int nroOperacion, int venta, const QString& nroBoleta, reports::SalidaInforme& salida)
{
    return sinFallas(ctx, [&] {
        DatosBoleta b = LeerBoleta(ctx.db, nroOperacion);
        // A number passed by the caller replaces the registered one; ReimprimirBoleta passes none,
        // so the registered number is printed.
        if (!nroBoleta.isEmpty())
            b.nroBoleta = nroBoleta;
        if (ctx.TipoBoleta == QStringLiteral("0")) {
            boletaInforme(ctx, b, nroOperacion, venta, reports::Destino::Impresora, salida);
            return true;
        }
        // "1" gives the paged layout for LargoBoleta; any TipoBoleta other than "0" or "1" gives
        // the single long layout.
        QByteArray bytes = ctx.TipoBoleta == QStringLiteral("1") ? BoletaTexto(b, ctx.LargoBoleta)
                                                                 : BoletaTextoLarga(b, ctx.MontosConDecimales);
        // BoletaTexto returns no bytes for a LargoBoleta outside 1..4; nothing is printed, yet the
        // call counts as done.
        if (bytes.isEmpty())
            return true;
        // An electronic receipt carries its stamp at the foot.
        if (const auto timbre = dte::timbreDeOperacion(ctx.db, nroOperacion))
            bytes = dte::boletaConTimbre(bytes, dte::timbreEscPos(*timbre, cp850));
        if (!platform::EscribirPuerto(ctx.PuertoBoleta, bytes)) {
            ctx.prompter.error(kFaltaImpresora);
            return false;
        }
        return true;
    });
}

// The cash rounding recorded with the operation (cause REDONDEO: code 7 into the register, 25
// out of it), as a rounding of the payment: bottles coming in (type 6) are paid out.
double redondeoPagado(Database& db, int nroOperacion, int tipo)
{
    // Only REDONDEO rows count; code 7 adds and every other code subtracts. With no such rows the
    // sum is 0. Example: one code 7 row of 3 gives 3, and for an operation of type 6 the result is
    // -3.
    const double caja = db.scalar(QStringLiteral("select coalesce(sum(iif(CODOPERACION = 7, TOTAL, -TOTAL)), 0)"
                                                 " from TRXCAJA where NROOPERACION = :Op and CAUSA = 'REDONDEO'"),
                                  {{QStringLiteral("Op"), nroOperacion}})
                             .toDouble();
    return tipo == 6 ? -caja : caja;
}

// A payment rounded in cash shows its rounding and the amount paid after the exact total.
void lineasRedondeo(Texto& t, const DatosBoleta& b)
{
    // With no rounding the receipt ends at the exact total.
    if (b.redondeo == 0)
        return;
    t.linea(QStringLiteral(" Redondeo      :") + monto8(b.redondeo));
    t.linea(QStringLiteral(" Total Pagado  :") + monto8(b.pagado()));
}

}  // namespace

// Sums the totals of the exempt lines only.
double DatosBoleta::exento() const
{
    double suma = 0;
    for (const LineaBoleta& l : lineas)
        if (l.exento)
            suma += l.total;
    return suma;
}

DatosBoleta LeerBoleta(Database& db, int nroOperacion)
{
    const QVariantMap op{{QStringLiteral("Op"), nroOperacion}};
    QSqlQuery cab = db.exec(
        QStringLiteral("select NRODOC, FECHA, SUBTOTAL, DESCUENTO, TOTAL, TIPOOPERACION from TOTOPERC"
                       " where NROOPERACION = :Op"), op);
    if (!cab.next())
        throw ErrorBoleta(kErrorLectura);
    DatosBoleta b;
    b.fecha = cab.value(1).toDateTime();
    b.subtotal = cab.value(2).toDouble();
    b.descuento = cab.value(3).toDouble();
    b.total = cab.value(4).toDouble();
    b.nroBoleta = nroBoletaRegistrado(db, nroOperacion, cab.value(0));
    // The operation type sets the sign of the rounding.
    b.redondeo = redondeoPagado(db, nroOperacion, cab.value(5).toInt());

    QSqlQuery q = db.exec(QStringLiteral(
        "select x.CODIDBASICO, p.CODIDBASICO, p.DESCRIPCION, p.IMPUESTO, x.CANTIDAD, x.PRECIOVENTA, "
        "x.SUBTOTAL - x.DESCUENTO "
        "from TRXSOPER x left join MAESPRDT p on p.CODIDBASICO = x.CODIDBASICO "
        "where x.NROOPERACION = :Op"), op);
    while (q.next()) {
        // The left join leaves the product columns null when a product has been removed, and the
        // whole read then fails.
        if (q.value(1).isNull())
            throw ErrorBoleta(kErrorLectura);
        LineaBoleta l;
        l.codigo = q.value(0).toString();
        l.descripcion = q.value(2).toString();
        l.exento = q.value(3).toInt() == 2;
        l.cantidad = q.value(4).toDouble();
        l.precio = q.value(5).toDouble();
        // The line total is stored after its discount: SUBTOTAL less DESCUENTO.
        l.total = q.value(6).toDouble();
        b.lineas.append(l);
    }
    return b;
}

QByteArray BoletaTexto(const DatosBoleta& b, int largo)
{
    const std::optional<Formato> formato = formatoPorLargo(largo);
    if (!formato)
        return {};
    // A sale longer than a page goes on over further pages of the same length, so the totals,
    // printed on the last one, never leave a line out.
    const qsizetype paginas = std::max<qsizetype>(1, (b.lineas.size() + formato->maxLineas - 1) / formato->maxLineas);
    Texto t;
    // Both totals are summed from the printed lines rather than taken from the header.
    double total = 0;
    double afecto = 0;
    for (qsizetype pagina = 0; pagina < paginas; ++pagina) {
        for (const QByteArray& codigo : formato->apertura)
            t.control(codigo);
        cabecera(t, b);
        const auto lineas = b.lineas.mid(pagina * formato->maxLineas, formato->maxLineas);
        for (const LineaBoleta& l : lineas) {
            t.linea(lineaProducto(l, cantidadDecimal(l.cantidad)));
            total += l.total;
            if (!l.exento)
                afecto += l.total;
        }
        // Blank lines fill each page to its full count, so every page has the same length; a last
        // page holding one of 7 lines gets 6 blanks.
        for (qsizetype i = lineas.size(); i < formato->maxLineas; ++i)
            t.linea(QStringLiteral(" "));
        // Only the last page carries the totals and the rounding; earlier pages end with a
        // continuation notice and the page number.
        if (pagina + 1 < paginas) {
            t.linea(QStringLiteral(" Continúa en la hoja siguiente"));
            t.linea(QStringLiteral(" Hoja %1 de %2").arg(pagina + 1).arg(paginas));
        } else {
            t.linea(QStringLiteral(" Total Afecto $:") + monto8(afecto));
            t.linea(QStringLiteral(" A Pagar       :") + monto8(total));
            lineasRedondeo(t, b);
        }
        t.control(codigos({ESC, 'f'}));
    }
    return t.bytes();
}

QByteArray BoletaTextoLarga(const DatosBoleta& b, bool montosConDecimales)
{
    // Everything goes on one page with no line limit. Unlike BoletaTexto, the amount due comes
    // from the header total and the taxable amount from DatosBoleta::afecto.
    Texto t;
    t.control(codigos({ESC, 'C', 16}));
    cabecera(t, b);
    for (const LineaBoleta& l : b.lineas)
    {
        // A weighed quantity keeps its decimals whatever the amounts' pattern.
        const bool conDecimales = montosConDecimales || l.cantidad != std::trunc(l.cantidad);
        t.linea(lineaProducto(l, conDecimales ? cantidadDecimal(l.cantidad) : entero(l.cantidad)));
    }
    t.linea(QStringLiteral(" A Pagar       :") + monto8(b.total));
    lineasRedondeo(t, b);
    t.linea(QStringLiteral(" Total Afecto $:") + monto8(b.afecto()));
    t.control(codigos({ESC, 'f'}));
    return t.bytes();
}

bool ImprimirBoleta(AppContext& ctx, const BoletaRegistrada& boleta, reports::SalidaInforme& salida)
{
    return imprimir(ctx, boleta.nroOperacion, boleta.venta, boleta.nroBoleta, salida);
}

bool ReimprimirBoleta(AppContext& ctx, int nroOperacion, reports::SalidaInforme& salida)
{
    // A reprint always uses sale 1, and so VtaConta.rpt when TipoBoleta is "0".
    return imprimir(ctx, nroOperacion, 1, {}, salida);
}

bool VerBoleta(AppContext& ctx, int nroOperacion, reports::SalidaInforme& salida)
{
    // Always shows the report in a window, whatever TipoBoleta is set to.
    return sinFallas(ctx, [&] {
        boletaInforme(ctx, LeerBoleta(ctx.db, nroOperacion), nroOperacion, 1, reports::Destino::Ventana, salida);
        return true;
    });
}

// ---- IMPBOLETA

const QStringList& columnasImpBoleta()
{
    // The order is shared: leerImpBoleta matches values by index, and the insert pairs each name
    // with its bind in the same order.
    static const QStringList columnas{
        QStringLiteral("FECHAH"),      QStringLiteral("FECHAV"),       QStringLiteral("HORAH"),
        QStringLiteral("HORAV"),       QStringLiteral("PAGARH"),       QStringLiteral("PAGARV"),
        QStringLiteral("DINEROH"),     QStringLiteral("DINEROV"),      QStringLiteral("AFECTOH"),
        QStringLiteral("AFECTOV"),     QStringLiteral("VUELTOH"),      QStringLiteral("VUELTOV"),
        QStringLiteral("CAJEROH"),     QStringLiteral("CAJEROV"),      QStringLiteral("OPERACIONH"),
        QStringLiteral("OPERACIONV"),  QStringLiteral("TAMANO"),       QStringLiteral("FUENTE"),
        QStringLiteral("POSPRODH"),    QStringLiteral("DISPRODH"),     QStringLiteral("CANTIDADH"),
        QStringLiteral("DESCRIPCIONH"), QStringLiteral("PRECIOH"),     QStringLiteral("SUBTOTALH"),
        QStringLiteral("MAXITEM"),     QStringLiteral("NROBOLETAH"),   QStringLiteral("NROBOLETAV"),
    };
    return columnas;
}

bool esPosicionImpBoleta(const QString& columna)
{
    // These three hold text; every other column is a position stored as an integer.
    return columna != QStringLiteral("TAMANO") && columna != QStringLiteral("FUENTE")
           && columna != QStringLiteral("MAXITEM");
}

QMap<QString, QString> leerImpBoleta(Database& db)
{
    QMap<QString, QString> valores;
    // Reads a single row. When there is none, or a value is null, the column maps to an empty
    // text; all other values are trimmed.
    QSqlQuery q = db.exec(QStringLiteral("select first 1 %1 from IMPBOLETA").arg(columnasImpBoleta().join(QStringLiteral(", "))));
    const bool hay = q.next();
    for (int i = 0; i < columnasImpBoleta().size(); ++i)
        valores.insert(columnasImpBoleta()[i], hay && !q.value(i).isNull() ? q.value(i).toString().trimmed() : QString());
    return valores;
}

void grabarImpBoleta(Database& db, const QMap<QString, QString>& valores)
{
    QVariantMap binds;
    QStringList asignaciones;
    for (const QString& c : columnasImpBoleta()) {
        const QString texto = valores.value(c).trimmed();
        QVariant v;
        // An empty value is stored as a typed null. A position that is not a number becomes 0
        // through toInt.
        if (texto.isEmpty())
            v = esPosicionImpBoleta(c) ? QVariant(QMetaType::fromType<int>()) : QVariant(QMetaType::fromType<QString>());
        else
            v = esPosicionImpBoleta(c) ? QVariant(texto.toInt()) : QVariant(texto);
        binds.insert(c, v);
        asignaciones.append(c + QStringLiteral(" = :") + c);
    }
    Transaction tx(db);
    // The table is kept as one row: the first save inserts it, and later saves update it with no
    // where clause.
    if (db.scalar(QStringLiteral("select count(*) from IMPBOLETA")).toInt() == 0)
        db.exec(QStringLiteral("insert into IMPBOLETA (%1) values (:%2)")
                    .arg(columnasImpBoleta().join(QStringLiteral(", ")), columnasImpBoleta().join(QStringLiteral(", :"))),
                binds);
    else
        db.exec(QStringLiteral("update IMPBOLETA set %1").arg(asignaciones.join(QStringLiteral(", "))), binds);
    tx.commit();
}

QList<TextoEnPosicion> paginaPruebaImpBoleta(const QMap<QString, QString>& v, const QDate& hoy)
{
    // A missing or non-numeric setting gives 0 as the coordinate.
    const auto n = [&v](const char* columna) { return v.value(QString::fromLatin1(columna)).toInt(); };
    const auto en = [&n](const char* campo, const QString& texto) {
        // Example: "NROBOLETA" reads its columns NROBOLETAH and NROBOLETAV.
        return TextoEnPosicion{n((QByteArray(campo) + 'H').constData()), n((QByteArray(campo) + 'V').constData()), texto};
    };
    QList<TextoEnPosicion> textos{
        en("NROBOLETA", QStringLiteral("12304")),
        en("FECHA", QStringLiteral("%1 %2 %3").arg(hoy.day()).arg(nombreMes(hoy.month()),
                                                                   hoy.toString(QStringLiteral("yy")))),
        en("HORA", QStringLiteral("00:00")),
        en("PAGAR", QStringLiteral("PAGAR")),
        en("DINERO", QStringLiteral("DINERO")),
        en("AFECTO", QStringLiteral("AFECTO")),
        en("VUELTO", QStringLiteral("VUELTO")),
        en("CAJERO", QStringLiteral("CAJERO")),
        en("OPERACION", QStringLiteral("OPERACION")),
    };
    for (int i = 0; i < 3; ++i) {
        // Three sample product rows start at POSPRODH and step by DISPRODH; 100 and 20 give rows
        // at 100, 120 and 140. Each column takes its x from its own H setting.
        const int y = n("POSPRODH") + i * n("DISPRODH");
        textos.append({n("CANTIDADH"), y, QStringLiteral("Cantidad")});
        textos.append({n("DESCRIPCIONH"), y, QStringLiteral("Descripcion producto %1").arg(i + 1)});
        textos.append({n("PRECIOH"), y, QStringLiteral("Precio")});
        textos.append({n("SUBTOTALH"), y, QStringLiteral("Subtotal")});
    }
    return textos;
}

}  // namespace abarrix
