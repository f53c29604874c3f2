#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace abarrix {

struct AppContext;
class ApplicationFonts;

// Loads the settings again after they changed (ActualizaVarios) and makes the font files they
// name usable. Throws DbError.
void RecargarVarios(AppContext& ctx, ApplicationFonts& fuentes);

// The shop-wide items of VARIOS the taxes screen edits: tax percentages (kind 0), the minimum
// receipt amount (kind 1), the shop's name and address for receipts (kinds 5 and 6) and the
// product families (kind 2). Messages go through the context's prompter.
class MantImpuestos {
public:
    // `recargar` reloads the settings everywhere after a save (by default only the context).
    explicit MantImpuestos(AppContext& ctx, std::function<void()> recargar = {});

    // Reads VARIOS in table order and clears every mark. Throws DbError.
    void cargar();

    // The taxes listed: the "Puntos" row only while loyalty points are in use.
    QStringList impuestos() const;
    // The percentage held for the tax at `indice`, as "0.000".
    QString porcentaje(int indice) const;
    // Enter on the percentage: a real number, held for that tax and marked changed.
    bool fijarPorcentaje(int indice, const QString& texto);

    QString minimo() const { return m_minimoTexto; }
    QString nombre() const { return m_nombre; }
    QString direccion() const { return m_direccion; }
    // Typing in a box marks it modified.
    void editarMinimo(const QString& texto);
    void editarNombre(const QString& texto);
    void editarDireccion(const QString& texto);
    // Enter on each box: the minimum is a whole number of 0 or more; name and address fit 25.
    bool aceptarMinimo();
    bool aceptarNombre();
    bool aceptarDireccion();

    bool hayCambios() const;
    // "&Grabar" of the tax mode: "No se han realizado Modificaciones." or the save.
    bool grabar();
    // Writes the modified items in one transaction, then reloads the settings. True when saved.
    bool guardar();

    // The families (kind 2) in table order.
    QStringList familias() const { return m_familias; }
    // The entry of a new or renamed family: not blank, 25 characters at most, not taken
    // (letter case aside) by a family other than `actual`.
    bool aceptarFamilia(const QString& nombre, const QString& actual = {});
    bool agregarFamilia(const QString& nombre);
    // Renames the family and every product that has it.
    bool renombrarFamilia(const QString& actual, const QString& nueva);
    // Asks first; a family any product has is kept.
    bool eliminarFamilia(const QString& familia);

private:
    struct Impuesto {
        QString item;
        double valor = 0;
        bool cambiado = false;
    };
    bool rechazar(const QString& texto);
    bool minimoValido(double* valor) const;
    void escribir();

    AppContext& m_ctx;
    std::function<void()> m_recargar;
    QList<Impuesto> m_impuestos;
    QStringList m_familias;
    QString m_minimoTexto;
    QString m_nombre;
    QString m_direccion;
    bool m_minimoModificado = false;
    bool m_nombreModificado = false;
    bool m_direccionModificada = false;
};

}  // namespace abarrix
