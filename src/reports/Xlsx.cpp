#include "reports/Xlsx.h"

#include "reports/Informe.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <xlsxwriter.h>

namespace abarrix::reports {

namespace {

// The cell formats a workbook offers, one per report format.
class Formatos {
public:
    explicit Formatos(lxw_workbook* libro) : m_libro(libro)
    {
        m_titulo = workbook_add_format(libro);
        format_set_bold(m_titulo);
    }

    lxw_format* titulo() const { return m_titulo; }

    lxw_format* de(Formato formato, const QVariant& valor)
    {
        Formato f = formato;
        if (f == Formato::Ninguno && valor.typeId() == QMetaType::QDateTime)
            f = valor.toDateTime().time() == QTime(0, 0) ? Formato::Fecha : Formato::FechaHora;
        else if (f == Formato::Ninguno && valor.typeId() == QMetaType::QDate)
            f = Formato::Fecha;
        else if (f == Formato::Ninguno && valor.typeId() == QMetaType::QTime)
            f = Formato::Hora;
        static const QMap<Formato, const char*> patrones{
            {Formato::Dinero, "\"$ \"#,##0"}, {Formato::Cantidad, "#,##0.###"}, {Formato::Entero, "#,##0"},
            {Formato::Fecha, "dd/mm/yyyy"},   {Formato::FechaHora, "dd/mm/yyyy hh:mm"}, {Formato::Hora, "hh:mm"}};
        if (!patrones.contains(f))
            return nullptr;
        lxw_format*& formatoCelda = m_cache[f];
        if (!formatoCelda) {
            formatoCelda = workbook_add_format(m_libro);
            format_set_num_format(formatoCelda, patrones.value(f));
        }
        return formatoCelda;
    }

private:
    lxw_workbook* m_libro;
    lxw_format* m_titulo = nullptr;
    QMap<Formato, lxw_format*> m_cache;
};

lxw_datetime fechaExcel(const QVariant& valor)
{
    QDateTime d;
    if (valor.typeId() == QMetaType::QDate)
        d = QDateTime(valor.toDate(), QTime(0, 0));
    else if (valor.typeId() == QMetaType::QTime)
        d = QDateTime(QDate(1899, 12, 31), valor.toTime());
    else
        d = valor.toDateTime();
    // A time alone is a day count of zero, as spreadsheets keep it.
    if (valor.typeId() == QMetaType::QTime)
        return lxw_datetime{0, 0, 0, d.time().hour(), d.time().minute(), static_cast<double>(d.time().second())};
    return lxw_datetime{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                        static_cast<double>(d.time().second())};
}

void escribir(lxw_worksheet* hoja, int fila, int col, const QVariant& valor, lxw_format* formato)
{
    if (valor.isNull() || !valor.isValid())
        return;
    switch (valor.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        lxw_datetime d = fechaExcel(valor);
        worksheet_write_datetime(hoja, fila, col, &d, formato);
        return;
    }
    default:
        if (esNumero(valor))
            worksheet_write_number(hoja, fila, col, valor.toDouble(), formato);
        else
            worksheet_write_string(hoja, fila, col, valor.toString().trimmed().toUtf8().constData(), nullptr);
    }
}

// Sheet names are at most 31 characters, without []:*?/\ .
QByteArray nombreHoja(const QString& nombre)
{
    QString limpio = nombre;
    limpio.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\])")));
    return limpio.left(31).toUtf8();
}

// Rows written between two reports of progress.
constexpr int kFilasPorAviso = 1000;

struct LiberarLibro {
    void operator()(lxw_workbook* libro) const { lxw_workbook_free(libro); }
};

// Writes the workbook into `archivo`. False when it cannot be written.
bool escribirLibro(const Documento& documento, const QString& archivo, Progreso* progreso)
{
    // Rows go to a temporary file as each is finished (they are written in order), so a sheet of
    // many rows is not held in memory; texts are then kept in their cells.
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, LiberarLibro> propio(workbook_new_opt(QFile::encodeName(archivo).constData(), &opciones));
    lxw_workbook* libro = propio.get();
    if (!libro)
        return false;
    Formatos formatos(libro);
    if (documento.tablas.isEmpty()) {
        lxw_worksheet* hoja = workbook_add_worksheet(libro, nombreHoja(documento.titulo).constData());
        int fila = 0;
        for (const auto& [nombre, valor] : documento.parametros) {
            worksheet_write_string(hoja, fila, 0, nombre.toUtf8().constData(), formatos.titulo());
            escribir(hoja, fila++, 1, valor, formatos.de(documento.formatos.value(nombre.toUpper()), valor));
        }
    }
    qint64 filas = 0;
    qint64 escritas = 0;
    for (const TablaInforme& t : documento.tablas)
        filas += t.filas.size();
    for (const TablaInforme& t : documento.tablas) {
        lxw_worksheet* hoja = workbook_add_worksheet(libro, nombreHoja(t.nombre).constData());
        for (int col = 0; col < t.columnas.size(); ++col)
            worksheet_write_string(hoja, 0, col, t.columnas[col].toUtf8().constData(), formatos.titulo());
        int fila = 0;
        for (const QVariantList& valores : t.filas) {
            ++fila;
            for (int col = 0; col < valores.size(); ++col)
                escribir(hoja, fila, col, valores[col], formatos.de(documento.formatos.value(t.columnas.value(col)), valores[col]));
            if (++escritas % kFilasPorAviso == 0)
                avanzar(progreso, QStringLiteral("Escribiendo la planilla"), escritas, filas);
        }
    }
    // Closing writes the file and frees the workbook, whatever the result.
    return workbook_close(propio.release()) == LXW_NO_ERROR;
}

}  // namespace

bool guardarXlsx(const Documento& documento, const QString& archivo, Progreso* progreso)
{
    // Written beside the file under a passing name, then put in its place in one step.
    QTemporaryFile parcial(archivo + QStringLiteral(".XXXXXX"));
    if (!parcial.open())
        return false;
    parcial.close();
    return escribirLibro(documento, parcial.fileName(), progreso)
           && std::rename(QFile::encodeName(parcial.fileName()).constData(), QFile::encodeName(archivo).constData()) == 0;
}

}  // namespace abarrix::reports
