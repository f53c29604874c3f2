#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class QSqlQuery;

namespace abarrix {

class Database;

// Every screen that opens the general search names itself with one of these; the search takes
// its mode, layout, list and caption from that name (perfilBusqueda), never from which window
// happens to be visible.
enum class LlamadorBusqueda {
    // customers (mode 0)
    MantClientes,          // customer maintenance; caption given by the caller
    CancelaCredCli,        // debt payment
    VentaCredito,          // credit sale
    Puntaje,               // loyalty points
    // products for back-office screens (mode 10)
    MantProductos,         // product maintenance modifying or deleting; caption given by the caller
    MantProductosNuevo,    // product maintenance creating a product: the code pool is offered
    ModPrecio,             // price change
    IngresoProductosCompra,        // purchase lines
    SalidaBodega,                  // warehouse issue
    DatosInforme,                  // report options
    AjusteStock,                   // stock adjustment
    EstMargen,                     // margin study
    IngresoProductosCompraRapida,  // quick purchase
    ProdPromo,                     // products of a promotion
    // operators (mode 20)
    MantOperadores,        // caption given by the caller
    // suppliers (mode 30)
    MantProveedores,       // caption given by the caller
    OperacionCompra,       // purchase
    // products for the till (mode 40)
    IngresoProductoVenta,  // sale entry
    // promotions (mode 50)
    MantPromocion,
};

// All callers, in the order of the table, for whoever needs to walk them.
QList<LlamadorBusqueda> todosLosLlamadores();

enum class ModoBusqueda {
    Clientes = 0,
    Productos = 10,
    Operadores = 20,
    Proveedores = 30,
    ProductosVenta = 40,
    Promociones = 50,
};

// The lists the search can show.
enum class ListaBusqueda {
    Productos,     // whole product list, by description
    ConsProd,      // products whose description holds the word
    NuevoProd,     // the code pool, by code
    NuevoProdPorDescripcion,  // the code pool by description (free codes together)
    ConsClientes,  // whole customer list, by name
    ConsCli2,      // customers whose name holds the word
    Users,         // operators
    ConsProvee,    // suppliers, by name
    Promocion,     // promotions
};

struct PerfilBusqueda {
    ModoBusqueda modo;
    bool conPalabra;      // layout with the word box
    ListaBusqueda lista;  // list shown when the search opens
    QString titulo;       // fixed caption; empty when the caller gives its own
};

PerfilBusqueda perfilBusqueda(LlamadorBusqueda llamador);

// The caption shown: the table's, or the caller's own where the table leaves it to the caller.
QString tituloBusqueda(LlamadorBusqueda llamador, const QString& tituloLlamador);

// The description of a free code in the code pool.
inline constexpr auto kCodigoDisponible = "*** DISPONIBLE ***";

// The three spellings a word is looked for in: lower case, first letter capitalised, capitals.
QStringList patronesPalabra(const QString& palabra);

// A visible column of a list.
struct ColumnaBusqueda {
    QString campo;   // column of the query
    QString titulo;  // header
    int ancho;       // width in characters
};

// What a list selects, in which order.
struct ConsultaLista {
    QString campos;       // select list; holds the key column
    QString tabla;
    QString filtro;       // where clause without WHERE; empty for the whole table
    QString orden;        // order by list without ORDER BY
    QVariantMap valores;  // bound values of the filter
};

// A read-only list the grid shows. Rows come from the database a page at a time, so a large
// catalogue is never read whole.
class ModeloBusqueda : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kTamanoPagina = 128;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The whole row (every column of the select list, by upper-case name); empty past the end.
    virtual QVariantMap fila(int row) const = 0;
    const QList<ColumnaBusqueda>& columnas() const { return m_columnas; }

protected:
    ModeloBusqueda(Database& db, ConsultaLista consulta, QList<ColumnaBusqueda> columnas, QObject* parent);
    // "SELECT <campos> FROM <tabla> WHERE <filtro> AND <condicion> <resto>".
    QString sql(const QString& seleccion, const QString& condicion = {}, const QString& resto = {}) const;
    static QList<QVariantMap> leer(QSqlQuery& q, int maximo);

