/*
 * Maps each calling screen to a search profile through a fixed table, and serves the lists that
 * the search window shows as Qt table models over the shop's tables. ModeloBusqueda builds the SQL
 * from a ConsultaLista and turns values into display text. ListaPaginada counts the rows once and
 * reads fixed-size pages on demand with ROWS ranges, keeping a few in a cache. ListaCursor runs
 * one word-filtered query and appends its rows in batches through fetchMore. BusquedaGral keeps
 * its caller's profile, the list on show and its model: abrir or buscarPalabra installs a model,
 * filaDeLetra and elegir then read from it, and cerrar drops it.
 */
#include "foundation/BusquedaGral.h"

#include "data/Database.h"
#include "foundation/Money.h"
#include "foundation/Rut.h"

#include <QSqlRecord>

namespace abarrix {

namespace {

// One row of the caller table; perfilBusqueda scans the rows in order, so if a caller were listed
// twice the first row would win.
struct FilaTabla {
    LlamadorBusqueda llamador;
    PerfilBusqueda perfil;
};

using L = LlamadorBusqueda;
using M = ModoBusqueda;
using Lista = ListaBusqueda;

// Who calls, and what each one gets. An empty caption is the caller's own.
const QList<FilaTabla>& tabla()
{
    // Built once, on the first call. Every caller that reaches perfilBusqueda must have a row
    // here, since a caller that is not found ends in Q_UNREACHABLE.
    static const QList<FilaTabla> filas = {
        {L::MantClientes, {M::Clientes, true, Lista::ConsClientes, {}}},
        {L::CancelaCredCli,
         {M::Clientes, true, Lista::ConsClientes, QStringLiteral("Cancelación Crédito Cliente - Búsqueda Cliente")}},
        {L::VentaCredito, {M::Clientes, true, Lista::ConsClientes, QStringLiteral("Venta Crédito - Búsqueda Cliente")}},
        {L::Puntaje, {M::Clientes, true, Lista::ConsClientes, QStringLiteral("Puntaje - Búsqueda Cliente")}},
        {L::MantProductos, {M::Productos, true, Lista::Productos, {}}},
        {L::MantProductosNuevo, {M::Productos, true, Lista::NuevoProd, {}}},
        {L::ModPrecio,
         {M::Productos, true, Lista::Productos, QStringLiteral("Modificación de Precios - Busqueda Producto")}},
        {L::IngresoProductosCompra,
         {M::Productos, true, Lista::Productos, QStringLiteral("Ingreso Productos Compra - Busqueda Producto")}},
        {L::SalidaBodega,
         {M::Productos, true, Lista::Productos, QStringLiteral("Salida Bodega - Busqueda Producto")}},
        {L::DatosInforme,
         {M::Productos, true, Lista::Productos, QStringLiteral("Datos Informe - Busqueda Producto")}},
        {L::AjusteStock,
         {M::Productos, true, Lista::Productos, QStringLiteral("Ajuste Autorizados de Stock - Busqueda Producto")}},
        {L::EstMargen, {M::Productos, true, Lista::Productos, QStringLiteral("Busqueda de Producto")}},
        // The quick purchase is the purchase lines screen in short; it shares its caption.
        {L::IngresoProductosCompraRapida,
         {M::Productos, true, Lista::Productos, QStringLiteral("Ingreso Productos Compra - Busqueda Producto")}},
        {L::ProdPromo, {M::Productos, true, Lista::Productos, QStringLiteral("Promociones - Busqueda de Producto")}},
        {L::MantOperadores, {M::Operadores, false, Lista::Users, {}}},
        {L::MantProveedores, {M::Proveedores, false, Lista::ConsProvee, {}}},
        {L::OperacionCompra,
         {M::Proveedores, false, Lista::ConsProvee, QStringLiteral("Operación Compra - Busqueda Proveedor")}},
        {L::IngresoProductoVenta,
         {M::ProductosVenta, true, Lista::Productos, QStringLiteral("Ingreso Productos Venta - Busqueda Producto")}},
        {L::MantPromocion,
         {M::Promociones, false, Lista::Promocion, QStringLiteral("Mantenedor Promociones - Busqueda Promociones")}},
    };
    return filas;
}

}  // namespace

// The callers in table order, one entry per row.
QList<LlamadorBusqueda> todosLosLlamadores()
{
    QList<LlamadorBusqueda> todos;
    for (const auto& fila : tabla())
        todos << fila.llamador;
    return todos;
}

// Linear scan of the table. Precondition: the caller has a row; otherwise control reaches
// Q_UNREACHABLE.
PerfilBusqueda perfilBusqueda(LlamadorBusqueda llamador)
{
    for (const auto& fila : tabla())
        if (fila.llamador == llamador)
            return fila.perfil;
    Q_UNREACHABLE();
}

// Example: ModPrecio has a fixed caption, so tituloLlamador is ignored. MantClientes has an empty
// caption, so the caller's own title comes back.
QString tituloBusqueda(LlamadorBusqueda llamador, const QString& tituloLlamador)
{
    const QString fijo = perfilBusqueda(llamador).titulo;
    return fijo.isEmpty() ? tituloLlamador : fijo;
}

// Example: "aZúCar" gives "azúcar", "Azúcar", "AZÚCAR", in that order, which filtrarPorPalabra
// pairs index by index with parameter names. An empty word gives three empty strings.
QStringList patronesPalabra(const QString& palabra)
{
    const QString minusculas = palabra.toLower();
    QString capitalizada = minusculas;
    if (!capitalizada.isEmpty())
        capitalizada[0] = capitalizada[0].toUpper();
    return {minusculas, capitalizada, palabra.toUpper()};
}

// ---------------------------------------------------------------- lists

ModeloBusqueda::ModeloBusqueda(Database& db, ConsultaLista consulta, QList<ColumnaBusqueda> columnas,
                               QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_consulta(std::move(consulta)), m_columnas(std::move(columnas))
{
}

// A flat table: only the root has columns, one per ColumnaBusqueda.
int ModeloBusqueda::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columnas.size());
}

