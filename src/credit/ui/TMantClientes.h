#pragma once

#include "credit/Clientes.h"
#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TMantClientes;
}

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The customer maintenance screen "Mantención de Clientes": new customers by RUT, changes and
// deletion (only of customers without debt).
class TMantClientes : public Pantalla {
    Q_OBJECT
public:
    explicit TMantClientes(AppContext& ctx, QWidget* parent = nullptr);
    ~TMantClientes() override;

protected:
    void done(int resultado) override;

private:
    enum class Modo { Navegando, IngresandoRut, Nuevo, Modificando };

    void nuevo();
    bool enterRut();
    void modificar();
    void eliminar();
    void cancelar();
    void grabar();
    bool enterTipo();
    bool enterEstado();
    std::optional<QString> elegirCliente(const QString& titulo);
    void mostrar(const Cliente& c);
    Cliente leer() const;
    void editar(bool editable);
    void habilitarLimites();
    // The RUT box of a new customer and its label, shown together.
    void mostrarIngRut(bool visible);
    QString rutMostrado() const;
    void enfocar(MantClientes::Campo campo);
    bool refusar(QWidget* campo, const QString& texto);
    bool abandonar(const QString& pregunta);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TMantClientes> ui;
    MantClientes m_mant;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    Modo m_modo = Modo::Navegando;
};

}  // namespace abarrix