    Database& m_db;
    ConsultaLista m_consulta;
    QList<ColumnaBusqueda> m_columnas;
};

// A whole table in an order an index gives: the rows are counted up front, so the scroll bar
// is true from the start, and any page is read on its own when it comes into view.
class ListaPaginada : public ModeloBusqueda {
    Q_OBJECT
public:
    // Throws DbError.
    ListaPaginada(Database& db, ConsultaLista consulta, QList<ColumnaBusqueda> columnas,
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariantMap fila(int row) const override;
    // The number of rows before the first one whose `campo` is at least `valor`: that row's
    // number when the list is ordered by `campo` (NULLs first). Throws DbError.
    int filasAntesDe(const QString& campo, const QVariant& valor) const;

private:
    const QList<QVariantMap>& pagina(int numero) const;

    static constexpr int kPaginasGuardadas = 64;
    int m_filas = 0;
    mutable QHash<int, QList<QVariantMap>> m_paginas;
};

// A filtered list read through one open cursor: the query runs once (one pass over the table)
// and further pages are fetched as the grid scrolls down to them.
class ListaCursor : public ModeloBusqueda {
    Q_OBJECT
public:
    // Runs the query and reads the first page. Throws DbError.
    ListaCursor(Database& db, ConsultaLista consulta, QList<ColumnaBusqueda> columnas,
                QObject* parent = nullptr);
    ~ListaCursor() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariantMap fila(int row) const override;

private:
    std::unique_ptr<QSqlQuery> m_cursor;  // reset once the last row is read
    QList<QVariantMap> m_filas;
};

// The logic of the general search for one showing: what is listed, the word search, the letter
// jump and what a choice hands back.
class BusquedaGral {
public:
    BusquedaGral(Database& db, LlamadorBusqueda llamador);
    ~BusquedaGral();

    LlamadorBusqueda llamador() const { return m_llamador; }
    const PerfilBusqueda& perfil() const { return m_perfil; }

    // The list shown now (the one the search opened with, a word result, the code pool...).
    ListaBusqueda lista() const { return m_lista; }
    ModeloBusqueda* modelo() const { return m_modelo.get(); }
    // The row to select after the list changed (0, or the first free code in the pool).
    int filaActual() const { return m_filaActual; }

    // Opens the list of the caller. Throws DbError.
    void abrir();

    // Enter in the word box. On rows the list becomes the result and no value is returned;
    // with none the previous list stays and the message to show is returned. Throws DbError.
    std::optional<QString> buscarPalabra(const QString& palabra);

    // True when the letter keys jump in the list shown now (whole product list of modes 10, 40).
    bool saltaConLetra() const;
    // The row of the first description beginning with the letter (capital first, then lower
    // case); no value when none does or the list does not jump.
    std::optional<int> filaDeLetra(QChar letra) const;

    struct Eleccion {
        bool elegido = false;  // false: nothing is delivered and the caller's flag stays raised
        QString clave;         // RUT, CODIDBASICO, USUARIO or CODIGO
        QVariantMap fila;      // the whole chosen row
        QString mensaje;       // to show before closing, when not empty
    };
    // What choosing row `row` of the list shown delivers. Throws DbError.
    Eleccion elegir(int row);

    // Drops the list (after a choice or a cancel).
    void cerrar();

private:
    void mostrar(ListaBusqueda lista, std::unique_ptr<ModeloBusqueda> modelo, int filaActual = 0);
    std::unique_ptr<ListaPaginada> crearLista(ListaBusqueda lista) const;
    std::unique_ptr<ListaCursor> buscarEn(ListaBusqueda lista, const QString& palabra) const;
    Eleccion codigoLibreDesde(const QString& codigo) const;

    Database& m_db;
    LlamadorBusqueda m_llamador;
    PerfilBusqueda m_perfil;
    ListaBusqueda m_lista;
    std::unique_ptr<ModeloBusqueda> m_modelo;
    int m_filaActual = 0;
};

}  // namespace abarrix
