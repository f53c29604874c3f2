#pragma once

#include "catalogue/CatalogoLegado.h"
#include "catalogue/Producto.h"

#include <QStringList>
#include <optional>

namespace abarrix {

class Database;

// Products, their stock rows and the code pool in the shop database. Every write is one
// transaction. Database failures throw DbError.
class CatalogoProductos {
public:
    explicit CatalogoProductos(Database& db) : m_db(db) {}

    int cantidadProductos();
    std::optional<Producto> porCodigoBasico(const QString& codigo);
    // The lookup every screen uses for a typed code: a four-character text as basic code, a
    // text of 1 to 6 characters as extended code, any non-empty text as bar code.
    std::optional<Producto> buscar(const QString& texto);
    // The basic code of another product (not `codigoBasico`) holding this bar / extended code.
    std::optional<QString> otroConCodBarra(const QString& codBarra, const QString& codigoBasico);
    std::optional<QString> otroConCodAmpliado(const QString& codAmpliado, const QString& codigoBasico);

    // The families offered for a product (VARIOS kind 2), sorted.
    QStringList familias();

    bool tieneStock(const QString& codigoBasico);
    LimitesStock limitesStock(const QString& codigoBasico);

    // Stores the product, its stock row and the description in the code pool as one piece of
    // work. `limites` replaces the stock limits when given; a new stock row starts with no
    // units. A missing stock row is created.
    void grabar(const Producto& producto, bool nuevo, const std::optional<LimitesStock>& limites);
    // The same writes within the caller's transaction.
    void escribir(const Producto& producto, bool nuevo, const std::optional<LimitesStock>& limites);

    struct Eliminacion {
        bool eliminado = false;
        bool sinStock = false;  // the product had no stock row
    };
    // Deletes the product and its stock row when the units on floor and in the warehouse,
    // each rounded to whole units, add up to 0; its code goes back to the pool.
    Eliminacion eliminar(const QString& codigoBasico);

    // Takes a product of the legacy catalogue in under the smallest free code of the pool, in
    // one transaction: amounts as whole pesos, the extended code equal to the basic code, a new
    // stock row (limits 6, 12, 6, 12; no units) and the code taken in the pool. A stale product
    // or stock row under that code is replaced. Nothing when the pool has no free code.
    std::optional<QString> importar(const ProductoLegado& legado);

    // Marks the code free in the pool, where the pool has a row for it.
    void dejarDisponible(const QString& codigoBasico);
    // The smallest free code of the pool.
    std::optional<QString> menorCodigoDisponible();

private:
    std::optional<Producto> uno(const QString& where, const QString& valor);
    std::optional<QString> otroCon(const QString& columna, const QString& valor, const QString& codigoBasico);
    Database& m_db;
};

}  // namespace abarrix
