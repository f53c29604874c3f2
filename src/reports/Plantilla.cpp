/*
 * Reads a report template: a text file of bracketed sections for options, parameters, named SQL
 * queries, filters, column formats, totals and charts, ended by a [diseño] section whose remaining
 * lines are the layout. Analizador walks the lines once, sending each line to the handler of the
 * section last opened, and only then cross-checks the result in verificar(), so a query may use a
 * parameter declared further down. The SQL helpers split statements into words outside literals
 * and comments to check that a query or filter only reads, and list the :name markers it binds.
 * leerPlantilla adds the file access and UTF-8 decoding in front of analizarPlantilla.
 */
#include "reports/Plantilla.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace abarrix::reports {

namespace {

// Parameter kind names, also searched backwards by nombreTipo().
const QMap<QString, TipoParametro>& tiposPorNombre()
{
    static const QMap<QString, TipoParametro> tipos{
        {QStringLiteral("texto"), TipoParametro::Texto},
        {QStringLiteral("numero"), TipoParametro::Numero},
        {QStringLiteral("fecha"), TipoParametro::Fecha},
        {QStringLiteral("fechahora"), TipoParametro::FechaHora},
        {QStringLiteral("hora"), TipoParametro::Hora},
    };
    return tipos;
}

// Format names accepted in [formatos], looked up lower-cased.
const QMap<QString, Formato>& formatosPorNombre()
{
    static const QMap<QString, Formato> formatos{
        {QStringLiteral("dinero"), Formato::Dinero},     {QStringLiteral("cantidad"), Formato::Cantidad},
        {QStringLiteral("entero"), Formato::Entero},     {QStringLiteral("fecha"), Formato::Fecha},
        {QStringLiteral("fechahora"), Formato::FechaHora}, {QStringLiteral("hora"), Formato::Hora},
    };
    return formatos;
}

// Paper sizes by name, portrait, in millimetres.
QSizeF papelConNombre(const QString& nombre)
{
    static const QMap<QString, QSizeF> papeles{
        {QStringLiteral("a4"), {210, 297}},
        {QStringLiteral("carta"), {215.9, 279.4}},
        {QStringLiteral("oficio"), {215.9, 330.2}},
    };
    // Names are matched in any letter case.
    if (papeles.contains(nombre.toLower()))
        return papeles.value(nombre.toLower());
    // A size given as "WIDTHxHEIGHT", such as "80x200" or "215.9 X 330.2"; anything else gives an
    // empty size, which opcion() reports as an unknown paper.
    static const QRegularExpression medida(QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*x\s*(\d+(?:\.\d+)?)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = medida.match(nombre);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

// Parses one template text; it keeps the current line number for error messages and builds the
// Plantilla as it goes.
class Analizador {
public:
    Analizador(const QString& texto, const QString& archivo) : m_archivo(archivo)
    {
        // Splitting on "\n" and dropping a trailing "\r" reads files with either line ending.
        m_lineas = texto.split(QLatin1Char('\n'));
        for (QString& l : m_lineas)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        m_plantilla.archivo = archivo;
        // The title defaults to the file name without its last ending: "ventas.dia.rpt" gives
        // "ventas.dia".
        m_plantilla.titulo = QFileInfo(archivo).completeBaseName();
    }

    Plantilla analizar()
    {
        enum class Seccion { Ninguna, Informe, Parametros, Datos, Filtro, Formatos, Totales, Grafico };
        Seccion seccion = Seccion::Ninguna;
        // Reset at every header, so SQL lines only ever go to the query or filter the latest
        // header opened.
        QString* texto = nullptr;  // where SQL lines go
        // Matches "[datos ventas]" as name "datos", argument "ventas", with spaces allowed inside
        // the brackets.
        static const QRegularExpression cabecera(QStringLiteral(R"(^\[\s*(\S+)(?:\s+([^\]]*?))?\s*\]\s*$)"));
        for (m_nro = 1; m_nro <= m_lineas.size(); ++m_nro) {
            const QString& linea = m_lineas[m_nro - 1];
            const auto m = cabecera.match(linea);
            if (m.hasMatch()) {
                const QString nombre = m.captured(1).toLower();
                const QString arg = m.captured(2).trimmed();
                // [diseño] ends the parse: every later line becomes the layout as it stands, so
                // bracketed lines there are never read as sections.
                if (nombre == QStringLiteral("diseño") || nombre == QStringLiteral("diseno")) {
                    // m_nro is the 1-based number of the header line, which is also the 0-based
                    // index of the line after it, so the layout starts right below the header.
                    m_plantilla.diseno = m_lineas.mid(m_nro).join(QLatin1Char('\n'));
                    m_tieneDiseno = true;
                    break;
                }
                texto = nullptr;
                if (nombre == QStringLiteral("informe")) {
                    seccion = Seccion::Informe;
                } else if (nombre == QStringLiteral("parametros") || nombre == QStringLiteral("parámetros")) {
                    seccion = Seccion::Parametros;
                } else if (nombre == QStringLiteral("datos")) {
                    seccion = Seccion::Datos;
                    texto = nuevaConsulta(arg);
                } else if (nombre == QStringLiteral("formatos")) {
                    seccion = Seccion::Formatos;
                } else if (nombre == QStringLiteral("totales")) {
                    seccion = Seccion::Totales;
                    nuevosTotales(arg);
                } else if (nombre == QStringLiteral("grafico") || nombre == QStringLiteral("gráfico")) {
                    seccion = Seccion::Grafico;
                    nuevoGrafico(arg);
                } else if (nombre == QStringLiteral("filtro")) {
                    seccion = Seccion::Filtro;
                    texto = nuevoFiltro(arg);
                } else {
                    falla(QStringLiteral("sección desconocida [%1]").arg(m.captured(1)));
                }
                continue;
            }
            const QString limpia = linea.trimmed();
            switch (seccion) {
            case Seccion::Datos:
            case Seccion::Filtro:
                // SQL lines are kept whole, blanks and # lines included, since SQL has its own
                // comments and layout.
                texto->append(linea).append(QLatin1Char('\n'));
                break;
            case Seccion::Informe:
                if (!esComentario(limpia))
                    opcion(limpia);
                break;
            case Seccion::Parametros:
                if (!esComentario(limpia))
                    parametro(limpia);
                break;
            case Seccion::Formatos:
                if (!esComentario(limpia))
                    formato(limpia);
                break;
            case Seccion::Totales:
                if (!esComentario(limpia))
                    total(limpia);
                break;
            case Seccion::Grafico:
                if (!esComentario(limpia))
                    grafico(limpia);
                break;
            // Before the first header only blank lines and # comments may appear.
            case Seccion::Ninguna:
                if (!esComentario(limpia))
                    falla(QStringLiteral("se esperaba una sección como [informe]"));
                break;
            }
        }
        // Checked only once the whole file is read.
        verificar();
        return m_plantilla;
    }

private:
    // A blank line or one starting with "#"; used only in the key and value sections, not in SQL.
    static bool esComentario(const QString& limpia)
    {
        return limpia.isEmpty() || limpia.startsWith(QLatin1Char('#'));
    }

    // For errors tied to a line; the number shown is the 1-based line being read.
    [[noreturn]] void falla(const QString& que) const
    {
        throw ErrorInforme(QStringLiteral("La plantilla de informe %1 tiene un error en la línea %2: %3.")
                               .arg(m_archivo)
                               .arg(m_nro)
                               .arg(que));
    }

    // For the checks after reading, which belong to no single line.
    [[noreturn]] void fallaGeneral(const QString& que) const
    {
        throw ErrorInforme(QStringLiteral("La plantilla de informe %1 tiene un error: %2.").arg(m_archivo, que));
    }

    // Query names must be one word, unique in any letter case. The pointer returned lets the
    // following lines be appended to the new query's SQL.
    QString* nuevaConsulta(const QString& nombre)
    {
        if (nombre.isEmpty() || nombre.contains(QLatin1Char(' ')))
            falla(QStringLiteral("[datos] necesita un nombre de una palabra"));
        for (const Consulta& c : m_plantilla.datos)
            if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
                falla(QStringLiteral("los datos %1 están repetidos").arg(nombre));
        m_plantilla.datos.append({nombre, {}});
        return &m_plantilla.datos.last().sql;
    }

    // A header without a name opens the template's own filter, allowed once; named filters are
    // stored under the lower-cased name, so [filtro Caja] and [filtro caja] clash.
    QString* nuevoFiltro(const QString& nombre)
    {
        if (nombre.isEmpty()) {
            if (m_plantilla.tieneFiltroPropio)
                falla(QStringLiteral("hay dos filtros propios"));
            m_plantilla.tieneFiltroPropio = true;
            return &m_plantilla.filtroPropio;
        }
        const QString clave = nombre.toLower();
        if (m_plantilla.filtros.contains(clave))
            falla(QStringLiteral("el filtro %1 está repetido").arg(nombre));
        // operator[] creates the entry at once, so a repeated name is caught even when the first
        // section had no lines.
        return &m_plantilla.filtros[clave];
    }

    // Totals are keyed by the lower-cased data name; m_totales then takes the section's lines.
    void nuevosTotales(const QString& nombre)
    {
        if (nombre.isEmpty() || nombre.contains(QLatin1Char(' ')))
            falla(QStringLiteral("[totales] necesita el nombre de unos datos"));
        if (m_plantilla.totales.contains(nombre.toLower()))
            falla(QStringLiteral("los totales de %1 están repetidos").arg(nombre));
        m_totales = &m_plantilla.totales[nombre.toLower()];
    }

    void nuevoGrafico(const QString& nombre)
    {
        // Chart names must be a word starting with a letter or "_".
        static const QRegularExpression palabra(QStringLiteral(R"(^[A-Za-z_]\w*$)"));
        if (!palabra.match(nombre).hasMatch())
            falla(QStringLiteral("[grafico] necesita un nombre de una palabra"));
        for (const DefGrafico& g : m_plantilla.graficos)
            if (g.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
                falla(QStringLiteral("el gráfico %1 está repetido").arg(nombre));
        m_plantilla.graficos.append(DefGrafico());
        m_plantilla.graficos.last().nombre = nombre;
        // The title defaults to the chart's name until a titulo line sets it.
        m_plantilla.graficos.last().titulo = nombre;
    }

    void grafico(const QString& limpia)
    {
        static const QMap<QString, TipoGrafico> tipos{{QStringLiteral("barras"), TipoGrafico::Barras},
                                                      {QStringLiteral("torta"), TipoGrafico::Torta},
                                                      {QStringLiteral("lineas"), TipoGrafico::Lineas}};
        static const QMap<QString, PorGrafico> pors{{QStringLiteral("dia"), PorGrafico::Dia},
                                                    {QStringLiteral("hora"), PorGrafico::Hora}};
        // A chart section is only entered after nuevoGrafico() appended a chart, so last() is the
        // one being read.
        DefGrafico& g = m_plantilla.graficos.last();
        const auto [clave, valor] = claveValor(limpia);
        if (clave == QStringLiteral("datos")) {
            g.datos = valor;
        } else if (clave == QStringLiteral("categoria") || clave == QStringLiteral("categoría")) {
            // Column names are upper-cased here and in totals and formats, so templates may write
            // them in any case.
            g.categoria = valor.toUpper();
        } else if (clave == QStringLiteral("valor")) {
            g.valor = valor.toUpper();
        } else if (clave == QStringLiteral("tipo") && tipos.contains(valor.toLower())) {
            g.tipo = tipos.value(valor.toLower());
        } else if (clave == QStringLiteral("por") && pors.contains(valor.toLower())) {
            g.por = pors.value(valor.toLower());
        } else if (clave == QStringLiteral("titulo") || clave == QStringLiteral("título")) {
            g.titulo = valor;
        } else if (clave == QStringLiteral("alto") && valor.toDouble() > 0) {
            g.altoMm = valor.toDouble();
        } else {
            falla(QStringLiteral("en [grafico] van datos, categoria, valor, tipo (barras, torta, lineas), "
                                 "por (dia, hora), titulo y alto"));
        }
    }

    // Splits at the first "=" only: "titulo = A = B" gives key "titulo" and value "A = B". Keys
    // come back lower-cased.
    QPair<QString, QString> claveValor(const QString& limpia) const
    {
        const qsizetype igual = limpia.indexOf(QLatin1Char('='));
        if (igual < 0)
            falla(QStringLiteral("se esperaba clave = valor"));
        return {limpia.left(igual).trimmed().toLower(), limpia.mid(igual + 1).trimmed()};
    }

    void total(const QString& limpia)
    {
        const auto [clave, valor] = claveValor(limpia);
        if (clave == QStringLiteral("por")) {
            // A later por line replaces an earlier one.
            m_totales->por = valor.toUpper();
        } else if (clave == QStringLiteral("sumar")) {
            // sumar lines add up: "sumar = total, iva" then "sumar = neto" gives TOTAL, IVA, NETO;
            // empty pieces as in "a,,b" are skipped.
            for (const QString& columna : valor.split(QLatin1Char(','), Qt::SkipEmptyParts))
                m_totales->sumar.append(columna.trimmed().toUpper());
        } else {
            falla(QStringLiteral("en [totales] van por = COLUMNA y sumar = COLUMNAS"));
        }
    }

    void formato(const QString& limpia)
    {
        static const QRegularExpression forma(QStringLiteral(R"(^([A-Za-z_]\w*)\s+(\S+)$)"));
        const auto m = forma.match(limpia);
        if (!m.hasMatch())
            falla(QStringLiteral("se esperaba \"NOMBRE formato\""));
        const QString tipo = m.captured(2).toLower();
        if (!formatosPorNombre().contains(tipo))
            falla(QStringLiteral("formato desconocido \"%1\" (dinero, cantidad, entero, fecha, fechahora, hora)")
                      .arg(m.captured(2)));
        // A column named twice keeps the last format given.
        m_plantilla.formatos.insert(m.captured(1).toUpper(), formatosPorNombre().value(tipo));
    }

    void opcion(const QString& limpia)
    {
        const auto [clave, valor] = claveValor(limpia);
        if (clave == QStringLiteral("titulo") || clave == QStringLiteral("título")) {
            m_plantilla.titulo = valor;
        } else if (clave == QStringLiteral("papel")) {
            m_plantilla.papelMm = papelConNombre(valor);
            if (m_plantilla.papelMm.isEmpty())
                falla(QStringLiteral("papel desconocido \"%1\"").arg(valor));
        } else if (clave == QStringLiteral("orientacion") || clave == QStringLiteral("orientación")) {
            if (valor.compare(QStringLiteral("horizontal"), Qt::CaseInsensitive) != 0
                && valor.compare(QStringLiteral("vertical"), Qt::CaseInsensitive) != 0)
                falla(QStringLiteral("la orientación es vertical u horizontal"));
            // After the check, anything other than "horizontal" means vertical.
            m_plantilla.horizontal = valor.compare(QStringLiteral("horizontal"), Qt::CaseInsensitive) == 0;
        } else if (clave == QStringLiteral("margen")) {
            bool ok = false;
            // Zero is a valid margin; a negative or non-numeric one fails.
            m_plantilla.margenMm = valor.toDouble(&ok);
            if (!ok || m_plantilla.margenMm < 0)
                falla(QStringLiteral("el margen es un número de milímetros"));
        } else {
            falla(QStringLiteral("opción desconocida \"%1\"").arg(clave));
        }
    }

    void parametro(const QString& limpia)
    {
        static const QRegularExpression forma(QStringLiteral(R"(^([A-Za-z_]\w*)\s+(\S+)$)"));
        const auto m = forma.match(limpia);
        if (!m.hasMatch())
            falla(QStringLiteral("se esperaba \"Nombre tipo\""));
        const QString tipo = m.captured(2).toLower();
        if (!tiposPorNombre().contains(tipo))
            falla(QStringLiteral("tipo de parámetro desconocido \"%1\" (texto, numero, fecha, fechahora, hora)")
                      .arg(m.captured(2)));
        for (const DefParametro& p : m_plantilla.parametros)
            if (p.nombre.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                falla(QStringLiteral("el parámetro %1 está repetido").arg(m.captured(1)));
        // The declaration order is the position a parameter is later set by. Names are unique in
        // any letter case but keep the case written.
        m_plantilla.parametros.append({m.captured(1), tiposPorNombre().value(tipo)});
    }

    // Matched in any letter case, so :fecha in SQL finds a parameter declared as Fecha.
    bool declarado(const QString& nombre) const
    {
        for (const DefParametro& p : m_plantilla.parametros)
            if (p.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    void verificarMarcadores(const QString& sql, const QString& donde) const
    {
        for (const QString& marcador : marcadoresSql(sql))
            if (!declarado(marcador))
                fallaGeneral(QStringLiteral("%1 usa :%2, que no está entre los parámetros").arg(donde, marcador));
    }

    void verificarLectura(const QString& sql, bool filtro, const QString& donde) const
    {
        const QString falta = faltaLectura(sql, filtro);
        if (!falta.isEmpty())
            fallaGeneral(QStringLiteral("%1 sólo pueden leer: %2").arg(donde, falta));
    }

    // Checks run in order and the first failure is thrown: layout present, every query non-empty,
    // bound only to declared parameters and read-only, then filters, totals and charts.
    void verificar() const
    {
        if (!m_tieneDiseno)
            fallaGeneral(QStringLiteral("falta la sección [diseño]"));
        for (const Consulta& c : m_plantilla.datos) {
            if (c.sql.trimmed().isEmpty())
                fallaGeneral(QStringLiteral("los datos %1 no tienen consulta").arg(c.nombre));
            verificarMarcadores(c.sql, QStringLiteral("los datos %1").arg(c.nombre));
            verificarLectura(c.sql, false, QStringLiteral("los datos %1").arg(c.nombre));
        }
        // Checked even when the template has no filter of its own: the empty text has no markers
        // and, as a filter, needs no select.
        verificarMarcadores(m_plantilla.filtroPropio, QStringLiteral("el filtro propio"));
        verificarLectura(m_plantilla.filtroPropio, true, QStringLiteral("el filtro propio"));
        for (auto it = m_plantilla.filtros.cbegin(); it != m_plantilla.filtros.cend(); ++it) {
            verificarMarcadores(it.value(), QStringLiteral("el filtro %1").arg(it.key()));
            verificarLectura(it.value(), true, QStringLiteral("el filtro %1").arg(it.key()));
        }
        // Totals must name a data set of the template and say what to sum.
        for (auto it = m_plantilla.totales.cbegin(); it != m_plantilla.totales.cend(); ++it) {
            const bool existe = std::any_of(m_plantilla.datos.cbegin(), m_plantilla.datos.cend(), [&](const Consulta& c) {
                return c.nombre.compare(it.key(), Qt::CaseInsensitive) == 0;
            });
            if (!existe)
                fallaGeneral(QStringLiteral("hay totales de %1, que no son datos de la plantilla").arg(it.key()));
            if (it->sumar.isEmpty())
                fallaGeneral(QStringLiteral("los totales de %1 no dicen qué sumar").arg(it.key()));
        }
        // Each chart needs an existing data set, a category and a value column.
        for (const DefGrafico& g : m_plantilla.graficos) {
            const bool existe = std::any_of(m_plantilla.datos.cbegin(), m_plantilla.datos.cend(), [&](const Consulta& c) {
                return c.nombre.compare(g.datos, Qt::CaseInsensitive) == 0;
            });
            if (!existe || g.categoria.isEmpty() || g.valor.isEmpty())
                fallaGeneral(QStringLiteral("el gráfico %1 necesita datos de la plantilla, categoria y valor").arg(g.nombre));
        }
    }

    QString m_archivo;
    QStringList m_lineas;
    qsizetype m_nro = 0;
    bool m_tieneDiseno = false;
    Totales* m_totales = nullptr;  // the [totales] section being read
    Plantilla m_plantilla;
};

}  // namespace

// Reverse lookup of a kind's name, e.g. Fecha gives "fecha"; a kind without a name gives an empty
// text.
QString nombreTipo(TipoParametro tipo)
{
    const auto& tipos = tiposPorNombre();
    for (auto it = tipos.cbegin(); it != tipos.cend(); ++it)
        if (it.value() == tipo)
            return it.key();
    return {};
}

namespace {

// The words of a statement in upper case, outside literals, quoted names and comments; `;`
// comes as a word of its own.
QStringList palabrasSql(const QString& sql)
{
    QStringList palabras;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Skips to the matching quote; a doubled quote as in 'it''s' closes and reopens at once,
        // leaving the literal skipped all the same.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fin = sql.indexOf(c, i + 1);
            i = fin < 0 ? sql.size() : fin;
        } else if (sql.mid(i, 2) == QStringLiteral("--")) {
            const qsizetype fin = sql.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? sql.size() : fin;
        } else if (sql.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype fin = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? sql.size() : fin + 1;
        } else if (c == QLatin1Char(';')) {
            palabras.append(QStringLiteral(";"));
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // Words run through letters, digits, "_" and "$", so RDB$SET_CONTEXT is one word;
            // numbers give no words.
            qsizetype fin = i + 1;
            while (fin < sql.size() && (sql[fin].isLetterOrNumber() || sql[fin] == QLatin1Char('_') || sql[fin] == QLatin1Char('$')))
                ++fin;
            palabras.append(sql.mid(i, fin - i).toUpper());
            i = fin - 1;
        }
    }
    return palabras;
}

}  // namespace

// Empty when the statement only reads, otherwise the reason. A filter is a fragment added to a
// query, so only a full query must start with select or with; comments before it do not count.
QString faltaLectura(const QString& sql, bool filtro)
{
    // Inside a select only these can write or lock anything that outlives the report's snapshot
    // (which is rolled back, undoing whatever a procedure it calls may write).
    static const QStringList prohibidas{QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"), QStringLiteral("MERGE"),
                                        QStringLiteral("EXECUTE"), QStringLiteral("GEN_ID"),
                                        QStringLiteral("LOCK"), QStringLiteral("RDB$SET_CONTEXT"),
                                        QStringLiteral("RETURNING")};
    const QStringList palabras = palabrasSql(sql);
    if (!filtro && (palabras.isEmpty() || (palabras.first() != QStringLiteral("SELECT") && palabras.first() != QStringLiteral("WITH"))))
        return QStringLiteral("la consulta debe empezar con select");
    for (qsizetype i = 0; i < palabras.size(); ++i) {
        const QString& p = palabras[i];
        // Even a single trailing ";" fails: "select 1;" is rejected.
        if (p == QStringLiteral(";"))
            return QStringLiteral("una sola consulta, sin \";\"");
        if (prohibidas.contains(p))
            return QStringLiteral("no se permite %1").arg(p.toLower());
        // Catches "next value for" sequences, which change a generator.
        if (p == QStringLiteral("NEXT") && i + 1 < palabras.size() && palabras[i + 1] == QStringLiteral("VALUE"))
            return QStringLiteral("no se permite next value");
    }
    return {};
}

// The names of :name markers outside quotes and line comments, in order and with repeats: ":Desde
// and :Hasta and :Desde" gives Desde, Hasta, Desde.
QStringList marcadoresSql(const QString& sql)
{
    QStringList marcadores;
    QChar comilla;  // inside a quoted literal or identifier when set
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QStringLiteral("--")) {
            // Jumps to the end of the line; the loop's step moves past the newline, and a comment
            // with no newline ends the scan.
            i = sql.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size()
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype fin = i + 1;
            while (fin < sql.size() && (sql[fin].isLetterOrNumber() || sql[fin] == QLatin1Char('_')))
                ++fin;
            marcadores.append(sql.mid(i + 1, fin - i - 1));
            i = fin - 1;
        }
    }
    return marcadores;
}

// Parses text already in memory; `archivo` only names the template in messages and gives the
// default title.
Plantilla analizarPlantilla(const QString& texto, const QString& archivo)
{
    return Analizador(texto, archivo).analizar();
}

Plantilla leerPlantilla(const QString& archivo)
{
    QFile f(archivo);
    if (!f.exists())
        throw ErrorInforme(QStringLiteral("No se encuentra la plantilla de informe %1.").arg(archivo));
    // A missing file and an unreadable one give different messages.
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorInforme(QStringLiteral("No se puede leer la plantilla de informe %1: %2.").arg(archivo, f.errorString()));
    // The whole file is decoded in one call, so hasError() covers every byte.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(f.readAll());
    if (utf8.hasError())
        throw ErrorInforme(QStringLiteral("La plantilla de informe %1 no está escrita en UTF-8.").arg(archivo));
    return analizarPlantilla(texto, archivo);
}

}  // namespace abarrix::reports
