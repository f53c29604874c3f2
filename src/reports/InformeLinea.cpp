/*
 * Turns the arguments of a report asked for on the command line into a PedidoLinea, copies that
 * request into the report options of an AppContext, and writes a finished Documento as
 * semicolon-separated text. leerPedidoLinea checks everything it can before any data is read: the
 * template name against the catalogue, each option and its value, the dates, the period's order
 * and the output file's ending. opcionesDeLinea then leaves the context as the options dialog
 * would. csvInforme and guardarCsv share one line-by-line writer, so a buffer and a file get the
 * same bytes.
 */
#include "reports/InformeLinea.h"

#include "foundation/AppContext.h"
#include "reports/OpcionesInforme.h"
#include "reports/TextoFecha.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace abarrix::reports {

namespace {

// Every error of the request carries the usage text on a second line, so the user sees what is
// wrong and how to write it.
[[noreturn]] void mal(const QString& que)
{
    throw ErrorInforme(que + QLatin1Char('\n') + QString::fromUtf8(kUsoInforme));
}

QString nombresPlantillas()
{
    QStringList nombres;
    for (const DefInforme& d : catalogoInformes())
        nombres << d.plantillas;
    return nombres.join(QStringLiteral(", "));
}

// The date is only checked, not reformatted: the text goes on exactly as typed, as the options
// dialog would pass it.
QString fechaValida(const QString& opcion, const QString& texto)
{
    if (!leerFecha(texto).isValid())
        mal(QStringLiteral("La fecha de %1 \"%2\" no es válida: se escribe dd/mm/aaaa.").arg(opcion, texto));
    return texto;
}

QString campoCsv(const QVariant& v)
{
    QString texto;
    if (v.isNull() || !v.isValid())
        texto.clear();
    else if (v.typeId() == QMetaType::QDateTime)
        texto = textoInforme(v, v.toDateTime().time() == QTime(0, 0) ? Formato::Fecha : Formato::FechaHora);
    else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime)
        texto = textoInforme(v, Formato::Ninguno);
    else if (v.typeId() == QMetaType::Double)
        texto = QString::number(v.toDouble(), 'f', v.toDouble() == std::floor(v.toDouble()) ? 0 : 4);
    else
        texto = v.toString().trimmed();
    // A field holding ";", a quote or a line break is wrapped in quotes with its own quotes
    // doubled: He said "hi" becomes "He said ""hi""".
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) || texto.contains(QLatin1Char('\n'))) {
        texto.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        texto = QLatin1Char('"') + texto + QLatin1Char('"');
    }
    return texto;
}

QString lineaCsv(const QVariantList& campos)
{
    QStringList textos;
    for (const QVariant& c : campos)
        textos << campoCsv(c);
    // Fields are joined by ";" and each line ends in CR LF.
    return textos.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

}  // namespace