// Each cell goes through the subclass's fila, so painting a cell of a ListaPaginada may read a
// page. Doubles are right-aligned and shown as amounts, the RUT column is formatted, and other
// text is trimmed of padding.
QVariant ModeloBusqueda::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columnas.size())
        return {};
    // A field missing from the row gives an invalid QVariant, which shows as empty text.
    const QVariant valor = fila(index.row()).value(m_columnas[index.column()].campo);
    const bool numero = valor.typeId() == QMetaType::Double;
    if (role == Qt::TextAlignmentRole && numero)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (numero) {
        return money::formatMonto(valor.toDouble());
    }
    if (m_columnas[index.column()].campo == QLatin1String("RUT"))
        return FormatoRut(valor.toString());
    return valor.toString().trimmed();
}

// Column captions come from the ColumnaBusqueda list; any other section or role goes to the base
// class.
QVariant ModeloBusqueda::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columnas.size())
        return m_columnas[section].titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Example: filter "A OR B" with condition "C" on table T gives "SELECT x FROM T WHERE (A OR B) AND
// (C)" plus the rest. The parentheses stop an OR inside the filter from binding to the AND.
QString ModeloBusqueda::sql(const QString& seleccion, const QString& condicion, const QString& resto) const
{
    QStringList condiciones;
    for (const QString& c : {m_consulta.filtro, condicion})
        if (!c.isEmpty())
            condiciones << QLatin1Char('(') + c + QLatin1Char(')');
    QString texto = QStringLiteral("SELECT ") + seleccion + QStringLiteral(" FROM ") + m_consulta.tabla;
    if (!condiciones.isEmpty())
        texto += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    return resto.isEmpty() ? texto : texto + QLatin1Char(' ') + resto;
}

