#pragma once

#include <QList>
#include <QString>

namespace abarrix {

class Database;

// One ingredient of a composed product's recipe (RECETA), with its net cost at present.
struct Ingrediente {
    QString CODIDBASICO;
    QString DESCRIPCION;
    double CANTIDAD = 0;
    double COSTONETO = 0;
    double costo() const { return CANTIDAD * COSTONETO; }  // "C. Ingrediente"
};

// The recipe of the composed product `codigo`, in the order it was written. Throws DbError.
QList<Ingrediente> IngredientesDeReceta(Database& db, const QString& codigo);
// The sum of its ingredients' costs. Throws DbError.
double CostoReceta(Database& db, const QString& codigo);
// Gives every composed product whose recipe uses the ingredient its recipe's cost as COSTO and
// the margin that cost leaves to its sale price; call it inside the transaction that changed the
// ingredient's net cost. Returns how many products changed. Throws DbError.
int RecalcularCostosConIngrediente(Database& db, const QString& ingrediente);

}  // namespace abarrix
