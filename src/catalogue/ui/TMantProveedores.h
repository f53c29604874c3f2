#pragma once

#include "catalogue/Proveedores.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TMantProveedores;
}

class QLineEdit;

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The supplier maintenance screen "Mantención Proveedores": new suppliers by RUT, changes and
// deletion. Also opened by the purchase to create the supplier of a RUT it did not find.
class TMantProveedores : public Pantalla {
    Q_OBJECT
public:
    explicit TMantProveedores(AppContext& ctx, QWidget* parent = nullptr);
    ~TMantProveedores() override;

    // The next showing creates the supplier of `rut` (as typed on a purchase, no separators)
    // and closes once it is stored or given up.
    void prepararDesdeCompra(const QString& rut);
    // The supplier created by the last showing from a purchase; nothing when none was.
    const std::optional<Proveedor>& creado() const { return m_creado; }

protected:
    void done(int resultado) override;

private:
    enum class Modo { Navegando, IngresandoRut, Nuevo, Modificando };

    void nuevo();
    bool enterRut();
    void aceptarRut(const QString& texto);
    void modificar();
    void eliminar();
    void cancelar();
    void grabar();
    std::optional<QString> elegir(const QString& vacio, const QString& titulo, const QString& ninguno);
    void mostrar(const Proveedor& p);
    Proveedor leer() const;
    void editar(bool visible);
    QLineEdit* campo(MantProveedores::Campo campo) const;
    bool abandonar(const QString& pregunta);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TMantProveedores> ui;
    MantProveedores m_mant;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    Modo m_modo = Modo::Navegando;
    bool m_desdeCompra = false;
    std::optional<Proveedor> m_creado;
};

}  // namespace abarrix