// Reads at most `maximo` rows from the query's current position. Field names are uppercased, so
// lookups such as "DESCRIPCION" work whatever case the driver reports. Getting fewer than `maximo`
// rows means the query ran out, and ListaCursor relies on that.
QList<QVariantMap> ModeloBusqueda::leer(QSqlQuery& q, int maximo)
{
    QList<QVariantMap> filas;
    while (filas.size() < maximo && q.next()) {
        const QSqlRecord registro = q.record();
        QVariantMap fila;
        for (int i = 0; i < registro.count(); ++i)
            fila.insert(registro.fieldName(i).toUpper(), registro.value(i));
        filas << fila;
    }
    return filas;
}

ListaPaginada::ListaPaginada(Database& db, ConsultaLista consulta, QList<ColumnaBusqueda> columnas,
                             QObject* parent)
    : ModeloBusqueda(db, std::move(consulta), std::move(columnas), parent)
{
    // The count is taken once, so rowCount does not follow rows that are added or removed later.
    m_filas = m_db.scalar(sql(QStringLiteral("COUNT(*)")), m_consulta.valores).toInt();
}

int ListaPaginada::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_filas; }

// With page size N, row r is entry r % N of page r / N. Rows outside the count, or missing because
// the table shrank after the count, give an empty map.
QVariantMap ListaPaginada::fila(int row) const
{
    if (row < 0 || row >= m_filas)
        return {};
    const auto& filas = pagina(row / kTamanoPagina);
    const int enPagina = row % kTamanoPagina;
    return enPagina < filas.size() ? filas[enPagina] : QVariantMap();
}

// Counts the rows whose field sorts below `valor`, with NULLs counted as below. When the list is
// ordered by that field first, this count is the index of the first row at or above `valor`.
int ListaPaginada::filasAntesDe(const QString& campo, const QVariant& valor) const
{
    QVariantMap valores = m_consulta.valores;
    valores.insert(QStringLiteral("valorLimite"), valor);
    const QString antes = campo + QStringLiteral(" < :valorLimite OR ") + campo + QStringLiteral(" IS NULL");
    return m_db.scalar(sql(QStringLiteral("COUNT(*)"), antes), valores).toInt();
}

// Pages are cached by number; once kPaginasGuardadas pages are held, the whole cache is cleared
// instead of dropping one. A returned reference must be used before the next page is asked for,
// because that call may clear the cache.
const QList<QVariantMap>& ListaPaginada::pagina(int numero) const
{
    if (auto it = m_paginas.constFind(numero); it != m_paginas.cend())
        return *it;
    if (m_paginas.size() >= kPaginasGuardadas)
        m_paginas.clear();
    QVariantMap valores = m_consulta.valores;
    // ROWS bounds start at 1 and include both ends: page 0 is rows 1..N and page 1 is rows
    // N+1..2N.
    valores.insert(QStringLiteral("filaDesde"), numero * kTamanoPagina + 1);
    valores.insert(QStringLiteral("filaHasta"), (numero + 1) * kTamanoPagina);
    try {
        QSqlQuery q = m_db.exec(sql(m_consulta.campos, {},
                                    QStringLiteral("ORDER BY ") + m_consulta.orden
                                        + QStringLiteral(" ROWS :filaDesde TO :filaHasta")),
                                valores);
        return *m_paginas.insert(numero, leer(q, kTamanoPagina));
    } catch (const DbError& e) {
        // The grid asks for rows while painting, where nothing can be shown: the rows stay
        // blank and are asked for again on the next paint.
        qWarning("Lista de búsqueda: %s", qUtf8Printable(e.message()));
        // A static empty list lets a reference be returned. A failed page is not cached, so it is
        // read again on the next request.
        static const QList<QVariantMap> vacia;
        return vacia;
    }
}

