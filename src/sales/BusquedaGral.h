#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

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

// A read-only list over one query that loads its rows a page at a time, so a large catalogue
// opens and scrolls without being read whole. Rows are numbered in the query's order; the row
// count is known up front so the scroll bar is true from the start.
class ListaPaginada : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Consulta {
        QString campos;      // select list; must include the key column
        QString desde;       // "FROM ... [WHERE ...]"
        QString orden;       // "ORDER BY ..." giving a total order
        QVariantMap valores; // bound values of the where clause
    };

    ListaPaginada(Database& db, Consulta consulta, QList<ColumnaBusqueda> columnas,
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The whole row (every column of the select list, by upper-case name).
    QVariantMap fila(int row) const;
    const QList<ColumnaBusqueda>& columnas() const { return m_columnas; }
    // Number of rows before the first row whose `campo` is at least `valor` in the list order
    // (the list must be ordered by `campo` first).
    int filasAntesDe(const QString& campo, const QVariant& valor) const;

    static constexpr int kTamanoPagina = 128;

private:
    const QList<QVariantMap>& pagina(int numero) const;

    Database& m_db;
    Consulta m_consulta;
    QList<ColumnaBusqueda> m_columnas;
    int m_filas = 0;
    mutable QHash<int, QList<QVariantMap>> m_paginas;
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
    ListaPaginada* modelo() const { return m_modelo.get(); }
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
    void mostrar(ListaBusqueda lista, std::unique_ptr<ListaPaginada> modelo, int filaActual = 0);
    std::unique_ptr<ListaPaginada> crearModelo(ListaBusqueda lista,
                                               const QStringList& patrones = {}) const;
    Eleccion codigoLibreDesde(const QString& codigo) const;

    Database& m_db;
    LlamadorBusqueda m_llamador;
    PerfilBusqueda m_perfil;
    ListaBusqueda m_lista;
    std::unique_ptr<ListaPaginada> m_modelo;
    int m_filaActual = 0;
};

}  // namespace abarrix
