#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace abarrix {

class Database;

// A product's stock row as the transfer screen shows and checks it.
struct ExistenciaBodega {
    double negocio = 0;  // ACTUALNEGOCIO, the whole shop
    double sala = 0;     // ACTUALSALA
    double bod = 0;      // ACTUALBOD, as stored
    std::optional<double> maxSala;

    // The warehouse figure the question about missing units names: shop less floor.
    double bodega() const { return negocio - sala; }
    // Units beyond the floor maximum after moving `q` more there; none without a maximum.
    std::optional<double> excesoSala(double q) const;
};

// One product moved while the transfer screen is open: its total units and sale price.
struct LineaTraspaso {
    QString codigo;
    QString descripcion;
    double cantidad = 0;
    double precio = 0;
};

// Moves goods from the warehouse to the sales floor. Each transfer updates the stock row and
// appends its movement (type 9) as one piece of work; the list of what was moved lives as long
// as this object, apart from the sale in progress at the same register.
class SalidaBodega {
public:
    // `sinBodega`: transfers add to the floor and the shop without taking from the warehouse.
    SalidaBodega(Database& db, bool sinBodega) : m_db(db), m_sinBodega(sinBodega) {}

    // The product's stock row, or nothing when it has none.
    std::optional<ExistenciaBodega> existencia(const QString& codigo);

    // A typed quantity: whole for a product sold by "Unidad", decimal otherwise, above 0.
    static std::optional<double> leerCantidad(const QString& texto, const QString& medida);

    // Moves `q` units of the product and lists them. The movement keeps the shop quantity
    // before and after, as every other movement does, so the log adds up.
    void traspasar(const QString& codigo, const QString& descripcion, double precio, double q,
                   const QDateTime& hora = QDateTime::currentDateTime());

    const QList<LineaTraspaso>& lista() const { return m_lista; }
    void vaciarLista() { m_lista.clear(); }

private:
    void listar(const QString& codigo, const QString& descripcion, double precio, double q);

    Database& m_db;
    bool m_sinBodega;
    QList<LineaTraspaso> m_lista;
};

}  // namespace abarrix