ListaCursor::ListaCursor(Database& db, ConsultaLista consulta, QList<ColumnaBusqueda> columnas, QObject* parent)
    : ModeloBusqueda(db, std::move(consulta), std::move(columnas), parent)
{
    // A word inside the text: no index finds it, so the rows are read in one pass and sorted. Left
    // to itself the engine walks the index of the order instead, which reads every record out of
    // place when the word is rare or absent.
    const QString plan = QStringLiteral("PLAN SORT (") + m_consulta.tabla + QStringLiteral(" NATURAL) ");
    // The query stays open in m_cursor, and rows are pulled from it batch by batch.
    m_cursor = std::make_unique<QSqlQuery>(m_db.exec(
        sql(m_consulta.campos, {}, plan + QStringLiteral("ORDER BY ") + m_consulta.orden), m_consulta.valores));
    // The first batch is read here so rowCount is meaningful at once; buscarPalabra tests it for
    // zero right after construction.
    fetchMore({});
}

ListaCursor::~ListaCursor() = default;

int ListaCursor::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_filas.size()); }

// More rows can be fetched only while the cursor is still open.
bool ListaCursor::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_cursor; }

void ListaCursor::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // A short batch means the results are exhausted. When the result size is an exact multiple of
    // the batch, the cursor closes only on the next fetch, which returns nothing.
    const QList<QVariantMap> nuevas = leer(*m_cursor, kTamanoPagina);
    if (nuevas.size() < kTamanoPagina)
        m_cursor.reset();  // ends the cursor and its transaction
    if (nuevas.isEmpty())
        return;
    // Announcing the appended range lets attached views add the rows without a reset.
    beginInsertRows({}, int(m_filas.size()), int(m_filas.size() + nuevas.size() - 1));
    m_filas += nuevas;
    endInsertRows();
}

// An out-of-range row gives an empty map.
QVariantMap ListaCursor::fila(int row) const { return m_filas.value(row); }

// ---------------------------------------------------------------- BusquedaGral

