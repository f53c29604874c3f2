#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TMenuMantencion;
}

namespace abarrix {

class TMantProductos;
struct AppContext;

// The maintenance menu: the master-data screens, each after its privilege check.
class TMenuMantencion : public QDialog {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is true when the user, or a second user asked for, holds level n
    // or more.
    TMenuMantencion(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TMenuMantencion() override;

    // Shows a help topic (the Ayuda button, topic 4); handed on to the screens opened here.
    void setAyuda(std::function<void(int)> ayuda) { m_ayuda = std::move(ayuda); }
    // The product screen, created on first use and kept.
    TMantProductos& mantProductos();

    // Closing leaves the focus on Productos for the next visit.
    void done(int result) override;

private:
    void abrirProductos();
    // Shows `screen` modally with the menu hidden meanwhile.
    void abrirOculto(QDialog& screen);

    std::unique_ptr<Ui::TMenuMantencion> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::function<void(int)> m_ayuda;
    std::unique_ptr<TMantProductos> m_productos;
};

}  // namespace abarrix
