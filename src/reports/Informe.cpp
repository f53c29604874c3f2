#include "reports/Informe.h"

#include "data/Database.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "platform/DataRoot.h"
#include "reports/TextoFecha.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mstch/mstch.hpp>

namespace abarrix::reports {

namespace {

std::string utf8(const QString& s)
{
    return s.toStdString();
}

bool esEntero(double v)
{
    return v == static_cast<double>(static_cast<long long>(v));
}

QString textoNumero(double v)
{
    return money::format(v, !esEntero(v));
}

QString textoFechaHora(const QDateTime& v)
{
    if (v.time() == QTime(0, 0))
        return v.toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// A value in a layout tag: `mapa[nombre]`, and for numbers also `nombre_miles`.
void ponerValor(mstch::map& mapa, const QString& nombre, const QVariant& valor)
{
    QString texto;
    if (valor.isNull()) {
        texto.clear();
    } else if (valor.typeId() == QMetaType::QDateTime) {
        texto = textoFechaHora(valor.toDateTime());
    } else if (valor.typeId() == QMetaType::QDate) {
        texto = valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    } else if (valor.typeId() == QMetaType::QTime) {
        texto = valor.toTime().toString(QStringLiteral("hh:mm"));
    } else if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float
               || valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong
               || valor.typeId() == QMetaType::Short || valor.typeId() == QMetaType::UInt) {
        const double v = valor.toDouble();
        texto = textoNumero(v);
        mapa[utf8(nombre + QStringLiteral("_miles"))] = utf8(money::formatThousands(v, !esEntero(v)));
    } else {
        texto = valor.toString();
    }
    mapa[utf8(nombre)] = utf8(texto);
}

// HTML escaping for values in the layout; mstch's own also escapes "/", which dates are full of.
std::string escaparHtml(const std::string& texto)
{
    std::string salida;
    salida.reserve(texto.size());
    for (const char c : texto) {
        switch (c) {
        case '&': salida += "&amp;"; break;
        case '<': salida += "&lt;"; break;
        case '>': salida += "&gt;"; break;
        case '"': salida += "&quot;"; break;
        case '\'': salida += "&#39;"; break;
        default: salida += c;
        }
    }
    return salida;
}

[[noreturn]] void fallaParametro(const Plantilla& p, int indice, const QString& que)
{
    const QString nombre = indice < p.parametros.size() ? p.parametros[indice].nombre : QString();
    throw ErrorInforme(QStringLiteral("El parámetro %1 (%2) de la plantilla %3 %4.")
                           .arg(indice)
                           .arg(nombre, p.archivo, que));
}

QDateTime leerFechaHora(const QString& texto)
{
    const QString limpio = texto.trimmed();
    const qsizetype blanco = limpio.indexOf(QLatin1Char(' '));
    const QDate fecha = leerFecha(blanco < 0 ? limpio : limpio.left(blanco));
    const QString hora = blanco < 0 ? QString() : limpio.mid(blanco + 1).trimmed();
    if (hora.isEmpty())
        return fecha.isValid() ? QDateTime(fecha, QTime(0, 0)) : QDateTime();
    const QTime t = leerHora(hora);
    return fecha.isValid() && t.isValid() ? QDateTime(fecha, t) : QDateTime();
}

// The value read as the declared kind; invalid when it cannot be.
QVariant convertir(TipoParametro tipo, const QVariant& v)
{
    const bool esTexto = v.typeId() == QMetaType::QString;
    switch (tipo) {
    case TipoParametro::Texto:
        return v.toString();
    case TipoParametro::Numero: {
        bool ok = false;
        const double d = esTexto ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TipoParametro::Fecha: {
        const QDate d = esTexto ? leerFecha(v.toString()) : v.toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TipoParametro::FechaHora: {
        const QDateTime d = esTexto ? leerFechaHora(v.toString()) : v.toDateTime();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TipoParametro::Hora: {
        const QTime t = esTexto ? leerHora(v.toString()) : v.toTime();
        return t.isValid() ? QVariant(t) : QVariant();
    }
    }
    return {};
}

}  // namespace

Informe::Informe(Database& db) : m_db(db) {}

void Informe::abrir(const QString& archivo)
{
    m_plantilla = leerPlantilla(archivo);
    m_valores = QList<std::optional<QVariant>>(m_plantilla.parametros.size());
    m_filtro.reset();
}

void Informe::usarFiltro(const QString& nombre)
{
    if (!m_plantilla.filtros.contains(nombre.toLower()))
        throw ErrorInforme(QStringLiteral("La plantilla de informe %1 no tiene el filtro \"%2\".")
                               .arg(m_plantilla.archivo, nombre));
    m_filtro = nombre.toLower();
}

void Informe::setParametro(int indice, const ValorParametro& valor)
{
    if (indice < 0 || indice >= m_plantilla.parametros.size())
        throw ErrorInforme(QStringLiteral("La plantilla de informe %1 no tiene el parámetro %2 (declara %3).")
                               .arg(m_plantilla.archivo)
                               .arg(indice)
                               .arg(m_plantilla.parametros.size()));
    const TipoParametro declarado = m_plantilla.parametros[indice].tipo;
    if (declarado != valor.tipo)
        fallaParametro(m_plantilla, indice,
                       QStringLiteral("es de tipo %1 y recibió un valor de tipo %2")
                           .arg(nombreTipo(declarado), nombreTipo(valor.tipo)));
    const QVariant convertido = convertir(declarado, valor.valor);
    if (!convertido.isValid())
        fallaParametro(m_plantilla, indice,
                       QStringLiteral("no acepta \"%1\" como %2").arg(valor.valor.toString(), nombreTipo(declarado)));
    m_valores[indice] = convertido;
}

QString Informe::sqlConFiltro(const QString& sql) const
{
    QString filtro = m_plantilla.filtroPropio;
    if (m_filtro)
        filtro = m_filtro->isEmpty() ? QString() : m_plantilla.filtros.value(*m_filtro);
    QString texto = sql;
    // The filter text is the template's own SQL, never a value: values stay bound.
    return texto.replace(QStringLiteral("{filtro}"), filtro.trimmed());
}

QVariant Informe::valorSql(const QString& nombre) const
{
    for (int i = 0; i < m_plantilla.parametros.size(); ++i)
        if (m_plantilla.parametros[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return *m_valores[i];
    return {};
}

Documento Informe::generar()
{
    for (int i = 0; i < m_valores.size(); ++i)
        if (!m_valores[i])
            fallaParametro(m_plantilla, i, QStringLiteral("no recibió valor"));

    mstch::map contexto;
    for (int i = 0; i < m_plantilla.parametros.size(); ++i)
        ponerValor(contexto, m_plantilla.parametros[i].nombre, *m_valores[i]);
    const QDateTime ahora = QDateTime::currentDateTime();
    contexto["hoy"] = utf8(ahora.toString(QStringLiteral("dd/MM/yyyy")));
    contexto["ahora"] = utf8(ahora.toString(QStringLiteral("hh:mm")));
    contexto["titulo"] = utf8(m_plantilla.titulo);

    for (const Consulta& c : m_plantilla.datos) {
        const QString sql = sqlConFiltro(c.sql);
        QVariantMap binds;
        for (const QString& marcador : marcadoresSql(sql))
            binds.insert(marcador, valorSql(marcador));
        QSqlQuery q = m_db.exec(sql, binds);
        mstch::array filas;
        while (q.next()) {
            const QSqlRecord r = q.record();
            mstch::map fila;
            for (int col = 0; col < r.count(); ++col)
                ponerValor(fila, r.fieldName(col).toUpper(), q.value(col));
            filas.push_back(std::move(fila));
        }
        contexto[utf8(c.nombre)] = std::move(filas);
    }

    Documento d;
    d.archivo = m_plantilla.archivo;
    d.titulo = m_plantilla.titulo;
    d.papelMm = m_plantilla.papelMm;
    d.horizontal = m_plantilla.horizontal;
    d.margenMm = m_plantilla.margenMm;
    mstch::config::escape = escaparHtml;
    d.html = QString::fromStdString(mstch::render(utf8(m_plantilla.diseno), contexto));
    return d;
}

namespace {

// Runs `trabajo` with the wait cursor on, turning it off however `trabajo` ends.
template<typename F>
void conEspera(SalidaInforme& salida, F&& trabajo)
{
    salida.esperaInicio();
    try {
        trabajo();
    } catch (...) {
        salida.esperaFin();
        throw;
    }
    salida.esperaFin();
}

}  // namespace

bool informarFallas(Prompter& prompter, const std::function<void()>& informe)
{
    try {
        informe();
        return true;
    } catch (const ErrorInforme& e) {
        prompter.error(e.mensaje());
    } catch (const DbError& e) {
        prompter.error(e.message());
    }
    return false;
}

void ejecutarInforme(Database& db, const PedidoInforme& pedido, SalidaInforme& salida)
{
    conEspera(salida, [&] {
        Informe informe(db);
        informe.abrir(pedido.archivo);
        if (pedido.parametros.size() != informe.parametros().size())
            throw ErrorInforme(QStringLiteral("La plantilla de informe %1 declara %2 parámetros y el informe entrega %3.")
                                   .arg(pedido.archivo)
                                   .arg(informe.parametros().size())
                                   .arg(pedido.parametros.size()));
        switch (pedido.filtro) {
        case PedidoInforme::Filtro::Propio:
            informe.filtroPropio();
            break;
        case PedidoInforme::Filtro::Ninguno:
            informe.limpiarFiltro();
            break;
        case PedidoInforme::Filtro::Nombrado:
            informe.usarFiltro(pedido.nombreFiltro);
            break;
        }
        for (int i = 0; i < pedido.parametros.size(); ++i)
            informe.setParametro(i, pedido.parametros[i]);
        const Documento documento = informe.generar();
        salida.cerrarOpciones();
        if (pedido.destino == Destino::Impresora)
            salida.imprimir(documento, std::max(1, pedido.copias));
        else
            salida.vistaPrevia(documento);
    });
}

QString rutaPlantilla(const platform::DataRoot& root, const QString& nombre)
{
    return root.file(QStringLiteral("rpt/") + nombre);
}

void instalarPlantillas(const platform::DataRoot& root)
{
    const QString enviadas = QStringLiteral(":/rpt");
    if (!QFileInfo(enviadas).isDir())
        return;
    if (!QDir().mkpath(root.reports()))
        throw ErrorInforme(QStringLiteral("No se pudo crear la carpeta de informes %1.").arg(root.reports()));
    QDirIterator it(enviadas, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo origen(it.next());
        const QString destino = rutaPlantilla(root, origen.fileName());
        if (QFileInfo::exists(destino))
            continue;
        if (!QFile::copy(origen.filePath(), destino))
            throw ErrorInforme(QStringLiteral("No se pudo copiar la plantilla de informe %1.").arg(destino));
        // Copies of resources are read-only; the shop may edit its templates.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

}  // namespace abarrix::reports