namespace {

// True when a case-blind CONTAINING test holds every row one of the three spellings finds: no
// LIKE wildcards, and only letters whose case the engine folds exactly as we do.
bool admitePrefiltro(const QString& palabra)
{
    static const QString espanolas = QStringLiteral("áéíóúüñÁÉÍÓÚÜÑ");
    if (palabra.isEmpty())
        return false;
    for (const QChar c : palabra) {
        // Only printable ASCII (0x20 to 0x7E) and the listed Spanish letters pass. Any other
        // character leaves the three LIKEs working alone.
        const bool ascii = c.unicode() >= 0x20 && c.unicode() < 0x7f;
        if ((!ascii && !espanolas.contains(c)) || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return false;
    }
    return true;
}

// The three spellings looked for in one column. CONTAINING, cheaper than three LIKEs, goes
// first where it is sure to keep every row they find, so the LIKEs see only its rows.
void filtrarPorPalabra(ConsultaLista& consulta, const QString& columna, const QStringList& nombres,
                       const QString& palabra)
{
    // `nombres` needs one parameter name per spelling (three). Example: the word "pan" on
    // DESCRIPCION gives "DESCRIPCION CONTAINING :palabra AND (DESCRIPCION LIKE :varDesc OR … )",
    // with values "%pan%", "%Pan%" and "%PAN%".
    const QStringList patrones = patronesPalabra(palabra);
    QStringList alternativas;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        alternativas << columna + QStringLiteral(" LIKE :") + nombres[i];
        consulta.valores.insert(nombres[i], QLatin1Char('%') + patrones[i] + QLatin1Char('%'));
    }
    // This assignment replaces the filter instead of adding to it; the filters from consultaDe
    // start empty.
    consulta.filtro = alternativas.join(QStringLiteral(" OR "));
    if (admitePrefiltro(palabra)) {
        consulta.filtro = columna + QStringLiteral(" CONTAINING :palabra AND (") + consulta.filtro + QLatin1Char(')');
        consulta.valores.insert(QStringLiteral("palabra"), palabra);
    }
}

// Each list's columns, table and order. Its filter and parameter values start empty, and buscarEn
// fills them in.
ConsultaLista consultaDe(ListaBusqueda lista)
{
    const QString productos = QStringLiteral("CODIDBASICO, DESCRIPCION, PRECIOVENTA");
    const QString pool = QStringLiteral("CODIDBASICO, DESCRIPCION");
    const QString clientes = QStringLiteral("RUT, CODINTDEUDOR, NOMBRE");
    // Every order ends with the key, so pages of a list never skip or repeat rows of equal
    // descriptions; whole lists follow an index on exactly that order (each page is a short walk).
    const QString porDescripcionYCodigo = QStringLiteral("DESCRIPCION, CODIDBASICO");
    switch (lista) {
    case Lista::Productos:
        return {productos, QStringLiteral("MAESPRDT"), {}, porDescripcionYCodigo, {}};
    case Lista::ConsProd:
        return {productos, QStringLiteral("MAESPRDT"), {}, porDescripcionYCodigo, {}};
    case Lista::NuevoProd:
        // The code pool comes in two orders. The description-first one is what lets filasAntesDe
        // find the free codes in buscarPalabra.
        return {pool, QStringLiteral("NUEVOPRD"), {}, QStringLiteral("CODIDBASICO"), {}};
    case Lista::NuevoProdPorDescripcion:
        return {pool, QStringLiteral("NUEVOPRD"), {}, porDescripcionYCodigo, {}};
    case Lista::ConsClientes:
        return {clientes, QStringLiteral("MAESDEUR"), {}, QStringLiteral("NOMBRE, RUT"), {}};
    case Lista::ConsCli2:
        return {clientes, QStringLiteral("MAESDEUR"), {}, QStringLiteral("NOMBRE, RUT"), {}};
    case Lista::Users:
        return {QStringLiteral("USUARIO, NOMBRE"), QStringLiteral("USUARIOS"), {}, QStringLiteral("USUARIO"), {}};
    case Lista::ConsProvee:
        return {QStringLiteral("RUT, NOMBRE, NUMCOR"), QStringLiteral("MAESPROV"), {}, QStringLiteral("NOMBRE, RUT"), {}};
    case Lista::Promocion:
        return {QStringLiteral("CODIGO, NOMBRE"), QStringLiteral("PROMOCION"), {}, QStringLiteral("CODIGO"), {}};
    }
    Q_UNREACHABLE();
}

// creandoProducto widens the description column of ConsProd from 30 to 40.
QList<ColumnaBusqueda> columnasDe(ListaBusqueda lista, bool creandoProducto)
{
    const ColumnaBusqueda codigo{QStringLiteral("CODIDBASICO"), QStringLiteral("Código"), 6};
    const ColumnaBusqueda precio{QStringLiteral("PRECIOVENTA"), QStringLiteral("Precio"), 12};
    const auto descripcion = [](int ancho) {
        return ColumnaBusqueda{QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), ancho};
    };
    const ColumnaBusqueda nombre{QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), 35};
    switch (lista) {
    case Lista::Productos:
        // This list shows no code column, yet its query still selects CODIDBASICO, which
        // campoClave hands back.
        return {descripcion(50), precio};
    case Lista::ConsProd:
        return {codigo, descripcion(creandoProducto ? 40 : 30), precio};
    case Lista::NuevoProd:
    case Lista::NuevoProdPorDescripcion:
        return {codigo, descripcion(50)};
    case Lista::ConsClientes:
    case Lista::ConsCli2:
        return {{QStringLiteral("CODINTDEUDOR"), QStringLiteral("COD. INTERNO"), 10}, nombre};
    case Lista::Users:
        return {{QStringLiteral("USUARIO"), QStringLiteral("Usuario"), 15}, nombre};
    case Lista::ConsProvee:
        return {{QStringLiteral("RUT"), QStringLiteral("R.U.T."), 12}, nombre,
                {QStringLiteral("NUMCOR"), QStringLiteral("N° Corr."), 8}};
    case Lista::Promocion:
        return {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 10}, nombre};
    }
    Q_UNREACHABLE();
}

