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
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mstch/mstch.hpp>

#include <algorithm>
#include <utility>

namespace abarrix::reports {

namespace {

// Rows read between two reports of progress.
constexpr int kFilasPorAviso = 500;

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

// A quantity with the decimals it has, up to three: "1.250", "0,5", "2,125".
QString textoCantidad(double v)
{
    QString simple = QString::number(money::round(v, 3), 'f', 3);
    while (simple.endsWith(QLatin1Char('0')))
        simple.chop(1);
    if (simple.endsWith(QLatin1Char('.')))
        simple.chop(1);
    return money::groupThousands(simple == QStringLiteral("-0") ? QStringLiteral("0") : simple);
}

QDateTime comoFechaHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// A value in a layout tag: `mapa[nombre]` as its format shows it, and for numbers also
// `nombre_miles` when the layout uses it (`usadas`: the names its tags use).
void ponerValor(mstch::map& mapa, const QString& nombre, const QVariant& valor, Formato formato,
                const QSet<QString>& usadas)
{
    mapa[utf8(nombre)] = utf8(textoInforme(valor, formato));
    const QString miles = nombre + QStringLiteral("_miles");
    if (esNumero(valor) && usadas.contains(miles)) {
        const double v = valor.toDouble();
        mapa[utf8(miles)] = utf8(money::formatThousands(v, !esEntero(v)));
    }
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

// The report's reading: a snapshot transaction of its own, never committed, so every data set
// sees the same moment and nothing a statement might write survives. Inside a transaction the
// caller opened, that one is used as it is.
class Instantanea {
public:
    explicit Instantanea(Database& db) : m_db(db), m_propia(db.db().transaction()) {}
    ~Instantanea()
    {
        if (m_propia)
            m_db.db().rollback();
    }
    Instantanea(const Instantanea&) = delete;
    Instantanea& operator=(const Instantanea&) = delete;

private:
    Database& m_db;
    bool m_propia;
};

// Sums of some columns over some rows.
struct Sumas {
    QList<double> valores;
    int cuenta = 0;

    explicit Sumas(qsizetype columnas) : valores(columnas, 0.0) {}
    void sumar(const QList<double>& fila)
    {
        for (qsizetype i = 0; i < valores.size(); ++i)
            valores[i] += fila[i];
        ++cuenta;
    }
};

// The grand totals of some columns, and groups of consecutive rows with the same value of
// `totales.por` with their sums, as layout sections <datos>_total and <datos>_grupos.
class Agrupador {
public:
    Agrupador(const Totales& totales, const QMap<QString, Formato>& formatos, const QSet<QString>& usadas,
              const QStringList& campos, const QString& datos)
        : m_totales(totales), m_formatos(formatos), m_usadas(usadas), m_total(totales.sumar.size()),
          m_grupo(totales.sumar.size())
    {
        QStringList columnas = totales.sumar;
        if (!totales.por.isEmpty())
            columnas.prepend(totales.por);
        for (const QString& c : columnas)
            if (!campos.contains(c))
                throw ErrorInforme(QStringLiteral("Los totales de los datos %1 usan %2, que su consulta no trae.").arg(datos, c));
        for (const QString& c : totales.sumar)
            m_columnas.append(campos.indexOf(c));
        m_por = totales.por.isEmpty() ? -1 : campos.indexOf(totales.por);
    }

    // Adds a row to the grand totals.
    void sumar(const QVariantList& valores) { m_total.sumar(sumandos(valores)); }

    // Adds a row, as the layout shows it, to its group; a new value of the grouping column
    // closes the group before.
    void agrupar(const QVariantList& valores, mstch::map fila)
    {
        if (m_por < 0)
            return;
        const QVariant& clave = valores[m_por];
        if (m_grupo.cuenta > 0 && clave != m_clave)
            cerrar();
        m_clave = clave;
        m_grupo.sumar(sumandos(valores));
        m_filas.push_back(std::move(fila));
    }

    // Closes the open group, if any.
    void cerrar()
    {
        if (m_grupo.cuenta == 0)
            return;
        mstch::map grupo = mapaSumas(m_grupo);
        ponerValor(grupo, m_totales.por, m_clave, m_formatos.value(m_totales.por), m_usadas);
        grupo["filas"] = std::move(m_filas);
        m_grupos.push_back(std::move(grupo));
        m_filasCerradas += m_grupo.cuenta;
        m_filas = mstch::array();
        m_grupo = Sumas(m_totales.sumar.size());
    }

    // Rows in the closed groups not yet taken, and in the open group.
    qsizetype filasCerradas() const { return m_filasCerradas; }
    qsizetype filasAbiertas() const { return m_grupo.cuenta; }

    // The closed groups, handed over.
    mstch::array tomarGrupos()
    {
        m_filasCerradas = 0;
        return std::exchange(m_grupos, mstch::array());
    }

    mstch::map total() const { return mapaSumas(m_total); }
    bool sinGrupos() const { return m_por < 0; }

private:
    QList<double> sumandos(const QVariantList& valores) const
    {
        QList<double> s;
        s.reserve(m_columnas.size());
        for (int c : m_columnas)
            s.append(valores[c].toDouble());
        return s;
    }

    mstch::map mapaSumas(const Sumas& s) const
    {
        mstch::map mapa;
        for (qsizetype i = 0; i < s.valores.size(); ++i)
            ponerValor(mapa, m_totales.sumar[i], s.valores[i], m_formatos.value(m_totales.sumar[i]), m_usadas);
        mapa["CUENTA"] = utf8(QString::number(s.cuenta));
        return mapa;
    }

    const Totales m_totales;
    const QMap<QString, Formato>& m_formatos;
    const QSet<QString>& m_usadas;
    QList<int> m_columnas;
    int m_por = -1;
    Sumas m_total;
    Sumas m_grupo;
    QVariant m_clave;
    mstch::array m_filas;
    mstch::array m_grupos;
    qsizetype m_filasCerradas = 0;
};

// The sum of the chart's value for each of its categories: days and hours in their order, other
// values in the order the rows bring them.
Grafico armarGrafico(const DefGrafico& def, const TablaInforme& t, Formato formatoCategoria)
{
    const qsizetype cat = t.columnas.indexOf(def.categoria);
    const qsizetype val = t.columnas.indexOf(def.valor);
    if (cat < 0 || val < 0)
        throw ErrorInforme(QStringLiteral("El gráfico %1 usa %2 y %3, que los datos %4 no traen todos.")
                               .arg(def.nombre, def.categoria, def.valor, def.datos));
    QMap<qint64, QPair<QString, double>> puntos;
    QHash<QString, qint64> llegada;
    for (const QVariantList& fila : t.filas) {
        const QVariant& v = fila[cat];
        if (v.isNull())
            continue;
        qint64 clave = 0;
        QString texto;
        if (def.por == PorGrafico::Dia) {
            const QDate dia = comoFechaHora(v).date();
            clave = dia.toJulianDay();
            texto = dia.toString(QStringLiteral("dd/MM"));
        } else if (def.por == PorGrafico::Hora) {
            const int hora = (v.typeId() == QMetaType::QTime ? v.toTime() : comoFechaHora(v).time()).hour();
            clave = hora;
            texto = QStringLiteral("%1 h").arg(hora, 2, 10, QLatin1Char('0'));
        } else {
            texto = textoInforme(v, formatoCategoria);
            clave = llegada.value(texto, llegada.size());
            llegada.insert(texto, clave);
        }
        auto& punto = puntos[clave];
        punto.first = texto;
        punto.second += fila[val].toDouble();
    }
    return {def.nombre, def.titulo, def.tipo, puntos.values()};
}

// The <img> a chart's tag stands for: as wide as the page's writing area, in pixels of 96 dpi
// as rich text measures them.
std::string etiquetaGrafico(const Plantilla& p, const DefGrafico& g)
{
    QSizeF papel = p.papelMm.isEmpty() ? QSizeF(210, 297) : p.papelMm;
    if (p.horizontal)
        papel.transpose();
    const auto px = [](double mm) { return qRound(mm / 25.4 * 96); };
    return utf8(QStringLiteral("<img src=\"grafico:%1\" width=\"%2\" height=\"%3\" />")
                    .arg(g.nombre)
                    .arg(px(papel.width() - 2 * p.margenMm))
                    .arg(px(g.altoMm)));
}

// A Mustache tag of a layout: where it stands, its kind ('#', '^', '/', '&', '!', '>' or none)
// and the name it holds.
struct EtiquetaMustache {
    qsizetype inicio = 0;
    qsizetype fin = 0;
    QChar tipo;
    QString nombre;
};

// The tags of a layout, in order; none when it changes its delimiters or leaves a tag open (it
// is then filled whole, as it is).
std::optional<QList<EtiquetaMustache>> etiquetasMustache(const QString& diseno)
{
    static const QString kTipos = QStringLiteral("#^/&!=>");
    QList<EtiquetaMustache> lista;
    for (qsizetype i = diseno.indexOf(QLatin1String("{{")); i >= 0; i = diseno.indexOf(QLatin1String("{{"), i)) {
        const bool triple = QStringView(diseno).mid(i, 3) == u"{{{";
        const QLatin1String cierre(triple ? "}}}" : "}}");
        const qsizetype dentro = i + cierre.size();
        const qsizetype fin = diseno.indexOf(cierre, dentro);
        if (fin < 0)
            return std::nullopt;
        EtiquetaMustache e{i, fin + cierre.size(), QChar(), diseno.mid(dentro, fin - dentro).trimmed()};
        if (!triple && !e.nombre.isEmpty() && kTipos.contains(e.nombre[0])) {
            e.tipo = e.nombre[0];
            e.nombre = e.nombre.mid(1).trimmed();
        }
        if (e.tipo == QLatin1Char('='))
            return std::nullopt;
        lista.append(e);
        i = e.fin;
    }
    return lista;
}

// The line of the tag at [inicio, fin), from its start to past its line break, when nothing but
// blanks shares it with the tag (Mustache drops such a line from the text).
std::optional<QPair<qsizetype, qsizetype>> lineaPropia(const QString& diseno, qsizetype inicio, qsizetype fin)
{
    const auto blancos = [](QStringView s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; });
    };
    const qsizetype desde = inicio == 0 ? 0 : diseno.lastIndexOf(QLatin1Char('\n'), inicio - 1) + 1;
    const qsizetype salto = diseno.indexOf(QLatin1Char('\n'), fin);
    const qsizetype hasta = salto < 0 ? diseno.size() : salto + 1;
    const QStringView texto(diseno);
    if (!blancos(texto.mid(desde, inicio - desde)) || !blancos(texto.mid(fin, (salto < 0 ? hasta : salto) - fin)))
        return std::nullopt;
    return QPair<qsizetype, qsizetype>(desde, hasta);
}

}  // namespace

