/*
 * Maps each screen that opens the general search to a fixed profile in one static table: the
 * search mode, whether the layout has a word box, the list shown first, and the caption. Lookups
 * search that table linearly. patronesPalabra gives the three spellings a word is searched for in.
 * ListaPaginada is a table model over a single query whose rows are meant to be loaded a page at a
 * time. BusquedaGral takes its profile and first list from the caller it was created for, and
 * keeps the list model it shows.
 */
#include "sales/BusquedaGral.h"

#include "data/Database.h"

#include <QSqlRecord>

namespace abarrix {

namespace {

// One row of the table: a caller and the profile it receives.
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
    // Every LlamadorBusqueda has exactly one row here. A new caller needs a row, or perfilBusqueda
    // reaches Q_UNREACHABLE. Built once, on first use.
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

// Walks the table, so the order is the table's order and each caller appears once.
QList<LlamadorBusqueda> todosLosLlamadores()
{
    QList<LlamadorBusqueda> todos;
    for (const auto& fila : tabla())
        todos << fila.llamador;
    return todos;
}

PerfilBusqueda perfilBusqueda(LlamadorBusqueda llamador)
{
    // The first matching row wins; the table has no duplicates.
    for (const auto& fila : tabla())
        if (fila.llamador == llamador)
            return fila.perfil;
    // The loop always returns for any enumerator that has a row in the table.
    Q_UNREACHABLE();
}

QString tituloBusqueda(LlamadorBusqueda llamador, const QString& tituloLlamador)
{
    // The table decides the caption: MantClientes, MantProductos, MantProductosNuevo,
    // MantOperadores and MantProveedores leave it empty, so they show the caller's own title, and
    // every other caller shows the fixed text.
    const QString fijo = perfilBusqueda(llamador).titulo;
    return fijo.isEmpty() ? tituloLlamador : fijo;
}

QStringList patronesPalabra(const QString& palabra)
{
    // Example: "aRROZ" gives "arroz", "Arroz" and "ARROZ". An empty word gives three empty
    // strings, because the capitalisation step is skipped.
    const QString minusculas = palabra.toLower();
    QString capitalizada = minusculas;
    if (!capitalizada.isEmpty())
        capitalizada[0] = capitalizada[0].toUpper();
    return {minusculas, capitalizada, palabra.toUpper()};
}

// ---------------------------------------------------------------- ListaPaginada

ListaPaginada::ListaPaginada(Database& db, Consulta consulta, QList<ColumnaBusqueda> columnas,
                             QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_consulta(std::move(consulta)), m_columnas(std::move(columnas))
{
}

// m_filas starts at 0, so a new list reports no rows.
int ListaPaginada::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_filas; }

int ListaPaginada::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columnas.size());
}

QVariant ListaPaginada::data(const QModelIndex&, int) const { return {}; }

QVariant ListaPaginada::headerData(int, Qt::Orientation, int) const { return {}; }

QVariantMap ListaPaginada::fila(int) const { return {}; }

int ListaPaginada::filasAntesDe(const QString&, const QVariant&) const { return 0; }

const QList<QVariantMap>& ListaPaginada::pagina(int numero) const { return m_paginas[numero]; }

// ---------------------------------------------------------------- BusquedaGral

BusquedaGral::BusquedaGral(Database& db, LlamadorBusqueda llamador)
    : m_db(db), m_llamador(llamador), m_perfil(perfilBusqueda(llamador)), m_lista(m_perfil.lista)
{
}

// Defined here, where ListaPaginada is complete, because m_modelo's unique_ptr needs the full type
// to delete it.
BusquedaGral::~BusquedaGral() = default;

void BusquedaGral::abrir() {}

std::optional<QString> BusquedaGral::buscarPalabra(const QString&) { return {}; }

bool BusquedaGral::saltaConLetra() const { return false; }

std::optional<int> BusquedaGral::filaDeLetra(QChar) const { return {}; }

BusquedaGral::Eleccion BusquedaGral::elegir(int) { return {}; }

// After this call modelo() returns null until a new list is shown.
void BusquedaGral::cerrar() { m_modelo.reset(); }

}  // namespace abarrix