// The column a choice hands back.
QString campoClave(ListaBusqueda lista)
{
    // The default covers the product lists and the code-pool lists.
    switch (lista) {
    case Lista::ConsClientes:
    case Lista::ConsCli2:
    case Lista::ConsProvee:
        return QStringLiteral("RUT");
    case Lista::Users:
        return QStringLiteral("USUARIO");
    case Lista::Promocion:
        return QStringLiteral("CODIGO");
    default:
        return QStringLiteral("CODIDBASICO");
    }
}

bool esPool(ListaBusqueda lista) { return lista == Lista::NuevoProd || lista == Lista::NuevoProdPorDescripcion; }

}  // namespace

BusquedaGral::BusquedaGral(Database& db, LlamadorBusqueda llamador)
    : m_db(db), m_llamador(llamador), m_perfil(perfilBusqueda(llamador)), m_lista(m_perfil.lista)
{
}

BusquedaGral::~BusquedaGral() = default;

// A paged list over the whole table, with no word filter.
std::unique_ptr<ListaPaginada> BusquedaGral::crearLista(ListaBusqueda lista) const
{
    return std::make_unique<ListaPaginada>(m_db, consultaDe(lista),
                                           columnasDe(lista, m_llamador == L::MantProductosNuevo));
}

// ConsCli2 matches the word in NOMBRE; every other list matches it in DESCRIPCION.
std::unique_ptr<ListaCursor> BusquedaGral::buscarEn(ListaBusqueda lista, const QString& palabra) const
{
    ConsultaLista consulta = consultaDe(lista);
    if (lista == Lista::ConsCli2)
        filtrarPorPalabra(consulta, QStringLiteral("NOMBRE"), {"varNomb", "varNombM", "varNombTodoMayu"}, palabra);
    else
        filtrarPorPalabra(consulta, QStringLiteral("DESCRIPCION"), {"varDesc", "varDescMay", "varDescTodoMayu"},
                          palabra);
    return std::make_unique<ListaCursor>(m_db, std::move(consulta),
                                         columnasDe(lista, m_llamador == L::MantProductosNuevo));
}

// Replacing m_modelo destroys the previous model. `filaActual` is the row the window should start
// on.
void BusquedaGral::mostrar(ListaBusqueda lista, std::unique_ptr<ModeloBusqueda> modelo, int filaActual)
{
    m_lista = lista;
    m_modelo = std::move(modelo);
    m_filaActual = filaActual;
}

// Shows the caller's default list, paged.
void BusquedaGral::abrir() { mostrar(m_perfil.lista, crearLista(m_perfil.lista)); }

// Returns a message when a word search finds nothing, and then leaves the current list and model
// on show. Otherwise it returns no value. In client mode a search always runs: an empty word gives
// "%%" patterns that match every name, with no prefilter.
std::optional<QString> BusquedaGral::buscarPalabra(const QString& palabra)
{
    if (m_perfil.modo == M::Clientes || !palabra.isEmpty()) {
        const bool clientes = m_perfil.modo == M::Clientes;
        const ListaBusqueda lista = clientes ? Lista::ConsCli2 : Lista::ConsProd;
        auto resultado = buscarEn(lista, palabra);
        if (resultado->rowCount() == 0) {
            return clientes
                ? QStringLiteral("Ningún Producto con la Palabra Buscada en Nombre. Ingrese Nuevamente.")
                : QStringLiteral("Ningún Producto con la Palabra Buscada en Descripción. Ingrese Nuevamente.");
        }
        mostrar(lista, std::move(resultado));
    } else if (m_llamador == L::MantProductosNuevo) {
        const QString disponible = QString::fromLatin1(kCodigoDisponible);
        auto pool = crearLista(Lista::NuevoProdPorDescripcion);
        // filasAntesDe gives the index of the first row whose description is not below the marker.
        // Checking that row's description confirms a free code exists; without one the list starts
        // at row 0.
        const int libre = pool->filasAntesDe(QStringLiteral("DESCRIPCION"), disponible);
        const bool hayLibre = pool->fila(libre).value(QStringLiteral("DESCRIPCION")).toString() == disponible;
        mostrar(Lista::NuevoProdPorDescripcion, std::move(pool), hayLibre ? libre : 0);
    } else {
        mostrar(Lista::Productos, crearLista(Lista::Productos));
    }
    return {};
}