bool esNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString textoInforme(const QVariant& valor, Formato formato)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (formato) {
    case Formato::Dinero:
        return QStringLiteral("$ ") + money::formatThousands(valor.toDouble());
    case Formato::Cantidad:
        return textoCantidad(valor.toDouble());
    case Formato::Entero:
        return money::formatThousands(valor.toDouble());
    case Formato::Fecha:
        return comoFechaHora(valor).toString(QStringLiteral("dd/MM/yyyy"));
    case Formato::FechaHora:
        return comoFechaHora(valor).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case Formato::Hora:
        return (valor.typeId() == QMetaType::QTime ? valor.toTime() : valor.toDateTime().time())
            .toString(QStringLiteral("hh:mm"));
    case Formato::Ninguno:
        break;
    }
    if (valor.typeId() == QMetaType::QDateTime) {
        const QDateTime v = valor.toDateTime();
        return v.toString(v.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.typeId() == QMetaType::QTime)
        return valor.toTime().toString(QStringLiteral("hh:mm"));
    if (esNumero(valor))
        return textoNumero(valor.toDouble());
    // Fixed-width text comes padded with blanks, which no report wants.
    QString texto = valor.toString();
    while (texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    return texto;
}

Informe::Informe(Database& db) : m_db(db) {}

void Informe::abrir(const QString& archivo)
{
    m_plantilla = leerPlantilla(archivo);
    static const QRegularExpression etiqueta(QStringLiteral(R"(\{\{\{?\s*([#^/&]?)\s*([^\s{}]+)\s*\}?\}\})"));
    m_usadas.clear();
    m_secciones.clear();
    for (auto it = etiqueta.globalMatch(m_plantilla.diseno); it.hasNext();) {
        const auto m = it.next();
        m_usadas.insert(m.captured(2));
        // A dotted name looks its parts up one by one.
        for (const QString& parte : m.captured(2).split(QLatin1Char('.')))
            m_usadas.insert(parte);
        if (m.captured(1) == QStringLiteral("#"))
            m_secciones.insert(m.captured(2));
    }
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

QList<Informe::Trozo> Informe::trozos() const
{
    const QString& diseno = m_plantilla.diseno;
    const QList<Trozo> entero{Trozo{diseno, {}, false}};
    const auto etiquetas = m_filasPorTrozo > 0 ? etiquetasMustache(diseno) : std::nullopt;
    if (!etiquetas)
        return entero;
    // The data set whose rows a section shows, and whether as groups; none for any other.
    const auto filasDe = [this](const QString& seccion) -> std::optional<Trozo> {
        for (const Consulta& c : m_plantilla.datos) {
            if (seccion == c.nombre)
                return Trozo{{}, c.nombre, false};
            if (seccion == c.nombre + QStringLiteral("_grupos") && !m_plantilla.totales.value(c.nombre.toLower()).por.isEmpty())
                return Trozo{{}, c.nombre, true};
        }
        return std::nullopt;
    };
    // Sections of rows at the top level, their tags each on a line of its own: filled a few rows
    // at a time. A data set shown by any other section gets all its rows at once.
    QList<QPair<QPair<qsizetype, qsizetype>, Trozo>> porTrozos;
    QSet<QString> enteros;
    QStringList abiertas;
    std::optional<QPair<qsizetype, Trozo>> actual;
    for (const EtiquetaMustache& e : *etiquetas) {
        if (e.tipo == QLatin1Char('#') || e.tipo == QLatin1Char('^')) {
            if (const auto filas = e.tipo == QLatin1Char('#') ? filasDe(e.nombre) : std::nullopt) {
                const auto linea = lineaPropia(diseno, e.inicio, e.fin);
                if (abiertas.isEmpty() && linea)
                    actual.emplace(linea->first, *filas);
                else
                    enteros.insert(filas->datos);
            }
            abiertas.append(e.nombre);
        } else if (e.tipo == QLatin1Char('/')) {
            if (abiertas.isEmpty() || abiertas.takeLast() != e.nombre)
                return entero;
            if (abiertas.isEmpty() && actual) {
                if (const auto linea = lineaPropia(diseno, e.inicio, e.fin))
                    porTrozos.append({{actual->first, linea->second}, actual->second});
                else
                    enteros.insert(actual->second.datos);
                actual.reset();
            }
        }
    }
    if (!abiertas.isEmpty())
        return entero;
    QList<Trozo> lista;
    qsizetype desde = 0;
    for (const auto& [lugar, trozo] : std::as_const(porTrozos)) {
        if (enteros.contains(trozo.datos))
            continue;
        if (lugar.first > desde)
            lista.append({diseno.mid(desde, lugar.first - desde), {}, false});
        lista.append({diseno.mid(lugar.first, lugar.second - lugar.first), trozo.datos, trozo.grupos});
        desde = lugar.second;
    }
    if (desde < diseno.size())
        lista.append({diseno.mid(desde), {}, false});
    return lista;
}

Documento Informe::generar(Progreso* progreso)
{
    for (int i = 0; i < m_valores.size(); ++i)
        if (!m_valores[i])
            fallaParametro(m_plantilla, i, QStringLiteral("no recibió valor"));

    Documento d;
    mstch::map contexto;
    for (int i = 0; i < m_plantilla.parametros.size(); ++i) {
        const QString& nombre = m_plantilla.parametros[i].nombre;
        ponerValor(contexto, nombre, *m_valores[i], m_plantilla.formatos.value(nombre.toUpper()), m_usadas);
        d.parametros.append({nombre, *m_valores[i]});
    }
    const QDateTime ahora = m_momento.isValid() ? m_momento : QDateTime::currentDateTime();
    contexto["hoy"] = utf8(ahora.toString(QStringLiteral("dd/MM/yyyy")));
    contexto["ahora"] = utf8(ahora.toString(QStringLiteral("hh:mm")));
    contexto["titulo"] = utf8(m_plantilla.titulo);
    for (const DefGrafico& g : m_plantilla.graficos)
        contexto[utf8(QStringLiteral("grafico_") + g.nombre)] = etiquetaGrafico(m_plantilla, g);

    const QList<Trozo> diseno = trozos();
    QSet<QString> porTrozos;
    for (const Trozo& t : diseno)
        if (!t.datos.isEmpty())
            porTrozos.insert(t.datos);
    m_picoFilas = 0;
    {
        const Instantanea lectura(m_db);
        for (const Consulta& c : m_plantilla.datos)
            d.tablas.append(leerDatos(c, porTrozos.contains(c.nombre), contexto, progreso));
    }

    for (const DefGrafico& g : m_plantilla.graficos)
        for (const TablaInforme& t : std::as_const(d.tablas))
            if (t.nombre.compare(g.datos, Qt::CaseInsensitive) == 0)
                d.graficos.append(armarGrafico(g, t, m_plantilla.formatos.value(g.categoria)));
    d.archivo = m_plantilla.archivo;
    d.titulo = m_plantilla.titulo;
    d.papelMm = m_plantilla.papelMm;
    d.horizontal = m_plantilla.horizontal;
    d.margenMm = m_plantilla.margenMm;
    d.formatos = m_plantilla.formatos;
    mstch::config::escape = escaparHtml;
    for (const Trozo& t : diseno)
        llenarTrozo(t, d.tablas, contexto, d.html);
    // The text grew in steps; what it will not use is given back.
    d.html.squeeze();
    return d;
}

void Informe::llenarTrozo(const Trozo& trozo, const QList<TablaInforme>& tablas, mstch::map& contexto, QString& html)
{
    const std::string texto = utf8(trozo.texto);
    if (trozo.datos.isEmpty()) {
        html += QString::fromStdString(mstch::render(texto, contexto));
        return;
    }
    const auto tabla = std::find_if(tablas.cbegin(), tablas.cend(), [&](const TablaInforme& t) { return t.nombre == trozo.datos; });
    const std::string clave = utf8(trozo.grupos ? trozo.datos + QStringLiteral("_grupos") : trozo.datos);
    // What the rest of the layout sees under that name (whether there are rows) comes back after.
    const mstch::node resto = contexto[clave];
    const auto llenar = [&](mstch::array filas, qsizetype cuantas) {
        retener(cuantas);
        contexto[clave] = std::move(filas);
        html += QString::fromStdString(mstch::render(texto, contexto));
    };
    const QList<int> columnas = mostradas(*tabla);
    if (!trozo.grupos) {
        mstch::array filas;
        for (const QVariantList& valores : tabla->filas) {
            filas.push_back(mapaFila(*tabla, valores, columnas));
            if (qsizetype(filas.size()) >= m_filasPorTrozo)
                llenar(std::exchange(filas, mstch::array()), m_filasPorTrozo);
        }
        if (const qsizetype cuantas = filas.size(); cuantas > 0)
            llenar(std::move(filas), cuantas);
    } else {
        Agrupador grupos(m_plantilla.totales.value(trozo.datos.toLower()), m_plantilla.formatos, m_usadas, tabla->columnas, trozo.datos);
        for (const QVariantList& valores : tabla->filas) {
            grupos.agrupar(valores, mapaFila(*tabla, valores, columnas));
            if (const qsizetype cerradas = grupos.filasCerradas(); cerradas >= m_filasPorTrozo)
                llenar(grupos.tomarGrupos(), cerradas + grupos.filasAbiertas());
        }
        grupos.cerrar();
        if (const qsizetype cerradas = grupos.filasCerradas(); cerradas > 0)
            llenar(grupos.tomarGrupos(), cerradas);
    }
    contexto[clave] = resto;
}

QList<int> Informe::mostradas(const TablaInforme& tabla) const
{
    QList<int> columnas;
    for (int col = 0; col < tabla.columnas.size(); ++col)
        if (m_usadas.contains(tabla.columnas[col]) || m_usadas.contains(tabla.columnas[col] + QStringLiteral("_miles")))
            columnas.append(col);
    return columnas;
}

// Only the values the layout shows go into its rows.
mstch::map Informe::mapaFila(const TablaInforme& tabla, const QVariantList& valores, const QList<int>& columnas) const
{
    mstch::map fila;
    for (int col : columnas)
        ponerValor(fila, tabla.columnas[col], valores[col], m_plantilla.formatos.value(tabla.columnas[col]), m_usadas);
    return fila;
}

TablaInforme Informe::leerDatos(const Consulta& c, bool porTrozos, mstch::map& contexto, Progreso* progreso)
{
    const QString sql = sqlConFiltro(c.sql);
    // The filter text joins the statement here, so what reaches the database is checked whole.
    if (const QString falta = faltaLectura(sql, false); !falta.isEmpty())
        throw ErrorInforme(QStringLiteral("Los datos %1 de la plantilla %2 sólo pueden leer: %3.")
                               .arg(c.nombre, m_plantilla.archivo, falta));
    QVariantMap binds;
    for (const QString& marcador : marcadoresSql(sql))
        binds.insert(marcador, valorSql(marcador));
    QSqlQuery q = m_db.exec(sql, binds);
    const QSqlRecord campos = q.record();
    TablaInforme tabla;
    tabla.nombre = c.nombre;
    for (int col = 0; col < campos.count(); ++col)
        tabla.columnas.append(campos.fieldName(col).toUpper());
    std::optional<Agrupador> grupos;
    if (m_plantilla.totales.contains(c.nombre.toLower()))
        grupos.emplace(m_plantilla.totales[c.nombre.toLower()], m_plantilla.formatos, m_usadas, tabla.columnas, c.nombre);
    // Rows filled a few at a time are made into the layout's values later; here only those of a
    // data set the layout shows at once. A data set the layout never opens as a section gives a
    // list that only says whether it has rows ({{^datos}}).
    const bool seccion = !porTrozos && m_secciones.contains(c.nombre);
    const bool agrupa = grupos && !porTrozos && m_secciones.contains(c.nombre + QStringLiteral("_grupos"));
    const QList<int> columnas = mostradas(tabla);
    mstch::array filas;
    while (q.next()) {
        QVariantList valores;
        valores.reserve(tabla.columnas.size());
        for (int col = 0; col < tabla.columnas.size(); ++col)
            valores.append(q.value(col));
        if (grupos)
            grupos->sumar(valores);
        if (seccion || agrupa) {
            mstch::map fila = mapaFila(tabla, valores, columnas);
            if (agrupa)
                grupos->agrupar(valores, seccion ? fila : std::move(fila));
            if (seccion)
                filas.push_back(std::move(fila));
        }
        if (!seccion && filas.empty())
            filas.push_back(mstch::map());
        tabla.filas.append(std::move(valores));
        if (tabla.filas.size() % kFilasPorAviso == 0)
            avanzar(progreso, QStringLiteral("Leyendo datos"), tabla.filas.size(), 0);
    }
    retener((seccion ? tabla.filas.size() : 0) + (agrupa ? tabla.filas.size() : 0));
    contexto[utf8(c.nombre)] = std::move(filas);
    if (grupos) {
        grupos->cerrar();
        mstch::array lista = grupos->tomarGrupos();
        // Groups not built here (filled a few rows at a time, or never shown) only say whether
        // there are any.
        if (!agrupa && !grupos->sinGrupos() && !tabla.filas.isEmpty())
            lista.push_back(mstch::map());
        contexto[utf8(c.nombre + QStringLiteral("_grupos"))] = std::move(lista);
        contexto[utf8(c.nombre + QStringLiteral("_total"))] = grupos->total();
    }
    return tabla;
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
    } catch (const InformeCancelado&) {
    }
    return false;
}

void cargarPedido(Informe& informe, const PedidoInforme& pedido)
{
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
    informe.setMomento(pedido.momento);
}

Documento llenarInforme(Database& db, const PedidoInforme& pedido, Progreso* progreso)
{
    Informe informe(db);
    cargarPedido(informe, pedido);
    Documento documento = informe.generar(progreso);
    if (!pedido.pieHtml.isEmpty()) {
        const qsizetype fin = documento.html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
        documento.html.insert(fin < 0 ? documento.html.size() : fin, pedido.pieHtml);
    }
    return documento;
}

void ejecutarInforme(Database& db, const PedidoInforme& pedido, SalidaInforme& salida)
{
    conEspera(salida, [&] {
        const Documento documento = llenarInforme(db, pedido, salida.progreso());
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
