#pragma once

#include "admin/Impuestos.h"
#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TMantImpuestos;
}

namespace abarrix {

struct AppContext;
class TImpresionFact;

// "Mantención Impuestos y Boleta": tax percentages, the minimum receipt, the shop's name and
// address for receipts (and from there the receipt print layout); or, in family mode, the
// product families.
class TMantImpuestos : public Pantalla {
    Q_OBJECT
public:
    enum class Modo { Impuestos, Familias };

    // `recargar` reloads the settings everywhere after a save.
    TMantImpuestos(AppContext& ctx, std::function<void()> recargar, QWidget* parent = nullptr);
    ~TMantImpuestos() override;

    // Loads the settings into the screen for one opening in `modo` (by the menu, every time).
    void cargar(Modo modo);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    enum class Accion { Ninguna, Nueva, Modificar, Eliminar };

    bool enterPorcentaje();
    bool enterDireccion();
    bool enterListaFamilias();
    bool enterFamilia();
    void elegirAccion(Accion accion);
    void grabar();
    void grabarFamilia();
    void cancelar();
    void abrirImpresion();
    void llenarFamilias();
    bool refusar(QWidget* campo, bool aceptado);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TMantImpuestos> ui;
    MantImpuestos m_mant;
    std::unique_ptr<TImpresionFact> m_impresion;
    Modo m_modo = Modo::Impuestos;
    Accion m_accion = Accion::Ninguna;
    bool m_abriendo = false;  // loaded by the menu, not yet shown
};

}  // namespace abarrix