// Letter jumps work only on the paged full product list, which is ordered by description first.
bool BusquedaGral::saltaConLetra() const
{
    return m_lista == Lista::Productos && (m_perfil.modo == M::Productos || m_perfil.modo == M::ProductosVenta);
}

std::optional<int> BusquedaGral::filaDeLetra(QChar letra) const
{
    const auto* lista = qobject_cast<const ListaPaginada*>(m_modelo.get());
    if (!saltaConLetra() || !lista || !letra.isLetter())
        return {};
    const QString descripcion = QStringLiteral("DESCRIPCION");
    // Uppercase is tried before lowercase, each looked up on its own. Example: 'p' counts the rows
    // before "P" and returns that row if it starts with "P"; otherwise it does the same with "p".
    // Neither found gives no value.
    for (const QString& inicio : {QString(letra.toUpper()), QString(letra.toLower())}) {
        const int fila = lista->filasAntesDe(descripcion, inicio);
        if (lista->fila(fila).value(descripcion).toString().startsWith(inicio))
            return fila;
    }
    return {};
}

// No model, or a row out of range, gives a default Eleccion. Other callers take any row with its
// trimmed key. MantProductosNuevo takes a pool row only if it is marked free; a product-list row's
// code becomes the starting point for codigoLibreDesde.
BusquedaGral::Eleccion BusquedaGral::elegir(int row)
{
    if (!m_modelo || row < 0 || row >= m_modelo->rowCount())
        return {};
    const QVariantMap fila = m_modelo->fila(row);
    // Trimmed because the database pads the key columns.
    const QString clave = fila.value(campoClave(m_lista)).toString().trimmed();
    if (m_llamador != L::MantProductosNuevo)
        return {true, clave, fila, {}};
    if (esPool(m_lista)) {
        if (fila.value(QStringLiteral("DESCRIPCION")).toString() == QLatin1String(kCodigoDisponible))
            return {true, clave, fila, {}};
        return {};
    }
    return codigoLibreDesde(clave);
}

// The code must itself be in NUEVOPRD, or a message comes back. Then the first free code at or
// above it, by code order, is chosen. Example: choosing 100 when 100 is not free and 101 is gives
// 101. With no free code above it, a default Eleccion with no message comes back.
BusquedaGral::Eleccion BusquedaGral::codigoLibreDesde(const QString& codigo) const
{
    const QVariantMap valores{{QStringLiteral("codigo"), codigo}};
    if (!m_db.scalar(QStringLiteral("SELECT 1 FROM NUEVOPRD WHERE CODIDBASICO = :codigo"), valores).isValid()) {
        Eleccion sinCodigo;
        sinCodigo.mensaje = QStringLiteral(
            "El código %1 no está en la tabla de códigos disponibles. Llame a la línea de soporte "
            "técnico e informe un error al ingresar un producto nuevo.")
                                .arg(codigo);
        return sinCodigo;
    }
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT FIRST 1 CODIDBASICO, DESCRIPCION FROM NUEVOPRD "
                                           "WHERE CODIDBASICO >= :codigo AND DESCRIPCION = :libre "
                                           "ORDER BY CODIDBASICO"),
                            {{QStringLiteral("codigo"), codigo},
                             {QStringLiteral("libre"), QString::fromLatin1(kCodigoDisponible)}});
    if (!q.next())
        return {};
    const QString libre = q.value(0).toString().trimmed();
    return {true, libre, {{QStringLiteral("CODIDBASICO"), libre}, {QStringLiteral("DESCRIPCION"), q.value(1)}}, {}};
}

// Drops the model; a view still attached to it must not be used afterwards.
void BusquedaGral::cerrar()
{
    m_modelo.reset();
}

}  // namespace abarrix