// The first argument is the template; the rest are read as option and value pairs. Unless given,
// both dates are today and the family is "TODAS".
PedidoLinea leerPedidoLinea(const QStringList& argumentos)
{
    if (argumentos.isEmpty())
        mal(QStringLiteral("Falta la plantilla del informe."));
    const auto informe = informePorPlantilla(argumentos.first());
    if (!informe)
        mal(QStringLiteral("No hay un informe con la plantilla \"%1\". Las plantillas son: %2.")
                .arg(argumentos.first(), nombresPlantillas()));
    PedidoLinea p;
    p.informe = informe->first;
    p.eleccion.indice = informe->second;
    p.eleccion.familia = QString::fromLatin1(kFamiliaTodas);
    p.desde = p.hasta = textoFecha(QDate::currentDate());
    // Steps by two, so each value is skipped after being read. With ["tpl", "--caja"] the option
    // sits at index 1 and its value would be at 2, past the end, so the request fails with the
    // missing value.
    for (qsizetype i = 1; i < argumentos.size(); i += 2) {
        const QString& opcion = argumentos[i];
        if (i + 1 >= argumentos.size())
            mal(QStringLiteral("Falta el valor de %1.").arg(opcion));
        const QString& valor = argumentos[i + 1];
        if (opcion == QStringLiteral("--desde"))
            p.desde = fechaValida(opcion, valor);
        else if (opcion == QStringLiteral("--hasta"))
            p.hasta = fechaValida(opcion, valor);
        else if (opcion == QStringLiteral("--caja"))
            p.caja = valor;
        else if (opcion == QStringLiteral("--familia"))
            p.eleccion.familia = valor;
        else if (opcion == QStringLiteral("--codigo"))
            p.codigo = valor;
        else if (opcion == QStringLiteral("-o"))
            p.salida = valor;
        else
            mal(QStringLiteral("Opción desconocida \"%1\".").arg(opcion));
    }
    // Compared as parsed dates, not as texts: dd/mm/yyyy texts do not sort by time.
    if (leerFecha(p.hasta) < leerFecha(p.desde))
        mal(QStringLiteral("El período termina (%1) antes de empezar (%2).").arg(p.hasta, p.desde));
    if (p.salida.isEmpty())
        mal(QStringLiteral("Falta el archivo de salida (-o ARCHIVO.pdf, .csv o .xlsx)."));
    // The ending is lowered, so ".PDF" is taken as PDF.
    const QString extension = QFileInfo(p.salida).suffix().toLower();
    if (extension == QStringLiteral("pdf"))
        p.formato = PedidoLinea::Formato::Pdf;
    else if (extension == QStringLiteral("csv"))
        p.formato = PedidoLinea::Formato::Csv;
    else if (extension == QStringLiteral("xlsx"))
        p.formato = PedidoLinea::Formato::Xlsx;
    else
        mal(QStringLiteral("El archivo de salida \"%1\" debe terminar en .pdf, .csv o .xlsx.").arg(p.salida));
    return p;
}

// The times cover the whole day; an empty register falls back to the register of this PC kept in
// the context.
void opcionesDeLinea(AppContext& ctx, const PedidoLinea& pedido)
{
    ctx.FechaDesde = pedido.desde;
    ctx.FechaHasta = pedido.hasta;
    ctx.HoraDesde = QStringLiteral("00:00");
    ctx.HoraHasta = QStringLiteral("23:59");
    ctx.Codigo = pedido.codigo;
    ctx.Caja = pedido.caja.isEmpty() ? ctx.CajaActual : pedido.caja;
}

namespace {

// The CSV written line by line: a report of many rows never stands whole in memory as text.
// False when it cannot be written.
bool escribirCsv(const Documento& documento, QIODevice& salida)
{
    const auto escribir = [&salida](const QVariantList& campos) { return salida.write(lineaCsv(campos).toUtf8()) >= 0; };
    // A report without data sets still gives a file: its parameters as name;value lines.
    if (documento.tablas.isEmpty()) {
        for (const auto& [nombre, valor] : documento.parametros)
            if (!escribir({nombre, valor}))
                return false;
    }
    for (const TablaInforme& t : documento.tablas) {
        // A block's name line is written only when there is more than one data set; then comes the
        // column line, then the rows.
        if (documento.tablas.size() > 1 && !escribir({t.nombre}))
            return false;
        if (!escribir(QVariantList(t.columnas.cbegin(), t.columnas.cend())))
            return false;
        // Each write is checked, and writing stops at the first that fails.
        for (const QVariantList& fila : t.filas)
            if (!escribir(fila))
                return false;
    }
    return true;
}

}  // namespace

// Writes into an in-memory buffer and returns whatever the writer put in it.
QByteArray csvInforme(const Documento& documento)
{
    QByteArray texto;
    QBuffer salida(&texto);
    salida.open(QIODevice::WriteOnly);
    escribirCsv(documento, salida);
    return texto;
}

bool guardarCsv(const Documento& documento, const QString& archivo)
{
    // QSaveFile writes to a temporary file and only replaces the target on commit(); the && chain
    // skips commit() when opening or any write fails, so no half-written file is left under the
    // name.
    QSaveFile f(archivo);
    return f.open(QIODevice::WriteOnly) && escribirCsv(documento, f) && f.commit();
}

}  // namespace abarrix::reports
