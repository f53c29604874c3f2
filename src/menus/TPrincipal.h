#pragma once

#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TPrincipal;
}

namespace abarrix {

class TForm_IrConsola;
class TMenuBodega;
class TMenuInformes;
class TMenuMantencion;
class TSalaVenta;
struct AppContext;

// The code with which the application's event loop ends when the program must stop at once,
// without its shutdown steps: the user went to the security console.
inline constexpr int kSalidaSinCierre = 75;

// The main menu, opened after login: sales floor, purchases and warehouse, maintenance,
// reports, help, and (F8) the security console. Leaving it asks first.
class TPrincipal : public Pantalla {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is true when the user, or a second user asked for, holds
    // level n or more.
    TPrincipal(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TPrincipal() override;

    // How the program ends at once when the user goes to the security console: no backup
    // question, no shutdown steps. By default every event loop of the application is left
    // with kSalidaSinCierre.
    void setTerminarSinCierre(std::function<void()> terminar);

    // What the maintenance menu needs besides the privilege check: the operator's own password
    // check before "Cambio Clave", and the reload of the settings everywhere after a save.
    void setServiciosMantencion(std::function<bool()> verificaPersona, std::function<void()> recargarAjustes);
    // The check of the warehouse menu's clearing of negative stock (Verifica_Limpieza).
    void setVerificaLimpieza(std::function<bool(int)> verificaLimpieza);

    // Asks "Desea salir del Sistema?"; No keeps the menu open.
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    void cargarIconos();
    void abrirSalaVentas();
    void abrirBodega();
    void abrirMantencion();
    void abrirInformes();
    void irConsola();
    void elegirCarpeta();

    std::unique_ptr<Ui::TPrincipal> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::function<void()> m_terminarSinCierre;
    // Screens opened from here, created on first use and kept.
    std::unique_ptr<TSalaVenta> m_salaVenta;
    std::unique_ptr<TForm_IrConsola> m_irConsola;
    std::unique_ptr<TMenuMantencion> m_mantencion;
    std::unique_ptr<TMenuInformes> m_informes;
    std::unique_ptr<TMenuBodega> m_bodega;
    std::function<bool()> m_verificaPersona;
    std::function<void()> m_recargarAjustes;
    std::function<bool(int)> m_verificaLimpieza;
};

}  // namespace abarrix
